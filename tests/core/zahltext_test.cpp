/*
 * Tests the Zahltext helpers that convert between numbers and text with a comma as the decimal
 * separator. It covers lenient readers that fall back to 0, strict readers for import cells that
 * report whether a cell was readable, fixed-point and general formatting, a printf-like format
 * with bounded width and precision, rounding, and a tolerance comparison. Each test runs a table
 * of inputs and checks the exact result. The last test repeats a few checks under several C
 * locales and then restores the locale that was active before.
 */
#include "core/zahltext.h"

#include "qt_gtest.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

// One case for both lenient readers: plain is the expected result of floatOder0, which accepts no
// dots, and fmt is the expected result of floatFmtOder0; 0 marks text that cannot be read.
struct FloatFall { const char16_t *text; double plain; double fmt; };

TEST(Zahltext, LesenMitUndOhnePunkte)
{
    // In the fmt column every dot is simply dropped, so "1.5" gives 15 and "12.5,0" gives 125.
    // Padding blanks are trimmed, a comma mantissa may carry an exponent ("1,5E3" gives 1500), and
    // empty or non-numeric text gives 0 from both readers.
    const FloatFall faelle[] = {
        {u"12,5", 12.5, 12.5},
        {u"1.234,50000000", 0.0, 1234.5},
        {u"1.5", 0.0, 15.0},
        {u"-3,25", -3.25, -3.25},
        {u"  7 ", 7.0, 7.0},
        {u"", 0.0, 0.0},
        {u"abc", 0.0, 0.0},
        {u"1,5E3", 1500.0, 1500.0},
        {u"12.5,0", 0.0, 125.0},
    };
    for (const auto &f : faelle) {
        const QString t = QString::fromUtf16(f.text);
        // The streamed text names the failing input in the gtest output.
        EXPECT_DOUBLE_EQ(Zahltext::floatOder0(t), f.plain) << t.toStdString();
        EXPECT_DOUBLE_EQ(Zahltext::floatFmtOder0(t), f.fmt) << t.toStdString();
    }
}

// Zellen einer Importdatei: ein Punkt ist Tausendertrenner nur vor genau drei Ziffern nach einer ersten Gruppe
// von einer bis drei Ziffern; alles andere ist unlesbar und darf nie still zu einer anderen Zahl werden.
// Referenzwerte: nur endliche Zahlen; "1e999" ließe leseFloat das Ergebnis unverändert (oft 0).
TEST(Zahltext, EndlicheZahl)
{
    // lesbar is the expected return value; wert is compared with x after the call, and for every
    // unreadable case it equals the 0 that x starts with.
    struct Fall { const char16_t *text; bool lesbar; double wert; };
    // Overflow ("1e999"), underflow ("1e-999"), the words NAN and INF, empty text and trailing
    // junk are all rejected, while a finite exponent form such as "1e10" is still accepted.
    const Fall faelle[] = {{u"12,5", true, 12.5}, {u"-3", true, -3}, {u"1e10", true, 1e10}, {u"1e999", false, 0},
                           {u"-1e999", false, 0}, {u"1e-999", false, 0}, {u"NAN", false, 0}, {u"INF", false, 0},
                           {u"", false, 0}, {u"1,5x", false, 0}};
    for (const Fall &f : faelle) {
        double x = 0;
        EXPECT_EQ(Zahltext::leseEndlicheZahl(QStringView(f.text), x), f.lesbar) << QString::fromUtf16(f.text).toStdString();
        EXPECT_EQ(x, f.wert) << QString::fromUtf16(f.text).toStdString();
    }
}

