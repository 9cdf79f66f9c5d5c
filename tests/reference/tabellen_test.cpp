// Die agronomischen Nachschlagetabellen über kleinen Testdateien.

#include "hilfen.h"

#include "reference/abschlagleguminose.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/bodengruppen.h"
#include "reference/herbstduengung.h"
#include "reference/humusgruppen.h"
#include "reference/kulturarten.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagefehler.h"
#include "reference/nutzungscodesohneaufzeichnung.h"
#include "reference/psmnachschlageliste.h"
#include "reference/weidetiere.h"
#include "reference/wirtschaftsdungorva.h"

namespace {

// Eine Katalogzeile mit 42 Spalten; nur die angegebenen Spalten sind gefüllt.
QString kulturZeile(std::initializer_list<std::pair<int, QString>> felder)
{
    QStringList z(42);
    for (const auto &[spalte, wert] : felder)
        z[spalte] = wert;
    return z.join(u';') + u'\n';
}

QString zahl(int n) { return QString::number(n); }

} // namespace

TEST(KulturArten, KuerzelUndKohl)
{
    EXPECT_TRUE(TKulturArten::IstGruenland(QStringLiteral("GL")));
    EXPECT_TRUE(TKulturArten::IstGruenland(QStringLiteral("gl")));
    EXPECT_TRUE(TKulturArten::IstAckerbau(QStringLiteral("Ac")));
    EXPECT_TRUE(TKulturArten::IstGemueseBau(QStringLiteral("Ga")));
    EXPECT_FALSE(TKulturArten::IstAckerbau(QStringLiteral("GL")));
    EXPECT_FALSE(TKulturArten::IstKulturArt(QStringLiteral("GL"), 3));
    EXPECT_FALSE(TKulturArten::IstGruenland(QStringLiteral(" GL")));
    for (int nr : {50, 51, 52, 200, 201, 204, 207, 220, 244, 249, 273})
        EXPECT_TRUE(TKulturArten::IstKohlgemuese(nr)) << nr;
    EXPECT_FALSE(TKulturArten::IstKohlgemuese(53));
    EXPECT_TRUE(TKulturArten::IstSteinKlee(313));
}

TEST(BodenGruppen, ComboTexteUndGruppen)
{
    TTestOrdner o;
    const TBodenGruppen b(o.Schreibe(QStringLiteral("Bodengruppen.csv"),
                                     QStringLiteral("ID;Art;Kürzel;X;Gruppe;Name;Anders\n"
                                                    "Natur der Böden;;;;;;\n"
                                                    "1;Sand;S;;1;Sand;\n"
                                                    "2;Lehm;L;;4;Lehm;lehmiger Boden\n")));
    ASSERT_EQ(b.Count(), 2);
    QStringList combo{QStringLiteral("alt")};
    b.GetComboEintraege(combo);
    EXPECT_EQ(combo, (QStringList{QStringLiteral("Sand (S)"), QStringLiteral("Lehm (L)")}));
    EXPECT_EQ(b.GetGruppenNr(QStringLiteral("Lehm (L)")), 4);
    EXPECT_EQ(b.GetGruppenNr(QStringLiteral("Lehm")), 0);
    EXPECT_EQ(TBodenGruppen::GetBodenGruppenKuerzelFromComboBoxString(QStringLiteral("a (b) (Sl2)")),
              QStringLiteral("Sl2"));
    EXPECT_EQ(TBodenGruppen::GetBodenGruppenKuerzelFromComboBoxString(QStringLiteral("a (b")), QString());
    EXPECT_EQ(b.GruppenKuerzel2Name(QStringLiteral("L")), QStringLiteral("lehmiger Boden"));
    EXPECT_EQ(b.GruppenKuerzel2Name(QStringLiteral("S")), QStringLiteral("Sand"));
    EXPECT_EQ(b.GruppenKuerzel2Name(QStringLiteral("T")), QString());
    TWertListe probe;
    b.NachSchlageWerteLaden(1, probe);
    EXPECT_EQ(probe.GetValueInt(QStringLiteral("BODENGRUPPE")), 4);
}

