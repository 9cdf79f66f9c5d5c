// Betriebsimport: Kopfzeilen der Betriebsdatei, Prüfung gegen die Betriebsjahre, Anlegen in einer Transaktion.
#include "exchange/betriebimport.h"
#include "exchange/schlagexport.h"
#include "farm/betriebsliste.h"
#include "storage/dbtesthilfe.h"

#include "core/formatfehler.h"
#include "core/textdatei.h"

#include <gtest/gtest.h>

using namespace Testhilfe;

namespace {

// Builds a field list in the export layout: the comment block, the header row, then one
// semicolon-separated row of 56 cells per field, joined by CRLF with no trailing line break. Only
// a few cells are filled: the name in cells 0 and 4, the area in hectares in cell 5, and cell 13,
// which the database test later finds as the soil type "lS".
QString schlagliste()
{
    QStringList z = Schlagexport::Kommentar();
    z.append(TImportExportParams::Ueberschriften().join(u';'));
    for (const auto &[name, ha] : {std::pair{QStringLiteral("Kirchweg"), QStringLiteral("8,4500")},
                                   std::pair{QStringLiteral("Breite"), QStringLiteral("12,3000")}}) {
        // Starting from 56 empty strings means every unset column is written as an empty cell
        // between two semicolons.
        QStringList zellen(56);
        zellen[0] = name;
        zellen[4] = name;
        zellen[5] = ha;
        zellen[8] = QStringLiteral("170");
        zellen[12] = QStringLiteral("2024");
        zellen[13] = QStringLiteral("lS");
        zellen[14] = QStringLiteral("h2");
        zellen[32] = QStringLiteral("1"); // Vorfrucht, hinter der Methode der Bodenprobe (Zelle 31)
        zellen[34] = QStringLiteral("80,0000");
        z.append(zellen.join(u';'));
    }
    return z.join(QStringLiteral("\r\n"));
}

} // namespace

TEST(BetriebimportKopf, MarkenWerteUndGrenzen)
{
    // Each case pairs a header text with a checker lambda that runs on the parsed header.
    struct Fall
    {
        const char *name;
        QString zeilen;
        std::function<void(const TBetriebImportKopf &)> pruefen;
    };
    // Lines are keyed by their first cell regardless of case ("ort"). A five-digit number before
    // the first blank becomes the postcode and the rest becomes the town, so "D-23843" yields
    // postcode 0. Lines with fewer than four cells are skipped, and reading stops after 16 kept
    // lines, so the 17th line never sets the name.
    const std::vector<Fall> faelle{
        {"Nummer, Jahr, Name mit zwei leeren Zellen",
         QStringLiteral("InVekoS-Nr;12345;;\nDüngejahr;2025;;\nBetrieb;Testhof;;\n"),
         [](const TBetriebImportKopf &k) {
             EXPECT_EQ(k.BetNr, 12345);
             EXPECT_EQ(k.Jahr, 2025);
             EXPECT_EQ(k.Name, QStringLiteral("Testhof"));
         }},
        {"PLZ vor, Ort nach dem ersten Leerzeichen",
         QStringLiteral("PLZ;12345 Musterstadt;;\nort;12345 Musterstadt am See;;\n"),
         [](const TBetriebImportKopf &k) {
             EXPECT_EQ(k.PLZ, 12345);
             EXPECT_EQ(k.Ort, QStringLiteral("Musterstadt am See"));
         }},
        {"Ort aus mehreren Wörtern bleibt ganz; ohne fünfstellige PLZ ist die ganze Zelle der Ort",
         QStringLiteral("PLZ;23843 Bad Oldesloe;;\nOrt;23843 Bad Oldesloe;;\n"),
         [](const TBetriebImportKopf &k) {
             EXPECT_EQ(k.PLZ, 23843);
             EXPECT_EQ(k.Ort, QStringLiteral("Bad Oldesloe"));
         }},
        {"Ort ohne PLZ",
         QStringLiteral("Ort;Bad Oldesloe;;\nPLZ;D-23843 Bad Oldesloe;;\n"),
         [](const TBetriebImportKopf &k) {
             EXPECT_EQ(k.Ort, QStringLiteral("Bad Oldesloe"));
             EXPECT_EQ(k.PLZ, 0);
         }},
        {"Betriebsleiter zählt als Betrieb, spätere Zeile gewinnt",
         QStringLiteral("Betrieb;Alt;;\nBetriebsleiter;Hans;;\n"),
         [](const TBetriebImportKopf &k) { EXPECT_EQ(k.Name, QStringLiteral("Hans")); }},
        {"weniger als vier Zellen wird nicht gelesen",
         QStringLiteral("Betrieb;X\nInVekoS-Nr;77;\n"),
         [](const TBetriebImportKopf &k) {
             EXPECT_TRUE(k.Name.isEmpty());
             EXPECT_EQ(k.BetNr, 0);
         }},
        {"keine Zahl: Nummer 0, ohne Düngejahr-Zeile kein Jahr",
         QStringLiteral("InVekoS-Nr;DE-12;;\n"),
         [](const TBetriebImportKopf &k) {
             EXPECT_EQ(k.BetNr, 0);
             EXPECT_FALSE(k.JahrGefunden);
         }},
        {"nur die ersten 16 behaltenen Zeilen",
         QString(QStringLiteral("x;;;\n")).repeated(16) + QStringLiteral("Betrieb;Spät;;\n"),
         [](const TBetriebImportKopf &k) { EXPECT_TRUE(k.Name.isEmpty()); }},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // SCOPED_TRACE labels every failure with the case name; KopfLesen parses only these header
        // lines, without a field list.
        f.pruefen(TBetriebImport::KopfLesen(f.zeilen));
    }
}

