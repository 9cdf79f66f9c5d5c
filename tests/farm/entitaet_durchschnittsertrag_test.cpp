// Durchschnittserträge: Ertrag je Jahr, Durchschnitt, schlechte Jahre, Sortierung, CSV-Export und -Import.
#include "storage/dbtesthilfe.h"

#include "core/formatfehler.h"
#include "core/textdatei.h"
#include "farm/betrieb.h"
#include "farm/durchschnittsertrag.h"
#include "farm/durchschnittsertragcsv.h"

#include <QFile>

using namespace Testhilfe;

namespace {

// Eine Reihe mit Fläche 10 ha und den gegebenen Erträgen je ha (0 = kein Anbau).
void reihe(TDurchschnittsertragObj &e, std::initializer_list<double> ertraege)
{
    // Years are numbered from 1, so the first value lands in year 1. Each year gets 10 ha and a
    // harvest of ten times the value, which makes its yield per ha equal to the value. A value of
    // 0 gives area 0 and harvest 0.
    int n = 1;
    for (double x : ertraege) {
        e.SetFlaeche(n, x > 0 ? 10 : 0);
        e.SetErntemenge(n, x * 10);
        ++n;
    }
}

} // namespace

TEST(EntitaetDurchschnittsertrag, DurchschnittUeberGezaehlteJahre)
{
    TDurchschnittsertragObj e;
    // A fresh object counts years 1 to 5 but not year 6, and its "Anz" field reports those 5
    // years.
    EXPECT_TRUE(e.ImSchnitt_VJ5());
    EXPECT_FALSE(e.ImSchnitt_VJ6());
    EXPECT_EQ(e.GetValueInt(QStringLiteral("Anz")), 5);

    // 800 on 10 ha gives 80 per ha for year 1 once Berechne has run.
    e.SetFlaeche(1, 10);
    e.SetErntemenge(1, 800);
    e.Berechne();
    EXPECT_DOUBLE_EQ(e.Durchschnitt_VJ1(), 80);

    // Only years 1 to 5 are counted: (80 + 70 + 90 + 60 + 100) / 5 = 80. Year 6 with 50 is left
    // out.
    reihe(e, {80, 70, 90, 60, 100, 50});
    e.Berechne();
    EXPECT_DOUBLE_EQ(e.GetDurchschnitt(), 80);
    EXPECT_EQ(e.AnzJahreImSchnitt(), 5);
    // Aenderung(2) is expected to be year 1's yield measured against year 2's, in percent: (80 -
    // 70) / 70 * 100 ≈ 14.3.
    EXPECT_NEAR(e.Aenderung(2), (80.0 - 70.0) / 70.0 * 100, 1e-6);

    // Ein nicht gezähltes Jahr (Jahr 3 mit 0 ha, also ohne Ertrag) verändert den Durchschnitt nicht.
    reihe(e, {80, 70, 0, 60, 100});
    // Year 6 still holds 50 from the previous call, since reihe only sets five years here. Year 6
    // is not counted either way.
    e.SetImSchnitt(3, false);
    e.Berechne();
    // (80 + 70 + 60 + 100) / 4 = 77.5 over the four counted years.
    EXPECT_DOUBLE_EQ(e.GetDurchschnitt(), 77.5);
    EXPECT_EQ(e.AnzJahreImSchnitt(), 4);
    // Jahr 3 ohne Ertrag gegen 60 im Jahr 4: -100 %, nicht gezählt, also schlecht.
    EXPECT_DOUBLE_EQ(e.Aenderung(4), -100);
    // Year 4 drops 40 % against year 5, but it is counted, so year 3 stays the only bad year.
    EXPECT_EQ(e.AnzJahreSchlechterAlsVorjahr(), 1);

    // A separate object is used because reihe leaves the counted flags of an object unchanged.
    TDurchschnittsertragObj keins;
    for (int n = 1; n <= 6; ++n)
        keins.SetImSchnitt(n, false);
    reihe(keins, {80, 70});
    keins.Berechne();
    // With no year counted, the average is expected to be 0, even though years 1 and 2 have
    // yields.
    EXPECT_DOUBLE_EQ(keins.GetDurchschnitt(), 0);
}