// Aus Boden- und Humusgruppen und dem Kulturkatalog wird gerechnet: eine leere, halbe oder beschädigte Datei
// wird mit Datei und Zeile abgewiesen, bevor etwas gerechnet oder gespeichert wird (sonst Bodengruppe 0,
// Humusabschlag 0, Bedarf 0).
TEST(Referenztabellen, LeereHalbeOderBeschaedigteDateiAbgewiesen)
{
    const QString boden = QStringLiteral("Nr;Bodenart;Kürzel;Schwere;Bodengruppe;Name;anderer Name\n");
    const QString humus = QStringLiteral("Symbol;Bezeichnung;Bodengruppen;Humusgehalt;Wichtungsfaktor;Standardgehalt %;"
                                         "Humusgruppe;N-Abschlag Acker;N-Abschlag Grünland;ORVA-Code\n");
    const QString h1 = QStringLiteral("h1;sehr schwach humos;1-5;0 - 1 %;1;0,5;H1;0;10;HUMUS_1\n");
    QString kulturen = QStringLiteral("Code;Kultur\n") + kulturZeile({{0, zahl(1)}, {1, QStringLiteral("Winterweizen")}})
                       + kulturZeile({{0, zahl(5)}, {1, QStringLiteral("Sommerweizen")}, {12, zahl(180)}});
    struct Fall { const char *warum; QString datei; QString text; const char *teil; };
    const Fall faelle[] = {
        {"Bodengruppen nur Kopf", QStringLiteral("Bodengruppen.csv"), boden, "(Zeile 2): Sie enthält keine Datenzeilen."},
        {"Bodengruppen leer", QStringLiteral("Bodengruppen.csv"), QString(), "(Zeile 1): Sie enthält keine Datenzeilen."},
        {"Bodengruppen abgeschnitten", QStringLiteral("Bodengruppen.csv"), boden + QStringLiteral("1;Sand;S;leicht;1;Sand;\n2;Lehm;L;sch"),
         "(Zeile 3): 4 Spalten statt mindestens 6; ist die Zeile abgeschnitten?"},
        {"Bodengruppe keine Zahl", QStringLiteral("Bodengruppen.csv"), boden + QStringLiteral("1;Sand;S;leicht;eins;Sand;\n"),
         "(Zeile 2): Spalte 5: „eins“ ist keine ganze Zahl."},
        {"Humusgruppen leer", QStringLiteral("Humusgruppen.csv"), QString(), "(Zeile 1): Sie enthält keine Datenzeilen."},
        {"Humusgruppen NUL", QStringLiteral("Humusgruppen.csv"), humus + QStringLiteral("h2;schwach") + QChar(0) + QStringLiteral(";1-5;1 - 2 %;1;1,5;H2;0;10;HUMUS_2\n"),
         "(Zeile 2): Die Zeile enthält das Steuerzeichen U+0000."},
        {"Humusabschlag 1e999", QStringLiteral("Humusgruppen.csv"), humus + h1 + QStringLiteral("h2;schwach humos;1-5;1 - 2 %;1;1,5;H2;0;1e999;HUMUS_2\n"),
         "(Zeile 3): Spalte 9: „1e999“ ist keine lesbare Zahl."},
        {"Kulturen halb", QStringLiteral("Kulturen.csv"), kulturen.left(kulturen.size() - 30),
         "(Zeile 3): 13 Spalten statt mindestens 42; ist die Zeile abgeschnitten?"},
        {"Kulturen Bedarf 1e999", QStringLiteral("Kulturen.csv"),
         kulturen + kulturZeile({{0, zahl(7)}, {1, QStringLiteral("Dinkel")}, {12, QStringLiteral("1e999")}}),
         "(Zeile 4): Spalte 13: „1e999“ ist keine lesbare Zahl."},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        TTestOrdner o;
        const QString pfad = o.Schreibe(f.datei, f.text);
        try {
            if (f.datei.startsWith(u'B'))
                TBodenGruppen b(pfad);
            else if (f.datei.startsWith(u'H'))
                THumusGruppen h(pfad);
            else
                TKulturNachSchlageListe k(pfad, QStringLiteral("2025"));
            ADD_FAILURE() << "angenommen";
        } catch (const TNachschlageFehler &e) {
            EXPECT_TRUE(e.Meldung().startsWith(QStringLiteral("Die Datei \"%1\" ist fehlerhaft").arg(pfad))) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(QString::fromUtf8(f.teil))) << e.Meldung().toStdString();
        }
    }
}

