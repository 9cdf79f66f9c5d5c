// Mineraldüngerliste als csv: Dateiinhalt (Kommentarblock, Kopf, vier Nachkommastellen, Quoting), Lesen mit
// Kopfprüfung und kaputten Zeilen (nichts wird übernommen), Übernahme und Speichern in einer echten Datenbank.
#include "storage/dbtesthilfe.h"

#include "exchange/mineralduengercsv.h"
#include "farm/betrieb.h"

#include <QTemporaryDir>

namespace {

// Adds a fertilizer to the list with a name and abbreviation, sets every value column after the
// first two to 0, then sets the N, NH4-N and P contents. It returns the new entry so callers can
// set further values.
TMineralDungEigen *duenger(TMineralDungEigenListe &liste, const QString &name, const QString &kurz, double n,
                           double nh4n, double p = 0)
{
    TMineralDungEigen *d = liste.NeuerDuenger();
    d->SetMineralDungName(name);
    d->SetMineralDungKuerzel(kurz);
    for (const QString &w : TMineralDuengerCsv::Spalten().mid(2))
        d->SetValueFloat(w, 0);
    d->SetInhalt_N(n);
    d->SetInhalt_NH4N(nh4n);
    d->SetInhalt_P(p);
    return d;
}

// The exact header row the writer must produce and the reader expects: a name, an abbreviation and
// seven contents in percent.
const QString Kopf = QStringLiteral(
    "Bezeichnung;Kurz;Inhalt N %;Inhalt P2O5 %;Inhalt K2O %;Inhalt MgO %;Inhalt CaO %;Inhalt S %;Inhalt NH4N %");

} // namespace

TEST(MineralDuengerCsv, FormelnMitApostrophUndUnveraendertZurueck)
{
    TMineralDungEigenListe liste;
    // Cells starting with =, @, - or + are written with a leading apostrophe, and reading removes
    // it so the names come back as stored. A cell containing quotes is also quoted, with inner
    // quotes doubled and the apostrophe inside the quotes.
    duenger(liste, QStringLiteral("=HYPERLINK(\"x\")"), QStringLiteral("@A1"), 27, 13.5);
    duenger(liste, QStringLiteral("-2+3"), QStringLiteral("+1"), 20, 8.25, 20);
    const QString text = TMineralDuengerCsv::Text(liste);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n\"'=HYPERLINK(\"\"x\"\")\";'@A1;27,0000;"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\n'-2+3;'+1;20,0000;"))) << text.toStdString();
    const TMineralDuengerCsv::TLeseErgebnis r = TMineralDuengerCsv::LiesText(text, QStringLiteral("m.csv"));
    ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
    ASSERT_EQ(r.Duenger.size(), 2u);
    EXPECT_EQ(r.Duenger[0]->GetValue(QStringLiteral("MINERAL_DUENGER_NAME")), QStringLiteral("=HYPERLINK(\"x\")"));
    EXPECT_EQ(r.Duenger[0]->GetValue(QStringLiteral("KUERZEL")), QStringLiteral("@A1"));
    EXPECT_EQ(r.Duenger[1]->GetValue(QStringLiteral("MINERAL_DUENGER_NAME")), QStringLiteral("-2+3"));
    EXPECT_EQ(r.Duenger[1]->GetValue(QStringLiteral("KUERZEL")), QStringLiteral("+1"));
}