// -25 % in einem nicht gezählten Jahr ist schlecht; derselbe Rückgang in einem gezählten nicht.
TEST(EntitaetDurchschnittsertrag, SchlechteJahre)
{
    TDurchschnittsertragObj e;
    reihe(e, {75, 100, 80, 80, 80});
    e.Berechne();
    // (75 - 100) / 100 * 100 = -25, which is year 1 measured against year 2.
    EXPECT_DOUBLE_EQ(e.Aenderung(2), -25);
    EXPECT_EQ(e.AnzJahreSchlechterAlsVorjahr(), 0);
    e.SetImSchnitt(1, false);
    e.Berechne();
    // Year 1 is now uncounted, and its -25 % drop makes it the one bad year.
    EXPECT_EQ(e.AnzJahreSchlechterAlsVorjahr(), 1);
    // -20 % genau ist nicht schlechter als die Grenze.
    reihe(e, {80, 100, 80, 80, 80});
    // Year 1 is still uncounted from the earlier SetImSchnitt, because reihe only sets area and
    // harvest.
    e.Berechne();
    EXPECT_EQ(e.AnzJahreSchlechterAlsVorjahr(), 0);
}

// Ertrag je ha setzen passt Fläche und Erntemenge an; ein Formelwert folgt späteren Änderungen.
TEST(EntitaetDurchschnittsertrag, ErtragJeHaSetzen)
{
    TDurchschnittsertragObj e;
    // An empty year gets 1 ha and a harvest equal to the yield per ha.
    e.SetDurchschnitt_VJ(3, 65);
    EXPECT_DOUBLE_EQ(e.Flaeche(3), 1);
    EXPECT_DOUBLE_EQ(e.Erntemenge(3), 65);
    EXPECT_DOUBLE_EQ(e.Durchschnitt_VJ3(), 65);

    e.SetFlaeche(2, 4);
    e.SetErntemenge(2, 100);
    // When an area exists, it is kept and the harvest becomes 4 ha × 30 = 120.
    e.SetDurchschnitt_VJ(2, 30);
    EXPECT_DOUBLE_EQ(e.Erntemenge(2), 120);

    e.SetFlaeche(4, 0);
    e.SetErntemenge(4, 300);
    // Area 0 with a harvest of 300 keeps the harvest and derives the area: 300 / 60 = 5 ha.
    e.SetDurchschnitt_VJ(4, 60);
    EXPECT_DOUBLE_EQ(e.Flaeche(4), 5);

    e.SetDurchschnitt_VJ(5, 0);
    // A yield of 0 on an empty year leaves the area at 0 instead of creating 1 ha.
    EXPECT_DOUBLE_EQ(e.Flaeche(5), 0);

    // Jahr 1 ohne Wert wird zur Formel Erntemenge/Fläche und folgt einer späteren Eingabe.
    e.Berechne();
    EXPECT_DOUBLE_EQ(e.Durchschnitt_VJ1(), 0);
    e.SetFlaeche(1, 2);
    e.SetErntemenge(1, 150);
    // The new value is read without another Berechne, so year 1 is computed from harvest and area
    // on access: 150 / 2 = 75.
    EXPECT_DOUBLE_EQ(e.Durchschnitt_VJ1(), 75);
    e.Berechne();
    EXPECT_DOUBLE_EQ(e.GetValueExt(QStringLiteral("D1")), 75);
}