TEST(HumusGruppen, BodengruppenUndGehaltsbereiche)
{
    TTestOrdner o;
    const THumusGruppen h(o.Schreibe(
        QStringLiteral("Humusgruppen.csv"),
        QStringLiteral("Symbol;Name;BG;Bereich;W;Std;Gruppe;Acker;GL;ORVA\n"
                       "Symbol;Wiederholung\n"
                       "h3;mittel humos;2-4;2 - 4 %;1;3;H3;0;10;HUMUS_3\n"
                       "h4;stark humos;3;4 - 8 %;1;6;H4;20;10;HUMUS_4\n"
                       "Hn;Niedermoor;1-7;>30 %;1;35;H7;20;80;MOOR\n"
                       "xx;kaputt;a-b;1-2;1;1;X;0;0;X\n")));
    ASSERT_EQ(h.Count(), 4);
    QStringList l;
    h.GetHumusgruppen(3, l);
    EXPECT_EQ(l, (QStringList{QStringLiteral("mittel humos (h3 = 2 - 4 %)"), QStringLiteral("stark humos (h4 = 4 - 8 %)"),
                              QStringLiteral("Niedermoor (Hn = >30 %)")}));
    for (int g : {2, 3, 4})
        EXPECT_TRUE(h.LaesstBodenGruppeZu(0, g)) << g;
    EXPECT_FALSE(h.LaesstBodenGruppeZu(0, 5));
    EXPECT_FALSE(h.LaesstBodenGruppeZu(1, 2));
    EXPECT_TRUE(h.LaesstBodenGruppeZu(2, 7));
    h.GetHumusgruppen(1, l);
    EXPECT_EQ(l, QStringList{QStringLiteral("Niedermoor (Hn = >30 %)")});
    EXPECT_FALSE(h.LaesstBodenGruppeZu(3, 1)); // nicht lesbare Gruppenangabe

    EXPECT_TRUE(h.HumusGehaltImGueltigenBereich(1, 8.0));
    EXPECT_FALSE(h.HumusGehaltImGueltigenBereich(1, 4.0));
    EXPECT_TRUE(h.HumusGehaltImGueltigenBereich(2, 30.1));
    EXPECT_FALSE(h.HumusGehaltImGueltigenBereich(2, 30.0));
    EXPECT_TRUE(h.HumusGehaltImGueltigenBereich(-1, 99.0));

    EXPECT_EQ(THumusGruppen::getSymbolFromComboBoxString(QStringLiteral("stark humos (h4 = 4 - 8 %)")),
              QStringLiteral("h4"));
    EXPECT_EQ(THumusGruppen::getSymbolFromComboBoxString(QStringLiteral("ohne Gleich (h4)")), QString());
    EXPECT_EQ(h.getZeileFromSymbol(QStringLiteral("Hn")), 2);
    EXPECT_EQ(h.HumusSysmbol2ORVA(QStringLiteral("h4")), QStringLiteral("HUMUS_4"));
    EXPECT_EQ(h.HumusSysmbol2ORVA(QStringLiteral("h9")), QString());
    EXPECT_DOUBLE_EQ(h.StandardHumusGehalt(1), 6.0);

    TWertListe probe;
    h.NachSchlageWerteLaden(2, probe);
    EXPECT_EQ(probe.GetValue(QStringLiteral("HUMUSGRUPPE")), QStringLiteral("H7"));
    EXPECT_DOUBLE_EQ(probe.GetValueExt(QStringLiteral("N_ABSCHLAGGRUENLAND")), 80.0);
    EXPECT_DOUBLE_EQ(probe.GetValueExt(QStringLiteral("N_ABSCHLAGACKER")), 20.0);
}

