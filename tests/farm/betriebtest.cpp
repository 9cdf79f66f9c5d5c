// Das Betriebsjahr: Anlegen, Laden aller Listen, Speichern je Liste, zuletzt gewähltes Betriebsjahr.
#include "storage/dbtesthilfe.h"

#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "storage/datenbankfehler.h"

using namespace Testhilfe;

namespace {

class Betrieb : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
    }

    std::unique_ptr<TBetrieb> anlegen(qint64 betNr, int wj, const QString &name)
    {
        auto b = std::make_unique<TBetrieb>();
        b->BetNR = betNr;
        b->WJVon = wj;
        b->BetName = name;
        b->BetriebAnlegen(*dm);
        return b;
    }

    std::unique_ptr<TDM> dm;
};

template <typename Liste>
auto *eintrag(TBetrieb &b, Liste &liste, int schlag, int frucht)
{
    auto *z = liste.Anfuegen();
    b.SetDefaultWertFelderInWertListe(*z, false);
    z->SetValueInt(QStringLiteral("SCHLAG_ID"), schlag);
    z->SetValueInt(QStringLiteral("FRUCHT_ID"), frucht);
    return z;
}

} // namespace

// Jede Liste wird in ihre Tabelle geschrieben und beim Laden in ihre Liste gelesen.
TEST_F(Betrieb, AlleListenSpeichernUndLaden)
{
    auto b = anlegen(12345, 20240701, QStringLiteral("Hof am Bach"));
    b->Nachname = QStringLiteral("Müller");
    b->AnbauUmfang = QStringLiteral("FG");
    b->BetriebStammdatenSpeichern(*dm);

    TSchlag *s = b->Schlaege.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*s, false);
    s->SetID(4);
    s->SetValue(QStringLiteral("SCHLAGNAME"), QStringLiteral("Große Breite"), u'S');
    s->SetValueFloat(QStringLiteral("FLAECHE"), 2.5);
    // Ein Datensatz ohne Schlüssel bekommt beim Speichern den des Betriebsjahrs.
    b->Schlaege.Anfuegen()->SetValueInt(QStringLiteral("SCHLAG_ID"), 7);
    eintrag(*b, b->BodenProben, 4, 0)->SetValueFloat(QStringLiteral("PHWERT"), 6.2);
    eintrag(*b, b->Fruechte, 4, 1)->SetValue(QStringLiteral("FRUCHTNAME"), QStringLiteral("Winterweizen"), u'S');
    eintrag(*b, b->VorFruechte, 4, 0);
    eintrag(*b, b->VorjahresDuengerListe, 4, 0);
    TWirtschaftsDung *dung = b->OrgDungVerfuegbar.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*dung, false);
    dung->SetID(2);
    eintrag(*b, b->OrgDungZuteilung, 4, 1)->SetValueInt(QStringLiteral("DUNG_ID"), 2);
    eintrag(*b, b->MinDungZuteilung, 4, 1);
    TWertListe *doku = eintrag(*b, b->DokuOrgDungZuteilung, 4, 1);
    doku->SetValueInt(QStringLiteral("AUSGEBRACHT_AM"), 20250315);
    doku->SetValueInt(QStringLiteral("DUNG_ID"), 2);
    eintrag(*b, b->DokuMinDungZuteilung, 4, 1);
    TDurchschnittsertragObj *ertrag = b->DurchschnittsErtraege.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*ertrag, false);
    ertrag->SetValueInt(QStringLiteral("FRUCHTNR"), 115);
    eintrag(*b, b->WeideTiere, 4, 1)->SetValue(QStringLiteral("TIER_BEZEICHNUNG"), QStringLiteral("Mutterkühe"), u'S');
    eintrag(*b, b->DokuPflanzenschutz, 4, -1);
    TMineralDungEigen *min = b->MineralDuengerEigen.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*min, false);
    min->SetValueInt(QStringLiteral("LFDNR"), 1);
    TTessaro170KgNDatenZeile *zeile = b->Tessaro170KgNDaten.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*zeile, false);
    zeile->SetValue(QStringLiteral("ZEILE"), QStringLiteral("<Betrieb nr=\"12345\"/>"), u'S');
    TWertListe *stand = b->Bearbeitungsstand.AddWertListe();
    b->SetDefaultWertFelderInWertListe(*stand, false);
    stand->SetValue(QStringLiteral("FORMNR"), QStringLiteral("3"), u'F');
    stand->SetValue(QStringLiteral("STAND"), QStringLiteral("1"), u'S');

    b->SchlaegeSpeichern(*dm);
    b->BodenuntersuchungSpeichern(*dm);
    b->FruechteSpeichern(*dm);
    b->VorfruechteSpeichern(*dm);
    b->VorJahresDuengerSpeichern(*dm);
    b->OrgDungVerfuegbarSpeichern(*dm);
    b->OrgDungZuteilungSpeichern(*dm);
    b->MinDungZuteilungSpeichern(*dm);
    b->DokuOrgDungZuteilungSpeichern(*dm);
    b->DokuMinDungZuteilungSpeichern(*dm);
    b->DurchschnittsErtraegeSpeichern(*dm);
    b->WeideTiereSpeichern(*dm);
    b->DokuPflanzenschutzSpeichern(*dm);
    b->MineralDuengerEigenSpeichern(*dm);
    b->Tessaro170KgNDatenSpeichern(*dm);
    b->BearbeitungsstandSpeichern(*dm);

    auto g = TBetrieb::BetriebLaden(*dm, 12345, 20240701);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->BetName, QStringLiteral("Hof am Bach"));
    EXPECT_EQ(g->Nachname, QStringLiteral("Müller"));
    EXPECT_TRUE(g->HatGemuesebau());
    ASSERT_EQ(g->Schlaege.Count(), 2);
    EXPECT_EQ(g->Schlaege[0]->Name(), QStringLiteral("Große Breite"));
    EXPECT_EQ(g->Schlaege[0]->GetValue(QStringLiteral("FLAECHE")), QStringLiteral("2,5"));
    EXPECT_EQ(g->Schlaege[1]->ID(), 7);
    EXPECT_EQ(g->Schlaege[1]->GetValue(QStringLiteral("BETRIEBSNUMMER")), QStringLiteral("12345"));
    EXPECT_EQ(g->Schlaege.Max_ID, 7);
    // Beim Laden bekommt jeder Schlag seine eigene Bodenprobe, Vorfrucht und Vorjahresdüngung.
    EXPECT_EQ(g->BodenProben.Count(), 2);
    EXPECT_EQ(g->BodenProben[0]->GetValue(QStringLiteral("PHWERT")), QStringLiteral("6,2"));
    ASSERT_EQ(g->Fruechte.Count(), 1);
    EXPECT_EQ(g->Fruechte[0]->Frucht_ID(), 1);
    EXPECT_EQ(g->Fruechte[0]->GetValue(QStringLiteral("FRUCHTNAME")), QStringLiteral("Winterweizen"));
    EXPECT_EQ(g->VorFruechte.Count(), 2);
    EXPECT_EQ(g->VorjahresDuengerListe.Count(), 2);
    EXPECT_EQ(g->OrgDungVerfuegbar.Count(), 1);
    EXPECT_EQ(g->OrgDungZuteilung.Count(), 1);
    EXPECT_EQ(g->MinDungZuteilung.Count(), 1);
    ASSERT_EQ(g->DokuOrgDungZuteilung.Count(), 1);
    EXPECT_EQ(g->DokuOrgDungZuteilung[0]->GetValueInt(QStringLiteral("AUSGEBRACHT_AM")), 20250315);
    EXPECT_EQ(g->DokuMinDungZuteilung.Count(), 1);
    EXPECT_EQ(g->DurchschnittsErtraege.Count(), 1);
    EXPECT_EQ(g->DurchschnittsErtraege[0]->FruchtNr(), 115);
    EXPECT_EQ(g->WeideTiere.Count(), 1);
    EXPECT_EQ(g->DokuPflanzenschutz.Count(), 1);
    EXPECT_EQ(g->DokuPflanzenschutz[0]->Frucht_ID(), -1);
    EXPECT_EQ(g->MineralDuengerEigen.Count(), 1);
    ASSERT_EQ(g->Tessaro170KgNDaten.Count(), 1);
    EXPECT_EQ(g->Tessaro170KgNDaten[0]->Daten(), QStringLiteral("<Betrieb nr=\"12345\"/>"));
    ASSERT_EQ(g->Bearbeitungsstand.Count(), 1);
    EXPECT_EQ(g->Bearbeitungsstand.getWertListe(0)->GetValue(QStringLiteral("FORMNR")), QStringLiteral("3"));

    // Nochmals laden ersetzt die Listen, statt sie zu verdoppeln.
    g->BetriebsDatenLaden(*dm);
    EXPECT_EQ(g->Schlaege.Count(), 2);

    // Eine Liste ohne Einträge leert ihre Tabelle für dieses Betriebsjahr.
    g->Schlaege.Clear();
    g->SchlaegeSpeichern(*dm);
    EXPECT_EQ(TBetrieb::BetriebLaden(*dm, 12345, 20240701)->Schlaege.Count(), 0);
    // Kulturen ohne Schlag werden beim Laden abgeglichen und entfernt.
    EXPECT_EQ(TBetrieb::BetriebLaden(*dm, 12345, 20240701)->Fruechte.Count(), 0);
    EXPECT_FALSE(TBetrieb::BetriebLaden(*dm, 12345, 20230701));
}