TEST(EntitaetDurchschnittsertrag, SortierungUndReihen)
{
    TDurchschnittsertragsListe l;
    // Each entry gets the same yield in years 1 to 5, so its average equals that yield.
    auto neu = [&l](int nr, bool kulisse, double ertrag) {
        TDurchschnittsertragObj *e = l.GetNeuesDurchschnittsertragsObj();
        e->SetFruchtNr(nr);
        e->SetN_Kulisse(kulisse);
        e->SetFruchtName(QStringLiteral("K%1").arg(nr));
        for (int n = 1; n <= 5; ++n)
            e->SetDurchschnitt_VJ(n, ertrag);
        e->Berechne();
        return e;
    };
    TDurchschnittsertragObj *a = neu(101, false, 70.04);
    TDurchschnittsertragObj *b = neu(101, false, 70.0);
    TDurchschnittsertragObj *k = neu(101, true, 10);
    TDurchschnittsertragObj *w = neu(1, true, 90);
    // Averages of 70.04 and 70.0 compare as equal.
    EXPECT_EQ(TDurchschnittsertragsListe::Vergleich(*a, *b), 0);
    // With the same FruchtNr, the entry outside the N-Kulisse sorts first.
    EXPECT_LT(TDurchschnittsertragsListe::Vergleich(*b, *k), 0);
    l.Sortieren();
    // w comes first despite being in the N-Kulisse, so FruchtNr outranks the N-Kulisse flag.
    EXPECT_EQ(l[0], w);
    EXPECT_EQ(l[1], a); // gleich: Reihenfolge bleibt
    EXPECT_EQ(l[3], k);
    // All three entries with FruchtNr 101 are returned, in and out of the N-Kulisse.
    EXPECT_EQ(l.GetKulturen(101).Count(), 3);
    // k and w are the two N-Kulisse entries.
    EXPECT_EQ(l.GetErtraege(true).Count(), 2);
    EXPECT_EQ(l.GetErtraege(false)[0], a);

    k->SetKommentar(QStringLiteral("Hang"));
    const QStringList info = l.ErtragsInfo(101);
    ASSERT_EQ(info.size(), 3);
    // Lines without the N-Kulisse flag are padded with blanks to the width of "N-Kulisse". The
    // average is shown with one decimal and a decimal comma, followed by counted and total years
    // and the comment.
    EXPECT_EQ(info[0], QStringLiteral("          70,0 dt/ha Ø Ertrag (5 von 5 Jahre) "));
    EXPECT_EQ(info[2], QStringLiteral("N-Kulisse 10,0 dt/ha Ø Ertrag (5 von 5 Jahre) Hang"));
    // A FruchtNr without entries yields a single explanatory line.
    EXPECT_EQ(l.ErtragsInfo(7), QStringList{QStringLiteral("Es wurden keine Daten zu dem Durchschnittsertrag gefunden.")});
}

// ---------------------------------------------------------------------------------------------
// CSV-Export und -Import

TEST(EntitaetDurchschnittsertragCsv, DateinamenUndKopf)
{
    // The Betrieb number is zero-padded to 12 digits, 12345 becoming 000000012345, and the date
    // follows a hyphen.
    EXPECT_EQ(TDurchschnittsertragCsv::DateinameVorschlag(12345, 20240701, false),
              QStringLiteral("Durchschnittserträge_000000012345-20240701.csv"));
    EXPECT_EQ(TDurchschnittsertragCsv::DateinameVorschlag(12345, 20240701, true),
              QStringLiteral("Durchschnittserträge N-Kulisse_000000012345-20240701.csv"));
    EXPECT_EQ(TDurchschnittsertragCsv::DateiFilter(true), QStringLiteral("Durchschnittserträge N-Kulisse_*.csv"));
    // 21 columns: FruchtNr and Fruchtname, then area, harvest and counted flag for each of the 6
    // years (18 columns), then Kommentar. Index 4 is therefore the flag of year 1, and index 19
    // the flag of year 6.
    ASSERT_EQ(TDurchschnittsertragCsv::Ueberschriften().size(), 21);
    EXPECT_EQ(TDurchschnittsertragCsv::Ueberschriften()[4], QStringLiteral("Berücksichtigt VJ 1"));
    EXPECT_EQ(TDurchschnittsertragCsv::Spalten()[19], QStringLiteral("VJ6_IMDURCHSCHNITT"));
}

