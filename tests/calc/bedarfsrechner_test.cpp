// Der Bedarfsrechner mit den ausgelieferten Regeln und Tabellen, an Beispielen, die ein Berater von
// Hand nachrechnen kann (Werte aus Kulturen.csv, Bedarf.ini und den Versorgungstabellen).

#include "betriebsdaten.h"
#include "calc/wertindex.h"
#include "calctesthilfe.h"

#include <gtest/gtest.h>

namespace {

class Bedarfsrechner : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_rechner = TTestBetrieb::AusgelieferterRechner(); }
    static void TearDownTestSuite() { s_rechner.reset(); }

    Bedarfsrechner() : b(*s_rechner) {}

    static std::unique_ptr<TBedarfsRechner> s_rechner;
    TTestBetrieb b;
};

std::unique_ptr<TBedarfsRechner> Bedarfsrechner::s_rechner;

constexpr int Winterweizen = 1;
constexpr int Winterraps = 10;
constexpr int Koernererbse = 17;
constexpr int Wintergerste = 25;
constexpr int Silomais = 27;
constexpr int WieseVierSchnitte = 63;
constexpr int BracheLeguminosen = 91;
constexpr int GruenroggenZwischenfrucht = 106;
constexpr int SilomaisZweitfrucht = 140;
constexpr int Brokkoli = 201;
constexpr int Blumenkohl = 200;
constexpr int Spinat = 214;

} // namespace

// Winterweizen A/B nach Winterraps (Stroh abgefahren) auf Lehm (Bodengruppe 4), 5 % Humus,
// Nmin 40 kg N/ha, P2O5 10 (Klasse C), K2O 20 (2 mg über Ziel 18), MgO 10 (am Ziel), pH 6,0.
//   N: Bedarfswert 230 bei 80 dt; bei 95 dt + 15 × 1,0 = 245 (Höchstwert 270)
//      netto = brutto - Nmin 40 - Humus 20 - Vorfrucht Raps 10
//   P2O5: 1,04 × Ertrag;  K2O: 1,76 × Ertrag - 2 × 7,14 % davon;  MgO: 0,36 × Ertrag
//   Kalk: Lehm 4-8 % Humus, Ziel pH 5,8-6,5 -> Erhaltung 15 dt = 1500 kg CaO/ha;  S: 20
TEST_F(Bedarfsrechner, WinterweizenNachRaps)
{
    struct Fall { double ertrag, nBrutto, nNetto, p, k, mg; };
    const Fall faelle[] = {
        {80, 230, 160, 83.2, 140.8 * (1 - 0.1428), 28.8},
        {95, 245, 175, 98.8, 167.2 * (1 - 0.1428), 34.2},
    };
    for (const Fall &f : faelle) {
        TTestBetrieb betrieb(*s_rechner);
        betrieb.Schlag(1);
        betrieb.Probe(1, 5, 4, 10, 20, 10, 6.0);
        betrieb.Vorfrucht(1, Winterraps, 40, false);
        TFrucht &weizen = betrieb.Kultur(1, Winterweizen, f.ertrag, 40);
        betrieb.Rechne();

        SCOPED_TRACE(f.ertrag);
        EXPECT_NEAR(W(weizen, "N_BEDARF_BRUTTO"), f.nBrutto, 1e-6);
        EXPECT_NEAR(W(weizen, "N_ABSCHLAG_BODENVORRAT"), 20, 1e-6);
        EXPECT_NEAR(W(weizen, "LIEFERUNG_N_VF"), 10, 1e-6);
        EXPECT_NEAR(W(weizen, "N_BEDARF_NETTO"), f.nNetto, 1e-6);
        EXPECT_NEAR(W(weizen, "N_BEDARF_NETTO_GWS"), f.nNetto, 1e-6);
        EXPECT_NEAR(W(weizen, "P_BEDARF_NETTO"), f.p, 1e-6);
        EXPECT_NEAR(W(weizen, "K_BEDARF_NETTO"), f.k, 1e-6);
        EXPECT_NEAR(W(weizen, "MG_BEDARF_NETTO"), f.mg, 1e-6);
        EXPECT_NEAR(W(weizen, "CAO_BEDARF_NETTO"), 1500, 1e-6);
        EXPECT_NEAR(W(weizen, "S_BEDARF_NETTO"), 20, 1e-6);
        EXPECT_NEAR(W(weizen, "N_ABSCHLAG_JUNI"), 0, 1e-6);
        // Werte stehen im Festkommaformat mit acht Stellen.
        EXPECT_EQ(weizen.GetValue(QStringLiteral("N_BEDARF_NETTO")), Zahltext::festkomma(f.nNetto));
    }
}