// Die Stammdaten des Kopfs werden gespeichert und gesichert: ein Steuerzeichen (hier aus Windows-1252 0x81)
// weist die Datei ab, auch wenn es hinter der Kopfzeile der Schlagliste steht.
TEST(BetriebimportKopf, SteuerzeichenInDenStammdaten)
{
    // Both parts are encoded as Windows-1252, so the byte 0x81 appended below appears raw in the
    // data, not as a UTF-8 sequence.
    const QByteArray kopf = Textdatei::alsWindows1252(QStringLiteral("InVekoS-Nr;12345;;\r\nDüngejahr;2025;;\r\n"), QString());
    const QByteArray liste = Textdatei::alsWindows1252(schlagliste(), QString());
    // The first input puts the byte into the Betrieb line ahead of a complete field list. The
    // second puts an Ort line carrying it after a line starting with SchlagIdent.
    for (const QByteArray &daten : {kopf + "Betrieb;Hof\x81;;\r\n" + liste, kopf + "SchlagIdent;x\r\nOrt;1 A\x81;;\r\n"}) {
        // Lesen must throw TFormatFehler; reaching ADD_FAILURE means the byte was accepted. The
        // message must name the file and the control character.
        try {
            TBetriebImport::Lesen(daten, QStringLiteral("b.csv"));
            ADD_FAILURE() << "Steuerzeichen angenommen";
        } catch (const TFormatFehler &e) {
            EXPECT_TRUE(e.Meldung().contains(QStringLiteral("b.csv"))) << e.Meldung().toStdString();
            EXPECT_TRUE(e.Meldung().contains(QStringLiteral("Steuerzeichen"))) << e.Meldung().toStdString();
        }
    }
}

