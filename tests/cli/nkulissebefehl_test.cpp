// kamvero-cli nkulisse auf dem Beispielbetrieb: Korrekturstand der N-Kulisse, Summen und Bilanz, --auf-80.
#include "storage/dbtesthilfe.h"

#include "app/beispielbetrieb.h"
#include "cli_hilfe.h"

namespace {

class NKulisseBefehl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const CliErgebnis e = starteCli({QStringLiteral("beispielbetrieb")}, home.path());
        ASSERT_EQ(e.rc, 0) << e.err.toStdString();
        wjVon = QString::number(TBeispielbetrieb::WJVonFuer(QDate::currentDate()));
    }
    CliErgebnis nkulisse(const QStringList &mehr = {})
    {
        return starteCli(QStringList{QStringLiteral("nkulisse"), QStringLiteral("276000000001"), wjVon} + mehr, home.path());
    }
    // Eine Anweisung auf der Datenbank des Heimatordners (Vorbereitung).
    void sql(const QString &anweisung)
    {
        TVerbindungsAngaben a;
        a.Lokal = true;
        a.Datenbank = home.path() + QStringLiteral("/Documents/Velmora/Datenbank/Velmora.fdb");
        a.Passwort = QStringLiteral("wolmet");
        TSystempfade::SetProgDirFuerTests(QStringLiteral(KAMVERO_BIN_DIR));
        TDM dm(a);
        Testhilfe::Sql(dm, anweisung);
    }

    QTemporaryDir home;
    QString wjVon;
};

} // namespace

TEST_F(NKulisseBefehl, KorrekturstandUndAuf80Prozent)
{
    const QString kopf = QStringLiteral("SCHLAGNAME\tFRUCHTNAME\tFLAECHE\tN_BEDARF_NETTO\tN_KORR_KULISSE");
    CliErgebnis r = nkulisse();
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{kopf, QStringLiteral("Maisacker Süd\tSilomais\t9,60\t161,0\t128"),
                           QStringLiteral("Summe 80 %: 1236,5 kg N"), QStringLiteral("Summe korrigiert: 1228,8 kg N"),
                           QStringLiteral("Bedarfsdeckung: 7,7 kg N")}));

    // Zu viel korrigiert: negative Bilanz mit Meldung; ohne --auf-80 bleibt die Datenbank.
    sql(QStringLiteral("update FRUCHTFOLGE set N_KORR_KULISSE = 140 where N_KORR_KULISSE > -1"));
    for (int lauf = 0; lauf < 2; ++lauf) {
        r = nkulisse();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Silomais\t9,60\t161,0\t140\n"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("Bedarfsdeckung: -107,5 kg N\nEs sind in Summe über 80% des "
                                                  "N-Düngebedarfs (-20%) zugeteilt worden!\n")));
    }
    r = nkulisse({QStringLiteral("--auf-80")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t128\n")));
    EXPECT_TRUE(nkulisse().out.contains(QStringLiteral("Silomais\t9,60\t161,0\t128\n"))) << "gespeichert";
}

TEST_F(NKulisseBefehl, FalscherAufrufUndUnbekanntesJahr)
{
    EXPECT_EQ(starteCli({QStringLiteral("nkulisse"), QStringLiteral("276000000001")}, home.path()).rc, 2);
    EXPECT_EQ(starteCli({QStringLiteral("nkulisse"), QStringLiteral("x"), wjVon}, home.path()).rc, 2);
    const CliErgebnis r =
        starteCli({QStringLiteral("nkulisse"), QStringLiteral("276000000001"), QStringLiteral("19990101")}, home.path());
    EXPECT_EQ(r.rc, 1);
    EXPECT_FALSE(r.err.isEmpty());
}
