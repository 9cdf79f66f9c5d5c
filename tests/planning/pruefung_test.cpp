// Prüfungen des Betriebsjahrs, Übernahme der Vorjahresmaßnahmen in die erste Kultur, Auswertungslisten und
// die Fragen zur 170-kg-N-Grenze.
#include "qt_gtest.h"

#include "testbetrieb.h"
#include "config/pfade.h"

#include <gtest/gtest.h>

using namespace Planungstest;

namespace {

class Pruefung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSystempfade::SetProgDirFuerTests(QStringLiteral(KAMVERO_BIN_DIR));
        b = Beispielbetrieb();
    }

    TPflanzenSchutzGabe *psm(int schlag, int frucht, int lfdNr)
    {
        TPflanzenSchutzGabe *p = b->DokuPflanzenschutz.GetPSMNeu();
        b->SetDefaultWertFelderInWertListe(*p, false);
        p->SetSchlag_ID(schlag);
        p->SetFrucht_ID(frucht);
        p->SetPSM_LfdNr(lfdNr);
        p->SetHerbstMassnahme(lfdNr > 0);
        p->SetBezeichnung(QStringLiteral("Mittel %1").arg(lfdNr));
        return p;
    }

    TWeideTier *weide(const QString &name)
    {
        TWeideTier *w = b->WeideTiere.GetWeideTierNeu();
        w->SetSchlag_ID(Wiese);
        w->SetFrucht_ID(1);
        w->SetBezeichnung(name);
        return w;
    }

    std::unique_ptr<TBetrieb> b;
};

} // namespace

// Fehlendes Humussymbol und unbekannte Bodenart werden unter dem Schlag gemeldet und markiert; eine gültige
// Probe bleibt stumm; Schläge ohne Probe werden übergangen.
TEST_F(Pruefung, BodenprobenMitFehlern)
{
    TBodenProbe *nord = b->BodenProben.GetBodenProbeFuerSchlag(Nord, false);
    nord->SetBodenArt(QStringLiteral("Xx"));
    TBodenProbe *sued = b->BodenProben.GetBodenProbeFuerSchlag(Sued, false);
    sued->SetBodenArt(QStringLiteral("S"));
    sued->SetHumusgruppe(QStringLiteral("h2"));

    EXPECT_EQ(b->CheckBodenProben(),
              QStringLiteral("Achtung: Die Erfassung der Bodenproben ist für die korrekte Ermittlung des N- und P2O5-Bedarfs "
                             "notwendig! \r\n1 Nordfeld:\r\nHumusgruppe ist nicht erfasst\r\nBodenart Xx ist ungültig\r\n"));
    EXPECT_TRUE(nord->ErrorHumusgruppe());
    EXPECT_TRUE(nord->ErrorBodenArt());
    EXPECT_FALSE(sued->ErrorHumusgruppe());
    EXPECT_FALSE(sued->ErrorBodenArt());

    // Eine Arbeitskopie wird an Stelle der Proben des Betriebsjahrs geprüft.
    TBodenProbenListe kopie;
    kopie.CopyFrom(b->BodenProben);
    kopie.GetBodenProbeFuerSchlag(Nord, false)->SetHumusgruppe(QStringLiteral("h9"));
    EXPECT_TRUE(b->CheckBodenProben(&kopie).contains(QStringLiteral("Humusgruppe h9 ist ungültig\r\n")));

    b->BodenProben.Clear();
    EXPECT_EQ(b->CheckBodenProben(), QString());
}