// Erntereste der Vorfrucht: nur wenn sie auf dem Feld blieben, anteilig zum Ertrag.
// Weizen 90 dt (Standard 80) mit 19,2 kg P2O5 in den Ernteresten: 90 / 80 × 19,2 = 21,6.
TEST_F(Bedarfsrechner, ErnteresteDerVorfrucht)
{
    for (const bool aufFeld : {false, true}) {
        TTestBetrieb betrieb(*s_rechner);
        betrieb.Schlag(1);
        betrieb.Probe(1, 2, 4, 10, 18, 10, 6.5);
        betrieb.Vorfrucht(1, Winterweizen, 90, aufFeld);
        TFrucht &gerste = betrieb.Kultur(1, Wintergerste, 70);
        betrieb.Rechne();
        EXPECT_NEAR(W(gerste, "LIEFERUNG_P_ERNTEREST_VF"), aufFeld ? 21.6 : 0, 1e-6);
        EXPECT_NEAR(W(gerste, "P_BEDARF_NETTO"), 1.01 * 70 - (aufFeld ? 21.6 : 0), 1e-6);
        EXPECT_NEAR(W(gerste, "LIEFERUNG_K_ERNTEREST_VF"), aufFeld ? 90.0 / 80 * 92.8 : 0, 1e-6);
    }
}

// Juni-Regel: die zweite Hauptfrucht, ab Juni angebaut, bekommt 25 kg N/ha Abschlag, Gemüse nicht.
// Silomais als Zweitfrucht 350 dt: 160 kg N; kein Nmin, kein Humus- und kein Vorfruchtabschlag, weil
// er nicht die erste Hauptfrucht ist: netto 160 - 25 = 135.
TEST_F(Bedarfsrechner, ZweitfruchtMitJuniRegel)
{
    b.Schlag(1);
    b.Probe(1, 5, 4, 10, 18, 10, 6.5);
    b.Vorfrucht(1, Winterraps, 40, false);
    b.Kultur(1, Wintergerste, 70, 30);
    TFrucht &mais = b.Kultur(1, SilomaisZweitfrucht, 350);
    mais.SetValueInt(QStringLiteral("ANBAU_AB_JUNI"), 1);

    b.Schlag(2);
    b.Kultur(2, Wintergerste, 70, 30);
    TFrucht &spinat = b.Kultur(2, Spinat, 250, 20);
    spinat.SetValueInt(QStringLiteral("ANBAU_AB_JUNI"), 1);

    b.Schlag(3);
    b.Kultur(3, Wintergerste, 70, 30);
    TFrucht &maisVorJuni = b.Kultur(3, SilomaisZweitfrucht, 350);
    b.Rechne();

    EXPECT_NEAR(W(mais, "N_ABSCHLAG_JUNI"), 25, 1e-6);
    EXPECT_NEAR(W(mais, "N_ABSCHLAG_BODENVORRAT"), 0, 1e-6);
    EXPECT_NEAR(W(mais, "LIEFERUNG_N_VF"), 0, 1e-6);
    EXPECT_NEAR(W(mais, "N_BEDARF_NETTO"), 135, 1e-6);
    EXPECT_NEAR(W(spinat, "N_ABSCHLAG_JUNI"), 0, 1e-6);
    EXPECT_NEAR(W(spinat, "N_BEDARF_NETTO"), 160 - 20, 1e-6);
    EXPECT_NEAR(W(maisVorJuni, "N_ABSCHLAG_JUNI"), 0, 1e-6);
    EXPECT_NEAR(W(maisVorJuni, "N_BEDARF_NETTO"), 160, 1e-6);
}

