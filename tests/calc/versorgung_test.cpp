// Versorgungstabellen für Phosphat, Kali, Magnesium und Kalk: Lesen, Bereichsgrenzen, Vorrang
// überlappender Zeilen, Zuschläge nur für die erste Hauptfrucht, Formatfehler der Kalktabelle.

#include "calc/cao_versorgung.h"
#include "calc/k2o_mgo_versorgung.h"
#include "calc/p_versorgung.h"
#include "calctesthilfe.h"
#include "config/pfade.h"
#include "core/wertliste.h"
#include "farm/frucht.h"
#include "reference/nachschlagefehler.h"

#include <gtest/gtest.h>

#include <cmath>

#include <functional>

namespace {

// Kultur mit P2O5-Bedarf 100 (Grundbedarf 20 + 1 je dt × 80 dt).
TFrucht kultur(const QString &art, bool ersteHauptfrucht)
{
    TFrucht k;
    k.SetValue(QStringLiteral("KULTURART"), art, u'S');
    k.SetValue(QStringLiteral("GRUNDBEDARF_P2O5"), QStringLiteral("20,00000000"), u'F');
    k.SetValue(QStringLiteral("BEDARF_P2O5"), QStringLiteral("1,00000000"), u'F');
    k.SetValue(QStringLiteral("ERNTEMENGE"), QStringLiteral("80,00000000"), u'F');
    k.SetValueInt(QStringLiteral("ERSTE_HAUPTKULTUR"), ersteHauptfrucht ? 1 : 0);
    return k;
}

const QString pTabelle = QStringLiteral(
    "Humus von;Humus bis;Klasse;Text;P2O5 von;P2O5 bis;Basis AB;Faktor AB;Basis GL;Faktor GL;Prozent\n"
    "0;30;A;;0;5;40;-1;30;0;0\n"        // Zuschlag 40 kg, je 0,1 mg weniger 1 kg weniger
    "0;30;C;;5;10;0;0;0;0;1\n"
    "0;30;D;;10;20;20;0;10;0;1\n"       // 20 % (Grünland 10 %) Abschlag
    "0;30;E;;20;0;100;0;100;0;1\n"      // offen nach oben
    "* Kommentar;;;;;;;;;;\n"
    "30;101;Moor;;0;0;50;0;50;0;1\n");

} // namespace

TEST(PVersorgung, BereicheUndBerechnung)
{
    TTestOrdner ordner;
    const TP_Versorgung p(ordner.Schreibe(QStringLiteral("P_Versorgung.csv"), pTabelle));
    ASSERT_EQ(p.Count(), 5);

    const TFrucht ackerErste = kultur(QStringLiteral("AB"), true);
    const TFrucht ackerZweite = kultur(QStringLiteral("AB"), false);
    const TFrucht gruenland = kultur(QStringLiteral("GL"), true);

    struct Fall { double humus, p2o5; const TFrucht *k; double erwartet; };
    const Fall faelle[] = {
        {2, 0, &ackerErste, -40},        // absolut: Zuschlag 40
        {2, 2.5, &ackerErste, -15},      // 40 + (-1) × 25
        {2, 2.5, &ackerZweite, 0},       // Zuschlag nur für die erste Hauptfrucht
        {2, 2.5, &gruenland, -30},       // Grünlandpaar
        {2, 5, &ackerErste, 0},          // Grenze: untere Grenze inklusiv, gehört zu C
        {2, 10, &ackerZweite, 20},       // D: 20 % von 100
        {2, 10, &gruenland, 10},
        {2, 500, &ackerErste, 100},      // E: Bis 0 heißt offen
        {30, 3, &ackerErste, 50},        // Humus 30 gehört zur Moorzeile (Bis exklusiv)
        {101, 3, &ackerErste, 0},        // außerhalb aller Zeilen
        {2, -1, &ackerErste, 0},
    };
    for (const Fall &f : faelle)
        EXPECT_NEAR(p.RechneP2O5Zu_Abschlag(f.humus, f.p2o5, *f.k), f.erwartet, 1e-9)
            << "Humus " << f.humus << " P2O5 " << f.p2o5;
}

