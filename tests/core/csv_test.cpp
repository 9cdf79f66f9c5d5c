// CSV-Zeilen und Textdateien: Felder quoten und zerlegen, Windows-1252 hin und zurück, Byte-Order-Mark beim
// Lesen, Schreiben ganz oder gar nicht.
#include "core/csv.h"
#include "core/eingabetext.h"
#include "core/formatfehler.h"
#include "core/steuerzeichen.h"
#include "core/textdatei.h"
#include "qt_gtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Csv, FelderHinUndZurueck)
{
    struct Fall { const char *warum; QString feld; QString geschrieben; };
    const Fall faelle[] = {
        {"schlichter Text bleibt", QStringLiteral("Weizen"), QStringLiteral("Weizen")},
        {"leer bleibt leer", QString(), QString()},
        {"Trenner wird gequotet", QStringLiteral("a;b"), QStringLiteral("\"a;b\"")},
        {"Anführungszeichen verdoppelt", QStringLiteral("Öko \"A\""), QStringLiteral("\"Öko \"\"A\"\"\"")},
        {"nur ein Anführungszeichen", QStringLiteral("\""), QStringLiteral("\"\"\"\"")},
        {"Leerzeichen gehören zum Feld", QStringLiteral(" x "), QStringLiteral(" x ")},
        {"Zeilenumbruch wird gequotet", QStringLiteral("Am\r\nKirchweg"), QStringLiteral("\"Am\r\nKirchweg\"")},
        {"einzelnes LF wird gequotet", QStringLiteral("a\nb"), QStringLiteral("\"a\nb\"")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_EQ(Csv::Feld(f.feld), f.geschrieben);
        // Zwischen zwei anderen Feldern gelesen, kommt das Feld unverändert zurück.
        const QString zeile = Csv::Zeile({QStringLiteral("1"), f.feld, QStringLiteral("2")});
        EXPECT_EQ(Csv::ZerlegeZeile(zeile), (QStringList{QStringLiteral("1"), f.feld, QStringLiteral("2")}));
    }
}

TEST(Csv, FormelschutzHinUndZurueck)
{
    struct Fall { const char *warum; QString text; QString geschrieben; };
    const Fall faelle[] = {
        {"Befehl über DDE", QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("'=cmd|' /C calc'!A0")},
        {"Funktion mit @", QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {"Pluszeichen", QStringLiteral("+1"), QStringLiteral("'+1")},
        {"Rechnung mit Minus", QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {"Tabulator am Anfang", QStringLiteral("\tx"), QStringLiteral("'\tx")},
        {"CR am Anfang", QStringLiteral("\rx"), QStringLiteral("\"'\rx\"")},
        {"Text mit Apostroph am Anfang", QStringLiteral("'=x"), QStringLiteral("''=x")},
        {"nur ein Apostroph", QStringLiteral("'"), QStringLiteral("''")},
        {"Apostroph vor Buchstaben", QStringLiteral("'s Feld"), QStringLiteral("''s Feld")},
        {"negative Zahl bleibt Zahl", QStringLiteral("-2,5"), QStringLiteral("-2,5")},
        {"nicht gesetzte Korrektur bleibt Zahl", QStringLiteral("-100000"), QStringLiteral("-100000")},
        {"mit Tausenderpunkt", QStringLiteral("-1.234,5678"), QStringLiteral("-1.234,5678")},
        {"Minus ohne Zahl", QStringLiteral("-"), QStringLiteral("'-")},
        {"Minus mit Komma ohne Stellen", QStringLiteral("-2,"), QStringLiteral("'-2,")},
        {"Gleichheitszeichen innen bleibt", QStringLiteral("a=b"), QStringLiteral("a=b")},
        {"leer bleibt leer", QString(), QString()},
        {"mit Trenner gequotet", QStringLiteral("=1;2"), QStringLiteral("\"'=1;2\"")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_EQ(Csv::ExportFeld(f.text), f.geschrieben);
        const QString zeile = Csv::ExportZeile({QStringLiteral("1"), f.text, QStringLiteral("-3")});
        EXPECT_EQ(Csv::ZerlegeExportZeile(zeile), (QStringList{QStringLiteral("1"), f.text, QStringLiteral("-3")}));
    }
    // Ein Apostroph, den kein Export davorgesetzt hat, bleibt beim Lesen stehen.
    EXPECT_EQ(Csv::OhneFormelschutz(QStringLiteral("'abc")), QStringLiteral("'abc"));
}

TEST(Eingabetext, WindowsZeichenOhneSteuerzeichen)
{
    struct Fall { const char *warum; QString text; bool mehrzeilig; QString meldung; };
    const Fall faelle[] = {
        {"Umlaute, Euro und Tabulator", QStringLiteral("Öko-Wiese € ½\tNord"), false, QString()},
        {"leer", QString(), false, QString()},
        {"polnisch", QStringLiteral("Łąka"), false,
         QStringLiteral("Das Feld „Name“ enthält das Zeichen „Ł“ (U+0141), das sich in Windows-1252 nicht speichern lässt.")},
        {"Emoji als ein Zeichen", QStringLiteral("a\U0001F600"), false,
         QStringLiteral("Das Feld „Name“ enthält das Zeichen „\U0001F600“ (U+1F600), das sich in Windows-1252 nicht "
                        "speichern lässt.")},
        {"Steuerzeichen", QStringLiteral("a\u0007"), false, QStringLiteral("Das Feld „Name“ enthält das Steuerzeichen U+0007.")},
        {"Zeilenumbruch einzeilig", QStringLiteral("a\nb"), false, QStringLiteral("Das Feld „Name“ enthält das Steuerzeichen U+000A.")},
        {"Zeilenumbruch mehrzeilig", QStringLiteral("a\r\nb"), true, QString()},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_EQ(Eingabetext::Pruefe(f.text, QStringLiteral("Name"), f.mehrzeilig), f.meldung);
    }
    EXPECT_EQ(Eingabetext::Feldname(QStringLiteral("&Zulassungs-,\rNummer :")), QStringLiteral("Zulassungs-, Nummer"));
}

TEST(Csv, ZeilenZerlegen)
{
    struct Fall { const char *warum; QString zeile; QStringList felder; };
    const Fall faelle[] = {
        {"leere Zeile: ein leeres Feld", QString(), {QString()}},
        {"Trenner am Ende: noch ein leeres Feld", QStringLiteral("a;"), {QStringLiteral("a"), QString()}},
        {"nach dem schließenden Zeichen bis zum Trenner", QStringLiteral("\"a\"b;c"), {QStringLiteral("ab"), QStringLiteral("c")}},
        {"offenes Anführungszeichen bis zum Ende", QStringLiteral("\"a;b"), {QStringLiteral("a;b")}},
        {"Anführungszeichen mitten im Feld zählen nicht", QStringLiteral("a\"b;c"), {QStringLiteral("a\"b"), QStringLiteral("c")}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_EQ(Csv::ZerlegeZeile(f.zeile), f.felder);
    }
}

TEST(Steuerzeichen, GenauDieKategorieCcAusserTabulator)
{
    struct Fall { const char *warum; QString text; bool umbruchErlaubt; QString erstes; };
    const Fall faelle[] = {
        {"schlichter Text", QStringLiteral("Öko-Weizen ½ ä"), false, QString()},
        {"Tabulator ist erlaubt", QStringLiteral("a\tb"), false, QString()},
        {"NUL", QString(QChar(0)) + QStringLiteral("x"), false, QStringLiteral("U+0000")},
        {"das erste von zweien", QStringLiteral("a\u001bb\u0001"), false, QStringLiteral("U+001B")},
        {"DEL", QStringLiteral("a\u007f"), false, QStringLiteral("U+007F")},
        {"C1 aus Windows-1252 0x81", QStringLiteral("Nord\u0081"), false, QStringLiteral("U+0081")},
        {"letztes C1-Zeichen", QStringLiteral("\u009f"), false, QStringLiteral("U+009F")},
        {"geschütztes Leerzeichen ist keines", QStringLiteral("\u00a0"), false, QString()},
        {"LF ohne Erlaubnis", QStringLiteral("a\nb"), false, QStringLiteral("U+000A")},
        {"CR und LF mit Erlaubnis", QStringLiteral("a\r\nb"), true, QString()},
        {"mit Erlaubnis bleibt ESC verboten", QStringLiteral("a\n\u001b"), true, QStringLiteral("U+001B")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_EQ(Steuerzeichen::Erstes(f.text, f.umbruchErlaubt), f.erstes);
    }
}

TEST(Textdatei, Windows1252UndByteOrderMark)
{
    // Alle 32 abweichenden Zeichen und die Latin-1-Hälfte hin und zurück.
    QByteArray alle;
    for (int b = 0x20; b <= 0xFF; ++b)
        alle.append(char(b));
    const QString text = Textdatei::windows1252(alle);
    EXPECT_EQ(text[0x80 - 0x20], QChar(0x20AC));
    EXPECT_EQ(text[0x9F - 0x20], QChar(0x0178));
    EXPECT_EQ(Textdatei::alsWindows1252(text, QStringLiteral("a.csv")), alle);

    struct Fall { const char *warum; QByteArray daten; Textdatei::Kodierung ohneBom; QString text; };
    const Fall faelle[] = {
        {"UTF-8 mit BOM", QByteArray("\xEF\xBB\xBF\xC3\xA4"), Textdatei::Kodierung::Ansi, QStringLiteral("ä")},
        {"UTF-16LE mit BOM", QByteArray("\xFF\xFE\xE4\x00", 4), Textdatei::Kodierung::Ansi, QStringLiteral("ä")},
        {"UTF-16BE mit BOM", QByteArray("\xFE\xFF\x00\xE4", 4), Textdatei::Kodierung::Ansi, QStringLiteral("ä")},
        {"ohne BOM, ANSI verlangt", QByteArray("\xC3\xA4"), Textdatei::Kodierung::Ansi, QStringLiteral("Ã¤")},
        {"ohne BOM, gültiges UTF-8", QByteArray("\xC3\xA4"), Textdatei::Kodierung::Utf8OderAnsi, QStringLiteral("ä")},
        {"ohne BOM, kein UTF-8", QByteArray("\xE4\x80"), Textdatei::Kodierung::Utf8OderAnsi, QStringLiteral("ä€")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        EXPECT_EQ(Textdatei::dekodiere(f.daten, f.ohneBom), f.text);
    }
}

// Ein Zeichen, das Windows-1252 nicht kennt, wird gemeldet (Datei, Zeile, Zeichen) statt ersetzt.
TEST(Textdatei, NichtKodierbaresZeichen)
{
    struct Fall { QString text; int zeile; QString zeichen; };
    const Fall faelle[] = {
        {QStringLiteral("Łubin"), 1, QStringLiteral("„Ł“ (U+0141)")},
        {QStringLiteral("a\r\nb\r\nc ☺"), 3, QStringLiteral("„☺“ (U+263A)")},
        {QStringLiteral("x\n") + QString::fromUcs4(U"\U0001F33E"), 2, QStringLiteral("„") + QString::fromUcs4(U"\U0001F33E") + QStringLiteral("“ (U+1F33E)")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.text.toStdString());
        try {
            Textdatei::alsWindows1252(f.text, QStringLiteral("x.csv"));
            ADD_FAILURE() << "kein Fehler";
        } catch (const TFormatFehler &e) {
            EXPECT_EQ(e.Datei(), QStringLiteral("x.csv"));
            EXPECT_EQ(e.Zeile(), f.zeile);
            EXPECT_EQ(e.Meldung(), QStringLiteral("Datei x.csv, Zeile %1: Das Zeichen %2 lässt sich in Windows-1252 nicht "
                                                  "speichern.").arg(f.zeile).arg(f.zeichen));
        }
    }
}

// Scheitert das Schreiben, bleibt die alte Datei und keine halbe neue.
TEST(Textdatei, SchreibenGanzOderGarNicht)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("liste.csv"));
    Textdatei::schreibe(pfad, QStringLiteral("Fläche;€\r\n"), Textdatei::Ziel::Ansi);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Fl\xE4" "che;\x80\r\n"));
    f.close();
    EXPECT_EQ(Textdatei::lies(pfad, Textdatei::Kodierung::Ansi), QStringLiteral("Fläche;€\r\n"));

    EXPECT_THROW(Textdatei::schreibe(pfad, QStringLiteral("neu;Ł\r\n"), Textdatei::Ziel::Ansi), TFormatFehler);
    EXPECT_EQ(Textdatei::lies(pfad, Textdatei::Kodierung::Ansi), QStringLiteral("Fläche;€\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("liste.csv")});

    Textdatei::schreibe(pfad, QStringLiteral("neu;Ł\r\n"), Textdatei::Ziel::Utf8);
    EXPECT_EQ(Textdatei::lies(pfad, Textdatei::Kodierung::Utf8OderAnsi), QStringLiteral("neu;Ł\r\n"));

    try {
        Textdatei::schreibe(dir.filePath(QStringLiteral("fehlt/x.csv")), QStringLiteral("a"), Textdatei::Ziel::Utf8);
        ADD_FAILURE() << "kein Fehler";
    } catch (const TFormatFehler &e) {
        EXPECT_EQ(e.Meldung(), QStringLiteral("Konnte nicht speichern, Datei bereits geöffnet?"));
    }
    EXPECT_THROW(Textdatei::lies(dir.filePath(QStringLiteral("fehlt.csv")), Textdatei::Kodierung::Ansi), TFormatFehler);
}