// Körnerleguminosen haben einen festen N-Nettobedarf von 20 kg N/ha, auch wenn die Regeln mehr
// (60 aus einem geänderten Bedarfswert) oder weniger (negativ wegen Nmin) ergeben.
TEST_F(Bedarfsrechner, KoernerleguminosenAuf20)
{
    b.Schlag(1);
    TFrucht &erbse60 = b.Kultur(1, Koernererbse, 40);
    erbse60.SetValue(QStringLiteral("BEDARF_N"), Zahltext::festkomma(60), u'F');
    b.Schlag(2);
    b.Probe(2, 5, 4, 10, 18, 10, 6.5);
    TFrucht &erbseNmin = b.Kultur(2, Koernererbse, 40, 50);
    b.Rechne();

    EXPECT_NEAR(W(erbse60, "N_BEDARF_BRUTTO"), 60, 1e-6);
    for (const TFrucht *erbse : {&erbse60, &erbseNmin}) {
        EXPECT_NEAR(W(*erbse, "N_BEDARF_NETTO"), 20, 1e-6);
        EXPECT_NEAR(W(*erbse, "N_BEDARF_NETTO_GWS"), 20, 1e-6);
    }
    EXPECT_NEAR(W(erbseNmin, "N_KORR_KULISSE"), -100000, 1e-6); // nicht negativ, also unverändert
}

// Brache: keine Ab- und Zuschläge aus der Bodenprobe, kein Kalk, kein Humusabschlag, keine
// Nachlieferung - auch wenn Bodenprobe und Vorfrucht vorhanden sind.
TEST_F(Bedarfsrechner, Brache)
{
    b.Schlag(1);
    b.Probe(1, 5, 4, 2, 5, 2, 5.0); // arm und sauer: sonst gäbe es Zuschläge und Kalk
    b.Vorfrucht(1, Winterraps, 40, true);
    TFrucht &brache = b.Kultur(1, BracheLeguminosen, 0);
    b.Rechne();

    for (const char *name : {"P_ABSCHLAG_STUFE_C", "K_ABSCHLAG_STUFE_C", "MG_ABSCHLAG_STUFE_C", "CAO_BEDARF_NETTO",
                             "N_ABSCHLAG_BODENVORRAT", "LIEFERUNG_N_VF", "LIEFERUNG_N_VF_GWS", "N_LEGUMINOSE_VF",
                             "N_ZWISCHENFRUCHT_VF", "LIEFERUNG_P_ERNTEREST_VF", "LIEFERUNG_K_ERNTEREST_VF",
                             "LIEFERUNG_MG_ERNTEREST_VF", "N_BEDARF_BRUTTO", "N_BEDARF_NETTO", "P_BEDARF_NETTO"})
        EXPECT_NEAR(W(brache, name), 0, 1e-9) << name;
}