TEST(PVersorgung, SpaetereZeileGewinnt)
{
    TTestOrdner ordner;
    const TP_Versorgung p(ordner.Schreibe(QStringLiteral("P.csv"), QStringLiteral("Kopf\n"
                                                                                "0;100;;;0;10;10;0;10;0;0\n"
                                                                                "0;100;;;0;10;25;0;25;0;0\n")));
    EXPECT_DOUBLE_EQ(p.RechneP2O5Zu_Abschlag(3, 4, kultur(QStringLiteral("AB"), true)), -25);
}

TEST(KMgVersorgung, ZielwertAbschlagZuschlag)
{
    TTestOrdner ordner;
    const TK2O_MgO_Versorgung k(ordner.Schreibe(QStringLiteral("K_Versorgung.csv"), QStringLiteral(
        "Humus von;Humus bis;Bodenart;Gruppe;Ziel;;Abschlag;;Zuschlag\n"
        "0;4;S;1;10;;25;;5\n"
        "4;8;S;1;12;;10;;3\n"
        "0;4;S;1;99;;1;;1\n"           // später, überlappend: die erste Zeile gewinnt
        "0;30;L;4;18;;7,5;;8\n")));
    ASSERT_EQ(k.Count(), 4);

    struct Fall { int gruppe; double humus, gehalt, bedarf; bool erste; double erwartet; };
    const Fall faelle[] = {
        {1, 2, 12, 200, false, 100},   // 2 über Ziel × 25 % = 50 % von 200
        {1, 2, 15, 200, false, 200},   // 5 × 25 = 125 % -> ganzer Bedarf
        {1, 2, 10, 200, false, 0},     // genau am Ziel
        {1, 2, 7, 200, true, -15},     // 3 unter Ziel × 5 kg
        {1, 2, 7, 200, false, 0},      // Zuschlag nur für die erste Hauptfrucht
        {1, 0, 12, 100, false, 50},    // Humus 0 passt zur Untergrenze 0
        {1, 4, 12, 100, false, 50},    // Humus 4 gehört zu 0-4, nicht zu 4-8
        {1, 4.5, 13, 100, false, 10},  // 4-8: 1 mg über 12 × 10 %
        {4, 5, 20, 140, false, 21},    // 2 × 7,5 % von 140
        {2, 2, 12, 100, true, 0},      // Bodengruppe ohne Zeile
        {1, 9, 12, 100, true, 0},      // Humus außerhalb
    };
    for (const Fall &f : faelle)
        EXPECT_NEAR(k.RechneBedarfZuschlag(f.gruppe, f.humus, f.gehalt, f.bedarf, f.erste), f.erwartet, 1e-9)
            << "Gruppe " << f.gruppe << " Humus " << f.humus << " Gehalt " << f.gehalt;
}

namespace {

// Kalktabelle mit Achse 4,0 bis 7,0: Wert = Spaltenindex (damit der Index sichtbar wird).
QString caoTabelle()
{
    QString kopf = QStringLiteral("Gruppe;Humus;Text");
    QString zeile1 = QStringLiteral("4;0-4;Lehm");
    QString zeile2 = QStringLiteral("4;4-8;Lehm humos");
    for (int i = 0; i <= 30; ++i) {
        kopf += u';' + QString::number(4 + i / 10) + u',' + QString::number(i % 10);
        zeile1 += u';' + QString::number(i);
        zeile2 += u';' + QString::number(100 + i);
    }
    return kopf + u'\n' + zeile1 + u'\n' + zeile2 + QStringLiteral("\n\n");
}

} // namespace