// Was der Kopf bringt, wird gespeichert, gesichert und exportiert: die Regel für Eingabetexte und die Länge der
// Spalte gelten mit Datei und Zeile; ein leerer Name lässt nichts anlegen.
TEST(BetriebimportKopf, TexteNachDerEingaberegelUndMitZeile)
{
    const QString kopf = QStringLiteral("InVekoS-Nr;12345;;\r\nDüngejahr;2025;;\r\n");
    struct Fall { const char *warum; QString zeile; QString meldung; };
    // Ł (U+0141) has no Windows-1252 code, and 76 x characters exceed the 75-character limit for
    // the street.
    const Fall faelle[] = {
        {"Zeichen außerhalb von Windows-1252", QStringLiteral("Betrieb;Łąka;;"),
         QStringLiteral("Datei b.csv, Zeile 3: Die Angabe \"Betrieb\" im Dateikopf enthält das Zeichen „Ł“ (U+0141), das "
                        "sich in Windows-1252 nicht speichern lässt.")},
        {"zu lange Straße", QStringLiteral("Strasse;") + QString(76, u'x') + QStringLiteral(";;"),
         QStringLiteral("Datei b.csv, Zeile 3: Die Angabe \"Strasse\" im Dateikopf ist länger als 75 Zeichen.")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        try {
            // The line under test is followed by the complete valid field list, so only that
            // header line can cause the rejection.
            TBetriebImport::Lesen((kopf + f.zeile + QStringLiteral("\r\n") + schlagliste()).toUtf8(), QStringLiteral("b.csv"));
            ADD_FAILURE() << "angenommen";
        } catch (const TFormatFehler &e) {
            EXPECT_EQ(e.Meldung(), f.meldung);
        }
    }
    // A name of blanks alone is read without error; only Pruefen rejects it.
    const TBetriebImport leer = TBetriebImport::Lesen((kopf + QStringLiteral("Betrieb;   ;;\r\n") + schlagliste()).toUtf8(),
                                                      QStringLiteral("b.csv"));
    EXPECT_EQ(leer.Pruefen(1, TBetriebsListe()),
              QStringLiteral("Bitte einen Betriebsnamen angeben; er darf nicht nur aus Leerzeichen bestehen."));
}

TEST(BetriebimportKopf, PruefungUndInfo)
{
    // An existing farm year for number 12345 starting 20250101 gives Pruefen something to collide
    // with.
    TBetriebsListe betriebe;
    TBetrieb *vorhanden = betriebe.Anfuegen();
    vorhanden->BetNR = 12345;
    vorhanden->WJVon = 20250101;

    TBetriebImport import = TBetriebImport::Lesen(
        (QStringLiteral("InVekoS-Nr;12345;;\r\nDüngejahr;2025;;\r\nBetrieb;Testhof;;\r\n") + schlagliste()).toUtf8(),
        QStringLiteral("b.csv"));
    EXPECT_EQ(import.Schlagliste.Schlaege.size(), 2u);
    // Info prints the number padded to twelve digits, then the year start built from Jahr and the
    // month argument (month 1 gives 01.01.2025, month 7 gives 01.07.2025), then the name.
    EXPECT_EQ(import.Info(7), QStringLiteral("000000012345 01.07.2025 Testhof"));
    EXPECT_EQ(import.Info(1), QStringLiteral("000000012345 01.01.2025 Testhof"));
    // Month 1 hits the existing start exactly, month 7 overlaps it, and an empty farm list passes
    // with an empty string.
    EXPECT_EQ(import.Pruefen(1, betriebe), QStringLiteral("Düngejahr des Betriebes bereits vorhanden."));
    EXPECT_EQ(import.Pruefen(7, betriebe), QStringLiteral("Gewünschtes Düngejahr überschneidet ein bereits vorhandenes "
                                                          "Düngejahr."));
    EXPECT_EQ(import.Pruefen(1, TBetriebsListe()), QString());

    import.Kopf.JahrGefunden = false;
    // With the number still valid, a missing year is reported. Once the number is 0, the number
    // message wins although the year is still missing, so the number is checked first.
    EXPECT_EQ(import.Pruefen(1, TBetriebsListe()), QStringLiteral("Düngejahr fehlt."));
    import.Kopf.BetNr = 0;
    EXPECT_EQ(import.Pruefen(1, TBetriebsListe()), QStringLiteral("Betriebsnummer ist ungültig."));

    // Mehr als zwölf Ziffern passen nicht in die Betriebsnummer; ein Jahr mit mehr als vier Ziffern liefe
    // beim Bilden des Beginns über.
    import.Kopf.BetNr = 1234567890123;
    import.Kopf.JahrGefunden = true;
    // Thirteen digits are rejected like 0.
    EXPECT_EQ(import.Pruefen(1, TBetriebsListe()), QStringLiteral("Betriebsnummer ist ungültig."));
    import.Kopf.BetNr = 0;
    import.Kopf.Jahr = 999999999;
    // A nine-digit year makes WJVon return 0 instead of an overflowed start, and Info then prints
    // zeros for the date.
    EXPECT_EQ(import.WJVon(12), 0);
    EXPECT_EQ(import.Pruefen(12, TBetriebsListe()), QStringLiteral("Betriebsnummer ist ungültig."));
    EXPECT_EQ(import.Info(12), QStringLiteral("000000000000 00.00.0000 Testhof"));
}

namespace {

// Opens a fresh database for each test and reads the same import, with postcode and town lines,
// before every test.
class Betriebimport : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        import = TBetriebImport::Lesen((QStringLiteral("InVekoS-Nr;12345;;\r\nDüngejahr;2025;;\r\nBetrieb;Testhof;;\r\n"
                                                       "PLZ;01067 Dresden;;\r\nOrt;01067 Dresden;;\r\n")
                                        + schlagliste())
                                           .toUtf8(),
                                       QStringLiteral("b.csv"));
    }

    // Reloads the farm list from the database on each call, so checks see what was actually
    // stored.
    TBetriebsListe betriebe()
    {
        TBetriebsListe l;
        l.Laden(*dm);
        return l;
    }

    std::unique_ptr<TDM> dm;
    TBetriebImport import;
};

} // namespace