class KulturKatalog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString text = QStringLiteral("Code;Name\n");
        text += QStringLiteral("Code;wiederholter Kopf\n");
        text += QStringLiteral("* Kommentar\n");
        text += QStringLiteral("  ;leer beginnend\n");
        text += kulturZeile({{0, zahl(1)}, {1, QStringLiteral("Winterweizen")}, {3, QStringLiteral("Hauptfrucht")},
                             {4, QStringLiteral("WGetreide01")}, {5, QStringLiteral("AB")}, {7, QStringLiteral("AB")},
                             {11, zahl(80)}, {12, zahl(230)}, {18, QStringLiteral("5")}, {19, QStringLiteral("7,5")},
                             {28, QStringLiteral("19,2")}, {29, QStringLiteral("63")}, {30, QStringLiteral("90")},
                             {31, QStringLiteral("12,8")}, {41, QStringLiteral("TRZAW")}});
        text += kulturZeile({{0, zahl(27)}, {1, QStringLiteral("Silomais")}, {3, QStringLiteral("hauptfrucht")},
                             {4, QStringLiteral("Energie31")}, {5, QStringLiteral("AB")}});
        text += kulturZeile({{0, zahl(33)}, {1, QStringLiteral("Getreide-GPS")}, {4, QStringLiteral("Energie25")},
                             {5, QStringLiteral("AB")}});
        text += kulturZeile({{0, zahl(40)}, {1, QStringLiteral("Zweitfrucht-Mais")}, {3, QStringLiteral("Zweitfrucht")},
                             {4, QStringLiteral("zweitfrucht3")}, {5, QStringLiteral("AB")}});
        text += kulturZeile({{0, zahl(41)}, {4, QStringLiteral("Zweitfrucht7")}, {5, QStringLiteral("AB")}});
        text += kulturZeile({{0, zahl(42)}, {4, QStringLiteral("SGetreide013")}, {5, QStringLiteral("AB")}});
        text += kulturZeile({{0, zahl(50)}, {1, QStringLiteral("Weißkohl")}, {5, QStringLiteral("GM")}, {18, zahl(40)}});
        text += kulturZeile({{0, zahl(313)}, {1, QStringLiteral("Steinklee")}, {5, QStringLiteral("GM")}, {18, zahl(40)}});
        text += kulturZeile({{0, zahl(210)}, {1, QStringLiteral("Möhre")}, {5, QStringLiteral("GM")}, {18, zahl(40)}});
        text += kulturZeile({{0, zahl(60)}, {1, QStringLiteral("Wiese")}, {5, QStringLiteral("GL")}, {18, zahl(20)}});
        m_pfad = o.Schreibe(QStringLiteral("Kulturen.csv"), text);
        o.Schreibe(QStringLiteral("Kulturen2030.csv"),
                   QStringLiteral("Code;Name\n") + kulturZeile({{0, zahl(1)}, {1, QStringLiteral("Weizen 2030")}}));
        k = TKulturNachSchlageListe::MyCreate(m_pfad, QStringLiteral("2025"));
    }

    TTestOrdner o;
    QString m_pfad;
    std::unique_ptr<TKulturNachSchlageListe> k;
};

TEST_F(KulturKatalog, LiestOhneKopfKommentarUndLeerzeilen)
{
    EXPECT_EQ(k->Count(), 10);
    EXPECT_EQ(k->GetZeile(1), 0);
    EXPECT_EQ(k->GetZeile(999), -1);
    const auto k2030 = TKulturNachSchlageListe::MyCreate(m_pfad, QStringLiteral("2030"));
    EXPECT_EQ(k2030->GetWert(k2030->GetZeile(1), 1), QStringLiteral("Weizen 2030"));
}