TEST_F(Betrieb, ZuletztGewaehltesBetriebsjahr)
{
    EXPECT_FALSE(TBetrieb::ZuletztGewaehltenBetriebLaden(*dm));
    auto a = anlegen(12345, 20240701, QStringLiteral("A"));
    TBetrieb::ZuletztGewaehltenBetriebMerken(*dm, *a);
    TBetrieb::ZuletztGewaehltenBetriebMerken(*dm, *a);
    EXPECT_EQ(dm->ProgInfoWerte(QStringLiteral("LetzteBetriebNr")), QStringList{QStringLiteral("000000012345")});
    EXPECT_EQ(dm->ProgInfoWerte(QStringLiteral("LetztesWJ")), QStringList{QStringLiteral("20240701")});
    auto g = TBetrieb::ZuletztGewaehltenBetriebLaden(*dm);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->BetNR, 12345);
    EXPECT_EQ(g->WJVon, 20240701);

    TBetrieb::ZuletztGewaehltenBetriebVergessen(*dm);
    EXPECT_FALSE(TBetrieb::ZuletztGewaehltenBetriebLaden(*dm));
    dm->ProgInfoSetzen(QString(), QStringLiteral("LetzteBetriebNr"), QStringLiteral("kaputt"));
    dm->ProgInfoSetzen(QString(), QStringLiteral("LetztesWJ"), QStringLiteral("20240701"));
    EXPECT_FALSE(TBetrieb::ZuletztGewaehltenBetriebLaden(*dm));
    // Ein gemerktes Betriebsjahr, das gelöscht wurde, lädt sich als nichts.
    TBetrieb::ZuletztGewaehltenBetriebMerken(*dm, *a);
    dm->BetriebLoeschen(12345);
    EXPECT_FALSE(TBetrieb::ZuletztGewaehltenBetriebLaden(*dm));
}