TEST(CaOVersorgung, PhAchseUndZeilen)
{
    TTestOrdner ordner;
    const TCaO_Versorgung c(ordner.Schreibe(QStringLiteral("Cao-Acker.csv"), caoTabelle()));
    EXPECT_EQ(c.pH_WertVon, 40);
    EXPECT_EQ(c.pH_WertBis, 70);
    EXPECT_EQ(c.Anz_pH_Werte, 31);
    ASSERT_EQ(c.Count(), 2);

    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 2, 6.25), 22);   // 62,5 rundet zur geraden 62
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 2, 6.35), 24);   // 63,5 -> 64
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 2, 3.5), 0);     // unter der Achse: erste Spalte
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 2, 8.2), 30);    // darüber: letzte Spalte
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 0, 5.0), 10);    // Humus 0 passt zu 0-4
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 4, 5.0), 10);    // Humus 4 passt zu 0-4
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 4.1, 5.0), 110); // über 4 zu 4-8
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(3, 2, 5.0), 0);     // keine Zeile
    // Unsinnige Messwerte laufen nicht über, sondern nehmen die erste bzw. letzte Spalte.
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 2, 1e10), 30);
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 2, -1e10), 0);
    EXPECT_DOUBLE_EQ(c.RechneCaoBedarf(4, 2, std::nan("")), 0);
}

TEST(CaOVersorgung, HumusOhneStrichUndLetzterStrich)
{
    TTestOrdner ordner;
    const TCaO_Versorgung c(ordner.Schreibe(QStringLiteral("c.csv"), QStringLiteral("G;H;T;5,0;5,1\n"
                                                                                   "1;8;a;1;2\n"
                                                                                   "2;-3-9;b;3;4\n")));
    ASSERT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Zeile(0).HumusGehalt_Von, 0);
    EXPECT_EQ(c.Zeile(0).Humusgehalt_Bis, 8);
    EXPECT_EQ(c.Zeile(1).HumusGehalt_Von, -3); // getrennt am letzten "-"
    EXPECT_EQ(c.Zeile(1).Humusgehalt_Bis, 9);
}

TEST(CaOVersorgung, FormatfehlerNennenDieDatei)
{
    struct Fall { const char *name; QString inhalt; const char *teil; };
    const Fall faelle[] = {
        {"leer.csv", QString(), "Kopfzeile"},
        {"ohneAchse.csv", QStringLiteral("Gruppe;Humus;Text;;\n1;0-4;S;1\n"), "pH-Achse"},
        {"textAchse.csv", QStringLiteral("Gruppe;Humus;Text;pH;hoch\n1;0-4;S;1;2\n"), "pH-Achse"},
        {"verkehrt.csv", QStringLiteral("Gruppe;Humus;Text;7,0;6,9;6,8\n1;0-4;S;1;2;3\n"), "verkehrt"},
        {"ausserhalb.csv", QStringLiteral("Gruppe;Humus;Text;4,0;1e10\n1;0-4;S;1;2\n"), "zwischen 0 und 14"},
        {"kurz.csv", QStringLiteral("G;H;T;5,0;5,1;5,2\n1;0-4;S;1;2\n"), "Zeile 2"},
        {"luecke.csv", QStringLiteral("G;H;T;5,0;5,1\n1;0-4;S;1;2\n\n2;0-4;S;1;2\n"), "Leerzeile"},
    };
    TTestOrdner ordner;
    for (const Fall &f : faelle) {
        const QString pfad = ordner.Schreibe(QString::fromLatin1(f.name), f.inhalt);
        try {
            TCaO_Versorgung c(pfad);
            ADD_FAILURE() << f.name << " wurde angenommen";
        } catch (const TNachschlageFehler &e) {
            EXPECT_TRUE(e.Meldung().contains(pfad)) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(QString::fromLatin1(f.teil))) << e.Meldung().toStdString();
        }
    }
}