TEST_F(KulturKatalog, UebernimmtKatalogwerte)
{
    TWertListe frucht;
    k->NachSchlageWerteLaden(0, frucht);
    EXPECT_EQ(frucht.Count(), 32);
    EXPECT_EQ(frucht.GetValue(QStringLiteral("FRUCHTNAME")), QStringLiteral("Winterweizen"));
    EXPECT_DOUBLE_EQ(frucht.GetValueExt(QStringLiteral("ERTRAG_STD")), 80.0);
    EXPECT_DOUBLE_EQ(frucht.GetValueExt(QStringLiteral("REST_MITTLERER_ERTRAG")), 80.0);
    EXPECT_DOUBLE_EQ(frucht.GetValueExt(QStringLiteral("BEDARF_N")), 230.0);
    EXPECT_EQ(frucht.GetValue(QStringLiteral("EPPO_CODE")), QStringLiteral("TRZAW"));

    TWertListe vorfrucht;
    k->UebernehmeDatenVorfrucht(0, vorfrucht, true);
    EXPECT_EQ(vorfrucht.GetValueInt(QStringLiteral("FRUCHTNR")), 1);
    EXPECT_EQ(vorfrucht.GetValue(QStringLiteral("LIEFERUNG_N")), QStringLiteral("5,00000000"));
    EXPECT_EQ(vorfrucht.GetValue(QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ")), QStringLiteral("7,50000000"));
    EXPECT_DOUBLE_EQ(vorfrucht.GetValueExt(QStringLiteral("LIEFERUNG_K2O")), 63.0);
    EXPECT_DOUBLE_EQ(vorfrucht.GetValueExt(QStringLiteral("LIEFERUNG_P2O5")), 19.2);
    k->UebernehmeDatenVorfrucht(0, vorfrucht, false);
    EXPECT_DOUBLE_EQ(vorfrucht.GetValueExt(QStringLiteral("LIEFERUNG_K2O")), 90.0);
}

TEST_F(KulturKatalog, NachlieferungAusErnterestenBeiGemuese)
{
    EXPECT_DOUBLE_EQ(k->GetNachlieferung_N_Erntereste(k->GetZeile(1)), 5.0);
    EXPECT_DOUBLE_EQ(k->GetNachlieferung_N_Erntereste(k->GetZeile(50)), 10.0);
    EXPECT_DOUBLE_EQ(k->GetNachlieferung_N_Erntereste(k->GetZeile(313)), 20.0);
    EXPECT_DOUBLE_EQ(k->GetNachlieferung_N_Erntereste(k->GetZeile(210)), 0.0);
    EXPECT_DOUBLE_EQ(k->GetNachlieferung_N_Erntereste(k->GetZeile(60)), 20.0);
    EXPECT_DOUBLE_EQ(k->GetNachlieferung_N_Erntereste_GWS(k->GetZeile(1)), 7.5);
}

TEST_F(KulturKatalog, OrvaKennungenUndZweitfrucht)
{
    EXPECT_TRUE(k->IstORVAHauptFrucht(1));
    EXPECT_TRUE(k->IstORVAHauptFrucht(27));
    EXPECT_FALSE(k->IstORVAHauptFrucht(40));
    EXPECT_FALSE(k->IstORVAHauptFrucht(999));
    EXPECT_TRUE(k->IstZweitfrucht(40));
    EXPECT_FALSE(k->IstZweitfrucht(41));
    EXPECT_TRUE(k->IstZweitfrucht(42));
    EXPECT_FALSE(k->IstZweitfrucht(1));
    EXPECT_FALSE(k->IstZweitfrucht(999));
    EXPECT_EQ(k->GetKultur_ORVA_ID(27), QStringLiteral("Energie31"));
    EXPECT_EQ(k->GetKulturArt_HumusAbschlag(1), QStringLiteral("AB"));
    EXPECT_EQ(k->GetKultur_ORVA_ID(999), QString());
    EXPECT_TRUE(TKulturNachSchlageListe::FruchtIstBrache(91));
    EXPECT_FALSE(TKulturNachSchlageListe::FruchtIstBrache(93));
    EXPECT_TRUE(TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(271));
    EXPECT_FALSE(TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(103));
}

TEST_F(KulturKatalog, HerbstduengungMeldungen)
{
    THerbstduengung h(o.Schreibe(QStringLiteral("Herbstdüngung.csv"),
                                 QStringLiteral("Nr;Name;Vor;Erlaubt;P2O5;OhneNmin;WSG;NminGrenze;N;N WSG\n"
                                                "* Kommentar\n"
                                                "1;Winterweizen;x;;;;;;;\n"
                                                "33;GPS;x;;;;;;;\n"
                                                "27;Silomais;x;;;;;;;\n"
                                                "10;Winterraps;;x;0;;x;45,01;60;40\n"
                                                "25;Wintergerste;;x;20;;;0;60;\n")));
    h.SetKulturen(k.get());

    // Wintergerste nach Getreide-GPS (Energie25): keine Meldung; nach Silomais (Energie31) die
    // dreizeilige Meldung.
    QStringList m;
    EXPECT_TRUE(h.DarfHerbstDuengung(25, 33, m, false, false, 0, 10));
    EXPECT_TRUE(m.isEmpty());
    EXPECT_FALSE(h.DarfHerbstDuengung(25, 27, m, false, false, 0, 10));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0], QStringLiteral("Bei Wintergerste ist Silomais als Vorkultur nicht erlaubt.\r\n"
                                   "Eine Düngung mit org. und min. Düngern mit wesentlichen N-Gehalten ist im Herbst "
                                   "zu Wintergerste nur nach einer Getreidevorfrucht zulässig. \r\n"
                                   "Abweichend davon darf Festmist von Huf- und Klauentieren und Kompost aufgebracht "
                                   "werden."));
    EXPECT_TRUE(h.DarfHerbstDuengung_XXX(25, 27, false, false, 0, 10)); // Regel 6 zählt hier nicht

    // Unbekannte Vorkultur im Katalog.
    m.clear();
    h.DarfHerbstDuengung(25, 1234, m, false, false, 0, 10);
    EXPECT_EQ(m.last(), QStringLiteral("Unbekannte Vorkultur"));

    // Kultur fehlt in der Tabelle: Meldungen 1, 3, 4, 5; mit unzulässiger Vorkultur auch 2.
    m.clear();
    EXPECT_FALSE(h.DarfHerbstDuengung(77, 1, m, false, false, 0, 0));
    EXPECT_EQ(m, (QStringList{QStringLiteral("Herbstdüngung nicht erlaubt."),
                              QStringLiteral("Die Ausbringung von Düngemitteln mit einem wesentlichen N-Gehalt ist zu "
                                             "dieser Kultur in der N-Kulisse verboten!"),
                              QStringLiteral("Im Wasserschutzgebiet ist die Kultur für Herbstdüngung nicht erlaubt."),
                              QStringLiteral("Der Höchstwert für P2O5 ist überschritten.")}));
    m.clear();
    h.DarfHerbstDuengung(77, 10, m, false, false, 0, 0);
    EXPECT_EQ(m.size(), 5);
    EXPECT_EQ(m[1], QStringLiteral("Nach dieser Vorkultur ist eine Herbstdüngung nicht erlaubt!"));

    // Raps in der N-Kulisse nur mit Nmin unter der Grenze; im Wasserschutzgebiet erlaubt.
    const int raps = h.GetZeile(10);
    EXPECT_TRUE(h.Check_NMin(raps, true, 45));
    EXPECT_FALSE(h.Check_NMin(raps, true, 46));
    EXPECT_TRUE(h.Check_NMin(raps, false, 100));
    EXPECT_TRUE(h.Check_WSG(raps, true));
    EXPECT_FALSE(h.Check_WSG(h.GetZeile(25), true));
    EXPECT_TRUE(h.Check_P2O5(raps, 500));
    EXPECT_TRUE(h.Check_P2O5(h.GetZeile(25), 20));
    EXPECT_FALSE(h.Check_P2O5(h.GetZeile(25), 20.5));
    EXPECT_FALSE(h.Check_NMin(h.GetZeile(25), true, 0));
    EXPECT_DOUBLE_EQ(h.HerbstNBedarf(10, false), 60.0);
    EXPECT_DOUBLE_EQ(h.HerbstNBedarf(10, true), 40.0);
    EXPECT_DOUBLE_EQ(h.HerbstNBedarf(25, true), 60.0);
    EXPECT_DOUBLE_EQ(h.HerbstNBedarf(77, false), 0.0);
    EXPECT_TRUE(h.IstHerbstErlaubt(10));
    EXPECT_FALSE(h.IstHerbstErlaubt(1));
    EXPECT_TRUE(h.IstVorKultur(1));
}

