// Sicherungskopf, Versionsvergleich, Dateinamen und das CSV-Format der Tabellendateien.
#include "storage/dbtesthilfe.h"

#include "backup/dmsicherung.h"
#include "backup/programmversion.h"
#include "backup/sicherungscsv.h"
#include "backup/sicherungscsvleser.h"
#include "backup/zipdatei.h"
#include "core/formatfehler.h"
#include "backup/sicherungsheader.h"
#include "backup/sicherungstexte.h"
#include "backup/velmorasicherung.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds an empty header from this program's identifier and name. The tests use it both as a fresh
// header to fill and as the reference that parsed comments are checked against.
TSicherungsHeader neuerKopf()
{
    return TSicherungsHeader(Sicherungstexte::Kennung(), Sicherungstexte::ProgrammName());
}

} // namespace

// Text drops a zero third component, so 3.2.0 is written as "3.2". The cases below fix what
// Normalisiert returns for three-, two-, four- and one-part versions and for an empty string.
TEST(Programmversion, TextUndVergleich)
{
    EXPECT_EQ((TProgrammVersion{3, 2, 1}.Text()), QStringLiteral("3.2.1"));
    EXPECT_EQ((TProgrammVersion{3, 2, 0}.Text()), QStringLiteral("3.2"));

    struct Fall { const char16_t *version; const char16_t *normal; };
    for (const Fall &f : {Fall{u"3.2.1", u"0003.0002"}, Fall{u"3.2", u"0003.0002"}, Fall{u"10.4.7.1", u"0010.0004.0007"},
                          Fall{u"3", u"3"}, Fall{u"", u""}})
        EXPECT_EQ(TProgrammVersion::Normalisiert(QString::fromUtf16(f.version)), QString::fromUtf16(f.normal))
            << QString::fromUtf16(f.version).toStdString();

    // SicherungLesbar is true when the backup's major and minor numbers are not newer than the
    // program's, whatever the third component. The comparison is numeric: "3.2" is readable by
    // "3.10", but "3.10" is not readable by "3.9".
    struct Lesbar { const char16_t *sicherung; const char16_t *programm; bool ok; };
    for (const Lesbar &f : {Lesbar{u"3.2.5", u"3.2", true}, Lesbar{u"3.2", u"3.2.1", true}, Lesbar{u"3.3", u"3.2", false},
                            Lesbar{u"3.2", u"3.10", true}, Lesbar{u"3.10", u"3.9", false}, Lesbar{u"4.0", u"3.99.9", false}})
        EXPECT_EQ(TProgrammVersion::SicherungLesbar(QString::fromUtf16(f.sicherung), QString::fromUtf16(f.programm)), f.ok)
            << QString::fromUtf16(f.sicherung).toStdString() << " mit " << QString::fromUtf16(f.programm).toStdString();
}