// Grünland nach Grünland: die Vorfruchtwirkung geht nicht an das Grünland selbst (es wäre die
// eigene Nachlieferung). Wartet die erste Hauptfrucht hinter einer Zwischenfrucht ohne N-Aufnahme
// aus Ernteresten, bekommt sie die aufgeschobene Nachlieferung der Vorfrucht.
//   Wiese 4 Schnitte, 90 dt TM: 245 - Humus 10 (Grünland bis 8 %) = 235.
//   Vorfrucht Wiese (20 kg N), dann Grünroggen als Winterzwischenfrucht, dann Silomais:
//   Der Grünroggen bekommt 0, der Mais die 20 der Wiese (nicht die 0 des Grünroggens).
TEST_F(Bedarfsrechner, GruenlandNachGruenlandUndAufgeschobeneNachlieferung)
{
    b.Schlag(1);
    b.Probe(1, 5, 4, 10, 18, 10, 5.8);
    b.Vorfrucht(1, WieseVierSchnitte, 90, false);
    TFrucht &wiese = b.Kultur(1, WieseVierSchnitte, 90);

    b.Schlag(2);
    b.Probe(2, 3, 4, 10, 18, 10, 6.5);
    b.Vorfrucht(2, WieseVierSchnitte, 90, false);
    TFrucht &roggen = b.Kultur(2, GruenroggenZwischenfrucht, 0);
    TFrucht &mais = b.Kultur(2, Silomais, 450, 50);
    b.Rechne();

    EXPECT_NEAR(W(wiese, "LIEFERUNG_N_VF"), 0, 1e-9);
    EXPECT_NEAR(W(wiese, "LIEFERUNG_N_VF_GWS"), 0, 1e-9);
    EXPECT_NEAR(W(wiese, "N_ABSCHLAG_BODENVORRAT"), 10, 1e-9);
    EXPECT_NEAR(W(wiese, "N_BEDARF_NETTO"), 235, 1e-6);

    EXPECT_NEAR(W(roggen, "LIEFERUNG_N_VF"), 0, 1e-9);
    EXPECT_NEAR(W(mais, "LIEFERUNG_N_VF"), 20, 1e-9);
    EXPECT_NEAR(W(mais, "LIEFERUNG_N_VF_GWS"), 20, 1e-9);
    EXPECT_NEAR(W(mais, "N_BEDARF_NETTO"), 200 - 50 - 20, 1e-6); // 3 % Humus: kein Humusabschlag
}

// Phosphat-Klasse A (P2O5 2 mg/100 g): Zuschlag 60 kg P2O5/ha nur für die erste Hauptfrucht;
// die Zweitfrucht bekommt weder den Zuschlag noch (auf armem Kaliboden) einen K-Zuschlag.
TEST_F(Bedarfsrechner, PKlasseAZuschlagNurErsteHauptfrucht)
{
    b.Schlag(1);
    b.Probe(1, 2, 4, 2, 10, 10, 6.5); // K2O 10: 8 mg unter Ziel 18 -> 64 kg Zuschlag
    TFrucht &weizen = b.Kultur(1, Winterweizen, 80, 40);
    TFrucht &mais = b.Kultur(1, SilomaisZweitfrucht, 350);
    b.Rechne();

    EXPECT_NEAR(W(weizen, "P_ABSCHLAG_STUFE_C"), -60, 1e-9);
    EXPECT_NEAR(W(weizen, "P_BEDARF_NETTO"), 83.2 + 60, 1e-6);
    EXPECT_NEAR(W(weizen, "K_ABSCHLAG_STUFE_C"), -64, 1e-9);
    EXPECT_NEAR(W(weizen, "K_BEDARF_NETTO"), 140.8 + 64, 1e-6);
    EXPECT_NEAR(W(mais, "P_ABSCHLAG_STUFE_C"), 0, 1e-9);
    EXPECT_NEAR(W(mais, "P_BEDARF_NETTO"), 0.18 * 350, 1e-6);
    EXPECT_NEAR(W(mais, "K_ABSCHLAG_STUFE_C"), 0, 1e-9);
    EXPECT_NEAR(W(mais, "CAO_BEDARF_NETTO"), 0, 1e-9); // Kalk nur für die erste Hauptfrucht
}