TEST(EntitaetDurchschnittsertragCsv, ExportUndWiederEinlesen)
{
    TDurchschnittsertragsListe l;
    TDurchschnittsertragObj *e = l.GetNeuesDurchschnittsertragsObj();
    e->SetFruchtNr(1);
    // The semicolon and the quotes force the exporter to quote the field and double the inner
    // quotes.
    e->SetFruchtName(QStringLiteral("Winterweizen; Öko \"A\""));
    e->SetFlaeche(1, 12.5);
    e->SetErntemenge(1, 1000);
    e->SetImSchnitt(2, false);
    e->SetKommentar(QStringLiteral("Hagel"));
    TDurchschnittsertragObj *k = l.GetNeuesDurchschnittsertragsObj();
    k->SetN_Kulisse(true);
    k->SetFruchtNr(2);

    // Only the entries outside the N-Kulisse are written, since the second argument is false.
    const QByteArray text = Textdatei::alsWindows1252(TDurchschnittsertragCsv::Text(l, false), QStringLiteral("x.csv"));
    // fromLatin1 is enough here because ä and Ö have the same byte values in Latin-1 and
    // Windows-1252.
    const QString dekodiert = QString::fromLatin1(text);
    EXPECT_TRUE(dekodiert.startsWith(TDurchschnittsertragCsv::KommentarBlock()));
    EXPECT_TRUE(text.contains("Fl\xe4" "che VJ 1")); // Windows-1252
    // Rows start after CRLF. Numbers use a decimal comma with four places, and the counted flag is
    // 1 or 0. Year 2 appears as 0,0000;0,0000;0 because it is empty and uncounted.
    EXPECT_TRUE(dekodiert.contains(QStringLiteral("\r\n1;\"Winterweizen; Öko \"\"A\"\"\";12,5000;1000,0000;1;0,0000;0,0000;0;")))
        << dekodiert.toStdString();
    EXPECT_FALSE(dekodiert.contains(QStringLiteral("\r\n2;"))); // andere Reihe

    TDurchschnittsertragCsv::TLeseErgebnis r =
        TDurchschnittsertragCsv::LiesText(dekodiert, QStringLiteral("x.csv"), true);
    ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
    ASSERT_EQ(r.Datensaetze.size(), 1u);
    const TDurchschnittsertragObj &g = *r.Datensaetze[0];
    EXPECT_EQ(g.FruchtName(), e->FruchtName());
    // 1000 / 12.5 = 80 per ha.
    EXPECT_DOUBLE_EQ(g.Durchschnitt_VJ1(), 80);
    EXPECT_FALSE(g.ImSchnitt_VJ2());
    EXPECT_TRUE(g.N_Kulisse()); // Reihe der Ansicht, nicht der Datei
    EXPECT_EQ(g.Kommentar(), QStringLiteral("Hagel"));
    EXPECT_DOUBLE_EQ(g.GetDurchschnitt(), 80.0 / 4); // Jahre 1, 3, 4, 5 gezählt, nur Jahr 1 mit Ertrag
}

