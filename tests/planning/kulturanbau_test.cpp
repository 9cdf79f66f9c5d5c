// Regeln beim Anfügen, Ersetzen und Löschen von Kulturen (ohne Oberfläche).
#include "planning/kulturanbau.h"

#include "farm/betrieb.h"
#include "testbetrieb.h"

#include <gtest/gtest.h>

namespace {

// Ein Schlag mit Bodenprobe der Bodengruppe (0: ohne Probe) und eine Vorlage mit beiden K2O-Werten.
struct Aufbau
{
    TBetrieb betrieb;
    TFrucht vorlage;
    TSchlag *schlag = nullptr;

    explicit Aufbau(int bodengruppe)
    {
        betrieb.BetNR = 4711;
        betrieb.WJVon = 20250101;
        schlag = Planungstest::schlag(betrieb, 7, QStringLiteral("Breite; Ost"), 2.5);
        if (bodengruppe > 0)
            betrieb.BodenProben.GetBodenProbeFuerSchlag(7, true)->SetBodenGruppe(bodengruppe);
        vorlage.SetFruchtNr(1);
        vorlage.SetValue(QStringLiteral("FRUCHTNAME"), QStringLiteral("Winterweizen"), u'S');
        vorlage.SetValue(QStringLiteral("KULTURVERWENDUNG"), QStringLiteral("HF"), u'S');
        vorlage.SetK2O_Ernterest(20);
        vorlage.SetValueFloat(QStringLiteral("ERNTEREST_K2O_Besser"), 35);
        vorlage.SetN_Bedarf_Kulisse_Korr_kg_ha(90);
    }
};

} // namespace

TEST(KulturAnbau, AnfuegenSetztNummerFlaecheKulisseUndK2ONachBoden)
{
    struct Fall
    {
        int bodengruppe;
        double k2o;
    };
    for (const Fall &fall : {Fall{0, 20}, Fall{2, 20}, Fall{3, 35}, Fall{5, 35}}) {
        Aufbau a(fall.bodengruppe);
        for (int id : {1, 2, 5}) {
            TFrucht *f = a.betrieb.Fruechte.Anfuegen();
            f->CopyFrom(a.vorlage);
            f->SetSchlag_ID(7);
            f->SetFrucht_ID(id);
        }
        TFrucht *neu = nullptr;
        EXPECT_TRUE(TKulturAnbau::KulturAnfuegen(a.betrieb, a.vorlage, *a.schlag, false, nullptr, &neu).isEmpty());
        ASSERT_NE(neu, nullptr);
        EXPECT_EQ(neu->Frucht_ID(), 6);
        EXPECT_EQ(neu->Schlag_ID(), 7);
        EXPECT_DOUBLE_EQ(neu->GetValueExt(QStringLiteral("Fläche")), 2.5);
        EXPECT_DOUBLE_EQ(neu->N_Bedarf_Kulisse_Korr_kg_ha(), TFrucht::KulisseNichtGesetzt);
        EXPECT_DOUBLE_EQ(neu->K2O_Ernterest(), fall.k2o) << "Bodengruppe " << fall.bodengruppe;
        EXPECT_DOUBLE_EQ(a.vorlage.N_Bedarf_Kulisse_Korr_kg_ha(), 90) << "die Vorlage bleibt";
    }
}

TEST(KulturAnbau, ZweitfruchtNurNachHauptkultur)
{
    Aufbau a(2);
    const QString text = TKulturAnbau::KulturAnfuegen(a.betrieb, a.vorlage, *a.schlag, true, nullptr);
    EXPECT_EQ(text, QStringLiteral("Schlag Breite; Ost 2,50 ha:\r\nZweitfrucht ohne Hauptkultur ist nicht erlaubt!\r\n"
                                   "Winterweizen wurde nicht angefügt!"));
    EXPECT_EQ(a.betrieb.Fruechte.Count(), 0);
    // Mit Hauptkultur wird sie angefügt.
    EXPECT_TRUE(TKulturAnbau::KulturAnfuegen(a.betrieb, a.vorlage, *a.schlag, false, nullptr).isEmpty());
    EXPECT_TRUE(TKulturAnbau::KulturAnfuegen(a.betrieb, a.vorlage, *a.schlag, true, nullptr).isEmpty());
    EXPECT_EQ(a.betrieb.Fruechte.Count(), 2);
}

TEST(KulturAnbau, LoeschFrageUndDiagnosezeilen)
{
    Aufbau a(2);
    TKulturAnbau::KulturAnfuegen(a.betrieb, a.vorlage, *a.schlag, false, nullptr);
    TKulturAnbau::KulturAnfuegen(a.betrieb, a.vorlage, *a.schlag, false, nullptr);
    TFrucht *eins = a.betrieb.Fruechte.GetFrucht(7, 1);
    TFrucht *zwei = a.betrieb.Fruechte.GetFrucht(7, 2);
    EXPECT_TRUE(TKulturAnbau::LoeschFrage(a.betrieb, {eins}).isEmpty()) << "eine Kultur ohne Doku: ohne Frage";
    EXPECT_EQ(TKulturAnbau::LoeschFrage(a.betrieb, {eins, zwei}),
              QStringLiteral("Es wurden mehrere Kulturen zum Löschen gewählt.\r\n\r\nMit Löschen fortsetzen?"));
    // Eine dokumentierte Gabe auf einer Kultur, deren Schlag fehlt: "???" statt des Namens.
    Testbetrieb::mineralGabe(a.betrieb, a.betrieb.DokuMinDungZuteilung, 9, 1, QStringLiteral("KAS"), 27);
    TFrucht *fremd = a.betrieb.Fruechte.Anfuegen(9);
    fremd->SetValue(QStringLiteral("FRUCHTNAME"), QStringLiteral("Raps"), u'S');
    EXPECT_EQ(TKulturAnbau::LoeschFrage(a.betrieb, {fremd}),
              QStringLiteral("Achtung : \r\nEs sind Düngemaßnahmen, Weidetiere und/oder Pflanzenschutzmaßnahmen \r\n"
                             "dokumentiert worden, \r\ndiese würden ebenfalls gelöscht werden!\r\n\r\nSchlag: ??? "
                             "Kultur : Raps\r\n\r\nMit Löschen fortsetzen?"));

    const QStringList zeilen = TKulturAnbau::DiagnoseZeilen(*a.schlag, {eins, zwei});
    ASSERT_EQ(zeilen.size(), 4);
    EXPECT_TRUE(zeilen[1].startsWith(QStringLiteral(";\"Breite; Ost\";2,50 ha;N-Kulisse=0;WSG=0")))
        << "Texte mit Trenner in Anführungszeichen: " << zeilen[1].toStdString();
    EXPECT_EQ(TKulturAnbau::DiagnoseDateiname(a.betrieb), QStringLiteral("Kulturen_000000004711-20250101.csv"));
}
