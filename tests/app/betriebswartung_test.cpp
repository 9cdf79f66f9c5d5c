// Wartung der Betriebsdaten auf dem Beispielbetrieb: Kopien mit allen Listen, abgewiesene Zielnummern ohne
// Schreiben, Nummer und Düngejahr ändern.
#include "app/betriebswartung.h"

#include "app/beispielbetrieb.h"
#include "farm/betrieb.h"
#include "storage/datenbankfehler.h"
#include "storage/dbtesthilfe.h"
#include "storage/tabellendefinitionen.h"

#include <map>

using namespace Testhilfe;

namespace {

constexpr qint64 Quelle = TBeispielbetrieb::BetNr;

class Betriebswartung : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        wj = TBeispielbetrieb::Anlegen(*dm).WJVon;
    }
    // Zeilen je Tabelle eines Betriebes.
    std::map<QString, qint64> zeilen(qint64 betNr)
    {
        std::map<QString, qint64> z;
        for (const char *t : {"BETRIEBE", "SCHLAEGE", "BODENUNTERSUCHUNG", "FRUCHTFOLGE", "VORFRUECHTE",
                              "DUENGERVORJAHRE", "ORG_DUNG", "ORG_DUNG_ZUTEILUNG", "MINERAL_DUNG_ZUTEILUNG",
                              "DOKU_ORG_DUNG_ZUTEILUNG", "DOKU_MINERAL_DUNG_ZUTEILUNG"})
            z[QString::fromLatin1(t)] = Zahl(*dm, QStringLiteral("select count(*) from %1 where BETRIEBSNUMMER = '%2'")
                                                      .arg(QString::fromLatin1(t))
                                                      .arg(betNr));
        return z;
    }
    QString fehler(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const TDatenbankFehler &e) {
            return e.Meldung();
        }
        return QString();
    }

    std::unique_ptr<TDM> dm;
    int wj = 0;
};

} // namespace

TEST_F(Betriebswartung, KopienTragenAlleListenUnterFortlaufendenNummern)
{
    const auto quelle = TBetrieb::BetriebLaden(*dm, Quelle, wj);
    ASSERT_NE(quelle, nullptr);
    const QList<qint64> nummern = TBetriebsWartung::BetriebKopieren(*dm, *quelle, 900000000, 2);
    EXPECT_EQ(nummern, (QList<qint64>{900000000, 900000001}));

    const auto original = zeilen(Quelle);
    for (const qint64 nr : nummern) {
        EXPECT_EQ(zeilen(nr), original) << nr;
        const auto kopie = TBetrieb::BetriebLaden(*dm, nr, wj);
        ASSERT_NE(kopie, nullptr);
        EXPECT_EQ(kopie->BetName, quelle->BetName);
        EXPECT_EQ(kopie->Fruechte.Count(), quelle->Fruechte.Count());
    }
    EXPECT_EQ(zeilen(Quelle), original) << "die Quelle bleibt, wie sie war";
    EXPECT_EQ(TBetriebsWartung::Betriebsnummern(*dm), (QList<qint64>{900000000, 900000001, Quelle}));
}

TEST_F(Betriebswartung, VergebeneZielnummerLaesstDieDatenbankUnveraendert)
{
    const auto quelle = TBetrieb::BetriebLaden(*dm, Quelle, wj);
    ASSERT_NE(quelle, nullptr);
    TBetriebsWartung::BetriebKopieren(*dm, *quelle, 900000001, 1);
    // Die zweite der drei Nummern ist vergeben: auch die erste wird nicht geschrieben.
    const QString meldung = fehler([&] { TBetriebsWartung::BetriebKopieren(*dm, *quelle, 900000000, 3); });
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Es gibt bereits einen Betrieb mit dieser Betriebsnummer!")))
        << meldung.toStdString();
    EXPECT_EQ(zeilen(900000000)[QStringLiteral("BETRIEBE")], 0);
    EXPECT_EQ(zeilen(900000002)[QStringLiteral("BETRIEBE")], 0);
}

TEST_F(Betriebswartung, NummerUndDuengejahrAendern)
{
    const auto vorher = zeilen(Quelle);
    EXPECT_EQ(fehler([&] { TBetriebsWartung::BetriebsnummerAendern(*dm, Quelle, 4711); }), QString());
    EXPECT_EQ(zeilen(4711), vorher);
    EXPECT_EQ(zeilen(Quelle)[QStringLiteral("SCHLAEGE")], 0);

    // Eine vorhandene Nummer wird mit dem Text des Wartungsfensters abgewiesen.
    dm->BetriebsZeileAnlegen(4712, wj, QStringLiteral("Nachbar"));
    EXPECT_EQ(fehler([&] { TBetriebsWartung::BetriebsnummerAendern(*dm, 4711, 4712); }),
              QStringLiteral("Es gibt bereits einen Betrieb mit dieser Betriebsnummer!"));
    EXPECT_EQ(zeilen(4711), vorher);

    // Düngejahr: nur acht Ziffern für den Ersten eines Monats; danach liegt alles unter dem neuen Beginn.
    const int neu = wj - 10000;
    for (const QString &falsch : {QStringLiteral("2021"), QStringLiteral("abc"), QString::number(wj - 10000 + 14)})
        EXPECT_FALSE(fehler([&] { TBetriebsWartung::DuengejahrAendern(*dm, 4711, wj, falsch); }).isEmpty())
            << falsch.toStdString();
    EXPECT_EQ(TBetriebsWartung::Jahre(*dm, 4711), QList<int>{wj});
    EXPECT_EQ(fehler([&] { TBetriebsWartung::DuengejahrAendern(*dm, 4711, wj, QString::number(neu)); }), QString());
    EXPECT_EQ(TBetriebsWartung::Jahre(*dm, 4711), QList<int>{neu});
    const auto b = TBetrieb::BetriebLaden(*dm, 4711, neu);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Schlaege.Count(), 12);
}