// Falscher Kopf, kein vollständiger Datensatz oder ein unbrauchbarer Wert: die ganze Datei wird abgewiesen, mit Datei
// und Zeile in der Meldung.
TEST(EntitaetDurchschnittsertragCsv, FehlerhafteDateien)
{
    // The header row is the headings joined by semicolons, exactly as the reader expects them.
    const QString kopf = TDurchschnittsertragCsv::Ueberschriften().join(u';');
    QString ohneKommentar = kopf;
    ohneKommentar.chop(QStringLiteral(";Kommentar").size());
    // A complete row of 21 fields: year 1 has 10 ha and 800, years 1 to 5 are counted, year 6 is
    // not, and the comment is "gut".
    const QString zeile = QStringLiteral("1;Weizen;10;800;1;0;0;1;0;0;1;0;0;1;0;0;1;0;0;0;gut");

    struct Fall { QString text; QString meldung; };
    // Line numbers in the messages count every line of the file, including comment lines starting
    // with "*". A header renamed in column 10 is reported by its 1-based position. The last case
    // gives 1e305 / 0.0001, a yield beyond the double range.
    const Fall faelle[] = {
        {QStringLiteral("* Kommentar\r\n") + ohneKommentar + QStringLiteral("\r\n") + zeile,
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv, Zeile 2: Die Spalte \"Kommentar\" fehlt in "
                        "der Kopfzeile.")},
        {QString(kopf).replace(QStringLiteral("Erntemenge VJ 3"), QStringLiteral("Erntemenge VJ3")) +
             QStringLiteral("\r\n") + zeile,
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv, Zeile 1: Spalte 10 der Kopfzeile heißt "
                        "\"Erntemenge VJ3\" statt \"Erntemenge VJ 3\".")},
        {QStringLiteral("1;2;3\r\n"),
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv hat keine Kopfzeile, die mit \"FruchtNr\" "
                        "beginnt.")},
        {kopf + QStringLiteral("\r\n2;Roggen;10;700\r\nSumme;;\r\n"),
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv hat keine Zeile mit allen 21 Spalten.\r\n"
                        "Zeile 2: Die Zeile hat nur 4 von 21 Spalten. Sie wird übergangen.\r\n"
                        "Zeile 3: Die Zeile hat nur 3 von 21 Spalten. Sie wird übergangen.")},
        // Steuerzeichen (hier aus Windows-1252 0x81) ließen die Sicherung des Betriebs scheitern.
        {kopf + QStringLiteral("\r\n") + QString(zeile).replace(QStringLiteral(";gut"), QStringLiteral(";gut\u0081")),
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv, Zeile 2: Spalte \"Kommentar\": Der Text "
                        "enthält das Steuerzeichen U+0081.")},
        // Ein Zeichen außerhalb von Windows-1252 ließe die Erträge nicht mehr exportieren, ein zu langer Text nicht
        // speichern.
        {kopf + QStringLiteral("\r\n") + QString(zeile).replace(QStringLiteral(";Weizen;"), QStringLiteral(";Łąka;")),
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv, Zeile 2: Spalte \"Fruchtname\": Der Text "
                        "enthält das Zeichen „Ł“ (U+0141), das sich in Windows-1252 nicht speichern lässt.")},
        {kopf + QStringLiteral("\r\n") + QString(zeile).replace(QStringLiteral(";gut"), u';' + QString(76, u'x')),
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv, Zeile 2: Spalte \"Kommentar\": Der Text ist "
                        "länger als 75 Zeichen.")},
        {kopf + QStringLiteral("\r\n") + QString(zeile).replace(QStringLiteral(";10;800;"), QStringLiteral(";0,0001;1e305;")),
         QStringLiteral("Durchschnittserträge nicht importiert: Datei d.csv, Zeile 2: Die Werte der Frucht \"Weizen\" ergeben "
                        "keinen gültigen Durchschnitt.")},
    };
    // Every case must reject the whole file, leaving no records.
    for (const Fall &f : faelle) {
        const TDurchschnittsertragCsv::TLeseErgebnis r = TDurchschnittsertragCsv::LiesText(f.text, QStringLiteral("d.csv"), false);
        EXPECT_FALSE(r.Ok());
        EXPECT_EQ(r.Fehler, f.meldung);
        EXPECT_TRUE(r.Datensaetze.empty());
    }
}