TEST(BetriebFragen, SchluesselTexteUndAnbauumfang)
{
    TBetrieb b;
    b.BetNR = 12345;
    b.WJVon = 20240701;
    EXPECT_EQ(b.GetDuengeJahr(), 2024);
    EXPECT_EQ(b.WJVonAsString(), QStringLiteral("01.07.2024"));
    EXPECT_EQ(b.BetNrAsString(), QStringLiteral("000000012345"));
    TWertListe w;
    b.SetDefaultWertFelderInWertListe(w, false);
    EXPECT_EQ(w.GetValue(QStringLiteral("BETRIEBSNUMMER")), QStringLiteral("12345"));
    EXPECT_EQ(w.GetTyp(QStringLiteral("WJVON")), QChar(u'S'));
    TWertListe fremd;
    fremd.SetValue(QStringLiteral("BETRIEBSNUMMER"), QStringLiteral("9"), u'S');
    b.SetDefaultWertFelderInWertListe(fremd, false);
    EXPECT_EQ(fremd.GetValue(QStringLiteral("BETRIEBSNUMMER")), QStringLiteral("9"));
    b.SetDefaultWertFelderInWertListe(fremd, true);
    EXPECT_EQ(fremd.GetValue(QStringLiteral("BETRIEBSNUMMER")), QStringLiteral("12345"));

    struct Fall { const char16_t *umfang; bool f, m, g, af; };
    const Fall faelle[] = {{u"FG", true, false, true, true}, {u"M", false, true, false, true},
                           {u"fmg", false, false, false, false}, {u"", false, false, false, false}};
    for (const Fall &f : faelle) {
        b.AnbauUmfang = QString::fromUtf16(f.umfang);
        EXPECT_EQ(b.HatFutterbau(), f.f) << b.AnbauUmfang.toStdString();
        EXPECT_EQ(b.HatMarktfrucht(), f.m) << b.AnbauUmfang.toStdString();
        EXPECT_EQ(b.HatGemuesebau(), f.g) << b.AnbauUmfang.toStdString();
        EXPECT_EQ(b.HatAckerFutterbau(), f.af) << b.AnbauUmfang.toStdString();
    }

    b.Nachname = QStringLiteral("Müller");
    b.PLZ = 99425;
    EXPECT_TRUE(b.PasstZumFilter(QString()));
    EXPECT_TRUE(b.PasstZumFilter(QStringLiteral("müller")));
    EXPECT_TRUE(b.PasstZumFilter(QStringLiteral("0000000123")));
    EXPECT_TRUE(b.PasstZumFilter(QStringLiteral("9942")));
    EXPECT_FALSE(b.PasstZumFilter(QStringLiteral("Meier")));
}

