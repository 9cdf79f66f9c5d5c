// kamvero-cli zuteilungen und zuteilung-uebernehmen auf einem gespeicherten Beispielbetrieb.
#include "cli_planungsbetrieb.h"

using namespace Planungstest;

namespace {

using Lauf = CliErgebnis;

class Zuteilungsbefehle : public TCliPlanungsbetrieb
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Anlegen([](TBetrieb &b) {
            b.Fruechte.GetFrucht(Sued, 2)->SetHerbstDuengung(true);
            gabe(b, b.DokuOrgDungZuteilung, Wiese, 1, 1, 10, 20250312);
        }));
    }
    Lauf zuteilungen(int modus)
    {
        return starte({QStringLiteral("zuteilungen"), QStringLiteral("4711"), QStringLiteral("20240701"),
                       QString::number(modus)});
    }
    static QStringList zeilenMit(const Lauf &r, const QString &anfang)
    {
        QStringList t;
        for (const QString &z : r.out.split(u'\n'))
            if (z.startsWith(anfang))
                t.append(z);
        return t;
    }
};

} // namespace

// Gaben mit Nährstoffen je ha, Restbedarf, Herbstgrenze und Infozeile mit demselben Durchschnitt wie die Bilanz.
TEST_F(Zuteilungsbefehle, ZuteilungenJeModus)
{
    const Lauf org = zuteilungen(ZuteilungsModus::OrgPlanung);
    ASSERT_EQ(org.rc, 0) << org.err.toStdString();
    EXPECT_TRUE(org.out.startsWith(QStringLiteral("ZEILE\tSCHLAGNAME\tFRUCHTNAME\tGABE_NR\tMONAT\tAUSGEBRACHT_AM\tDUENGER\t"
                                                  "MENGE\tN\tP2O5\tK2O\tMGO\tS\tCAO\tP2O5_ABFUHR\n")));
    const QStringList gaben = zeilenMit(org, QStringLiteral("GABE\t"));
    ASSERT_EQ(gaben.size(), 3) << org.out.toStdString();
    // 20 m³ Gülle: 48 kg wirksamer N auf dem Acker, 56 kg auf dem Grünland; 30 kg P2O5, 96 kg K2O.
    EXPECT_EQ(gaben[0], QStringLiteral("GABE\tNordfeld\tWinterweizen\t1\t3\t\tRindergülle 8 % TS\t20,0\t48,0\t30,0\t96,0\t"
                                       "0,0\t0,0\t0,0\t"));
    EXPECT_EQ(gaben[1].section(u'\t', 1, 1), QStringLiteral("Bachwiese"));
    EXPECT_EQ(gaben[1].section(u'\t', 8, 8), QStringLiteral("56,0"));
    EXPECT_EQ(zeilenMit(org, QStringLiteral("REST\t")).size(), 4);
    EXPECT_TRUE(zeilenMit(org, QStringLiteral("REST\tBrache")).isEmpty()) << "inaktive Schläge fehlen";
    // Senf mit Herbstdüngung: N als "--", die Herbstgrenze mit 15 m³ Gülle (2 kg NH4-N je m³).
    const QStringList senf = zeilenMit(org, QStringLiteral("REST\tSüdacker\tSenf"));
    ASSERT_EQ(senf.size(), 1);
    EXPECT_EQ(senf[0].section(u'\t', 8, 8), QStringLiteral("--"));
    const QStringList herbst = zeilenMit(org, QStringLiteral("HERBST\t"));
    ASSERT_EQ(herbst.size(), 1);
    EXPECT_TRUE(herbst[0].startsWith(QStringLiteral("HERBST\tSüdacker\tSenf\t30,0 (max. 30) kg NH4N, 60,0 (max. ")))
        << herbst[0].toStdString();

    const QString info = org.out.trimmed().section(u'\n', -1);
    EXPECT_EQ(info, QStringLiteral("3 Schläge mit 20,00 ha, 170 kg N-Obergrenze (Betriebsdurchschnitt): 75 kg N / ha "
                                   "(20,00 ha berücksichtigt)"));
    const Lauf bilanz = starte({QStringLiteral("bilanz"), QStringLiteral("4711"), QStringLiteral("20240701")});
    EXPECT_TRUE(bilanz.out.contains(QStringLiteral("Org. N je ha: 75,0 kg"))) << bilanz.out.toStdString();

    const Lauf min = zuteilungen(ZuteilungsModus::MinPlanung);
    ASSERT_EQ(min.rc, 0) << min.err.toStdString();
    // 2 dt DAP mit 18 % N und 46 % P2O5.
    EXPECT_EQ(zeilenMit(min, QStringLiteral("GABE\t")),
              QStringList{QStringLiteral("GABE\tSüdacker\tWinterweizen\t1\t4\t\tDAP\t2,0\t36,0\t92,0\t0,0\t0,0\t0,0\t0,0\t")});
    EXPECT_EQ(min.out.trimmed().section(u'\n', -1), QStringLiteral("3 Schläge mit 20,00 ha"));

    const Lauf doku = zuteilungen(ZuteilungsModus::OrgDoku);
    EXPECT_EQ(zeilenMit(doku, QStringLiteral("GABE\t")).join(u'|'),
              QStringLiteral("GABE\tBachwiese\tGrünland 4 Schnitte\t1\t3\t12.03.2025\tRindergülle 8 % TS\t10,0\t28,0\t15,0\t"
                             "48,0\t0,0\t0,0\t0,0\t"));
}