TEST(AbschlagVorZwischenfrucht, GueltigkeitJeKultur)
{
    TTestOrdner o;
    const TAbschlagVorZwischenfrucht a(o.Schreibe(
        QStringLiteral("AbschlagVorZwischenfrucht.csv"),
        QStringLiteral("Code;Name;N;N GWS;ORVA;Kulturen\n"
                       "1;abfrierend;0;0;ZF_ABFRIEREND;100,101\n"
                       "2;winterhart;20;30;ZF_WINTERHART;\"100, 271\"\n"
                       "3;ohne Kulturen;10;10;ZF_X\n")));
    ASSERT_EQ(a.Count(), 3);
    EXPECT_TRUE(a.ZeileGueltigFuerKultur(0, 101));
    EXPECT_FALSE(a.ZeileGueltigFuerKultur(0, 10)); // ",10," steht nicht in ",100,101,"
    EXPECT_TRUE(a.ZeileGueltigFuerKultur(1, 271));
    EXPECT_FALSE(a.ZeileGueltigFuerKultur(2, 100));

    QStringList l;
    a.GetComboEintraege(l, 100);
    EXPECT_EQ(l, (QStringList{QStringLiteral(" "), QStringLiteral("abfrierend"), QStringLiteral("winterhart")}));
    a.GetComboEintraege(l, 5);
    EXPECT_EQ(l, QStringList{QStringLiteral(" ")});
    a.GetComboEintraege(l, -1);
    EXPECT_EQ(l.size(), 4);

    EXPECT_EQ(a.GetComboIndex({QStringLiteral(" "), QStringLiteral("winterhart")}, 2), 1);
    EXPECT_EQ(a.GetComboIndex({QStringLiteral(" "), QStringLiteral("winterhart")}, 1), 0);
    EXPECT_EQ(a.GetComboIndex({QStringLiteral(" ")}, 9), 0);
    EXPECT_EQ(a.Get_ORVA_String(1), QStringLiteral("ZF_ABFRIEREND"));
    EXPECT_EQ(a.Get_ORVA_String(0), QString());
    EXPECT_EQ(a.Get_ORVA_String(4), QString());
    EXPECT_DOUBLE_EQ(a.GetWertFloat(a.GetZeile(2), TAbschlagVorZwischenfrucht::SpNAbschlagGWS), 30.0);
}