// Ohne Bodenprobe: alle Ab- und Zuschläge aus dem Boden, Kalk und Humusabschlag sind 0.
TEST_F(Bedarfsrechner, SchlagOhneBodenprobe)
{
    b.Schlag(1);
    b.Vorfrucht(1, Winterraps, 40, false);
    TFrucht &weizen = b.Kultur(1, Winterweizen, 80, 40);
    b.Rechne();
    for (const char *name : {"P_ABSCHLAG_STUFE_C", "K_ABSCHLAG_STUFE_C", "MG_ABSCHLAG_STUFE_C", "CAO_BEDARF_NETTO",
                             "N_ABSCHLAG_BODENVORRAT"})
        EXPECT_NEAR(W(weizen, name), 0, 1e-9) << name;
    EXPECT_NEAR(W(weizen, "N_BEDARF_NETTO"), 230 - 40 - 10, 1e-6);
    EXPECT_NEAR(W(weizen, "P_BEDARF_NETTO"), 83.2, 1e-6);
}

// Herbstdüngung: N-Bedarf aus Herbstdüngung.csv (Raps 60, im Wasserschutzgebiet 40), in der
// N-Kulisse auch als korrigierter Bedarf; keine Grundnährstoffe.
TEST_F(Bedarfsrechner, Herbstduengung)
{
    b.Schlag(1, true);
    b.Probe(1, 2, 4, 2, 10, 10, 5.0);
    TFrucht &raps = b.Kultur(1, Winterraps, 40, 30);
    raps.SetValueInt(QStringLiteral("HERBST_DUENGUNG"), 1);
    b.Schlag(2, false, true);
    TFrucht &rapsWsg = b.Kultur(2, Winterraps, 40, 30);
    rapsWsg.SetValueInt(QStringLiteral("HERBST_DUENGUNG"), 1);
    b.Rechne();

    for (const char *name : {"N_BEDARF_BRUTTO", "N_BEDARF_NETTO", "N_BEDARF_NETTO_GWS", "N_KORR_KULISSE"})
        EXPECT_NEAR(W(raps, name), 60, 1e-9) << name;
    for (const char *name : {"P_BEDARF_NETTO", "P2O5_ABFUHR", "K_BEDARF_NETTO", "MG_BEDARF_NETTO", "CAO_BEDARF_NETTO",
                             "S_BEDARF_NETTO", "P_BEDARF_BRUTTO", "K_BEDARF_BRUTTO", "MG_BEDARF_BRUTTO"})
        EXPECT_NEAR(W(raps, name), 0, 1e-9) << name;
    EXPECT_NEAR(W(rapsWsg, "N_BEDARF_NETTO"), 40, 1e-9);
    EXPECT_NEAR(W(rapsWsg, "N_KORR_KULISSE"), -100000, 1e-9); // nicht in der N-Kulisse
}

// Organische Düngung der Vorjahre: 20 m³ Gülle mit 4 kg N/m³ im Vorjahr, Wirkung 10 % = 8 kg N;
// 30 t Kompost mit 8 kg N/t, Wirkung 4 % = 9,6 kg N. Nur die erste Hauptfrucht.
TEST_F(Bedarfsrechner, NachwirkungOrganischerDuengung)
{
    b.Schlag(1);
    TVorjahresDuenger &dung = b.Dung(1);
    TTestBetrieb::setzeF(dung, "MENGE_VJ1", 20);
    TTestBetrieb::setzeF(dung, "INHALT_N_VJ1", 4);
    TTestBetrieb::setzeF(dung, "WIRKUNG_DUNG_VJ", 0.1);
    TTestBetrieb::setzeF(dung, "MENGE_KOMPOST_VJ1", 30);
    TTestBetrieb::setzeF(dung, "N_KOMPOST_VJ1", 8);
    TTestBetrieb::setzeF(dung, "WIRKUNG_VJ1", 0.04);
    TFrucht &weizen = b.Kultur(1, Winterweizen, 80, 40);
    TFrucht &mais = b.Kultur(1, SilomaisZweitfrucht, 350);

    b.Schlag(2); // ohne Vorjahresdüngung
    TFrucht &ohne = b.Kultur(2, Winterweizen, 80, 40);
    b.Rechne();

    EXPECT_NEAR(W(weizen, "N_ABSCHLAG_ORG_DUNG_VJ"), 8, 1e-9);
    EXPECT_NEAR(W(weizen, "N_ABSCHLAG_KOMPOST"), 9.6, 1e-9);
    EXPECT_NEAR(W(weizen, "N_BEDARF_NETTO"), 230 - 40 - 8 - 9.6, 1e-6);
    EXPECT_NEAR(W(mais, "N_ABSCHLAG_ORG_DUNG_VJ"), 0, 1e-9);
    EXPECT_NEAR(W(ohne, "N_ABSCHLAG_ORG_DUNG_VJ"), 0, 1e-9);
}