TEST(Versorgungstabellen, FehlendeDateiUndZuKurzeZeile)
{
    TTestOrdner ordner;
    EXPECT_THROW(TP_Versorgung(ordner.Pfad(QStringLiteral("fehlt.csv"))), TNachschlageFehler);
    EXPECT_THROW(TK2O_MgO_Versorgung(ordner.Pfad(QStringLiteral("fehlt.csv"))), TNachschlageFehler);
    EXPECT_THROW(TCaO_Versorgung(ordner.Pfad(QStringLiteral("fehlt.csv"))), TNachschlageFehler);
    const QString kurz = ordner.Schreibe(QStringLiteral("kurz.csv"), QStringLiteral("Kopf\n0;4;S;1;10\n"));
    EXPECT_THROW(TK2O_MgO_Versorgung{kurz}, TNachschlageFehler);
    EXPECT_THROW(TP_Versorgung{kurz}, TNachschlageFehler);
}

// Eine beschädigte Zeile fiele sonst still weg oder rechnete mit 0: NUL-Byte, "1e999", eine Zahl, die keine
// ganze ist, oder ein leerer Zielwert weisen die Tabelle mit Datei und Zeile ab.
TEST(Versorgungstabellen, BeschaedigteZeileAbgewiesen)
{
    const QString kopf = QStringLiteral("Humus von;Humus bis;Bodenart;Bodengruppe;Ziel;Klasse;Abschlag;keine;Zuschlag\n");
    const QString gut = QStringLiteral("0;100;Sand;1;10;8–12;10;20;4\n");
    struct Fall { const char *warum; QString zeile; const char *teil; };
    const Fall faelle[] = {
        {"NUL-Byte", QStringLiteral("0;100;Lehm;4;18") + QChar(0) + QStringLiteral(";15–21;7,14;32;8\n"), "(Zeile 3): Die Zeile enthält das Steuerzeichen U+0000."},
        {"1e999 als Zuschlag", QStringLiteral("0;100;Lehm;4;18;15–21;7,14;32;1e999\n"), "(Zeile 3): Spalte 9: „1e999“ ist keine lesbare Zahl."},
        {"1e999 als Humus", QStringLiteral("1e999;100;Lehm;4;18;15–21;7,14;32;8\n"), "(Zeile 3): Spalte 1: „1e999“ ist keine ganze Zahl."},
        {"07 als Humus", QStringLiteral("07;100;Lehm;4;18;15–21;7,14;32;8\n"), "(Zeile 3): Spalte 1: „07“ ist keine ganze Zahl."},
        {"leerer Zielwert", QStringLiteral("0;100;Lehm;4;;15–21;7,14;32;8\n"), "(Zeile 3): Spalte 5: „“ ist keine ganze Zahl."},
    };
    TTestOrdner ordner;
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        const QString pfad = ordner.Schreibe(QStringLiteral("K_Versorgung.csv"), kopf + gut + f.zeile);
        try {
            TK2O_MgO_Versorgung k(pfad);
            ADD_FAILURE() << "angenommen";
        } catch (const TNachschlageFehler &e) {
            EXPECT_TRUE(e.Meldung().contains(pfad)) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(QString::fromUtf8(f.teil))) << e.Meldung().toStdString();
        }
    }
}

// Eine Versorgungstabelle ohne Datenzeilen (leer oder nur Kopf) wird mit Datei und Zeile abgewiesen,
// statt still mit 0 zu rechnen.
TEST(Versorgungstabellen, OhneDatenzeilenAbgewiesen)
{
    TTestOrdner ordner;
    const QString leer = ordner.Schreibe(QStringLiteral("leer.csv"), QString());
    const QString kopf = ordner.Schreibe(QStringLiteral("kopf.csv"), QStringLiteral("Humus von;bis;Klasse;x;P2O5 von\n; Kommentar\n"));
    const QString caoKopf = ordner.Schreibe(QStringLiteral("cao.csv"), QStringLiteral("G;H;T;5,0;5,1\n\n"));
    const std::pair<QString, std::function<void()>> faelle[] = {
        {leer, [&] { TP_Versorgung{leer}; }},
        {kopf, [&] { TP_Versorgung{kopf}; }},
        {leer, [&] { TK2O_MgO_Versorgung{leer}; }},
        {kopf, [&] { TK2O_MgO_Versorgung{kopf}; }},
        {caoKopf, [&] { TCaO_Versorgung{caoKopf}; }},
    };
    for (const auto &[pfad, lesen] : faelle) {
        try {
            lesen();
            ADD_FAILURE() << pfad.toStdString() << " wurde angenommen";
        } catch (const TNachschlageFehler &e) {
            EXPECT_TRUE(e.Meldung().contains(pfad)) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(QStringLiteral("keine Datenzeilen"))) << e.Meldung().toStdString();
        }
    }
}

