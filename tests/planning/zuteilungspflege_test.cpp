// Zuteilungen anlegen und übernehmen, Dünger löschen und Listen mit ihren abhängigen Werten in einer
// Transaktion speichern (echte eingebettete Datenbank).
#include "storage/dbtesthilfe.h"

#include "testbetrieb.h"
#include "planning/zuteilungspflege.h"
#include "storage/datenbankfehler.h"

using namespace Planungstest;
using namespace Testhilfe;

namespace {

class Zuteilungspflege : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        b = Beispielbetrieb();
        b->BetriebAnlegen(*dm);
        b->SchlaegeSpeichern(*dm);
        b->BodenuntersuchungSpeichern(*dm);
        b->MinDungZuteilungSpeichern(*dm);
        TZuteilungsPflege::OrgDungSpeichern(*b, *dm);
    }

    qint64 zeilen(const QString &tabelle, const QString &bedingung = QString())
    {
        QString sql = QStringLiteral("select count(*) from %1 where BETRIEBSNUMMER = '4711' and WJVON = 20240701").arg(tabelle);
        if (!bedingung.isEmpty())
            sql += QStringLiteral(" and ") + bedingung;
        return Zahl(*dm, sql);
    }

    std::vector<const TFrucht *> kulturen(std::initializer_list<std::pair<int, int>> schluessel)
    {
        std::vector<const TFrucht *> v;
        for (const auto &[schlag, frucht] : schluessel)
            v.push_back(b->Fruechte.GetFrucht(schlag, frucht));
        return v;
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> b;
};

} // namespace

// Aliquot: die Eingabe gilt für die ganze Fläche der gewählten Kulturen; ohne Fläche keine Division.
TEST(ZuteilungsMenge, AliquotVerteilen)
{
    struct Fall { double eingabe; bool aliquot; double flaeche, erwartet; } faelle[] = {
        {50, true, 5, 10}, {50, false, 5, 50}, {50, true, 0, 0}, {50, true, 0.000001, 0}, {0, true, 3, 0},
    };
    for (const Fall &f : faelle)
        EXPECT_DOUBLE_EQ(TZuteilungsPflege::MengeJeHa(f.eingabe, f.aliquot, f.flaeche), f.erwartet)
            << f.eingabe << " " << f.flaeche;
}

// Zwei Kulturen auf Schlägen von 10 und 5 ha, 150 m³ aliquot: je 10 m³/ha, mit Schlag, Kultur, Dünger und Schlüssel.
TEST_F(Zuteilungspflege, AnlegenJeKultur)
{
    const auto gewaehlt = kulturen({{Nord, 1}, {Wiese, 1}});
    const double flaeche = TZuteilungsPflege::Flaeche(b->Schlaege, gewaehlt);
    EXPECT_DOUBLE_EQ(flaeche, 15);
    TWirtschaftsDungZuteilung vorlage;
    vorlage.SetGabe_Nr(2);
    vorlage.SetMonat(4);
    vorlage.SetMenge(TZuteilungsPflege::MengeJeHa(150, true, flaeche));
    const auto neu = TZuteilungsPflege::OrgZuteilungenAnlegen(*b, b->OrgDungZuteilung, vorlage, 1, gewaehlt);
    ASSERT_EQ(neu.size(), 2u);
    EXPECT_EQ(b->OrgDungZuteilung.Count(), 5);
    EXPECT_EQ(neu[1]->Schlag_ID(), Wiese);
    EXPECT_EQ(neu[1]->Frucht_ID(), 1);
    EXPECT_EQ(neu[1]->Dung_ID(), 1);
    EXPECT_EQ(neu[1]->Gabe_Nr(), 2);
    EXPECT_DOUBLE_EQ(neu[0]->Menge(), 10);
    EXPECT_EQ(neu[0]->GetValue(QStringLiteral("BETRIEBSNUMMER")), QStringLiteral("4711"));

    TMineralDungZuteilung kas;
    kas.SetMineralDungName(QStringLiteral("KAS"));
    kas.SetInhalt_N(27);
    kas.SetAusgebrachtAm(20250310);
    const auto min = TZuteilungsPflege::MinZuteilungenAnlegen(*b, b->DokuMinDungZuteilung, kas, kulturen({{Sued, 1}}));
    ASSERT_EQ(min.size(), 1u);
    EXPECT_EQ(min[0]->AusgebrachtAm(), 20250310);
    EXPECT_EQ(min[0]->Schlag_ID(), Sued);
}

