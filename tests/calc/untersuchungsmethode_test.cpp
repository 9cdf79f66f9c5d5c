// Untersuchungsmethode der Bodenprobe (CAL oder DL): Gehaltsklassen je Methode an den Klassengrenzen,
// eine DL-Probe ohne DL-Tabelle rechnet nicht, mit DL-Tabelle nach deren Grenzen; Anzeige eines
// negativen Nettobedarfs als Überschuss.

#include "betriebsdaten.h"
#include "calc/bedarfsanzeige.h"
#include "calctesthilfe.h"
#include "reference/nachschlagefehler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Prüftabellen im Aufbau von P_Versorgung.csv und K_Versorgung.csv mit absichtlich anderen Grenzen als
// die CAL-Tabellen. Testwerte, keine Agronomie: ausgeliefert wird keine DL-Tabelle (siehe QUELLEN.md).
const QString pTabelleDL = QStringLiteral(
    "Humus von;Humus bis;Klasse;Text;P2O5 von;P2O5 bis;Basis AB;Faktor AB;Basis GL;Faktor GL;Prozent\n"
    "0;100;A;;0;4;60;0;40;0;0\n"
    "0;100;B;;4;8;30;0;20;0;0\n"
    "0;100;C;;8;15;0;0;0;0;1\n"
    "0;100;D;;15;30;50;0;50;0;1\n"
    "0;100;E;;30;0;100;0;100;0;1\n");
const QString kTabelleDL = QStringLiteral(
    "Humus von;Humus bis;Bodenart;Bodengruppe;Zielwert;Klasse C;Abschlag;keine Düngung;Zuschlag\n"
    "0;100;Lehm;4;25;;10;;8\n");

std::unique_ptr<TBedarfsRechner> rechnerMitDL(const TTestOrdner &ordner)
{
    auto r = TTestBetrieb::AusgelieferterRechner();
    r->DLTabellenLaden(ordner.Schreibe(QStringLiteral("P_Versorgung_DL.csv"), pTabelleDL),
                       ordner.Schreibe(QStringLiteral("K_Versorgung_DL.csv"), kTabelleDL));
    return r;
}

} // namespace

// Dieselbe Klassensuche für beide Methoden; an jeder Grenze gehört der Grenzwert zur oberen Klasse.
// CAL: die ausgelieferte Tabelle (mg P2O5/100 g: A < 3,5; B 3,5–7; C 7–14; D 14–27,5; E ab 27,5).
TEST(Untersuchungsmethode, GehaltsklasseAnDenGrenzenJeMethode)
{
    TTestOrdner ordner;
    const auto rechner = rechnerMitDL(ordner);
    using M = TUntersuchungsMethode;
    struct Fall { M methode; double p2o5; const char *klasse; };
    const Fall faelle[] = {
        {M::CAL, 0, "A"},    {M::CAL, 3.49, "A"}, {M::CAL, 3.5, "B"},   {M::CAL, 6.99, "B"},  {M::CAL, 7, "C"},
        {M::CAL, 13.99, "C"}, {M::CAL, 14, "D"},  {M::CAL, 27.49, "D"}, {M::CAL, 27.5, "E"},  {M::CAL, 80, "E"},
        {M::DL, 0, "A"},     {M::DL, 3.99, "A"},  {M::DL, 4, "B"},      {M::DL, 7.99, "B"},   {M::DL, 8, "C"},
        {M::DL, 14.99, "C"}, {M::DL, 15, "D"},    {M::DL, 29.99, "D"},  {M::DL, 30, "E"},     {M::DL, 80, "E"},
    };
    for (const Fall &f : faelle) {
        const TP_Versorgung *p = rechner->PVersorgung(f.methode);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Gehaltsklasse(2, f.p2o5), QString::fromLatin1(f.klasse))
            << Untersuchungsmethode::Text(f.methode).toStdString() << " P2O5 " << f.p2o5;
    }
    // Derselbe Laborwert, zwei Klassen: die Methode entscheidet.
    EXPECT_EQ(rechner->PVersorgung(M::CAL)->Gehaltsklasse(2, 7.5), QStringLiteral("C"));
    EXPECT_EQ(rechner->PVersorgung(M::DL)->Gehaltsklasse(2, 7.5), QStringLiteral("B"));
}