// Herbstdüngung zusammen mit Anbau nach dem 1. Juni wird gemeldet, außer bei Kultur 80.
TEST_F(Pruefung, Kulturen)
{
    EXPECT_EQ(b->CheckKulturen(), QString());
    TFrucht *senf = b->Fruechte.GetFrucht(Sued, 2);
    senf->SetAnbauNachJuni(true);
    senf->SetHerbstDuengung(true);
    const QString erwartet =
        QStringLiteral("Herbstdüngung und Anbau nach 1. Juni dürfen nicht zusammen gewählt sein!\r\n3 Südacker -> 2 Senf\r\n");
    EXPECT_EQ(b->CheckKulturen(), erwartet);

    TFruchtListe kopie;
    kopie.CopyFrom(b->Fruechte);
    EXPECT_EQ(b->CheckKulturen(&kopie, &b->Schlaege), erwartet);
    kopie.GetFrucht(Sued, 2)->SetFruchtNr(80);
    EXPECT_EQ(b->CheckKulturen(&kopie, &b->Schlaege), QString());
}

TEST_F(Pruefung, Weidetiere)
{
    const QString meldung = QStringLiteral("Bitte die Bezeichnung der Weidetiere prüfen, \r\nda nur noch ausgewählte "
                                           "Tierbezeichnungen erlaubt sind!");
    weide(QStringLiteral("Schafe"));
    weide(QStringLiteral("   "));
    EXPECT_EQ(b->CheckWeideTiere(), QString());
    weide(QStringLiteral("Pferd"));
    weide(QStringLiteral("Rinder"));
    EXPECT_EQ(b->CheckWeideTiere(), meldung); // einmal, nicht je Eintrag

    b->WeideTiere.Clear();
    weide(QStringLiteral(" Schafe "));
    EXPECT_EQ(b->CheckWeideTiere(), meldung);
}

// Zwei übernommene Maßnahmen (1 und -2), die erste Kultur hat schon eine Kopie von 1: nur -2 wird kopiert,
// ein zweiter Lauf kopiert nichts; die übernommenen bleiben stehen.
TEST_F(Pruefung, UebernahmePflanzenschutzInErsteKultur)
{
    psm(Nord, -1, 1);
    psm(Nord, -1, -2)->SetBemerkung(QStringLiteral("aus dem Vorjahr"));
    psm(Nord, 1, 1);
    psm(Wiese, -1, 3); // Wiese hat eine Kultur
    psm(Brache, -1, 4); // Brache hat keine

    b->UebernahmePSM_In_Kultur();
    const auto nord = b->DokuPflanzenschutz.GetPSMListe(Nord, 1);
    ASSERT_EQ(nord.Count(), 2);
    const TPflanzenSchutzGabe *kopie = nord[1];
    EXPECT_EQ(kopie->PSM_LfdNr(), -2);
    EXPECT_EQ(kopie->PSM_ID(), 6);
    EXPECT_EQ(kopie->Bemerkung(), QStringLiteral("aus dem Vorjahr"));
    EXPECT_FALSE(kopie->HerbstMassnahme());
    EXPECT_EQ(b->DokuPflanzenschutz.GetPSMListe(Nord, -1).Count(), 2);
    ASSERT_EQ(b->DokuPflanzenschutz.GetPSMListe(Wiese, 1).Count(), 1);
    EXPECT_FALSE(b->DokuPflanzenschutz.GetPSMListe(Wiese, 1)[0]->HerbstMassnahme());
    EXPECT_EQ(b->DokuPflanzenschutz.GetPSMListe(Brache, -1).Count(), 1);

    const int anzahl = b->DokuPflanzenschutz.Count();
    b->UebernahmePSM_In_Kultur();
    EXPECT_EQ(b->DokuPflanzenschutz.Count(), anzahl);
}

