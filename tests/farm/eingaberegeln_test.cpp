// Regeln der Eingabeformulare im Fachteil: passende Humusgruppe zum Gehalt, Kalkübertrag, Nachlieferung der
// Erntereste je ha und Fläche/Ernte einer Ertragsreihe.
#include "farm/bodenprobe.h"
#include "farm/durchschnittsertrag.h"
#include "farm/vorfrucht.h"

#include "config/pfade.h"

#include <gtest/gtest.h>

TEST(Eingaberegeln, PassendeHumusgruppeZumGehalt)
{
    TSystempfade::SetProgDirFuerTests(QStringLiteral(KAMVERO_BIN_DIR));
    const TBodenProbeNachschlageWerte werte;
    struct Fall { int bodenGruppe; double gehalt; const char16_t *symbol; };
    const Fall faelle[] = {
        {4, 3.0, u"h3"},     // 2 - 4 %
        {4, 4.0, u"h3"},     // Obergrenze gehört dazu
        {4, 6.0, u"h4"},     // erste passende Gruppe
        {4, 20.0, u"h6"},    // anmoorig gilt für 1 bis 6
        {4, 40.0, u""},      // Moor nur für Gruppe 6: unschlüssig
        {6, 40.0, u"Niedmo"}, // erste der beiden Moorgruppen
        {4, 0.0, u""},       // 0 liegt in keinem Bereich
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(werte.PassendesHumusSymbol(f.bodenGruppe, f.gehalt), QString::fromUtf16(f.symbol))
            << f.bodenGruppe << " " << f.gehalt;
    EXPECT_TRUE(werte.HumusGehaltPasst(QStringLiteral("h3"), 2.5));
    EXPECT_FALSE(werte.HumusGehaltPasst(QStringLiteral("h3"), 6));
    EXPECT_TRUE(werte.HumusGehaltPasst(QStringLiteral("xy"), 6)) << "unbekanntes Symbol";
}

TEST(Eingaberegeln, KalkuebertragAusDenGabenDerVorjahre)
{
    TBodenProbe p;
    p.SetValueFloat(QStringLiteral("SALDO_CAO"), 999);
    p.SetValueFloat(QStringLiteral("GABE_CAO_VJ1"), 100);
    p.SetValueFloat(QStringLiteral("GABE_CAO_VJ2"), 50);
    p.SaldoCaoAusGabenSetzen();
    EXPECT_DOUBLE_EQ(p.GetValueExt(QStringLiteral("SALDO_CAO")), 150);
}

TEST(Eingaberegeln, NachlieferungDerErnteresteJeHa)
{
    struct Fall
    {
        const char16_t *wert;
        double lieferung, ernte, basis;
        bool verbleib;
        double erwartet;
    };
    // P2O5, K2O, MgO auf den Ertrag bezogen; N wie angegeben; ohne Verbleib oder Basisertrag 0.
    const Fall faelle[] = {
        {u"LIEFERUNG_P2O5", 20, 80, 40, true, 40},  {u"LIEFERUNG_K2O", 60, 40, 80, true, 30},
        {u"LIEFERUNG_MGO", 10, 80, 80, true, 10},   {u"LIEFERUNG_N", 25, 0, 0, true, 25},
        {u"LIEFERUNG_P2O5", 20, 80, 40, false, 0},  {u"LIEFERUNG_P2O5", 20, 80, 0, true, 0},
        {u"LIEFERUNG_N", 25, 80, 40, false, 0},
    };
    for (const Fall &f : faelle) {
        TVorfrucht v;
        const QString wert = QString::fromUtf16(f.wert);
        v.SetValueFloat(wert, f.lieferung);
        v.SetErntemenge(f.ernte);
        v.SetValueFloat(QStringLiteral("REST_MITTLERER_ERTRAG"), f.basis);
        v.SetErnterestAufFeld(f.verbleib);
        EXPECT_DOUBLE_EQ(v.Nachlieferung(wert), f.erwartet) << wert.toStdString() << " " << f.basis;
    }
}

TEST(Eingaberegeln, FlaecheUndErnteBestimmenDenErtragJeHa)
{
    TDurchschnittsertragObj e;
    // Ein eingegebener Ertrag je ha wird durch eine spätere Eingabe von Fläche und Ernte ersetzt.
    e.SetDurchschnitt_VJ(1, 65);
    e.SetFlaecheUndErnte(1, 10, 800);
    e.Berechne();
    EXPECT_DOUBLE_EQ(e.Durchschnitt_VJ(1), 80);
    e.SetFlaecheUndErnte(1, 0, 800);
    e.Berechne();
    EXPECT_DOUBLE_EQ(e.Durchschnitt_VJ(1), 0) << "ohne Fläche kein Ertrag je ha, keine Division durch 0";
}