TEST(MineralDuengerCsv, DateiinhaltUndDateiname)
{
    TMineralDungEigenListe liste;
    duenger(liste, QStringLiteral("Kalkammonsalpeter"), QStringLiteral("KAS"), 27, 13.5);
    duenger(liste, QStringLiteral("NP 20;20 \"Spezial\""), QStringLiteral("NP"), 20, 8.25, 20);
    // Three comment lines, the header and two rows; the trailing CRLF leaves an empty seventh part
    // after split.
    const QStringList zeilen = TMineralDuengerCsv::Text(liste).split(QStringLiteral("\r\n"));
    ASSERT_EQ(zeilen.size(), 7);
    EXPECT_EQ(zeilen[0], QStringLiteral("* Die Spaltenüberschriften müssen erhalten bleiben damit der Import durchgeführt wird."));
    EXPECT_EQ(zeilen[1], QStringLiteral("* Beim Import erfolgt KEINE Prüfung auf das Jahr in das importiert wird!"));
    EXPECT_EQ(zeilen[2], QStringLiteral("* Zeilen mit führendem * gelten als Kommentare und werden ignoriert."));
    EXPECT_EQ(zeilen[3], Kopf);
    EXPECT_EQ(zeilen[4], QStringLiteral("Kalkammonsalpeter;KAS;27,0000;0,0000;0,0000;0,0000;0,0000;0,0000;13,5000"));
    // A name containing a semicolon and quotes is enclosed in quotes with the inner quotes
    // doubled, and 8.25 is written with four decimals as "8,2500".
    EXPECT_EQ(zeilen[5], QStringLiteral("\"NP 20;20 \"\"Spezial\"\"\";NP;20,0000;20,0000;0,0000;0,0000;0,0000;0,0000;8,2500"));
    EXPECT_EQ(zeilen[6], QString());
    // The file name joins the farm number, padded to twelve digits, with the date.
    EXPECT_EQ(TMineralDuengerCsv::DateinameVorschlag(4711, 20240701),
              QStringLiteral("Mineraldüngerliste_000000004711-20240701.csv"));
}