TEST(BetriebFragen, DokumentationUndSchlaege)
{
    TBetrieb b;
    TSchlag *s1 = b.Schlaege.Anfuegen();
    s1->SetID(1);
    TSchlag *s2 = b.Schlaege.Anfuegen();
    s2->SetID(2);
    TSchlag *s3 = b.Schlaege.Anfuegen();
    s3->SetID(3);
    TFrucht *f = eintrag(b, b.Fruechte, 1, 1);
    eintrag(b, b.WeideTiere, 1, 2);
    eintrag(b, b.DokuPflanzenschutz, 2, -1);
    eintrag(b, b.DokuOrgDungZuteilung, 3, 1)->SetValueInt(QStringLiteral("DUNG_ID"), 5);

    EXPECT_FALSE(b.DokuVorhanden(*f));            // Schlag 1, Kultur 1: nur Kultur 2 hat Weidetiere
    EXPECT_TRUE(b.DokuVorhanden(1, 2));
    EXPECT_TRUE(b.DokuVorhanden(*s1));
    EXPECT_TRUE(b.DokuVorhanden(*s3));
    TWirtschaftsDung dung;
    dung.SetID(5);
    EXPECT_TRUE(b.DokuVorhanden(dung));
    dung.SetID(6);
    EXPECT_FALSE(b.DokuVorhanden(dung));

    EXPECT_FALSE(b.SchlagDeaktivierbar(*s1));     // hat eine Kultur
    EXPECT_FALSE(b.SchlagDeaktivierbar(*s2));     // übernommene Pflanzenschutzmaßnahme
    EXPECT_TRUE(b.SchlagDeaktivierbar(*s3));

    TSchlag kopie;
    kopie.SetID(2);
    b.Schlagloeschen(kopie);
    ASSERT_EQ(b.Schlaege.Count(), 2);
    EXPECT_EQ(b.Schlaege[1]->ID(), 3);
    EXPECT_EQ(b.DokuPflanzenschutz.Count(), 1);

    auto k = b.CreateCopy();
    k->Fruechte[0]->SetValue(QStringLiteral("FRUCHTNAME"), QStringLiteral("Kopie"), u'S');
    EXPECT_EQ(k->Schlaege.Count(), 2);
    EXPECT_EQ(b.Fruechte[0]->GetValue(QStringLiteral("FRUCHTNAME")), QString());
}