TEST(Sicherungskopf, KommentarHinUndZurueck)
{
    TSicherungsHeader h = neuerKopf();
    // A header built from identifier and name alone renders as ten semicolon-separated fields,
    // with only the two name fields filled.
    EXPECT_EQ(h.Text(), QStringLiteral(";;;;Sicherung Velmora;Velmora;;;;"));
    h.Setze(TSicherungsHeader::FeldFormatVersion, QStringLiteral("1.0.1"));
    h.Setze(TSicherungsHeader::FeldProgrammVersion, QStringLiteral("3.2.1"));
    h.Setze(TSicherungsHeader::FeldInfoZumJahr, QStringLiteral("Jahr"));
    h.Setze(TSicherungsHeader::FeldInfoZumBetrieb, QStringLiteral("20240701123456789"));
    h.Setze(TSicherungsHeader::FeldFilter, QStringLiteral("*.*"));
    // The ZIP comment uses its own layout of eight fields: a fixed marker, format version,
    // identifier, program name, program version, year info, business info and filter.
    const QString kommentar = h.ZipKommentar();
    EXPECT_EQ(kommentar, QStringLiteral("QMR;1.0.1;Sicherung Velmora;Velmora;3.2.1;Jahr;20240701123456789;*.*"));
    // The year field holds "Jahr", not "Gesamt", so this header does not mark a full backup
    // (compare the check further down).
    EXPECT_FALSE(h.IstGesamtSicherung());

    // Parsing is given the expected identifier and program name, which is what
    // IstSicherungAusDiesemProgramm checks the parsed fields against.
    const TSicherungsHeader gelesen =
        TSicherungsHeader::AusZipKommentar(kommentar, Sicherungstexte::Kennung(), Sicherungstexte::ProgrammName());
    EXPECT_TRUE(gelesen.IstSicherungAusDiesemProgramm());
    EXPECT_EQ(gelesen.ProgrammVersion(), QStringLiteral("3.2.1"));
    EXPECT_EQ(gelesen.InfoZumBetrieb(), QStringLiteral("20240701123456789"));
    EXPECT_EQ(gelesen.Filter(), QStringLiteral("*.*"));

    // Zu wenige Teile lassen den Kopf unverändert; ohne Kommentar ist eine Datei keine Sicherung.
    TSicherungsHeader kurz = neuerKopf();
    // This comment has seven parts, one short of the eight that ZipKommentar writes.
    kurz.SetAusZipKommentar(QStringLiteral("QMR;1.0.1;Fremd;X;1.0;Gesamt;2024"));
    // The identifier still comes from neuerKopf, so none of the foreign fields were taken over.
    EXPECT_EQ(kurz.Kennung(), Sicherungstexte::Kennung());
    // An empty comment, a text without separators and a seven-part comment all fail to be
    // recognised as a backup from this program.
    for (const QString &k : {QString(), QStringLiteral("irgendwas"), QStringLiteral("QMR;1;2;3;4;5;6")})
        EXPECT_FALSE(TSicherungsHeader::AusZipKommentar(k, Sicherungstexte::Kennung(), Sicherungstexte::ProgrammName())
                         .IstSicherungAusDiesemProgramm()) << k.toStdString();
    // All eight parts are present, but the identifier and program name belong to another program,
    // so the header is rejected.
    EXPECT_FALSE(TSicherungsHeader::AusZipKommentar(QStringLiteral("QMR;1.0.1;Sicherung Anders;Anders;1.0;Gesamt;1;*.*"),
                                                    Sicherungstexte::Kennung(), Sicherungstexte::ProgrammName())
                     .IstSicherungAusDiesemProgramm());
    // "Gesamt" in the year-info position is what makes IstGesamtSicherung true.
    EXPECT_TRUE(TSicherungsHeader::AusZipKommentar(QStringLiteral("QMR;1.0.1;Sicherung Velmora;Velmora;1.0;Gesamt;1;*.*"),
                                                   Sicherungstexte::Kennung(), Sicherungstexte::ProgrammName())
                    .IstGesamtSicherung());

    // The timestamp is 17 digits: year, month, day, hour, minute and second, each zero-padded,
    // then milliseconds padded to three digits (7 ms becomes "007").
    EXPECT_EQ(TSicherungsHeader::Zeitstempel(QDateTime(QDate(2024, 7, 1), QTime(9, 5, 3, 7))),
              QStringLiteral("20240701090503007"));
}

