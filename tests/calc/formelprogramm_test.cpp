// Die vorzerlegte Formelauswertung des Bedarfsrechners muss genau dasselbe ergeben wie die
// Formelauswertung der Wertliste: als Text und als gelesene Zahl, auch in Randfällen.

#include "calc/formelprogramm.h"
#include "calc/wertindex.h"
#include "calctesthilfe.h"
#include "core/wertliste.h"
#include "core/zahltext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

TWertListe datensatz()
{
    TWertListe w;
    const std::pair<const char *, const char *> werte[] = {
        {"A", "1"}, {"B", "2"}, {"C", "3"}, {"N", "230,00000000"}, {"T", "1.234,5"}, {"P", "1.5"},
        {"X", "abc"}, {"L", ""}, {"G", "1E20"}, {"K", "0,0000001"}, {"M", "-17,25"}, {"Z", "0"},
        {"D", "0,1"}, {"E", "0,2"}, {"R", "3,3333333333333335"}, {"U", "NAN"}, {"I", "-INF"},
    };
    for (const auto &[n, v] : werte)
        w.SetValue(QString::fromLatin1(n), QString::fromUtf8(v), u'F');
    return w;
}

bool gleicheZahl(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void vergleiche(const TWertListe &w, const QString &formel)
{
    const TFormelProgramm programm(formel);
    const TWertIndex index(w);
    const QString erwartet = w.calc(formel);
    EXPECT_EQ(programm.Auswerten(index), erwartet) << formel.toStdString();
    const double zahl = programm.AuswertenZahl(index);
    const double erwarteteZahl = Zahltext::floatFmtOder0(erwartet);
    EXPECT_TRUE(gleicheZahl(zahl, erwarteteZahl))
        << formel.toStdString() << ": " << zahl << " statt " << erwarteteZahl;
}

} // namespace

TEST(Formelprogramm, RandfaelleWieDieWertliste)
{
    const TWertListe w = datensatz();
    for (const char *f : {".A+.B*.C", ".A-(.B-.C)", ".A-.B-.C", ".A/.Z", ".Q", ".Q+c1", "c-5*c2", "c0,5+c0,25",
                          ".T+c0", ".P*c1", ".A|c_x", "(.A+.B", ".A+.B).C", "(.A)(.B)", ".D+.E", ".D+.E-c0,3",
                          ".R*c3", ".G*.G", ".K*c1", ".K/c10", ".M/c3", ".X+.L", ".U+c1", ".I*c2", "c1/c3|c1",
                          ".N-.A-.B-.C-.D-.E", "((.A+.B)*(.C-.D))/.E", "", "c", "x1+c2", "(", ")", "*", ".A*",
                          "()", ".A+()", "c1E-6*c1", ".A/c0,00000000000000001", "(.A|.B)+c1", ".Z-.Z", "c-0*c1"})
        vergleiche(w, QString::fromLatin1(f));
}

TEST(Formelprogramm, ZufallsformelnWieDieWertliste)
{
    const TWertListe w = datensatz();
    static const char *teile[] = {".A", ".B", ".C", ".N", ".T", ".P", ".X", ".L", ".G", ".K", ".M", ".Z", ".D",
                                  ".E", ".R", "c1", "c0,1", "c-3", "c1000000", "c0,0000003", "*", "+", "-", "/",
                                  "|", "(", ")", "*", "+", "-", "/"};
    std::mt19937 zufall(4711);
    std::uniform_int_distribution<int> teil(0, int(std::size(teile)) - 1);
    std::uniform_int_distribution<int> laenge(1, 14);
    for (int i = 0; i < 3000; ++i) {
        QString formel;
        const int n = laenge(zufall);
        for (int k = 0; k < n; ++k)
            formel += QString::fromLatin1(teile[teil(zufall)]);
        vergleiche(w, formel);
    }
}

// Lange Verkettung und tiefe Schachtelung wie beim Formelrechner.
TEST(Formelprogramm, LangeVerkettungUndTiefeSchachtelung)
{
    const TWertListe w = datensatz();
    vergleiche(w, QStringList(30000, QStringLiteral(".X")).join(u'|'));
    vergleiche(w, QString(FormelRechner::MaxTiefe, u'(') + QStringLiteral(".A") + QString(FormelRechner::MaxTiefe, u')'));
    const TFormelProgramm tief(QString(35000, u'(') + QStringLiteral(".A") + QString(35000, u')'));
    EXPECT_THROW(tief.AuswertenZahl(TWertIndex(w)), TFormelFehler);
}