TEST(Zahltext, ImportZahlPunktNurAlsTausendertrenner)
{
    struct Fall
    {
        const char16_t *text;
        bool lesbar;
        double wert;
    };
    // "1.500" reads as 1500 and "12.345.678,25" reads through three groups, but "1.500.00" fails
    // because its last group has only two digits, and ".500" fails because no first group precedes
    // the dot.
    const Fall faelle[] = {
        {u"12,5", true, 12.5},
        {u"1.500,5", true, 1500.5},
        {u"1.500", true, 1500},
        {u"12.345.678,25", true, 12345678.25},
        {u"-1.500,5", true, -1500.5},
        {u" 6,8 ", true, 6.8},
        {u"1500,5", true, 1500.5},
        {u"7", true, 7},
        {u"1.5", false, 0},      // Punkt vor einer Ziffer
        {u"12.30", false, 0},    // vor zwei Ziffern
        {u"1.5000", false, 0},   // vor vier Ziffern
        {u"0.500", false, 0},    // führende Null: ein Dezimalpunkt
        {u"1234.567", false, 0}, // erste Gruppe zu lang
        {u"1.500.00", false, 0},
        {u"1,500.5", false, 0},  // Punkt hinter dem Komma
        {u"12,3O", false, 0},    // Buchstabe O statt Null
        {u"sechs", false, 0},
        {u"2x", false, 0},
        {u"", false, 0},
        {u"NAN", false, 0},
        {u"inf", false, 0},
        {u"-INF", false, 0},
        {u".500", false, 0},
    };
    for (const Fall &f : faelle) {
        // The sentinel -99 checks that an unreadable cell leaves v untouched, since those cases
        // expect -99 after the call.
        double v = -99;
        EXPECT_EQ(Zahltext::leseImportZahl(QString::fromUtf16(f.text), v), f.lesbar) << QString::fromUtf16(f.text).toStdString();
        EXPECT_DOUBLE_EQ(v, f.lesbar ? f.wert : -99) << QString::fromUtf16(f.text).toStdString();
    }
    // The integer reader uses the same dot rule, so the date-like "20.240.312" gives 20240312;
    // "3,00" is accepted as 3 because its fraction is zero, while "3,5" is rejected rather than
    // truncated.
    qint64 g = 0;
    EXPECT_TRUE(Zahltext::leseImportGanzzahl(u"1.000", g));
    EXPECT_EQ(g, 1000);
    EXPECT_TRUE(Zahltext::leseImportGanzzahl(u"20.240.312", g));
    EXPECT_EQ(g, 20240312);
    EXPECT_TRUE(Zahltext::leseImportGanzzahl(u"3,00", g));
    EXPECT_EQ(g, 3);
    EXPECT_FALSE(Zahltext::leseImportGanzzahl(u"3,5", g));
    EXPECT_FALSE(Zahltext::leseImportGanzzahl(u"1.5", g));
    EXPECT_FALSE(Zahltext::leseImportGanzzahl(u"eins", g));
}

TEST(Zahltext, GanzeZahlenNehmenKeinKomma)
{
    // A comma makes whole-number text unreadable, and a value beyond 32 bits gives 0 instead of
    // wrapping; the 64-bit reader accepts it, and intFmtOder0 drops the dot in "1.234".
    EXPECT_EQ(Zahltext::intOder0(u"3,0"), 0);
    EXPECT_EQ(Zahltext::intOder0(u"-42"), -42);
    EXPECT_EQ(Zahltext::intOder0(u"99999999999"), 0); // außerhalb von 32 Bit
    EXPECT_EQ(Zahltext::int64Oder0(u"99999999999"), 99999999999LL);
    EXPECT_EQ(Zahltext::intFmtOder0(u"1.234"), 1234);
}

TEST(Zahltext, FestkommaUndAllgemein)
{
    // festkomma defaults to eight decimals; with 2 digits, -0.126 rounds to "-0,13".
    EXPECT_EQ(Zahltext::festkomma(12.5), QStringLiteral("12,50000000"));
    EXPECT_EQ(Zahltext::festkomma(-0.126, 2), QStringLiteral("-0,13"));
    // allgemein strips trailing zeros and switches to E notation at 1e-6 and at 1e15, while
    // 0.00001 and 123456789012345 stay positional. 1/3 shows 15 significant digits, which is also
    // why 0.1+0.2 prints as "0,3".
    const std::pair<double, const char16_t *> allg[] = {
        {9, u"9"}, {0.75, u"0,75"}, {-10, u"-10"}, {1e-6, u"1E-6"}, {0.00001, u"0,00001"},
        {1.0 / 3.0, u"0,333333333333333"}, {1234.5, u"1234,5"}, {1e15, u"1E15"}, {123456789012345.0, u"123456789012345"},
        {0.1 + 0.2, u"0,3"},
    };
    for (const auto &[x, text] : allg)
        EXPECT_EQ(Zahltext::allgemein(x), QString::fromUtf16(text)) << x;
}