// Kurze Zeilen (eine Summenzeile, wie Tabellenprogramme sie anhängen) werden übergangen und genannt; unlesbare
// Zahlen werden 0 und genannt, statt still eine andere Zahl zu werden ("1.5" ist weder 15 noch 1,5).
TEST(EntitaetDurchschnittsertragCsv, KurzeZeilenUndUnlesbareZahlenWerdenGenannt)
{
    const QString kopf = TDurchschnittsertragCsv::Ueberschriften().join(u';');
    const QString zeile = QStringLiteral("1;Weizen;10;800;1;0;0;1;0;0;1;0;0;1;0;0;1;0;0;0;gut");
    // File lines: 1 header, 2 full row, 3 comment, 4 empty, 5 short row, 6 row with "1.5" and
    // "NAN", 7 row with "1.010,5", 8 short sum row. The comment and empty lines produce no notes.
    const QString text = kopf + QStringLiteral("\r\n") + zeile + QStringLiteral("\r\n* egal\r\n\r\n2;Roggen;10;700\r\n")
                         + QString(zeile).replace(QStringLiteral(";10;800;"), QStringLiteral(";1.5;NAN;"))
                         + QStringLiteral("\r\n") + QString(zeile).replace(QStringLiteral(";10;800;"), QStringLiteral(";1.010,5;800;"))
                         + QStringLiteral("\r\nSumme;;\r\n");
    const TDurchschnittsertragCsv::TLeseErgebnis r = TDurchschnittsertragCsv::LiesText(text, QStringLiteral("d.csv"), false);
    ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
    ASSERT_EQ(r.Datensaetze.size(), 3u);
    EXPECT_DOUBLE_EQ(r.Datensaetze[1]->Flaeche(1), 0);
    // The dot in "1.010,5" is read as a thousands separator, giving 1010.5.
    EXPECT_DOUBLE_EQ(r.Datensaetze[2]->Flaeche(1), 1010.5);
    EXPECT_EQ(r.Hinweise,
              (QStringList{QStringLiteral("Zeile 5: Die Zeile hat nur 4 von 21 Spalten. Sie wird übergangen."),
                           QStringLiteral("Zeile 6, Spalte \"Fläche VJ 1\": \"1.5\" ist keine lesbare Zahl, sie wird als 0 gelesen."),
                           QStringLiteral("Zeile 6, Spalte \"Erntemenge VJ 1\": \"NAN\" ist keine lesbare Zahl, sie wird als 0 "
                                          "gelesen."),
                           QStringLiteral("Zeile 8: Die Zeile hat nur 3 von 21 Spalten. Sie wird übergangen.")}));
}

namespace {

// Opens a test database with Betrieb 4711 for the year starting 20250701. It stores two yields:
// FruchtNr 1 outside the N-Kulisse and 25 inside it, each with 70 in year 1.
class DurchschnittsertragImport : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        betrieb.BetNR = 4711;
        betrieb.WJVon = 20250701;
        betrieb.BetName = QStringLiteral("Ertragshof");
        betrieb.BetriebAnlegen(*dm);
        for (int nr : {1, 25}) {
            TDurchschnittsertragObj *e = betrieb.DurchschnittsErtraege.GetNeuesDurchschnittsertragsObj();
            // Default values are filled in before the fields are set, so the stored entries carry
            // them.
            betrieb.SetDefaultWertFelderInWertListe(*e, false);
            e->SetFruchtNr(nr);
            e->SetDurchschnitt_VJ(1, 70);
            e->SetN_Kulisse(nr == 25);
        }
        betrieb.DurchschnittsErtraegeSpeichern(*dm);
    }

    // Writes the content as UTF-8 to the same file on every call, overwriting the previous
    // content.
    QString datei(const QString &inhalt)
    {
        const QString pfad = Pfad(QStringLiteral("ertraege.csv"));
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt.toUtf8());
        return pfad;
    }

    // Reloads the Betrieb from the database, so the count reflects what was stored rather than the
    // list in memory.
    int gespeichert()
    {
        return TBetrieb::BetriebLaden(*dm, 4711, 20250701)->DurchschnittsErtraege.Count();
    }

    std::unique_ptr<TDM> dm;
    TBetrieb betrieb;
};

} // namespace