TEST_F(Betrieb, Betriebsliste)
{
    anlegen(200, 20240701, QStringLiteral("Zwei"));
    anlegen(100, 20240701, QStringLiteral("Eins 24"));
    anlegen(100, 20230701, QStringLiteral("Eins 23"));
    TBetriebsListe l;
    l.Laden(*dm);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0]->BetName, QStringLiteral("Eins 23"));
    EXPECT_TRUE(l.BetriebVorhanden(200));
    EXPECT_FALSE(l.BetriebVorhanden(300));
    EXPECT_EQ(l.FindeBetrieb(100, 20240701), 1);
    EXPECT_EQ(l.FindeBetrieb(100, 20250101), -1);
    EXPECT_EQ(l.FindeBetrieb(100, 20250101, true), 1);

    struct Fall { qint64 nr; int wj; const char16_t *meldung; };
    const Fall faelle[] = {
        {0, 20240701, u"Betriebsnummer ist ungültig."},
        {100, 20240701, u"Düngejahr des Betriebes bereits vorhanden."},
        {100, 20250101, u"Gewünschtes Düngejahr überschneidet ein bereits vorhandenes Düngejahr."},
        {100, 20240101, u"Gewünschtes Düngejahr überschneidet ein bereits vorhandenes Düngejahr."},
        {100, 20250701, u""},
        {300, 20240701, u""},
        // Am 01.08.2024 reicht der Bereich von 2017 bis 2025, ein Düngejahr beginnt am Ersten.
        {300, 20170101, u""},
        {300, 20251201, u""},
        {300, 20161201, u"Düngejahr muss zwischen 2017 und 2025 liegen."},
        {300, 20260101, u"Düngejahr muss zwischen 2017 und 2025 liegen."},
        {300, 20240715, u"Ein Düngejahr beginnt am Ersten eines Monats."},
        {300, 20241301, u"Ein Düngejahr beginnt am Ersten eines Monats."},
    };
    const QDate heute(2024, 8, 1);
    for (const Fall &f : faelle)
        EXPECT_EQ(l.CheckBetriebParameter(f.nr, f.wj, heute), QString::fromUtf16(f.meldung)) << f.nr << " " << f.wj;

    // Vorschlag vor Juni das laufende, sonst das nächste Jahr; der Vorschlag ist immer erlaubt.
    struct Jahr { QDate heute; int vorschlag, max; };
    for (const Jahr &j : {Jahr{QDate(2024, 5, 31), 2024, 2025}, Jahr{QDate(2024, 6, 1), 2025, 2025},
                          Jahr{QDate(2030, 7, 1), 2031, 2031}}) {
        EXPECT_EQ(TNeuesDuengejahr::JahrVorschlag(j.heute), j.vorschlag) << j.heute.toString().toStdString();
        EXPECT_EQ(TNeuesDuengejahr::JahrMax(j.heute), j.max) << j.heute.toString().toStdString();
    }
    EXPECT_EQ(TNeuesDuengejahr::WJVon(2024, 7), 20240701);

    l.SortiereBetriebNrWJVon(false);
    EXPECT_EQ(l[0]->BetNR, 200);
    EXPECT_EQ(l[1]->WJVon, 20240701);

    auto b = TBetrieb::BetriebLaden(*dm, 100, 20240701);
    for (int i = 1; i <= 2; ++i) {
        TSchlag *s = b->Schlaege.Anfuegen();
        b->SetDefaultWertFelderInWertListe(*s, false);
        s->SetID(i);
    }
    b->SchlaegeSpeichern(*dm);
    TFrucht *f = eintrag(*b, b->Fruechte, 1, 1);
    f->SetValueFloat(QStringLiteral("N_KORR_KULISSE"), 120);
    b->FruechteSpeichern(*dm);
    l.SetBetriebsDatenInfo(*dm);
    EXPECT_EQ(l[1]->TmpInfo, QStringLiteral(" Schläge (2) Kulturen (1) N-Kulisse (1)"));
    EXPECT_EQ(l[0]->TmpInfo, QString());
    EXPECT_TRUE(l[1]->PasstZumFilter(QStringLiteral("kulisse")));
}