// Vorhandene Dokumentation bleibt ohne --ja; mit --ja ersetzen Kopien der Planung ohne Datum sie.
TEST_F(Zuteilungsbefehle, PlanungUebernehmen)
{
    const QStringList aufruf{QStringLiteral("zuteilung-uebernehmen"), QStringLiteral("4711"), QStringLiteral("20240701")};
    const Lauf ohne = starte(aufruf);
    EXPECT_EQ(ohne.rc, 1);
    EXPECT_TRUE(ohne.err.contains(QStringLiteral("Es sind Zuteilungen vorhanden. Diese werden überschrieben!")))
        << ohne.err.toStdString();
    EXPECT_EQ(zeilenMit(zuteilungen(ZuteilungsModus::OrgDoku), QStringLiteral("GABE\t")).size(), 1);

    // Nur Mineraldünger: die organische Dokumentation bleibt, wie sie ist.
    const Lauf mineral = starte(aufruf + QStringList{QStringLiteral("--min")});
    ASSERT_EQ(mineral.rc, 0) << mineral.err.toStdString();
    EXPECT_EQ(mineral.out, QStringLiteral("0 Wirtschaftsdüngergaben und 1 Mineraldüngergaben aus der Planung übernommen.\n"));
    EXPECT_EQ(zeilenMit(zuteilungen(ZuteilungsModus::MinDoku), QStringLiteral("GABE\t")).size(), 1);
    EXPECT_EQ(zeilenMit(zuteilungen(ZuteilungsModus::OrgDoku), QStringLiteral("GABE\t")).size(), 1);

    const Lauf ja = starte(aufruf + QStringList{QStringLiteral("--ja")});
    ASSERT_EQ(ja.rc, 0) << ja.err.toStdString();
    EXPECT_EQ(ja.out, QStringLiteral("3 Wirtschaftsdüngergaben und 1 Mineraldüngergaben aus der Planung übernommen.\n"));
    const QStringList doku = zeilenMit(zuteilungen(ZuteilungsModus::OrgDoku), QStringLiteral("GABE\t"));
    ASSERT_EQ(doku.size(), 3);
    for (const QString &z : doku)
        EXPECT_EQ(z.section(u'\t', 5, 5), QString()) << "noch nicht ausgebracht";
}

TEST_F(Zuteilungsbefehle, FalscherAufruf)
{
    const QString nr = QStringLiteral("4711"), wj = QStringLiteral("20240701");
    const QStringList faelle[] = {
        {QStringLiteral("zuteilungen"), nr, wj},
        {QStringLiteral("zuteilungen"), nr, wj, QStringLiteral("100095")},
        {QStringLiteral("zuteilungen"), QStringLiteral("47x1"), wj, QStringLiteral("100090")},
        {QStringLiteral("zuteilung-uebernehmen"), nr, wj, QStringLiteral("--org"), QStringLiteral("--min")},
        {QStringLiteral("zuteilung-uebernehmen"), nr, wj, QStringLiteral("--alles")},
        {QStringLiteral("zuteilung-uebernehmen"), nr},
    };
    for (const QStringList &f : faelle)
        EXPECT_EQ(starte(f).rc, 2) << f.join(u' ').toStdString();
    const Lauf fehlt = starte({QStringLiteral("zuteilungen"), nr, QStringLiteral("20230701"), QStringLiteral("100090")});
    EXPECT_EQ(fehlt.rc, 1);
    EXPECT_TRUE(fehlt.err.contains(QStringLiteral("nicht vorhanden"))) << fehlt.err.toStdString();
}