TEST_F(DurchschnittsertragImport, AnfuegenUeberschreibenUndAbweisen)
{
    const QString kopf = TDurchschnittsertragCsv::Ueberschriften().join(u';') + QStringLiteral("\r\n");
    // Weizen counts years 1 and 2 (80 and 70 per ha) and no later year. Mais has every value
    // empty.
    const QString zeilen = QStringLiteral("1;Weizen;10;800;1;10;700;1;0;0;0;0;0;0;0;0;0;0;0;0;\r\n"
                                          "9;Mais;;;;;;;;;;;;;;;;;;;\r\n");

    // Anfügen: die vorhandenen bleiben, Betriebsschlüssel gesetzt, berechnet.
    QString meldung = TDurchschnittsertragCsv::Importieren(
        betrieb, *dm, TDurchschnittsertragCsv::Lies(datei(QChar(0xFEFF) + kopf + zeilen), false), false,
        false);
    EXPECT_EQ(meldung, QStringLiteral("2 Durchschnittserträge importiert."));
    // 2 existing plus 2 imported entries.
    EXPECT_EQ(betrieb.DurchschnittsErtraege.Count(), 4);
    EXPECT_EQ(gespeichert(), 4);
    auto geladen = TBetrieb::BetriebLaden(*dm, 4711, 20250701);
    const TDurchschnittsertragsAnsicht weizen = geladen->DurchschnittsErtraege.GetKulturen(1);
    ASSERT_EQ(weizen.Count(), 2);
    // Index 1 is the imported Weizen: (80 + 70) / 2 = 75 over its two counted years.
    EXPECT_DOUBLE_EQ(weizen[1]->GetDurchschnitt(), 75); // beim Laden berechnet
    EXPECT_EQ(weizen[1]->GetValue(QStringLiteral("BETRIEBSNUMMER")), QStringLiteral("4711"));

    // Überschreiben ersetzt nur die Reihe außerhalb der N-Kulisse.
    meldung = TDurchschnittsertragCsv::Importieren(betrieb, *dm,
                                                   TDurchschnittsertragCsv::Lies(datei(kopf + zeilen), false), false, true);
    EXPECT_EQ(meldung, QStringLiteral("2 Durchschnittserträge importiert."));
    EXPECT_EQ(gespeichert(), 3);
    EXPECT_EQ(betrieb.DurchschnittsErtraege.GetErtraege(true).Count(), 1);

    // Eine kaputte Datei verliert nichts.
    const QString kaputt = kopf + QStringLiteral("3;Hafer;10\r\n");
    // The file has no complete row, so the import is refused before anything in memory or in the
    // database changes.
    meldung = TDurchschnittsertragCsv::Importieren(betrieb, *dm, TDurchschnittsertragCsv::Lies(datei(kaputt), false),
                                                   false, true);
    EXPECT_EQ(meldung, QStringLiteral("Durchschnittserträge nicht importiert: Datei ertraege.csv hat keine Zeile mit allen "
                                      "21 Spalten.\r\nZeile 2: Die Zeile hat nur 3 von 21 Spalten. Sie wird übergangen."));
    EXPECT_EQ(betrieb.DurchschnittsErtraege.Count(), 3);
    EXPECT_EQ(gespeichert(), 3);

    // Export in eine Datei und zurück.
    const QString ziel = Pfad(QStringLiteral("export.csv"));
    // Only the two entries outside the N-Kulisse are exported, so reading the file back gives 2
    // records.
    TDurchschnittsertragCsv::Schreibe(ziel, betrieb.DurchschnittsErtraege, false);
    EXPECT_EQ(TDurchschnittsertragCsv::Lies(ziel, false).Datensaetze.size(), 2u);
    try {
        // Writing into a folder that does not exist must throw TFormatFehler.
        TDurchschnittsertragCsv::Schreibe(Pfad(QStringLiteral("fehlt/x.csv")), betrieb.DurchschnittsErtraege, false);
        ADD_FAILURE() << "Schreiben in einen fehlenden Ordner muss scheitern";
    } catch (const TFormatFehler &f) {
        EXPECT_EQ(f.Meldung(), QStringLiteral("Konnte nicht speichern, Datei bereits geöffnet?"));
    }

    // Ein Name, den Windows-1252 nicht kennt, wird nicht still verändert: die Datei bleibt, wie sie war.
    const QByteArray vorher = [&ziel] { QFile f(ziel); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    betrieb.DurchschnittsErtraege.GetErtraege(false)[0]->SetFruchtName(QStringLiteral("Łubin"));
    try {
        TDurchschnittsertragCsv::Schreibe(ziel, betrieb.DurchschnittsErtraege, false);
        ADD_FAILURE() << "Ł gibt es in Windows-1252 nicht";
    } catch (const TFormatFehler &f) {
        EXPECT_EQ(f.Meldung(), QStringLiteral("Datei export.csv, Zeile 6: Das Zeichen „Ł“ (U+0141) lässt sich in "
                                              "Windows-1252 nicht speichern."));
    }
    QFile f(ziel);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The failed export left the earlier file byte for byte unchanged.
    EXPECT_EQ(f.readAll(), vorher);
}