// The number is zero-padded to twelve digits, and the dots in the version become underscores. For
// a full backup (third argument true) the date part is left out.
TEST(Sicherungsdatei, NameUndNummerierung)
{
    EXPECT_EQ(TVelmoraSicherung::ZipDateiname(12345, 20240701, false, QStringLiteral("3.2.1")),
              QStringLiteral("000000012345-20240701-3_2_1.zip"));
    EXPECT_EQ(TVelmoraSicherung::ZipDateiname(12345, 20240701, true, QStringLiteral("3.2")),
              QStringLiteral("000000012345-3_2.zip"));

    QTemporaryDir tmp;
    const QString name = QStringLiteral("000000012345-20240701-3_2_1.zip");
    // While the name is still free, FreierZipPfad returns it unchanged inside the directory.
    EXPECT_EQ(TVelmoraSicherung::FreierZipPfad(tmp.path(), name), tmp.filePath(name));
    // An empty file is created only so that the name is taken.
    QFile(tmp.filePath(name)).open(QIODevice::WriteOnly);
    // When the name is taken, a counter is inserted before ".zip", starting at -0 and then -1 once
    // -0 also exists.
    EXPECT_EQ(TVelmoraSicherung::FreierZipPfad(tmp.path(), name), tmp.filePath(QStringLiteral("000000012345-20240701-3_2_1-0.zip")));
    QFile(tmp.filePath(QStringLiteral("000000012345-20240701-3_2_1-0.zip"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(TVelmoraSicherung::FreierZipPfad(tmp.path(), name), tmp.filePath(QStringLiteral("000000012345-20240701-3_2_1-1.zip")));
}

TEST(SicherungsCsv, FelderMitSonderzeichen)
{
    // The input covers a byte order mark, a quoted field with doubled quotes, a semicolon and a
    // CRLF inside it, an empty unquoted field, an empty quoted field, a leading zero, spaces
    // inside quotes, a missing last field and a trailing blank line.
    const QByteArray datei = QStringLiteral("\xFEFF" "A;B;C;D\r\n"
                                            "\"x \"\"y\"\";z\r\nw\";;\"\";0421\r\n"
                                            "\" Ä \";1.5;\"\";\r\n"
                                            "\r\n").toUtf8();
    TCsvTabelle t = TSicherungsCsv::Lies(datei, QStringLiteral("T.csv"));
    EXPECT_EQ(t.Spalten, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}));
    // The trailing blank line yields no row, so exactly two data rows remain.
    ASSERT_EQ(t.Zeilen.size(), 2u);
    const auto &z = t.Zeilen[0].Felder;
    EXPECT_EQ(z[0].Text, QStringLiteral("x \"y\";z\r\nw"));
    // An empty field without quotes reads as NULL, while the quoted "" at index 2 is a non-null
    // empty text.
    EXPECT_TRUE(z[1].IstNull());
    EXPECT_FALSE(z[2].IstNull());
    EXPECT_TRUE(z[2].Text.isEmpty());
    EXPECT_EQ(z[3].Text, QStringLiteral("0421"));
    EXPECT_EQ(t.Zeilen[1].ZeilenNr, 4); // der Text der ersten Zeile läuft über zwei Dateizeilen
    EXPECT_EQ(t.Zeilen[1].Felder[0].Text, QStringLiteral(" Ä "));
    EXPECT_TRUE(t.Zeilen[1].Felder[3].IstNull());

    // Empty input produces a table without columns rather than an error.
    t = TSicherungsCsv::Lies(QByteArray(), QStringLiteral("leer.csv"));
    EXPECT_TRUE(t.Spalten.isEmpty());
}

TEST(SicherungsCsv, UngueltigeDateien)
{
    struct Fall { const char *inhalt; const char16_t *erwartet; };
    const Fall faelle[] = {
        {"A;B\r\n\"offen;1\r\n", u"T.csv, Zeile 2: Ein Text in Anführungszeichen ist nicht abgeschlossen."},
        {"A;B\r\n1;2;3\r\n", u"T.csv, Zeile 2: 3 Felder statt 2."},
        {"A;B\r\n1\r\n", u"T.csv, Zeile 2: 1 Felder statt 2."},
        {"A;B\r\n\"x\"y;2\r\n", u"T.csv, Zeile 2: Nach einem Text"},
        {"A;B\r\nx\"y;2\r\n", u"T.csv, Zeile 2: Anführungszeichen mitten"},
        {"A;;B\r\n", u"T.csv, Zeile 1: Die Kopfzeile enthält einen leeren Spaltennamen."},
        {"A;a\r\n", u"T.csv, Zeile 1: Die Spalte \"a\" steht doppelt"},
        {"A;B\r\n\xff\xfe;1\r\n", u"T.csv: Die Datei ist kein gültiger UTF-8-Text."},
    };
    for (const Fall &f : faelle) {
        QString fehler;
        try {
            TSicherungsCsv::Lies(QByteArray(f.inhalt), QStringLiteral("T.csv"));
            // Reached only if Lies accepted the file. In that case fehler stays empty and the
            // prefix check below fails as well.
            ADD_FAILURE() << "angenommen: " << f.inhalt;
        } catch (const TFormatFehler &e) {
            fehler = TSicherungsCsv::Meldung(e);
        }
        EXPECT_TRUE(fehler.startsWith(QString::fromUtf16(f.erwartet))) << fehler.toStdString();
    }
}

// Wo die Stücke der Datei auch enden (mitten in einer UTF-8-Folge, zwischen \r und \n, zwischen zwei
// Anführungszeichen eines verdoppelten), Zeile für Zeile gelesen ergibt sich dasselbe wie am Stück;
// Fehler nennen dieselbe Zeile.
TEST(SicherungsCsv, StueckweiseWieAmStueck)
{
    // The first file adds a 4-byte UTF-8 character, a field made only of an escaped quote, and no
    // final line break. The second also ends without a line break. The others end in an unclosed
    // quote, a row with too many fields, a truncated UTF-8 sequence inside quotes, and a file that
    // stops in the middle of a sequence.
    const QByteArray dateien[] = {
        QStringLiteral("\xFEFF" "A;B;C\r\n\"x \"\"y\"\";z\r\nw\";;\"\"\r\n\" Ä € \U0001D11E \";1.5;\r\n\r\n4;\"\"\"\";\"\"").toUtf8(),
        QByteArray("A;B\r\n1;2\r\n3;4"),
        QByteArray("A;B\r\n1;2\r\n\"offen;1\r\n"),
        QByteArray("A;B\r\n1;2\r\n3;4;5\r\n"),
        QByteArray("A;B\r\n1;\"\xC3\xA4\xC3\"\r\n"),
        QByteArray("A;B\r\n1;\"\xC3"),
    };
    // Feeds the reader through its callback with at most stueck bytes per call. Returns the column
    // line followed by one line per row, or only the error message if reading throws.
    const auto lesen = [](const QByteArray &daten, qint64 stueck) {
        qsizetype pos = 0;
        QStringList r;
        try {
            TSicherungsCsvLeser leser(
                [&](char *puffer, qint64 groesse) {
                    // Bounded by the buffer size, the piece size and the bytes left. Once all data
                    // has been handed out, it returns 0.
                    const qsizetype n = qMin(qsizetype(qMin(groesse, stueck)), daten.size() - pos);
                    std::copy_n(daten.constData() + pos, n, puffer);
                    pos += n;
                    return qint64(n);
                },
                QStringLiteral("T.csv"));
            r.append(leser.Spalten().join(u'|'));
            TCsvZeile z;
            while (leser.Naechste(z)) {
                QString zeile = QString::number(z.ZeilenNr);
                for (const TCsvFeld &f : z.Felder)
                    zeile += u'|' + (f.IstNull() ? QStringLiteral("NULL") : u'<' + f.Text + u'>');
                r.append(zeile);
            }
        } catch (const TFormatFehler &e) {
            return QStringList{TSicherungsCsv::Meldung(e)};
        }
        return r;
    };
    for (const QByteArray &d : dateien) {
        // A piece size of 2^20 is larger than any test file, so one call delivers everything and
        // gives the reference result.
        const QStringList amStueck = lesen(d, 1 << 20);
        for (qint64 stueck : {1, 2, 3, 5, 7})
            EXPECT_EQ(lesen(d, stueck), amStueck) << d.constData() << " in Stücken zu " << stueck;
    }
    EXPECT_EQ(lesen(dateien[0], 1 << 20),
              (QStringList{QStringLiteral("A|B|C"), QStringLiteral("2|<x \"y\";z\r\nw>|NULL|<>"),
                           QStringLiteral("4|< Ä € \U0001D11E >|<1.5>|NULL"), QStringLiteral("6|<4>|<\">|<>")}));
    EXPECT_EQ(lesen(dateien[2], 1 << 20).last(), QStringLiteral("T.csv, Zeile 3: Ein Text in Anführungszeichen ist nicht abgeschlossen."));
    EXPECT_EQ(lesen(dateien[3], 1 << 20).last(), QStringLiteral("T.csv, Zeile 3: 3 Felder statt 2."));
    // The UTF-8 errors name no line, even though the broken sequence sits in row 2.
    EXPECT_EQ(lesen(dateien[4], 1 << 20).last(), QStringLiteral("T.csv: Die Datei ist kein gültiger UTF-8-Text."));
    EXPECT_EQ(lesen(dateien[5], 1 << 20).last(), QStringLiteral("T.csv: Die Datei ist kein gültiger UTF-8-Text."));
}

TEST(SicherungsCsv, WerteNachSpaltenart)
{
    // zitiert says whether the field was quoted in the file. The pair is passed as the field, and
    // art selects the conversion.
    struct Fall { const char16_t *text; bool zitiert; TSpaltenArt art; bool ok; QVariant wert; };
    const Fall faelle[] = {
        {u"0421 12345", true, TSpaltenArt::Text, true, QStringLiteral("0421 12345")},
        {u"0421", false, TSpaltenArt::Text, true, QStringLiteral("0421")},
        {u"", true, TSpaltenArt::Text, true, QString()},
        {u"0042", false, TSpaltenArt::Ganz, true, 42},
        {u"-7", false, TSpaltenArt::Ganz, true, -7},
        {u"3000000000", false, TSpaltenArt::Ganz, false, {}},
        {u"3000000000", false, TSpaltenArt::Ganz64, true, qlonglong(3000000000LL)},
        {u"4.0", false, TSpaltenArt::Ganz, false, {}},
        {u"abc", true, TSpaltenArt::Ganz, false, {}},
        {u"0.1", false, TSpaltenArt::Gleit, true, 0.1},
        {u"12,5", false, TSpaltenArt::Gleit, true, 12.5},
        {u"1e-12", false, TSpaltenArt::Gleit, true, 1e-12},
        {u"1.000,5", false, TSpaltenArt::Gleit, false, {}},
        {u"inf", false, TSpaltenArt::Gleit, false, {}},
        {u"nan", false, TSpaltenArt::Gleit, false, {}},
    };
    for (const Fall &f : faelle) {
        const QString text = QString::fromUtf16(f.text);
        if (f.ok) {
            // Every accepted value must equal the expected one and must not be null, including the
            // quoted empty text.
            const QVariant w = TDMSicherung::FDBMRueckSichernWriteValue({text, f.zitiert}, f.art);
            EXPECT_EQ(w, f.wert) << text.toStdString();
            EXPECT_FALSE(w.isNull()) << text.toStdString();
        } else {
            // Every rejected value is reported by throwing TFormatFehler.
            EXPECT_THROW(TDMSicherung::FDBMRueckSichernWriteValue({text, f.zitiert}, f.art), TFormatFehler) << text.toStdString();
        }
    }
    // Ein leeres Feld ohne Anführungszeichen ist NULL in jeder Spaltenart.
    for (TSpaltenArt art : {TSpaltenArt::Text, TSpaltenArt::Ganz, TSpaltenArt::Gleit})
        EXPECT_TRUE(TDMSicherung::FDBMRueckSichernWriteValue({}, art).isNull());
    // Gleitkommazahlen werden in kürzester genauer Form geschrieben und genau zurückgelesen.
    for (double d : {0.1, -1.0 / 7.0, 1e-12, 123456789.123456789, 5e300}) {
        // For each double, the text written by GleitText must be read back by LiesGleit to the
        // identical value.
        double zurueck = 0;
        ASSERT_TRUE(TSicherungsCsv::LiesGleit(TSicherungsCsv::GleitText(d), zurueck));
        EXPECT_EQ(zurueck, d);
    }
    EXPECT_EQ(TSicherungsCsv::GleitText(0.1), QStringLiteral("0.1"));
}

// Teildateien eines getöteten Sicherungslaufs werden beim nächsten Sichern weggeräumt, Teildateien eines
// laufenden Prozesses und fremde Dateien nie.
TEST(Sicherungsdatei, NurVerwaisteTeildateienWerdenEntfernt)
{
    QTemporaryDir tmp;
    // Only part files of the form "<name>.zip.kamvero-teil-<process number>" qualify. Here only
    // a's process number belongs to no running process. Process 1 runs, c has no ".zip" before the
    // suffix, d has no number, and the last two lack the suffix.
    const QStringList dateien{QStringLiteral("a.zip.kamvero-teil-999999999"), // Prozess gibt es nicht
                              QStringLiteral("b.zip.kamvero-teil-1"),         // läuft (init)
                              QStringLiteral("c.txt.kamvero-teil-999999999"), // nicht das eigene Muster
                              QStringLiteral("d.zip.kamvero-teil-x"),
                              QStringLiteral("e.zip"), QStringLiteral("eigene.txt")};
    for (const QString &d : dateien)
        QFile(tmp.filePath(d)).open(QIODevice::WriteOnly);
    // The return value counts the removed files: only a's part file here.
    EXPECT_EQ(TZipSchreiber::VerwaisteTeileEntfernen(tmp.path()), 1);
    // Everything except a's file must remain. Sorting matches the name order of entryList.
    QStringList erwartet = dateien.mid(1);
    erwartet.sort();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files, QDir::Name), erwartet);
}

TEST(Sicherungsdatei, NurKatalogtabellenAlsEintraege)
{
    // Only the exact catalog file name maps to a table.
    EXPECT_NE(TDMSicherung::TabelleZuDatei(QStringLiteral("BETRIEBE.csv")), nullptr);
    // Lowercase or uppercase variants, PROGINFO and DBUPDATES, path components, a trailing space
    // and a missing extension all give nullptr.
    for (const char16_t *name : {u"betriebe.csv", u"BETRIEBE.CSV", u"PROGINFO.csv", u"DBUPDATES.csv", u"../BETRIEBE.csv",
                                 u"x/BETRIEBE.csv", u"BETRIEBE.csv ", u"BETRIEBE"})
        EXPECT_EQ(TDMSicherung::TabelleZuDatei(QString::fromUtf16(name)), nullptr) << QString::fromUtf16(name).toStdString();
}