TEST(Formelprogramm, Gerundet15)
{
    for (double x : {0.1 + 0.2, 1.0 / 3, 2.0 / 3 * 1e-7, 123456789.123456789, -0.0, 1e300 * 10, 0.000009999999999999999})
        EXPECT_TRUE(gleicheZahl(TFormelProgramm::Gerundet15(x), Zahltext::floatFmtOder0(Zahltext::allgemein(x)))) << x;
}

// Der Namensindex findet wie die Wertliste den letzten Eintrag eines Namens, auch wenn Wertlisten
// verschiedener Anordnung denselben Zwischenspeicher benutzen.
TEST(Wertindex, LetzterEintragUndGeteilteAnordnung)
{
    TWertListe a;
    a.SetValue(QStringLiteral("X"), QStringLiteral("1"), u'F');
    a.SetValue(QStringLiteral("Y"), QStringLiteral("2"), u'F');
    TWertListe doppelt;
    doppelt.CopyFromKeinePruefungAufDoppelteEintraege(a);
    doppelt.CopyFromKeinePruefungAufDoppelteEintraege(a);
    doppelt.GetWert(3)->Wert = QStringLiteral("9");
    TWertListe b;
    b.SetValue(QStringLiteral("Y"), QStringLiteral("5"), u'F');
    b.SetValue(QStringLiteral("X"), QStringLiteral("6"), u'F');

    TWertLayoutCache cache;
    for (TWertListe *w : {&a, &doppelt, &b, &a}) {
        TWertIndex index(*w, &cache);
        for (const char *n : {"X", "Y", "Q"})
            EXPECT_EQ(index.Text(QString::fromLatin1(n)), w->GetValue(QString::fromLatin1(n))) << n;
        index.SetzeF(*w, QStringLiteral("NEU"), 1.5);
        index.SetzeF(*w, QStringLiteral("Y"), 2.5);
        EXPECT_EQ(index.Text(QStringLiteral("NEU")), QStringLiteral("1,50000000"));
        EXPECT_EQ(w->GetValue(QStringLiteral("Y")), QStringLiteral("2,50000000"));
        EXPECT_EQ(w->GetTyp(QStringLiteral("Y")), u'F');
        w->RemoveWert(QStringLiteral("NEU"));
    }
}

#include "calc/schnellzahl.h"

// Die schnellen Zahlwege lesen und schreiben genau wie Zahltext.
TEST(Schnellzahl, WieZahltext)
{
    std::vector<QString> texte;
    for (const char *t : {"", "0", "-0", "+5", "230,00000000", "-17,25", ",5", "5,", "1.234,5", "1.5", "1,2,3", " 7",
                          "7 ", "1E5", "1,5E-6", "NAN", "-INF", "abc", "-", "+", ",", "12a", "0000012,50",
                          "99999999999999999999999999999", "1.2.3,4", "-.5", "--1", "3,14159265358979323846"})
        texte.push_back(QString::fromLatin1(t));
    std::mt19937 zufall(17);
    const QString zeichen = QStringLiteral("0123456789,.-+ E");
    std::uniform_int_distribution<int> wahl(0, int(zeichen.size()) - 1), laenge(0, 9);
    for (int i = 0; i < 5000; ++i) {
        QString t;
        for (int k = laenge(zufall); k > 0; --k)
            t += zeichen[wahl(zufall)];
        texte.push_back(t);
    }
    for (const QString &t : texte) {
        EXPECT_TRUE(gleicheZahl(Schnellzahl::floatOder0(t), Zahltext::floatOder0(t))) << t.toStdString();
        EXPECT_TRUE(gleicheZahl(Schnellzahl::floatFmtOder0(t), Zahltext::floatFmtOder0(t))) << t.toStdString();
    }
    QString ziel = QStringLiteral("alter Wert, länger als das Ergebnis");
    for (double x : {0.0, -0.0, 1.0 / 3, -123456.789, 1e20, 1e-9, 143.9 * 0.8, std::nan(""), -HUGE_VAL}) {
        Schnellzahl::festkommaSetzen(ziel, x);
        EXPECT_EQ(ziel, Zahltext::festkomma(x, 8)) << x;
    }
}