TEST(AbschlagLeguminose, AnteilsklassenLetzteZeileGewinnt)
{
    TTestOrdner o;
    const QString pfad = o.Schreibe(QStringLiteral("LeguminoseAnbaujahr.csv"),
                                    QStringLiteral("Von;Bis;Name;Anteil von;Anteil bis;Abschlag;ORVA\n"
                                                   "60;79;Grünland;5;10,00001;20;L_5_10\n"
                                                   "60;79;Grünland;10,00001;20,00001;40;L_10_20\n"
                                                   "60;79;Grünland;20,00001;100,00001;60;L_UEBER_20\n"
                                                   "70;70;Weide;5;10,00001;25;L_WEIDE\n"));
    const auto a = TAbschlagLeguminose::MyCreate(pfad, QStringLiteral("2025"));
    EXPECT_DOUBLE_EQ(a->GetAbschlag(60, 10), 20.0);
    EXPECT_DOUBLE_EQ(a->GetAbschlag(60, 10.5), 40.0);
    EXPECT_DOUBLE_EQ(a->GetAbschlag(79, 35), 60.0);
    EXPECT_DOUBLE_EQ(a->GetAbschlag(60, 4), 0.0);
    EXPECT_DOUBLE_EQ(a->GetAbschlag(70, 7), 25.0);
    EXPECT_EQ(a->GetORVA_String(65, 15), QStringLiteral("L_10_20"));
    EXPECT_EQ(a->GetORVA_String(80, 15), QString());
    EXPECT_TRUE(a->IstAbschlagzuBeruecksichtigen(60));
    EXPECT_FALSE(a->IstAbschlagzuBeruecksichtigen(80));
}

TEST(NutzungsCodes, NurZeilenMitGanzzahligemCode)
{
    TTestOrdner o;
    const TNutzungsCodesOhneAufzeichnung n(o.Schreibe(QStringLiteral("KeineAufzeichnung.csv"),
                                                      QStringLiteral("Code;Bezeichnung;Art;170\n"
                                                                     "Hinweis;kein Code;;\n"
                                                                     "591;Brache;AL;1\n"
                                                                     "852;Hecke;SO;0\n"
                                                                     "8,5;halb;SO;0\n")));
    EXPECT_EQ(n.Count(), 2);
    EXPECT_EQ(n.BezeichnungFromCode(852), QStringLiteral("Hecke"));
    EXPECT_EQ(n.BezeichnungFromCode(1), QString());
    EXPECT_TRUE(n.In170erBetriebsFlaeche(591));
    EXPECT_FALSE(n.In170erBetriebsFlaeche(852));
    EXPECT_TRUE(n.In170erBetriebsFlaeche(115)); // nicht aufgeführt: zählt mit
}

TEST(WeideTiere, FesteListe)
{
    const TWeideTiere t;
    EXPECT_EQ(t.Count(), 12);
    EXPECT_EQ(t.IndexOf(QStringLiteral("Milchkühe")), 5);
    EXPECT_EQ(t.IndexOf(QString()), 1);
    EXPECT_EQ(t.IndexOf(QStringLiteral("-")), 0);
    EXPECT_EQ(t.IndexOf(QStringLiteral("Esel")), -1);
}

TEST(WirtschaftsDungOrva, KennungUndSchweinemist)
{
    TTestOrdner o;
    const auto w = TWirtschaftsDung_ORVA::MyCreate(
        o.Schreibe(QStringLiteral("ORVA_Wirtschaftsdünger.csv"),
                   QStringLiteral("Art;Name;Acker;GL;Text;Traeger;ID\n"
                                  "2;Schweinemist;30;30;Festmist;FESTMIST;Schweine_15\n"
                                  "2;Rindermist;25;25;Festmist;FESTMIST;Rinder_03\n")),
        QStringLiteral("2025"));
    EXPECT_EQ(w->GetOrgDuenger_ORVA_ID(QStringLiteral("Rindermist")), QStringLiteral("Rinder_03"));
    EXPECT_TRUE(w->IstSchweineMist(QStringLiteral("Schweinemist")));
    EXPECT_FALSE(w->IstSchweineMist(QStringLiteral("Rindermist")));
    EXPECT_FALSE(w->IstSchweineMist(QStringLiteral("unbekannt")));
    TWertListe dung;
    w->NachSchlageWerteLaden(1, dung);
    EXPECT_EQ(dung.GetValue(QStringLiteral("ORVA_BEZEICHNUNG")), QStringLiteral("Rindermist"));
}

TEST(Pflanzenschutz, Zulassungsnummern)
{
    const std::pair<const char *, bool> faelle[] = {
        {"024579-00", true},
        {"006853-00/001", true},
        {"00A123-62/01-002", true},
        {"Nr. 024579-00 (Beispiel)", true},
        {"02457-00", false},
        {"0245790-00", false},
        {"024579-0", false},
        {"024579_00", false},
        {"", false},
    };
    for (const auto &[nr, gueltig] : faelle)
        EXPECT_EQ(TCustomPSMNachSchlageListe::CheckZulassungsNr(QString::fromUtf8(nr)), gueltig) << nr;
}