TEST(MineralDuengerCsv, RundreiseUeberDatei)
{
    // The temporary directory is removed when the test ends. Every column, including the C content
    // 98.7654 with its four decimals, must read back equal, and an empty abbreviation stays empty.
    QTemporaryDir tmp;
    TMineralDungEigenListe liste;
    duenger(liste, QStringLiteral("Kalkammonsalpeter"), QStringLiteral("KAS"), 27, 13.5);
    duenger(liste, QStringLiteral("Düngekalk; \"fein\""), QString(), 0, 0)->SetInhalt_C(98.7654);
    const QString pfad = tmp.filePath(QStringLiteral("Mineraldüngerliste_1.csv"));
    TMineralDuengerCsv::Schreibe(pfad, liste);
    TMineralDuengerCsv::TLeseErgebnis r = TMineralDuengerCsv::Lies(pfad);
    ASSERT_TRUE(r.Ok()) << r.Fehler.toStdString();
    ASSERT_EQ(r.Duenger.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        for (const QString &spalte : TMineralDuengerCsv::Spalten())
            EXPECT_EQ(r.Duenger[i]->GetValueExt(spalte), liste[int(i)]->GetValueExt(spalte)) << spalte.toStdString();
    EXPECT_EQ(r.Duenger[1]->MineralDungName(), QStringLiteral("Düngekalk; \"fein\""));
    EXPECT_EQ(r.Duenger[1]->MineralDungKuerzel(), QString());
}

TEST(MineralDuengerCsv, FehlerhafteDateienWerdenGanzAbgewiesen)
{
    // A valid nine-cell data row reused after the various headers.
    const QString gut = QStringLiteral("KAS;K;27;0;0;0;0;0;13,5\r\n");
    struct Fall
    {
        const char *name;
        QString text;
        // anzahl is the number of fertilizers the reader returns, and it is 0 in every failing
        // case, so no part of a broken file is kept.
        QString fehler; // leer: gültig
        size_t anzahl;
    };
    // Lines starting with * are skipped even after the header, blank lines are skipped, and a
    // tenth cell is ignored. A header found without regard to case is still rejected for its
    // spelling. Line numbers count from the top of the file, comment lines included.
    const Fall faelle[] = {
        {"gültig mit Kommentar, Leerzeile und leeren Zellen",
         QStringLiteral("* Kommentar\r\n") + Kopf + QStringLiteral("\r\n") + gut
             + QStringLiteral("*KAS;K;1;;;;;;\r\n\r\nHarnstoff;;46;;;;;;;Rest\r\n"),
         QString(), 2},
        {"Kopf ohne Großschreibung gefunden", QStringLiteral("bezeichnung") + Kopf.mid(11) + QStringLiteral("\r\n") + gut,
         QStringLiteral("Spalte 1 der Kopfzeile heißt \"bezeichnung\" statt \"Bezeichnung\"."), 0},
        {"falsche zweite Kopfzelle", QStringLiteral("* a\r\n") + QString(Kopf).replace(QStringLiteral(";Kurz;"), QStringLiteral(";Kürzel;")) + QStringLiteral("\r\n") + gut,
         QStringLiteral("Datei m.csv, Zeile 2: Spalte 2 der Kopfzeile heißt \"Kürzel\" statt \"Kurz\"."), 0},
        {"Kopf zu kurz", QStringLiteral("Bezeichnung;Kurz;Inhalt N %\r\n") + gut,
         QStringLiteral("Zeile 1: Die Spalte \"Inhalt P2O5 %\" fehlt in der Kopfzeile."), 0},
        {"ohne Kopf", gut, QStringLiteral("Datei m.csv hat keine Kopfzeile, die mit \"Bezeichnung\" beginnt."), 0},
        {"kaputte Zeile nach guten", Kopf + QStringLiteral("\r\n") + gut + QStringLiteral("Harnstoff;HST;46\r\n") + gut,
         QStringLiteral("Datei m.csv, Zeile 3: Die Zeile hat nur 3 von 9 Spalten."), 0},
        // Was der Dialog nicht annimmt, nimmt auch der Import nicht: Gehalte außerhalb von 0 bis 100 % und nicht
        // endliche Zahlen (sie ließen sich nicht sichern); Steuerzeichen (auch C1 aus Windows-1252) in Texten.
        {"Gehalt über 100 %", Kopf + QStringLiteral("\r\n") + gut + QStringLiteral("Kalk;K;0;0;0;0;100,5;0;0\r\n"),
         QStringLiteral("Zeile 3: Spalte \"Inhalt CaO %\": \"100,5\" ist kein Gehalt zwischen 0 und 100 %."), 0},
        {"negativer Gehalt", Kopf + QStringLiteral("\r\nKAS;K;-27;0;0;0;0;0;0\r\n"),
         QStringLiteral("Zeile 2: Spalte \"Inhalt N %\": \"-27\" ist kein Gehalt"), 0},
        {"NAN", Kopf + QStringLiteral("\r\nKAS;K;27;NAN;0;0;0;0;0\r\n"), QStringLiteral("\"NAN\" ist keine lesbare Zahl"), 0},
        {"INF", Kopf + QStringLiteral("\r\nKAS;K;27;0;inf;0;0;0;0\r\n"), QStringLiteral("\"inf\" ist keine lesbare Zahl"), 0},
        // Ein Punkt ist nur vor genau drei Ziffern ein Tausendertrenner: "1.5" wird weder 15 noch still 0.
        {"Dezimalpunkt", Kopf + QStringLiteral("\r\nKAS;K;27;1.5;0;0;0;0;0\r\n"),
         QStringLiteral("Zeile 2: Spalte \"Inhalt P2O5 %\": \"1.5\" ist keine lesbare Zahl"), 0},
        {"Buchstaben", Kopf + QStringLiteral("\r\nKAS;K;viel;0;0;0;0;0;0\r\n"), QStringLiteral("\"viel\" ist keine lesbare Zahl"), 0},
        {"100 % und 0 % sind gültig", Kopf + QStringLiteral("\r\nHarnstoff;H;100;0;0;0;0;0;0\r\n"), QString(), 1},
        {"Steuerzeichen im Namen", Kopf + QStringLiteral("\r\nKA\u0001S;K;27;0;0;0;0;0;0\r\n"),
         QStringLiteral("Zeile 2: Spalte \"Bezeichnung\": Der Text enthält das Steuerzeichen U+0001."), 0},
        {"C1-Zeichen im Kürzel", Kopf + QStringLiteral("\r\nKAS;K\u0081;27;0;0;0;0;0;0\r\n"),
         QStringLiteral("Spalte \"Kurz\": Der Text enthält das Steuerzeichen U+0081."), 0},
        {"Tabulator ist erlaubt", Kopf + QStringLiteral("\r\nKAS\tfein;K;27;0;0;0;0;0;0\r\n"), QString(), 1},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TMineralDuengerCsv::TLeseErgebnis r = TMineralDuengerCsv::LiesText(f.text, QStringLiteral("m.csv"));
        // An empty fehler requires Ok; otherwise the message must start with the common prefix and
        // contain the expected part.
        if (f.fehler.isEmpty())
            EXPECT_TRUE(r.Ok()) << r.Fehler.toStdString();
        else
            EXPECT_TRUE(r.Fehler.startsWith(QStringLiteral("Mineraldünger nicht importiert:")) && r.Fehler.contains(f.fehler))
                << r.Fehler.toStdString();
        EXPECT_EQ(r.Duenger.size(), f.anzahl);
    }
    // Leere Zellen bleiben leer, Texte bleiben, wie sie stehen.
    const auto r = TMineralDuengerCsv::LiesText(Kopf + QStringLiteral("\nKAS;K;;12,5;;;;;\n"), QStringLiteral("m.csv"));
    // The text above uses bare \n line breaks, and empty content cells read as 0.
    ASSERT_EQ(r.Duenger.size(), 1u);
    EXPECT_EQ(r.Duenger[0]->Inhalt_N(), 0);
    EXPECT_DOUBLE_EQ(r.Duenger[0]->Inhalt_P(), 12.5);
    EXPECT_EQ(r.Duenger[0]->Inhalt_NH4N(), 0);
}

namespace {

// Creates farm 4711 with year 20240701 and stores one own fertilizer, "Alt", with default values
// before each test.
class MineralDuengerImport : public Testhilfe::TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        betrieb.BetNR = 4711;
        betrieb.WJVon = 20240701;
        betrieb.BetName = QStringLiteral("Testhof");
        betrieb.BetriebAnlegen(*dm);
        TMineralDungEigen *d = duenger(betrieb.MineralDuengerEigen, QStringLiteral("Alt"), QStringLiteral("A"), 10, 0);
        betrieb.SetDefaultWertFelderInWertListe(*d, true);
        betrieb.MineralDuengerEigenSpeichern(*dm);
    }
    // Returns a fresh read result on each call, because Importieren is handed the result as an
    // rvalue.
    TMineralDuengerCsv::TLeseErgebnis zwei() const
    {
        return TMineralDuengerCsv::LiesText(Kopf + QStringLiteral("\nKAS;K;27;;;;;;13,5\nHarnstoff;HST;46;;;;;;\n"),
                                            QStringLiteral("m.csv"));
    }
    // Loads the farm from the database and lists "ID:name" in sorted order, so tests see the
    // stored numbers.
    QStringList gespeichert() const
    {
        auto b = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
        QStringList namen;
        b->MineralDuengerEigen.Sortieren();
        for (const TMineralDungEigen *d : b->MineralDuengerEigen)
            namen.append(QString::number(d->ID()) + u':' + d->MineralDungName());
        return namen;
    }
    std::unique_ptr<TDM> dm;
    TBetrieb betrieb;
};

} // namespace