TEST(Zahltext, FormatMuster)
{
    // %.12d pads with zeros to twelve digits, %n groups thousands with dots, %f uses a comma, %%
    // gives one percent sign, and a QVariantList supplies several arguments in order.
    EXPECT_EQ(Zahltext::format(u"%.12d", 4711), QStringLiteral("000000004711"));
    EXPECT_EQ(Zahltext::format(u"%.2n", 1234567.891), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(Zahltext::format(u"%.0n", 999), QStringLiteral("999"));
    EXPECT_EQ(Zahltext::format(u"%5.1f ha", 3.14), QStringLiteral("  3,1 ha"));
    EXPECT_EQ(Zahltext::format(u"%s%%", QStringLiteral("x")), QStringLiteral("x%"));
    EXPECT_EQ(Zahltext::format(u"%.2d.%.2d.%.4d", QVariantList{1, 7, 2024}), QStringLiteral("01.07.2024"));
    // Breite und Genauigkeit aus einer Berichtsvorlage fordern nie unbegrenzt Speicher an.
    EXPECT_EQ(Zahltext::format(u"%1073741824d", 5).size(), 255);
    // Width is capped at 255 characters, as "%255d" shows, even for a width of 1073741824 or one
    // beyond 64 bits; the trailing "|" makes 256. The same cap applies to a precision of
    // 2147483648.
    EXPECT_EQ(Zahltext::format(u"%-99999999999999999999s|", QStringLiteral("a")).size(), 256);
    EXPECT_EQ(Zahltext::format(u"%.2147483648d", 7).size(), 255);
    EXPECT_EQ(Zahltext::format(u"%255d", 5).size(), 255);
    // Mehr Stellen, als der Puffer fasst, ergeben nie ungeschriebenen Speicher: höchstens 30 Nachkommastellen.
    EXPECT_EQ(Zahltext::format(u"%.200e", 1.5), QStringLiteral("1,") + QString(30, u'0').replace(0, 1, u'5')
                                                    + QStringLiteral("E+00"));
    // With %.200e the precision is cut to 30 decimals: 1.5 gives "1," plus 30 digits starting with
    // 5 plus "E+00". The largest negative double gives 3 + 30 + 5 ("E+308") = 38 characters.
    EXPECT_EQ(Zahltext::format(u"%.200e", -1.7976931348623157e308).size(), 38);
}

TEST(Zahltext, RundungUndToleranz)
{
    // Halves round away from zero in both directions (2.5 to 3, -2.5 to -3), and -2.4 goes to -2.
    EXPECT_EQ(Zahltext::runde(2.5), 3);
    EXPECT_EQ(Zahltext::runde(-2.5), -3);
    EXPECT_EQ(Zahltext::runde(-2.4), -2);
    // Ohne Überlauf: begrenzt auf den Bereich von qint64, NaN ergibt 0.
    EXPECT_EQ(Zahltext::runde(1e308), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Zahltext::runde(-1e308), std::numeric_limits<qint64>::min());
    EXPECT_EQ(Zahltext::runde(std::numeric_limits<double>::infinity()), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Zahltext::runde(std::nan("")), 0);
    // The tolerance lies between a difference of 9e-6, which counts as equal, and 1e-5, which does
    // not; a NaN argument is reported as equal.
    EXPECT_TRUE(Zahltext::gleich(1.0, 1.000009));
    EXPECT_FALSE(Zahltext::gleich(1.0, 1.00001));
    EXPECT_TRUE(Zahltext::gleich(NAN, 5.0));
}

// Gespeicherte Texte dürfen nicht von der Spracheinstellung der Maschine abhängen.
TEST(Zahltext, UnabhaengigVonDerLocale)
{
    // Locales that setlocale cannot set on this machine are skipped. The name of the active locale
    // is copied into a std::string first, because a later setlocale call may overwrite the buffer
    // behind the returned pointer.
    const char *locales[] = {"C", "en_US.UTF-8", "de_DE.UTF-8", "C.UTF-8"};
    const std::string vorher = std::setlocale(LC_ALL, nullptr);
    for (const char *l : locales) {
        if (!std::setlocale(LC_ALL, l))
            continue;
        EXPECT_EQ(Zahltext::festkomma(12.5), QStringLiteral("12,50000000")) << l;
        EXPECT_DOUBLE_EQ(Zahltext::floatOder0(u"12,5"), 12.5) << l;
        EXPECT_DOUBLE_EQ(Zahltext::floatOder0(u"12.5"), 0.0) << l;
        EXPECT_EQ(Zahltext::allgemein(0.75), QStringLiteral("0,75")) << l;
        // invariantOder0 reads the opposite convention, with a comma for thousands and a dot as
        // the decimal point.
        EXPECT_DOUBLE_EQ(Zahltext::invariantOder0(u"1,234.5"), 1234.5) << l;
    }
    std::setlocale(LC_ALL, vorher.c_str());
}

} // namespace