// Auswertungslisten: Kopien mit Dünger-, Kultur- und Schlagangaben, nach Kulturname sortiert.
TEST_F(Pruefung, Auswertungslisten)
{
    auto org = b->ErzeugeDungAuswertungsListe(ZuteilungsModus::OrgPlanung, true);
    ASSERT_EQ(org->Count(), 3);
    EXPECT_EQ(org->Items(0)->GetValue(QStringLiteral("FRUCHTNAME")), QStringLiteral("Grünland 4 Schnitte"));
    EXPECT_EQ(org->Items(1)->GetValue(QStringLiteral("FRUCHTNAME")), QStringLiteral("Senf"));
    EXPECT_EQ(org->Items(1)->GetValueInt(QStringLiteral("FRUCHTNR")), 101);
    EXPECT_EQ(org->Items(1)->GetValue(QStringLiteral("SCHLAGNAME")), QStringLiteral("Südacker"));
    EXPECT_EQ(org->Items(1)->GetValueInt(QStringLiteral("SORT_ID")), 3);
    EXPECT_NEAR(org->Items(1)->GetValueExt(QStringLiteral("FLAECHE")), 5, 1e-9);
    EXPECT_EQ(org->Items(2)->Bezeichnung(), QStringLiteral("Rindergülle 8 % TS"));
    org->Items(0)->SetMenge(99);
    EXPECT_NEAR(b->OrgDungZuteilung[1]->Menge(), 20, 1e-9);

    EXPECT_EQ(b->ErzeugeDungAuswertungsListe(ZuteilungsModus::OrgDoku, false)->Count(), 0);
    auto min = b->ErzeugeMinDungAuswertungsListe(ZuteilungsModus::MinPlanung, false);
    ASSERT_EQ(min->Count(), 1);
    EXPECT_EQ(min->Items(0)->GetValue(QStringLiteral("FRUCHTNAME")), QStringLiteral("Winterweizen"));
    EXPECT_EQ(min->Items(0)->GetWert(QStringLiteral("FRUCHTNR")), nullptr);
}

TEST_F(Pruefung, FragenZurDuengung)
{
    EXPECT_FALSE(b->HatDungWeideEinschraenkung());
    b->Schlaege.FindeSchlag(Wiese)->SetN_Grenze_170(150);
    EXPECT_TRUE(b->HatDungWeideEinschraenkung());

    EXPECT_FALSE(b->Hat_Andere_Duenger_Ausgebracht());
    TVorjahresDuenger *vj = b->VorjahresDuengerListe.GetVorjahresDuengerFuerSchlag(Nord, true);
    EXPECT_FALSE(b->Hat_Andere_Duenger_Ausgebracht());
    vj->SetValueFloat(QStringLiteral("MENGE_VJ1"), 20);
    vj->SetValueFloat(QStringLiteral("INHALT_N_VJ1"), 4);
    EXPECT_TRUE(b->Hat_Andere_Duenger_Ausgebracht());
}

// Eine Vorlage auf zwei Kulturen: je eine neue Maßnahme; eine zu große Fläche wird zur Schlagfläche.
TEST_F(Pruefung, PflanzenschutzVorlageAufKulturen)
{
    TPflanzenSchutzGabe vorlage;
    vorlage.SetBezeichnung(QStringLiteral("Beispiel Herbizid"));
    vorlage.SetBearbeiteteFlaeche(6);
    vorlage.SetPSM_ID(77);
    const auto neu = b->DokuPflanzenschutz.VorlageAnwenden(
        vorlage, {b->Fruechte.GetFrucht(Nord, 1), b->Fruechte.GetFrucht(Wiese, 1)}, b->Schlaege, *b);
    ASSERT_EQ(neu.size(), 2u);
    EXPECT_EQ(neu[0]->PSM_ID(), 1);
    EXPECT_EQ(neu[1]->PSM_ID(), 2);
    EXPECT_DOUBLE_EQ(neu[0]->BearbeiteteFlaeche(), 6);  // Nordfeld hat 10 ha
    EXPECT_DOUBLE_EQ(neu[1]->BearbeiteteFlaeche(), 5);  // Bachwiese hat nur 5 ha
    EXPECT_EQ(neu[1]->Schlag_ID(), Wiese);
    EXPECT_EQ(neu[1]->Bezeichnung(), QStringLiteral("Beispiel Herbizid"));
    EXPECT_EQ(neu[1]->GetValue(QStringLiteral("BETRIEBSNUMMER")), QStringLiteral("4711"));

    TPflanzenSchutzGabe eigen;
    eigen.SetIndividuell();
    EXPECT_EQ(eigen.Bezeichnung(), QStringLiteral("Individuell"));
    EXPECT_TRUE(eigen.Individuell());
}
