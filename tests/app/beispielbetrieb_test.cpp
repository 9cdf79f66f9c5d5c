// Beispielbetrieb: auf einer leeren Datenbank angelegt mit gerechnetem Bedarf, ein zweites Mal unverändert,
// bei fehlender Referenzdatei gar nicht.
#include "app/beispielbetrieb.h"

#include "farm/betrieb.h"
#include "reference/nachschlagefehler.h"
#include "storage/dbtesthilfe.h"

#include <QDirIterator>

#include <map>

using namespace Testhilfe;

namespace {

const QDate Heute(2025, 12, 13);
constexpr int WJ = 20250101;

// Zeilen des Beispielbetriebs je Tabelle.
std::map<QString, qint64> zeilen(const TDM &dm)
{
    std::map<QString, qint64> z;
    for (const char *t : {"BETRIEBE", "SCHLAEGE", "BODENUNTERSUCHUNG", "FRUCHTFOLGE", "VORFRUECHTE", "DUENGERVORJAHRE",
                          "ORG_DUNG", "ORG_DUNG_ZUTEILUNG", "MINERAL_DUNG_ZUTEILUNG", "DOKU_ORG_DUNG_ZUTEILUNG",
                          "DOKU_MINERAL_DUNG_ZUTEILUNG", "PROGINFO"}) {
        const QString tabelle = QString::fromLatin1(t);
        const QString bedingung = tabelle == u"PROGINFO"
                                      ? QString()
                                      : QStringLiteral(" where BETRIEBSNUMMER = '%1'").arg(TBeispielbetrieb::BetNr);
        z[tabelle] = Zahl(dm, QStringLiteral("select count(*) from ") + tabelle + bedingung);
    }
    return z;
}

class Beispielbetrieb : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
    }

    std::unique_ptr<TDM> dm;
};

} // namespace

TEST_F(Beispielbetrieb, WirdMitGerechnetemBedarfAngelegt)
{
    const TBeispielbetriebErgebnis e = TBeispielbetrieb::Anlegen(*dm, Heute);
    EXPECT_TRUE(e.Angelegt);
    EXPECT_EQ(e.WJVon, WJ) << "das Düngejahr, in dem der Tag liegt";
    EXPECT_TRUE(e.Meldung.startsWith(QStringLiteral("Beispielbetrieb 276000000001 (Düngejahr ab 01.01.2025) angelegt")))
        << e.Meldung.toStdString();

    const auto b = TBetrieb::BetriebLaden(*dm, TBeispielbetrieb::BetNr, WJ);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BetName, QStringLiteral("Beispielbetrieb"));
    EXPECT_EQ(b->Schlaege.Count(), 12);
    EXPECT_EQ(b->BodenProben.Count(), 12);
    EXPECT_EQ(b->VorFruechte.Count(), 12);
    EXPECT_EQ(b->DurchschnittsErtraege.GetErtraege(false).Count(), 3) << "Erträge der Vorjahre außerhalb der N-Kulisse";
    EXPECT_EQ(b->DurchschnittsErtraege.GetErtraege(true).Count(), 1);
    EXPECT_GE(b->Fruechte.Count(), 12);
    ASSERT_EQ(b->OrgDungVerfuegbar.Count(), 2);
    EXPECT_EQ(b->OrgDungVerfuegbar[0]->GetBezeichnung(), QStringLiteral("Rindergülle 8 % TS"));
    EXPECT_EQ(b->OrgDungVerfuegbar[1]->GetBezeichnung(), QStringLiteral("Schweinegülle 5 % TS (Mast)"));
    for (const TWirtschaftsDung *d : b->OrgDungVerfuegbar) {
        EXPECT_TRUE(d->IstGuelleUsw());
        EXPECT_GT(d->GetValueExt(QStringLiteral("N")), 0.0) << "Gehalte aus dem Katalog";
    }
    EXPECT_GT(b->OrgDungZuteilung.Count(), 0);
    EXPECT_GT(b->MinDungZuteilung.Count(), 0);
    EXPECT_GT(b->DokuOrgDungZuteilung.Count(), 0);
    EXPECT_GT(b->DokuMinDungZuteilung.Count(), 0);
    for (const TWirtschaftsDungZuteilung *z : b->DokuOrgDungZuteilung)
        EXPECT_EQ(z->AusgebrachtAm() / 10000, 2025) << "ausgebracht im Düngejahr";

    // Acker, Grünland, genau ein Schlag in der N-Kulisse; die Startprüfungen finden nichts.
    int nRot = 0;
    for (const TSchlag *s : b->Schlaege) {
        nRot += s->N_Rot() ? 1 : 0;
        EXPECT_GT(s->Flaeche(), 0.0);
        EXPECT_EQ(s->SchlagIdentifier(), s->GenIdentifier());
    }
    EXPECT_EQ(nRot, 1);
    EXPECT_EQ(b->CheckBodenProben(), QString());
    EXPECT_EQ(b->CheckKulturen(), QString());

    // Die gespeicherten Bedarfswerte (FRUCHTFOLGE), nicht erst beim Laden gerechnete.
    EXPECT_GT(Zahl(*dm, QStringLiteral("select count(*) from FRUCHTFOLGE where FRUCHTNR = 1 and N_BEDARF_NETTO > 100")), 0)
        << "Winterweizen mit Stickstoffbedarf";
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from FRUCHTFOLGE where FRUCHTNR = 1 and N_BEDARF_NETTO <= 0")), 0);
    EXPECT_GT(Zahl(*dm, QStringLiteral("select count(*) from FRUCHTFOLGE where KULTURART = 'GL' and N_BEDARF_NETTO > 0")), 0)
        << "Grünland";
    EXPECT_GT(Zahl(*dm, QStringLiteral("select count(*) from FRUCHTFOLGE where KULTURVERWENDUNG = 'WB'")), 0)
        << "eine Zwischenfrucht";

    bool weizen = false, kulisse = false;
    for (const TFrucht *f : b->Fruechte) {
        const TSchlag *s = b->Schlaege.FindeSchlag(f->Schlag_ID());
        ASSERT_NE(s, nullptr);
        const double nNetto = f->GetValueExt(QStringLiteral("N_BEDARF_NETTO"));
        EXPECT_GT(nNetto, 0.0) << f->MeldungsBezeichnung().toStdString();
        if (f->FruchtNr() == 1) {
            weizen = true;
            EXPECT_GT(nNetto, 100.0);
        }
        if (s->N_Rot()) {
            kulisse = true;
            EXPECT_TRUE(f->N_Bedarf_Kulisse_Ausgangswert_Gesetzt());
            EXPECT_EQ(f->N_Bedarf_Kulisse_Korr_kg_ha(), std::trunc(nNetto * 0.8)) << "80 % des Nettobedarfs";
            EXPECT_GT(f->N_Bedarf_Kulisse_Korr_kg_ha(), 0.0);
        } else {
            EXPECT_FALSE(f->N_Bedarf_Kulisse_Ausgangswert_Gesetzt());
        }
    }
    EXPECT_TRUE(weizen);
    EXPECT_TRUE(kulisse);
}