TEST_F(Betriebimport, LegtBetriebsjahrMitStammdatenUndSchlaegenAnUndWeistDasZweiteMalAb)
{
    // Importieren is called with month 7 and a null last argument. The report ends with the
    // counts: two fields added and none updated.
    ASSERT_EQ(import.Pruefen(7, betriebe()), QString());
    const TBetriebImport::TErgebnis e = import.Importieren(*dm, 7, nullptr);
    EXPECT_TRUE(e.Angelegt);
    EXPECT_TRUE(e.Meldung.endsWith(QStringLiteral("angefügt: 2 \r\naktualisiert: 0 \r\n"))) << e.Meldung.toStdString();

    const auto b = TBetrieb::BetriebLaden(*dm, 12345, 20250701);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->BetName, QStringLiteral("Testhof"));
    // The postcode 01067 is stored as the integer 1067.
    EXPECT_EQ(b->PLZ, 1067);
    EXPECT_EQ(b->Ort, QStringLiteral("Dresden"));
    ASSERT_EQ(b->Schlaege.Count(), 2);
    // Nummern wie beim Anlegen im Formular: die erste eines leeren Betriebsjahrs ist 0.
    const TSchlag *kirchweg = b->Schlaege.FindeSchlag(0);
    ASSERT_TRUE(kirchweg);
    EXPECT_EQ(kirchweg->Name(), QStringLiteral("Kirchweg"));
    EXPECT_DOUBLE_EQ(kirchweg->Flaeche(), 8.45);
    // The soil sample of field 0 and the previous crop of field 1 come from cells 13 and 32 of the
    // generated rows.
    EXPECT_EQ(b->BodenProben.GetBodenProbeFuerSchlag(0)->GetValue(QStringLiteral("BODENART")), QStringLiteral("lS"));
    EXPECT_EQ(b->VorFruechte.GetVorfruchtFuerSchlag(1, false)->FruchtNr(), 1);

    EXPECT_EQ(import.Pruefen(7, betriebe()), QStringLiteral("Düngejahr des Betriebes bereits vorhanden."));
    // Even without calling Pruefen first, a second Importieren for the same farm year throws.
    EXPECT_THROW(import.Importieren(*dm, 7, nullptr), std::exception) << "die Datenbank prüft selbst noch einmal";
}

TEST_F(Betriebimport, FehlerImSpeichernLaesstKeinBetriebsjahrZurueck)
{
    import.NachListeGespeichert = [](TBetriebsjahrListe l) {
        // NachListeGespeichert runs after each list is saved; throwing at the crop list makes the
        // import fail partway.
        if (l == TBetriebsjahrListe::Fruechte)
            throw std::runtime_error("Platte voll");
    };
    EXPECT_THROW(import.Importieren(*dm, 7, nullptr), std::runtime_error);
    // After the failure neither the farm nor its farm year remains in the database, so the whole
    // import is undone.
    EXPECT_EQ(betriebe().Count(), 0);
    EXPECT_FALSE(dm->BetriebsJahrVorhanden(12345, 20250701));
}