TEST_F(MineralDuengerImport, AnfuegenUndUeberschreibenSpeichernMitNeuenNummern)
{
    // Appending keeps "Alt" with ID 0 and gives the new fertilizers the next free IDs, 1 and 2.
    // Importieren returns the number imported.
    EXPECT_EQ(TMineralDuengerCsv::Importieren(betrieb, *dm, zwei(), false), 2);
    EXPECT_EQ(gespeichert(), (QStringList{QStringLiteral("0:Alt"), QStringLiteral("1:KAS"), QStringLiteral("2:Harnstoff")}));
    EXPECT_EQ(betrieb.MineralDuengerEigen.Count(), 3);
    // Überschreiben: die Nummern der entfernten Dünger werden nicht neu vergeben.
    EXPECT_EQ(TMineralDuengerCsv::Importieren(betrieb, *dm, zwei(), true), 2);
    // With overwrite set, "Alt" and the earlier imports are gone, and numbering continues at 3.
    EXPECT_EQ(gespeichert(), (QStringList{QStringLiteral("3:KAS"), QStringLiteral("4:Harnstoff")}));
    EXPECT_EQ(TMineralDuengerCsv::ImportMeldung(2), QStringLiteral("2 Mineraldünger importiert."));
}

TEST_F(MineralDuengerImport, FehlerhafteDateiAendertNichts)
{
    auto kaputt = TMineralDuengerCsv::LiesText(Kopf + QStringLiteral("\nKAS;K;27\n"), QStringLiteral("m.csv"));
    // A row with only three cells makes the read fail. Importieren then returns 0 even with
    // overwrite set, and "Alt" stays both in the database and in memory.
    EXPECT_EQ(TMineralDuengerCsv::Importieren(betrieb, *dm, std::move(kaputt), true), 0);
    EXPECT_EQ(gespeichert(), QStringList{QStringLiteral("0:Alt")});
    EXPECT_EQ(betrieb.MineralDuengerEigen.Count(), 1);
}