// Die Übernahme der Planung ersetzt die Dokumentation; die Kopien gelten als nicht ausgebracht.
TEST_F(Zuteilungspflege, PlanungInDokumentationUebernehmen)
{
    gabe(*b, b->DokuOrgDungZuteilung, Nord, 1, 1, 33, 20250301);
    TZuteilungsPflege::PlanungUebernehmen(b->DokuOrgDungZuteilung, b->OrgDungZuteilung);
    ASSERT_EQ(b->DokuOrgDungZuteilung.Count(), 3);
    EXPECT_EQ(b->DokuOrgDungZuteilung[0]->AusgebrachtAm(), 0);
    EXPECT_DOUBLE_EQ(b->DokuOrgDungZuteilung[0]->Menge(), 20);
    EXPECT_NE(b->DokuOrgDungZuteilung[0], b->OrgDungZuteilung[0]);

    TZuteilungsPflege::PlanungUebernehmen(b->DokuMinDungZuteilung, b->MinDungZuteilung);
    ASSERT_EQ(b->DokuMinDungZuteilung.Count(), 1);
    EXPECT_FALSE(b->DokuMinDungZuteilung[0]->Ausgebracht());
    TZuteilungsPflege::ZuteilungenSpeichern(*b, *dm, ZuteilungsModus::MinDoku);
    EXPECT_EQ(zeilen(QStringLiteral("DOKU_MINERAL_DUNG_ZUTEILUNG"), QStringLiteral("AUSGEBRACHT_AM = 0")), 1);
}