TEST(Pflanzenschutz, Datumsregel)
{
    const std::pair<const char *, bool> faelle[] = {
        {"", true}, {"00.00.0000", true}, {"01.01.2021", true}, {"31.12.2020", false},
        {"5.3.2024", true}, {"2024-03-05", false}, {"32.01.2022", false},
    };
    for (const auto &[datum, ok] : faelle)
        EXPECT_EQ(TCustomPSMNachSchlageListe::IstDatumGroesserAls(QString::fromUtf8(datum)), ok) << datum;
}

TEST(Pflanzenschutz, ListenVerlangenAlleGelesenenFelder)
{
    TTestOrdner o;
    const QString filter = o.Schreibe(QStringLiteral("PSM_Filter.csv"), QStringLiteral("Haus- und Kleingarten\nForst\n"));
    const auto zeile = [](const QString &nr, const QString &name, const QString &sp5, const QString &sp7, int felder) {
        QStringList z(felder);
        z[0] = nr;
        z[1] = name;
        if (felder > 5)
            z[5] = sp5;
        if (felder > 7)
            z[7] = sp7;
        return z.join(u';') + u'\n';
    };
    QString psm = QStringLiteral("Kopf\n");
    psm += zeile(QStringLiteral("024579-00"), QStringLiteral("A"), QStringLiteral("Ackerbau"), QString(), 37);
    psm += zeile(QStringLiteral("024580-00"), QStringLiteral("B"), QStringLiteral("forst"), QString(), 37);
    psm += zeile(QStringLiteral("024581-00"), QStringLiteral("C"), QStringLiteral("Ackerbau"), QStringLiteral("x"), 37);
    psm += zeile(QStringLiteral("024582-00"), QStringLiteral("D"), QStringLiteral("Ackerbau"), QString(), 36);
    psm += zeile(QStringLiteral("ungültig"), QStringLiteral("E"), QStringLiteral("Ackerbau"), QString(), 37);
    const auto zu = TPSM_Nachschlageliste_Zugelassene::MyCreate(o.Schreibe(QStringLiteral("PSM.csv"), psm), filter);
    ASSERT_EQ(zu->Count(), 1);
    EXPECT_EQ(zu->GetWert(0, 1), QStringLiteral("A"));

    const auto abgelaufen = [](const QString &nr, const QString &datum, int felder) {
        QStringList z(felder);
        z[0] = nr;
        z[2] = datum;
        return z.join(u';') + u'\n';
    };
    // Ohne Kopfzeile: auch die erste Zeile zählt.
    QString ab = abgelaufen(QStringLiteral("011111-00"), QStringLiteral("01.06.2022"), 23);
    ab += abgelaufen(QStringLiteral("011112-00"), QStringLiteral("01.06.2019"), 23);
    ab += abgelaufen(QStringLiteral("011113-00"), QString(), 22); // Spalte 22 fehlt
    ab += abgelaufen(QStringLiteral("011114-00"), QStringLiteral("00.00.0000"), 25);
    const auto abgel = TPSM_Nachschlageliste_Abgelaufene::MyCreate(o.Schreibe(QStringLiteral("PSM_abgelaufen.csv"), ab));
    ASSERT_EQ(abgel->Count(), 2);
    EXPECT_EQ(abgel->GetWert(1, 0), QStringLiteral("011114-00"));

    const auto pi = TPSM_Nachschlageliste_ParallelImport::MyCreate(
        o.Schreibe(QStringLiteral("PSM_PI.csv"), QStringLiteral("006853-00/001;;;Produkt;;01.01.2023;Ref;Wirkstoff\n"
                                                                "006853-00/002;;;kurz;;01.01.2023;Ref\n")));
    ASSERT_EQ(pi->Count(), 1);
    EXPECT_EQ(pi->GetWert(0, 7), QStringLiteral("Wirkstoff"));

    const auto zs = TPSM_Nachschlageliste_Zusatzstoffe::MyCreate(
        o.Schreibe(QStringLiteral("PSM_Zusatzstoffe.csv"), QStringLiteral("007001-00;Netzmittel;;;\n007002-00;kurz;;\n")));
    EXPECT_EQ(zs->Count(), 1);

    // Fehlt die Filterdatei, scheitert die Liste mit einer Meldung über diese Datei.
    try {
        TPSM_Nachschlageliste_Zugelassene l(o.Pfad(QStringLiteral("PSM.csv")), o.Pfad(QStringLiteral("fehlt.csv")));
        FAIL() << "keine Ausnahme";
    } catch (const TNachschlageFehler &e) {
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("fehlt.csv")));
    }
}