TEST(Untersuchungsmethode, TextUndEinheit)
{
    using M = TUntersuchungsMethode;
    EXPECT_EQ(Untersuchungsmethode::AusText(QString()), M::CAL); // ältere Daten ohne Angabe
    EXPECT_EQ(Untersuchungsmethode::AusText(QStringLiteral("CAL")), M::CAL);
    EXPECT_EQ(Untersuchungsmethode::AusText(QStringLiteral(" dl ")), M::DL);
    EXPECT_EQ(Untersuchungsmethode::AusText(QStringLiteral("EUF")), M::CAL);
    EXPECT_EQ(Untersuchungsmethode::Einheit(M::CAL), QStringLiteral("mg/100g Boden (CAL)"));
    EXPECT_EQ(Untersuchungsmethode::Einheit(M::DL), QStringLiteral("mg/100g Boden (DL)"));

    TBodenProbe probe;
    EXPECT_EQ(probe.Methode(), M::CAL);
    probe.SetMethode(M::DL);
    EXPECT_EQ(probe.GetValue(QStringLiteral("UNTERSUCHUNGSMETHODE")), QStringLiteral("DL"));
}

// Ohne DL-Tabelle rechnet der Rechner eine DL-Probe nicht mit den CAL-Grenzen, sondern gar nicht: die
// Meldung nennt Schlag und fehlende Tabellen, keine Kultur wird verändert.
TEST(Untersuchungsmethode, DLProbeOhneTabelleGibtKeinenBedarf)
{
    const auto rechner = TTestBetrieb::AusgelieferterRechner();
    EXPECT_TRUE(rechner->MethodeNichtRechenbar(TUntersuchungsMethode::CAL).isEmpty());
    EXPECT_FALSE(rechner->MethodeNichtRechenbar(TUntersuchungsMethode::DL).isEmpty());

    TTestBetrieb b(*rechner);
    b.Schlag(1);
    b.Schlag(2);
    b.Probe(1, 2, 4, 10, 20, 10, 6.5);
    b.Probe(2, 2, 4, 10, 20, 10, 6.5).SetMethode(TUntersuchungsMethode::DL);
    TFrucht &weizen1 = b.Kultur(1, 1, 80, 40);
    TFrucht &weizen2 = b.Kultur(2, 1, 80, 40);
    TTestBetrieb::setzeF(weizen1, "P_BEDARF_NETTO", 123);
    TTestBetrieb::setzeF(weizen2, "K_BEDARF_NETTO", 456);
    try {
        b.Rechne();
        FAIL() << "DL-Probe ohne DL-Tabelle wurde gerechnet";
    } catch (const TMethodeOhneTabelle &e) {
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("Schlag 2"))) << e.Meldung().toStdString();
        EXPECT_FALSE(e.Meldung().contains(QStringLiteral("Schlag 1"))) << e.Meldung().toStdString();
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("P_Versorgung_DL.csv"))) << e.Meldung().toStdString();
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("K_Versorgung_DL.csv"))) << e.Meldung().toStdString();
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("kein Bedarf berechnet"))) << e.Meldung().toStdString();
    }
    EXPECT_NEAR(W(weizen1, "P_BEDARF_NETTO"), 123, 1e-9);
    EXPECT_NEAR(W(weizen2, "K_BEDARF_NETTO"), 456, 1e-9);
}

// Mit DL-Tabellen: dieselben Laborwerte ergeben nach DL einen anderen Ab- oder Zuschlag als nach CAL.
// P2O5 7,5: CAL Klasse C (kein Zuschlag), DL-Prüftabelle Klasse B (+30 kg P2O5/ha).
// K2O 20 auf Lehm: CAL Ziel 18 (2 mg darüber, Abschlag), DL-Prüftabelle Ziel 25 (5 mg darunter, 5 × 8 kg Zuschlag).
TEST(Untersuchungsmethode, DLProbeRechnetNachDLTabelle)
{
    TTestOrdner ordner;
    const auto rechner = rechnerMitDL(ordner);
    TTestBetrieb b(*rechner);
    b.Schlag(1);
    b.Schlag(2);
    b.Probe(1, 2, 4, 7.5, 20, 10, 6.5);
    b.Probe(2, 2, 4, 7.5, 20, 10, 6.5).SetMethode(TUntersuchungsMethode::DL);
    const TFrucht &cal = b.Kultur(1, 1, 80, 40);
    const TFrucht &dl = b.Kultur(2, 1, 80, 40);
    b.Rechne();
    EXPECT_NEAR(W(cal, "P_ABSCHLAG_STUFE_C"), 0, 1e-9);
    EXPECT_NEAR(W(dl, "P_ABSCHLAG_STUFE_C"), -30, 1e-9);
    EXPECT_GT(W(cal, "K_ABSCHLAG_STUFE_C"), 0);
    EXPECT_NEAR(W(dl, "K_ABSCHLAG_STUFE_C"), -40, 1e-9);
}