// Ein gelöschter Dünger nimmt seine geplanten und dokumentierten Zuteilungen mit: nach dem Neuladen
// bekommt ein neuer Dünger dieselbe Nummer, aber keine fremde Dokumentation.
TEST_F(Zuteilungspflege, DuengerLoeschenEntferntSeineZuteilungen)
{
    TWirtschaftsDung *mist = b->OrgDungVerfuegbar.NeuerDung();
    b->SetDefaultWertFelderInWertListe(*mist, false);
    mist->SetBezeichnung(QStringLiteral("Rindermist"));
    mist->SetDungArt(TWirtschaftsDung::ArtMist);
    mist->SetValueFloat(QStringLiteral("N"), 5.5);
    ASSERT_EQ(mist->ID(), 2);
    gabe(*b, b->OrgDungZuteilung, Nord, 1, 2, 30);
    gabe(*b, b->DokuOrgDungZuteilung, Nord, 1, 2, 30, 20250315);
    TZuteilungsPflege::OrgDungSpeichern(*b, *dm);
    EXPECT_EQ(zeilen(QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG"), QStringLiteral("DUNG_ID = 2")), 1);

    EXPECT_FALSE(TZuteilungsPflege::LoeschWarnung(b->DokuOrgDungZuteilung, 2).isEmpty());
    EXPECT_TRUE(TZuteilungsPflege::LoeschWarnung(b->DokuOrgDungZuteilung, 1).isEmpty());
    TZuteilungsPflege::WirtschaftsDungLoeschen(*b, 2);
    EXPECT_EQ(b->OrgDungVerfuegbar.GetNextID(), 3); // im Speicher bleibt die Nummer vergeben
    TZuteilungsPflege::OrgDungSpeichern(*b, *dm);
    EXPECT_EQ(zeilen(QStringLiteral("ORG_DUNG")), 1);
    EXPECT_EQ(zeilen(QStringLiteral("ORG_DUNG_ZUTEILUNG"), QStringLiteral("DUNG_ID = 2")), 0);
    EXPECT_EQ(zeilen(QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG"), QStringLiteral("DUNG_ID = 2")), 0);

    auto geladen = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
    ASSERT_NE(geladen, nullptr);
    TWirtschaftsDung *neu = geladen->OrgDungVerfuegbar.NeuerDung();
    EXPECT_EQ(neu->ID(), 2);
    EXPECT_FALSE(geladen->DokuVorhanden(*neu));
    EXPECT_EQ(geladen->OrgDungZuteilung.Count(), 3);
}

// Auch Zuteilungen, deren Dünger in einer Arbeitskopie gelöscht wurde, werden beim Speichern entfernt.
TEST_F(Zuteilungspflege, VerwaisteZuteilungenFallenBeimSpeichernWeg)
{
    gabe(*b, b->DokuOrgDungZuteilung, Wiese, 1, 1, 10, 20250402);
    b->OrgDungVerfuegbar.Clear();
    TZuteilungsPflege::OrgDungSpeichern(*b, *dm);
    EXPECT_EQ(b->OrgDungZuteilung.Count(), 0);
    EXPECT_EQ(zeilen(QStringLiteral("ORG_DUNG_ZUTEILUNG")), 0);
    EXPECT_EQ(zeilen(QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG")), 0);
}

// Scheitert ein Teil des Speicherns, bleiben Dünger, Zuteilungen und Kulturen wie zuvor.
TEST_F(Zuteilungspflege, ScheiterndesSpeichernNimmtAllesZurueck)
{
    EXPECT_EQ(zeilen(QStringLiteral("ORG_DUNG_ZUTEILUNG")), 3);
    EXPECT_EQ(zeilen(QStringLiteral("FRUCHTFOLGE")), 4);
    TZuteilungsPflege::WirtschaftsDungLoeschen(*b, 1);
    b->Fruechte.GetFrucht(Nord, 1)->SetValue(QStringLiteral("N_MIN"), QStringLiteral("viel"), u'S');
    EXPECT_THROW(TZuteilungsPflege::OrgDungSpeichern(*b, *dm), TDatenbankFehler);
    EXPECT_EQ(zeilen(QStringLiteral("ORG_DUNG")), 1);
    EXPECT_EQ(zeilen(QStringLiteral("ORG_DUNG_ZUTEILUNG")), 3);
    EXPECT_EQ(zeilen(QStringLiteral("FRUCHTFOLGE")), 4);

    gabe(*b, b->OrgDungZuteilung, Nord, 1, 1, 5);
    EXPECT_THROW(TZuteilungsPflege::ZuteilungenSpeichern(*b, *dm, ZuteilungsModus::OrgPlanung), TDatenbankFehler);
    EXPECT_EQ(zeilen(QStringLiteral("ORG_DUNG_ZUTEILUNG")), 3);
}

// Mit der Zuteilungsliste werden die Überträge der Kulturen gespeichert.
TEST_F(Zuteilungspflege, UebertraegeWerdenMitDenZuteilungenGespeichert)
{
    mineral(*b, b->MinDungZuteilung, Sued, 1, QStringLiteral("DAP"), 18, 46, 1);
    TZuteilungsPflege::ZuteilungenSpeichern(*b, *dm, ZuteilungsModus::MinPlanung);
    EXPECT_EQ(zeilen(QStringLiteral("MINERAL_DUNG_ZUTEILUNG")), 2);
    QSqlQuery q(dm->Verbindung());
    ASSERT_TRUE(q.exec(QStringLiteral("select SALDO_VORKULTUR_P2O5 from FRUCHTFOLGE where BETRIEBSNUMMER = '4711' and "
                                      "SCHLAG_ID = 3 and FRUCHT_ID = 2")));
    ASSERT_TRUE(q.next());
    EXPECT_NEAR(q.value(0).toDouble(), 20 - 92 - 46, 1e-6);
}
