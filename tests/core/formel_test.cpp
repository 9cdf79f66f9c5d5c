#include "core/formelrechner.h"
#include "core/wertliste.h"

#include "qt_gtest.h"

#include <gtest/gtest.h>

namespace {

struct Fall
{
    const char16_t *formel;
    const char16_t *erwartet;
};

class FormelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto setze = [this](const char16_t *n, const char16_t *w) { daten.SetValue(QString::fromUtf16(n), QString::fromUtf16(w)); };
        setze(u"A", u"1");
        setze(u"B", u"2");
        setze(u"C", u"3");
        setze(u"D", u"10");
        setze(u"E", u"4");
        setze(u"Null", u"0");
        setze(u"T", u"1.234,5");
        setze(u"P", u"1.5");
        setze(u"Z", u"12");
        setze(u"Fläche", u"2,5");
    }
    TWertListe daten;
};

TEST_F(FormelTest, LinksNachRechts)
{
    const Fall faelle[] = {
        {u".A+.B*.C", u"9"},
        {u".D-(.E-.C)", u"9"},
        {u".D-.E-.C", u"3"},
        {u".A/.Null", u"0.0"},
        {u".X", u""},
        {u".X+c1", u"1"},
        {u"c-5*c2", u"-10"},
        {u"c0,5+c0,25", u"0,75"},
        {u".T+c0", u"1234,5"},
        {u".P+c0", u"15"},
        {u".Z|c_x", u"12_x"},
        {u"(.A+.B", u""},
        {u".A+.B).C", u"3"},
        {u"(.A)(.B)", u"0.0"},
        {u".Fläche*c2", u"5"},
        {u"((.A+.B)*(.C+.A))", u"12"},
        {u"c1/c3", u"0,333333333333333"},
        {u"17", u""},
        {u".A-c-5*.B", u"12"},
        {u"", u""},
    };
    for (const Fall &f : faelle) {
        const QString formel = QString::fromUtf16(f.formel);
        EXPECT_EQ(daten.calc(formel), QString::fromUtf16(f.erwartet)) << formel.toStdString();
    }
}

TEST(FormelRechner, ZerlegtKonstantenMitVorzeichen)
{
    QStringList t;
    FormelRechner::SplitFormel(QStringLiteral(".A-c-5*.B"), FormelRechner::FormelDelimiter, t);
    EXPECT_EQ(t, (QStringList{QStringLiteral(".A"), QStringLiteral("-"), QStringLiteral("c-5"), QStringLiteral("*"), QStringLiteral(".B")}));
    t.clear();
    FormelRechner::SplitFormel(QStringLiteral("(.A+c1)"), FormelRechner::FormelDelimiter, t);
    EXPECT_EQ(t.size(), 5);
}

TEST(FormelRechner, ZerlegteFormelWiederverwenden)
{
    QStringList t;
    FormelRechner::SplitFormel(QStringLiteral(".N*c0,8"), FormelRechner::FormelDelimiter, t);
    TWertListe a, b;
    a.SetValue(QStringLiteral("N"), QStringLiteral("100"));
    b.SetValue(QStringLiteral("N"), QStringLiteral("50"));
    EXPECT_EQ(a.calcTokens(t), QStringLiteral("80"));
    EXPECT_EQ(b.calcTokens(t), QStringLiteral("40"));
}

// Aufbau einer Formel: gültig (leerer Grund) oder mit dem Grund, den eine Regeldatei melden muss.
TEST(FormelRechner, PruefeAufbau)
{
    const std::pair<const char16_t *, const char16_t *> faelle[] = {
        {u".A+.B*.C", nullptr},
        {u"((.A+.B)*(.C+.A))", nullptr},
        {u".A-c-5*.B", nullptr},
        {u".Z|c_x", nullptr},
        {u"", u"leer"},
        {u"(.A+.B", u"schließende Klammer"},
        {u".A+.B)", u"keine öffnende"},
        {u"(.A)(.B)", u"fehlt ein Operator"},
        {u".A(.B)", u"fehlt ein Operator"},
        {u".A+", u"endet ohne Wert"},
        {u"*.A", u"fehlt ein Wert"},
        {u".A+*.B", u"fehlt ein Wert"},
        {u"()", u"fehlt ein Wert"},
        {u"17", u"weder ein Wert"},
        {u".", u"weder ein Wert"},
    };
    for (const auto &[formel, grund] : faelle) {
        QStringList t;
        FormelRechner::SplitFormel(QString::fromUtf16(formel), FormelRechner::FormelDelimiter, t);
        const QString r = FormelRechner::Pruefe(t);
        if (!grund)
            EXPECT_TRUE(r.isEmpty()) << QString::fromUtf16(formel).toStdString() << ": " << r.toStdString();
        else
            EXPECT_TRUE(r.contains(QString::fromUtf16(grund))) << QString::fromUtf16(formel).toStdString() << ": " << r.toStdString();
    }
}

// Tiefe Schachtelung wird mit einer Meldung abgewiesen statt den Stapel zu sprengen; bis zur Grenze
// rechnet sie wie gewohnt.
TEST(FormelRechner, SchachtelungstiefeBegrenzt)
{
    TWertListe w;
    w.SetValue(QStringLiteral("A"), QStringLiteral("7"));
    const auto geschachtelt = [](int n) { return QString(n, u'(') + QStringLiteral(".A") + QString(n, u')'); };
    EXPECT_EQ(w.calc(geschachtelt(FormelRechner::MaxTiefe)), QStringLiteral("7"));
    for (int n : {FormelRechner::MaxTiefe + 1, 35000}) {
        EXPECT_THROW(w.calc(geschachtelt(n)), TFormelFehler) << n;
        QStringList t;
        FormelRechner::SplitFormel(geschachtelt(n), FormelRechner::FormelDelimiter, t);
        EXPECT_TRUE(FormelRechner::Pruefe(t).contains(QStringLiteral("zu tief geschachtelt"))) << n;
    }
}

// Lange Verkettungen und Ketten negativer Konstanten: richtiges Ergebnis (früher quadratischer Aufwand).
TEST(FormelRechner, LangeVerkettung)
{
    TWertListe w;
    w.SetValue(QStringLiteral("A"), QStringLiteral("ab"));
    QStringList teile(30000, QStringLiteral(".A"));
    EXPECT_EQ(w.calc(teile.join(u'|')), QString(30000, u'x').replace(u'x', QStringLiteral("ab")));
    QStringList konstanten(30000, QStringLiteral("c-1"));
    const QString summe = w.calc(konstanten.join(u'+'));
    EXPECT_EQ(summe, QStringLiteral("-30000"));
    QStringList t;
    FormelRechner::SplitFormel(QStringLiteral("c-c-5|c-2"), FormelRechner::FormelDelimiter, t);
    EXPECT_EQ(t, (QStringList{QStringLiteral("c-c-5"), QStringLiteral("|"), QStringLiteral("c-2")}));
}

} // namespace