// Ein negativer Nettobedarf bleibt gespeichert, wie er ist; gezeigt wird "0 (Überschuss n)".
TEST(Bedarfsanzeige, UeberschussStattNegativemBedarf)
{
    struct Fall { double netto; const char *text; int ueberschuss; };
    const Fall faelle[] = {
        {-23.4, "0 (Überschuss 23)", 23},
        {-22.6, "0 (Überschuss 23)", 23},
        {-0.5, "0 (Überschuss 1)", 1},  // kaufmännisch gerundet wie "%.0f" der Berichte
        {-0.4, "0", 0},                  // rundet auf 0: kein Überschuss, kein "-0"
        {0, "0", 0},
        {83.2, "83", 0},
        {1234.5, "1235", 0},
    };
    for (const Fall &f : faelle) {
        EXPECT_EQ(Bedarfsanzeige::Text(f.netto), QString::fromUtf8(f.text)) << f.netto;
        EXPECT_EQ(Bedarfsanzeige::Ueberschuss(f.netto), f.ueberschuss) << f.netto;
    }
    // Ohne Überschuss bleibt das Zahlformat des Aufrufers.
    EXPECT_EQ(Bedarfsanzeige::Text(120.69, QStringLiteral("120,69")), QStringLiteral("120,69"));
    EXPECT_EQ(Bedarfsanzeige::Text(-23, QStringLiteral("-23")), QStringLiteral("0 (Überschuss 23)"));
    EXPECT_TRUE(Bedarfsanzeige::GiltFuer(QStringLiteral("K_BEDARF_NETTO")));
    EXPECT_TRUE(Bedarfsanzeige::GiltFuer(QStringLiteral("P_BEDARF_NETTO")));
    EXPECT_TRUE(Bedarfsanzeige::GiltFuer(QStringLiteral("MG_BEDARF_NETTO")));
    EXPECT_FALSE(Bedarfsanzeige::GiltFuer(QStringLiteral("N_BEDARF_NETTO")));
}

// Die gedruckte Herleitung endet beim Nettobedarf der Formulare und geht als gedruckte Zeile auf; den
// Rundungsausgleich trägt der Zu- oder Abschlag der Gehaltsklasse.
TEST(Bedarfsanzeige, HerleitungEndetBeimGerundetenNettobedarf)
{
    struct Fall { double brutto, abschlag, rest, netto; long long b, a, r, e; };
    const Fall faelle[] = {
        // 150,4 − 11,6 − 161,8 = −23,0: einzeln gerundet wären es 150 − 12 − 162 = −24.
        {150.4, 11.6, 161.8, -23.0, 150, -11, -162, -23},
        // 32,4 + 19,6 − 47,6 = 4,4: einzeln 32 + 20 − 48 = 4.
        {32.4, -19.6, 47.6, 4.4, 32, 20, -48, 4},
        // 32,5 + 20,4 − 47,6 = 5,3: einzeln 33 + 20 − 48 = 5, geht ohne Ausgleich auf.
        {32.5, -20.4, 47.6, 5.3, 33, 20, -48, 5},
        {80, 0, 0, 80, 80, 0, 0, 80},
        // Eine Regel hat den Nettobedarf gesetzt (Herbstdüngung: 0): die Glieder bleiben einzeln gerundet.
        {60.2, 10.4, 0, 0, 60, -10, 0, 0},
    };
    for (const Fall &f : faelle) {
        const Bedarfsanzeige::THerleitung h = Bedarfsanzeige::Herleitung(f.brutto, f.abschlag, f.rest, f.netto);
        EXPECT_EQ(h.Brutto, f.b) << f.brutto;
        EXPECT_EQ(h.Gehaltsklasse, f.a) << f.brutto;
        EXPECT_EQ(h.Ernterest, f.r) << f.brutto;
        EXPECT_EQ(h.Ergebnis, f.e) << f.brutto;
        EXPECT_EQ(Bedarfsanzeige::Text(double(h.Ergebnis)), Bedarfsanzeige::Text(f.netto)) << f.brutto;
        if (std::abs(f.brutto - f.abschlag - f.rest - f.netto) < 0.01)
            EXPECT_EQ(h.Brutto + h.Gehaltsklasse + h.Ernterest, h.Ergebnis) << f.brutto;
    }
}