// Zuschläge (Rohprotein, Ernteverfrühung, § 3) und Wasserschutz-Abschläge.
TEST_F(Bedarfsrechner, ZuschlaegeUndGewaesserschutz)
{
    b.Schlag(1);
    TFrucht &wiese = b.Kultur(1, WieseVierSchnitte, 90);
    // 1 Prozentpunkt mehr Rohprotein als der Standard: + 14,4 kg N (90 dt TM / 6,25)
    wiese.SetValue(QStringLiteral("RP_GRUENLAND"),
                   Zahltext::festkomma(wiese.GetValueExt(QStringLiteral("RP_GRUENLAND_STD")) + 1), u'F');
    b.Schlag(2);
    TFrucht &kohl = b.Kultur(2, Blumenkohl, 350, 30);
    kohl.SetValueInt(QStringLiteral("ERNTEVERFRUEHUNG"), 1);
    b.Schlag(3, false, true);
    TFrucht &weizen = b.Kultur(3, Winterweizen, 80, 40);
    TTestBetrieb::setzeF(weizen, "ZU_ABSCHLAG_P3", 10);
    TTestBetrieb::setzeF(weizen, "GEW_SCHUTZ_N_VEGETATION", -15);
    TTestBetrieb::setzeF(weizen, "GEW_SCHUTZ_N_ORG_DUNG", 20);
    TTestBetrieb::setzeF(weizen, "GEW_SCHUTZ_N_WIRT_DUNG", 5);
    b.Rechne();

    EXPECT_NEAR(W(wiese, "N_ZUSCHLAG_RP"), wiese.GetValueExt(QStringLiteral("RP_GRUENLAND_ZUSCHLAG_PROZ")), 1e-6);
    EXPECT_NEAR(W(wiese, "N_BEDARF_NETTO"), 245 + W(wiese, "N_ZUSCHLAG_RP"), 1e-6);
    EXPECT_NEAR(W(kohl, "N_ZUSCHLAG_ERNTEVERFRUEHUNG"), 20, 1e-9);
    EXPECT_NEAR(W(kohl, "N_BEDARF_NETTO"), 300 + 20 - 30, 1e-6);
    EXPECT_NEAR(W(weizen, "N_BEDARF_NETTO"), 230 + 10 - 40, 1e-6);
    EXPECT_NEAR(W(weizen, "N_BEDARF_NETTO_GWS"), 230 + 10 - 15 - 40 - 20 - 5, 1e-6);
}

// Gemüse nach Gemüse im selben Jahr: mit Nmin-Probe mindestens vier Wochen nach der Einarbeitung
// wird nur ein Drittel der Nachlieferung der Vorkultur angerechnet.
TEST_F(Bedarfsrechner, GemueseNachGemuese)
{
    for (const bool einarbeitung : {false, true}) {
        TTestBetrieb betrieb(*s_rechner);
        betrieb.Schlag(1);
        betrieb.Kultur(1, Brokkoli, 150, 20);
        TFrucht &kohl = betrieb.Kultur(1, Blumenkohl, 350, 20);
        kohl.SetValueInt(QStringLiteral("GEMUESE_EINARBEITUNG"), einarbeitung ? 1 : 0);
        betrieb.Rechne();
        EXPECT_NEAR(W(kohl, "LIEFERUNG_N_VF"), einarbeitung ? 10.0 / 3 : 10, 1e-6);
    }
}