// Die ausgelieferten Tabellen: Gehaltsklassen nach VDLUFA an einigen Stellen nachgerechnet.
TEST(Versorgungstabellen, AusgelieferteDateien)
{
    TSystempfade::SetProgDirFuerTests(QStringLiteral(KAMVERO_BIN_DIR));
    const TP_Versorgung p(TVelmoraPfade::GetP2O5Versorgung());
    const TK2O_MgO_Versorgung k(TVelmoraPfade::GetK2OVersorgung());
    const TK2O_MgO_Versorgung m(TVelmoraPfade::GetMgOVersorgung());
    const TCaO_Versorgung acker(TVelmoraPfade::GetCaOAcker());
    const TCaO_Versorgung gruen(TVelmoraPfade::GetCaOGruenland());
    TSystempfade::ZwischenspeicherLeeren();

    const TFrucht weizen = kultur(QStringLiteral("AB"), true); // P2O5-Bedarf 100
    EXPECT_DOUBLE_EQ(p.RechneP2O5Zu_Abschlag(2, 2.0, weizen), -60);   // A
    EXPECT_DOUBLE_EQ(p.RechneP2O5Zu_Abschlag(2, 5.0, weizen), -30);   // B
    EXPECT_DOUBLE_EQ(p.RechneP2O5Zu_Abschlag(2, 10.0, weizen), 0);    // C
    EXPECT_DOUBLE_EQ(p.RechneP2O5Zu_Abschlag(2, 20.0, weizen), 50);   // D: halbe Abfuhr
    EXPECT_DOUBLE_EQ(p.RechneP2O5Zu_Abschlag(2, 40.0, weizen), 100);  // E: keine Düngung

    // Jede Bodengruppe 1 bis 6 hat eine Kali- und eine Magnesiumzeile; am Zielwert kein Abschlag.
    for (int g = 1; g <= 6; ++g) {
        bool kGefunden = false, mGefunden = false;
        for (int i = 0; i < k.Count(); ++i)
            if (k.Zeile(i).ZeilePasst(g, 3)) {
                kGefunden = true;
                EXPECT_DOUBLE_EQ(k.RechneBedarfZuschlag(g, 3, k.Zeile(i).ZielWert, 150, true), 0);
            }
        for (int i = 0; i < m.Count(); ++i)
            mGefunden = mGefunden || m.Zeile(i).ZeilePasst(g, 3);
        EXPECT_TRUE(kGefunden && mGefunden) << "Bodengruppe " << g;
    }

    // Kalk: Achse 4,0 bis 7,5; Sand bis 4 % Humus im Zielbereich 5,4-5,8 Erhaltungskalkung,
    // darüber nichts, darunter mehr; Grünland braucht weniger.
    EXPECT_EQ(acker.pH_WertVon, 40);
    EXPECT_EQ(acker.pH_WertBis, 75);
    EXPECT_DOUBLE_EQ(acker.RechneCaoBedarf(1, 2, 5.6), 6);
    EXPECT_DOUBLE_EQ(acker.RechneCaoBedarf(1, 2, 6.2), 0);
    EXPECT_GT(acker.RechneCaoBedarf(1, 2, 5.0), 6);
    EXPECT_DOUBLE_EQ(acker.RechneCaoBedarf(4, 2, 6.5), 15);
    EXPECT_LT(gruen.RechneCaoBedarf(4, 2, 5.8), acker.RechneCaoBedarf(4, 2, 5.8));
}