TEST_F(Beispielbetrieb, ZweiterAufrufLaesstAllesStehen)
{
    ASSERT_TRUE(TBeispielbetrieb::Anlegen(*dm, Heute).Angelegt);
    const auto vorher = zeilen(*dm);
    EXPECT_EQ(vorher.at(QStringLiteral("BETRIEBE")), 1);
    EXPECT_EQ(vorher.at(QStringLiteral("SCHLAEGE")), 12);

    const TBeispielbetriebErgebnis zweiter = TBeispielbetrieb::Anlegen(*dm, Heute.addDays(-30));
    EXPECT_FALSE(zweiter.Angelegt);
    EXPECT_EQ(zweiter.WJVon, WJ);
    EXPECT_EQ(zweiter.Meldung,
              QStringLiteral("Der Beispielbetrieb 276000000001 (Düngejahr ab 01.01.2025) ist bereits vorhanden und bleibt unverändert."));
    EXPECT_EQ(zeilen(*dm), vorher);

    // Mit derselben Datenbank nach dem Neustart (neues Datenmodul) ebenso.
    dm.reset();
    dm = Oeffnen();
    EXPECT_FALSE(TBeispielbetrieb::Anlegen(*dm, Heute).Angelegt);
    EXPECT_EQ(zeilen(*dm), vorher);

    // Ein anderes Düngejahr ist ein eigenes Betriebsjahr.
    EXPECT_TRUE(TBeispielbetrieb::Anlegen(*dm, QDate(2024, 3, 1)).Angelegt);
    EXPECT_EQ(zeilen(*dm).at(QStringLiteral("BETRIEBE")), 2);
    EXPECT_EQ(zeilen(*dm).at(QStringLiteral("SCHLAEGE")), 24);
}

TEST_F(Beispielbetrieb, AlsZuletztGewaehltGemerkt)
{
    const TBeispielbetriebErgebnis e = TBeispielbetrieb::Anlegen(*dm, Heute);
    TBeispielbetrieb::AlsZuletztGewaehltMerken(*dm, e.WJVon);
    TBeispielbetrieb::AlsZuletztGewaehltMerken(*dm, e.WJVon);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from PROGINFO where SCHLUESSEL in ('LetzteBetriebNr', 'LetztesWJ')")), 2)
        << "ein Paar, auch nach zweimaligem Merken";
    const auto b = TBetrieb::ZuletztGewaehltenBetriebLaden(*dm);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->BetNR, TBeispielbetrieb::BetNr);
    EXPECT_EQ(b->WJVon, WJ);
    EXPECT_EQ(b->Schlaege.Count(), 12);
}

TEST_F(Beispielbetrieb, FehlenderKatalogLegtNichtsAn)
{
    // Programmordner mit allen Referenzdateien außer dem Wirtschaftsdüngerkatalog.
    const QString prog = EigenerProgrammordner();
    QDir().mkpath(prog + QStringLiteral("Konfig"));
    QDirIterator it(QStringLiteral(KAMVERO_BIN_DIR "/Konfig"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (!it.fileName().startsWith(QStringLiteral("Wirtschaftsdünger")))
            ASSERT_TRUE(QFile::copy(it.filePath(), prog + QStringLiteral("Konfig/") + it.fileName()));
    }
    dm.reset();
    dm = Oeffnen(QStringLiteral("ohne_katalog.fdb"));

    EXPECT_THROW(TBeispielbetrieb::Anlegen(*dm, Heute), TNachschlageFehler);
    for (const auto &[tabelle, anzahl] : zeilen(*dm))
        EXPECT_EQ(anzahl, 0) << tabelle.toStdString() << ": nichts halb angelegt";
    TSystempfade::SetProgDirFuerTests(QStringLiteral(KAMVERO_BIN_DIR));
}

TEST(BeispielbetriebDuengejahr, BeginntAmErstenJanuarDesJahres)
{
    EXPECT_EQ(TBeispielbetrieb::WJVonFuer(QDate(2026, 12, 13)), 20260101);
    EXPECT_EQ(TBeispielbetrieb::WJVonFuer(QDate(2026, 1, 1)), 20260101);
    EXPECT_EQ(TBeispielbetrieb::WJVonFuer(QDate(2025, 6, 30)), 20250101);
}