// Ein negativer N-Nettobedarf wird 0, ebenso der korrigierte Bedarf der N-Kulisse.
TEST_F(Bedarfsrechner, NegativerBedarfWirdNull)
{
    b.Schlag(1, true);
    TFrucht &gerste = b.Kultur(1, Wintergerste, 70, 250);
    b.Rechne();
    EXPECT_NEAR(W(gerste, "N_BEDARF_NETTO"), 0, 1e-9);
    EXPECT_NEAR(W(gerste, "N_BEDARF_NETTO_GWS"), 0, 1e-9);
    EXPECT_NEAR(W(gerste, "N_KORR_KULISSE"), 0, 1e-9);
}

// Mehrfaches Rechnen ergibt dasselbe (jeder Lauf überschreibt alle Ergebnisse).
TEST_F(Bedarfsrechner, WiederholtGleich)
{
    b.Schlag(1);
    b.Probe(1, 5, 4, 10, 20, 10, 6.0);
    b.Vorfrucht(1, WieseVierSchnitte, 90, false);
    b.Kultur(1, GruenroggenZwischenfrucht, 0);
    b.Kultur(1, Silomais, 450, 50);
    b.Kultur(1, Winterweizen, 80);
    b.Rechne();
    QStringList vorher;
    for (const TFrucht *k : b.Kulturen)
        k->getNameValueList(vorher);
    b.Rechne();
    QStringList nachher;
    for (const TFrucht *k : b.Kulturen)
        k->getNameValueList(nachher);
    EXPECT_EQ(vorher, nachher);
}

// Der Rechner liest die Katalogwerte nur einmal und rechnet den N-Bruttobedarf selbst; er muss für
// jede Kultur des Katalogs bei jedem Ertrag dasselbe ergeben wie TFrucht::N_Bedarf.
TEST_F(Bedarfsrechner, NBruttoWieDieKultur)
{
    const TKulturNachSchlageListe &katalog = *s_rechner->Kulturen;
    for (int z = 0; z < katalog.Count(); ++z) {
        const int nr = katalog.GetWertInt(z, 0);
        const double standard = katalog.GetWertFloat(z, TKulturNachSchlageListe::SpErtragStd);
        for (const double faktor : {0.0, 0.5, 0.8, 1.0, 1.2, 1.25, 1.4, 2.0}) {
            TTestBetrieb betrieb(*s_rechner);
            betrieb.Schlag(1);
            TFrucht &k = betrieb.Kultur(1, nr, standard * faktor);
            betrieb.Rechne();
            EXPECT_NEAR(W(k, "N_BEDARF_BRUTTO"), k.N_Bedarf(), 1e-7) << "Frucht " << nr << " Faktor " << faktor;
        }
    }
}

// Ein absurd großer Ertrag ergäbe unendliche Bedarfswerte: die Rechnung bricht mit einer Meldung ab,
// die Wert und Kultur nennt, statt sie zu speichern.
TEST_F(Bedarfsrechner, NichtEndlicheErgebnisseWerdenAbgewiesen)
{
    for (const double ertrag : {1e308, -1e308}) {
        TTestBetrieb betrieb(*s_rechner);
        betrieb.Schlag(1);
        betrieb.Probe(1, 5, 4, 10, 20, 10, 6.0);
        betrieb.Kultur(1, Winterweizen, ertrag, 40);
        try {
            betrieb.Rechne();
            ADD_FAILURE() << ertrag;
        } catch (const TRechenFehler &e) {
            EXPECT_TRUE(e.Meldung().contains(QStringLiteral("keine endliche Zahl"))) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(QStringLiteral("Winterweizen"))) << e.Meldung().toStdString();
        }
    }
}
