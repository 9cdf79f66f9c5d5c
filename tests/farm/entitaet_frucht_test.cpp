// Kulturen: N-Bedarf aus Katalogwerten und Ertrag, Einordnung, erste Hauptfrucht, Nummern je Schlag,
// Juni-Sonderfälle, § 3, N-Kulisse und das Nachtragen von Katalogwerten.
#include "farm/frucht.h"

#include "config/pfade.h"
#include "core/zahltext.h"
#include "reference/abschlagleguminose.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"

#include <gtest/gtest.h>

namespace {

// Builds a crop of the given kind with a standard yield, an actual harvest and the catalog's N
// need, surcharge, reduction and maximum.
TFrucht kultur(const char16_t *art, double std, double ertrag, double bedarfN, double zuschlag, double abschlag,
               double nMax)
{
    TFrucht f;
    f.SetValue(QStringLiteral("KULTURART"), QString::fromUtf16(art), u'S');
    f.SetErtragStd(std);
    f.SetErntemenge(ertrag);
    f.SetValueFloat(QStringLiteral("BEDARF_N"), bedarfN);
    f.SetValueFloat(QStringLiteral("BEDARF_NZUSCHLAG"), zuschlag);
    f.SetValueFloat(QStringLiteral("BEDARF_NABSCHLAG"), abschlag);
    f.SetValueFloat(QStringLiteral("BEDARF_NMAX"), nMax);
    return f;
}

// Appends a crop on the given plot with FruchtNr, use key and kind, which defaults to "AB".
TFrucht *anbau(TFruchtListe &l, int schlag, int nr, const char16_t *verwendung, const char16_t *art = u"AB")
{
    TFrucht *f = l.Anfuegen(schlag);
    f->SetFruchtNr(nr);
    f->SetValue(QStringLiteral("KULTURVERWENDUNG"), QString::fromUtf16(verwendung), u'S');
    f->SetValue(QStringLiteral("KULTURART"), QString::fromUtf16(art), u'S');
    return f;
}

} // namespace

// Brutto-N-Bedarf über und unter dem Standardertrag, Deckel N-Höchstwert, Gemüse in 20-%-Stufen.
TEST(EntitaetFrucht, NBedarfAusErtrag)
{
    // AB: 200 + (90 − 80) × 1 = 210; a maximum of 205 caps it, while 0 means no cap. At 60, 20 dt
    // below standard × 1.5 = 30 less, so 230 becomes 200. At 0, 50 − 120 turns negative and
    // becomes 0. GM counts only full 20 % steps of the deviation from standard, each adding 40 or
    // taking 40 away: 650 is +62.5 %, 3 steps, 420; 800 is +100 %, 5 steps, 500, capped at 350.
    struct Fall { const char16_t *art; double std, ertrag, n, zu, ab, nMax, erwartet; const char *was; };
    const Fall faelle[] = {
        {u"AB", 80, 90, 200, 1, -1.5, 0, 210, "Mehrertrag ohne Deckel"},
        {u"AB", 80, 90, 200, 1, -1.5, 205, 205, "Zuschlag über dem Höchstwert gedeckelt"},
        {u"AB", 80, 90, 200, 1, -1.5, 230, 210, "Höchstwert nicht erreicht"},
        {u"AB", 80, 60, 230, 1, -1.5, 270, 200, "Minderertrag: Abschlag mit Vorzeichen des Katalogs"},
        {u"AB", 80, 80, 230, 1, -1.5, 270, 230, "Standardertrag"},
        {u"AB", 80, 0, 50, 1, -1.5, 0, 0, "negativer Bedarf wird 0"},
        {u"GM", 400, 500, 300, 40, 40, 0, 340, "Gemüse +25 %: eine Stufe Zuschlag"},
        {u"GM", 400, 300, 300, 40, 40, 0, 260, "Gemüse -25 %: eine Stufe Abschlag"},
        {u"GM", 400, 410, 300, 40, 40, 0, 300, "Gemüse +2,5 %: keine Stufe"},
        {u"GM", 400, 480, 300, 40, 40, 0, 340, "Gemüse genau +20 %: eine Stufe"},
        {u"GM", 400, 479, 300, 40, 40, 0, 300, "Gemüse knapp unter +20 %: keine Stufe"},
        {u"GM", 400, 650, 300, 40, 40, 0, 420, "Gemüse +62,5 %: drei volle Stufen, die angefangene zählt nicht"},
        {u"GM", 400, 160, 300, 40, 40, 0, 180, "Gemüse -60 %: drei Stufen"},
        {u"GM", 0, 300, 300, 40, 40, 0, 300, "Gemüse ohne Standardertrag"},
        {u"GM", 400, 800, 300, 40, 40, 350, 350, "Gemüse mit Höchstwert"},
    };
    // The case description is printed when a comparison fails.
    for (const Fall &f : faelle)
        EXPECT_DOUBLE_EQ(kultur(f.art, f.std, f.ertrag, f.n, f.zu, f.ab, f.nMax).N_Bedarf(), f.erwartet) << f.was;
}

TEST(EntitaetFrucht, GrundnaehrstoffeUndPAbfuhr)
{
    TFrucht f;
    f.SetErntemenge(80);
    f.SetValueFloat(QStringLiteral("GRUNDBEDARF_P2O5"), 10);
    f.SetValueFloat(QStringLiteral("BEDARF_P2O5"), 1.04);
    f.SetValueFloat(QStringLiteral("BEDARF_K2O"), 1.76);
    f.SetValueFloat(QStringLiteral("GRUNDBEDARF_MGO"), 5);
    f.SetValueFloat(QStringLiteral("BEDARF_MGO"), 0.36);
    // P need is the base need plus harvest × factor: 10 + 80 × 1.04. K has no base need: 80 ×
    // 1.76. Mg: 5 + 80 × 0.36.
    EXPECT_DOUBLE_EQ(f.P_Bedarf(), 10 + 83.2);
    EXPECT_DOUBLE_EQ(f.K_Bedarf(), 140.8);
    EXPECT_DOUBLE_EQ(f.M_Bedarf(), 5 + 28.8);

    f.SetValueFloat(QStringLiteral("P2O5_ABFUHR_STROH_KORN"), 1.04);
    f.SetValueFloat(QStringLiteral("P2O5_ABFUHR_STROH"), 0.8);
    f.Set_P_Abfuhr();
    // Without crop residue left on the field, the straw-and-grain factor applies: 80 × 1.04 =
    // 83.2.
    EXPECT_DOUBLE_EQ(f.GetValueExt(QStringLiteral("P2O5_ABFUHR")), 83.2);
    f.SetErnterestVerbleibFeld(true);
    f.Set_P_Abfuhr();
    // With the residue left on the field, the straw factor applies: 80 × 0.8 = 64.
    EXPECT_DOUBLE_EQ(f.GetValueExt(QStringLiteral("P2O5_ABFUHR")), 64.0);
    // The text form uses a decimal comma and eight decimals.
    EXPECT_EQ(f.GetValue(QStringLiteral("P2O5_ABFUHR")), QStringLiteral("64,00000000"));
}

TEST(EntitaetFrucht, EinordnungNachNummerUndArt)
{
    TFrucht f;
    // The mixed-case key "Ac" is recognised as arable.
    f.SetValue(QStringLiteral("KULTURART"), QStringLiteral("Ac"), u'S');
    EXPECT_TRUE(f.IstAckerbau());
    f.SetFruchtNr(25);
    f.SetHerbstDuengung(true);
    EXPECT_TRUE(f.IstHerbstDuengung());
    EXPECT_TRUE(f.IstWinterGersteMitHerbstDuengung());
    // Nmin entry is blocked by autumn fertilization, by planting after June, for FruchtNr 82, and
    // for GL with 62. GM allows it even with autumn fertilization.
    EXPECT_FALSE(f.N_MinEingabeMoeglich()); // Herbstdüngung
    f.SetHerbstDuengung(false);
    EXPECT_TRUE(f.N_MinEingabeMoeglich());
    f.SetAnbauNachJuni(true);
    EXPECT_FALSE(f.N_MinEingabeMoeglich());
    f.SetFruchtNr(82);
    f.SetAnbauNachJuni(false);
    EXPECT_FALSE(f.N_MinEingabeMoeglich()); // Ackergras
    f.SetValue(QStringLiteral("KULTURART"), QStringLiteral("GL"), u'S');
    f.SetFruchtNr(62);
    EXPECT_FALSE(f.N_MinEingabeMoeglich());
    f.SetValue(QStringLiteral("KULTURART"), QStringLiteral("GM"), u'S');
    f.SetHerbstDuengung(true);
    EXPECT_TRUE(f.N_MinEingabeMoeglich());

    EXPECT_TRUE(f.IstOhneErnte()); // kein Ertrag
    f.SetErntemenge(1);
    EXPECT_FALSE(f.IstOhneErnte());
    // FruchtNr 120 counts as without harvest even though a harvest is set.
    f.SetFruchtNr(120);
    EXPECT_TRUE(f.IstOhneErnte());

    // Autumn fertilization is still set from above. Combined with planting after June, 80 is
    // accepted and 81 is flagged.
    f.SetFruchtNr(80);
    f.SetAnbauNachJuni(true);
    EXPECT_FALSE(f.Fehler_Herbstduengung_Und_Juni());
    f.SetFruchtNr(81);
    EXPECT_TRUE(f.Fehler_Herbstduengung_Und_Juni());

    EXPECT_TRUE(TFrucht::AckerGruenlandFolgtAufAckerGruenland(QStringLiteral("AB"), QStringLiteral("GL"), 62, 82));
    EXPECT_FALSE(TFrucht::AckerGruenlandFolgtAufAckerGruenland(QStringLiteral("AB"), QStringLiteral("AB"), 1, 82));
    EXPECT_TRUE(TFrucht::DauerhafterAnbauOhneUmbruch(95, 95));
    EXPECT_FALSE(TFrucht::DauerhafterAnbauOhneUmbruch(95, 282));
}

// Eine Zwischenfrucht vor der Hauptfrucht: die Hauptfrucht ist die erste, die Zwischenfrucht verliert Nmin.
TEST(EntitaetFrucht, ErsteHauptfruchtNachZwischenfrucht)
{
    TFruchtListe l;
    TFrucht *zwischen = anbau(l, 1, 100, u"WB");
    TFrucht *weizen = anbau(l, 1, 1, u"HF");
    TFrucht *zweite = anbau(l, 1, 140, u"HF");
    TFrucht *gemuese = anbau(l, 2, 210, u"HF", u"GM");
    TFrucht *salat = anbau(l, 2, 213, u"HF", u"GM");
    for (TFrucht *f : l)
        f->SetValueFloat(QStringLiteral("N_MIN"), 30);
    // Reihenfolge in der Liste ist nicht die Anbaufolge.
    l.Move(0, 2);
    // The first main crop of each plot is marked. Catch crops and later main crops on arable plots
    // lose their Nmin, while a later vegetable crop keeps it.
    l.MarkiereErsteHauptFruechteJeSchlag();
    EXPECT_FALSE(zwischen->IstErsteHauptFrucht());
    EXPECT_TRUE(weizen->IstErsteHauptFrucht());
    EXPECT_FALSE(zweite->IstErsteHauptFrucht());
    EXPECT_TRUE(gemuese->IstErsteHauptFrucht());
    EXPECT_FALSE(salat->IstErsteHauptFrucht());
    // The unmarked crop gets type 'I' for the ERSTE_HAUPTKULTUR field.
    EXPECT_EQ(zwischen->GetTyp(QStringLiteral("ERSTE_HAUPTKULTUR")), QChar(u'I'));
    EXPECT_DOUBLE_EQ(zwischen->GetValueExt(QStringLiteral("N_MIN")), 0);
    EXPECT_DOUBLE_EQ(weizen->GetValueExt(QStringLiteral("N_MIN")), 30);
    EXPECT_DOUBLE_EQ(zweite->GetValueExt(QStringLiteral("N_MIN")), 0);
    EXPECT_DOUBLE_EQ(salat->GetValueExt(QStringLiteral("N_MIN")), 30); // Gemüse behält Nmin
    EXPECT_TRUE(l.HauptKulturVorhanden(1));
    EXPECT_FALSE(l.HauptKulturVorhanden(3));
}

TEST(EntitaetFrucht, NummernJeSchlagUndReihenfolge)
{
    TFruchtListe l;
    // Frucht_ID is numbered per plot, starting at 1.
    EXPECT_EQ(l.Anfuegen(4)->Frucht_ID(), 1);
    l.Anfuegen(4);
    l.Anfuegen(7);
    TFrucht *fuenf = l.Anfuegen(4);
    fuenf->SetFrucht_ID(5);
    EXPECT_EQ(l.GetMaxFruchtID(4), 5);
    // A new crop gets the highest ID on its plot plus one, so 5 is followed by 6 and the gap at 3
    // and 4 stays.
    EXPECT_EQ(l.Anfuegen(4)->Frucht_ID(), 6);
    EXPECT_EQ(l.GetFrucht(4, 5), fuenf);
    // Plot 7 only has ID 1.
    EXPECT_EQ(l.GetFrucht(7, 5), nullptr);

    l.Move(0, 4);
    // The plot's view comes back in ID order even after the list was reordered.
    const TFruchtAnsicht vier = l.GetFruchtlisteFuerSchlag(4);
    ASSERT_EQ(vier.Count(), 4);
    EXPECT_EQ(vier[0]->Frucht_ID(), 1);
    EXPECT_EQ(vier[3]->Frucht_ID(), 6);
    EXPECT_TRUE(l.IstLetzteKulturAufDemSchlag(*vier[3]));
    EXPECT_FALSE(l.IstLetzteKulturAufDemSchlag(*fuenf));
    l.Sortieren();
    EXPECT_EQ(l[0]->Frucht_ID(), 1);
    // Sortieren orders by plot and then by ID: the four crops of plot 4 come first, so index 4 is
    // plot 7.
    EXPECT_EQ(l[4]->Schlag_ID(), 7);
}

// Ackergras-Herbstansaat (80) nach der ersten Hauptfrucht: Anbau ab Juni; als erste Kultur bleibt die Marke.
TEST(EntitaetFrucht, AnbauNachJuniSonderfaelle)
{
    TFruchtListe l;
    anbau(l, 1, 1, u"HF");
    TFrucht *gras = anbau(l, 1, 80, u"ZW");
    TFrucht *erstes = anbau(l, 2, 80, u"ZW");
    erstes->SetAnbauNachJuni(true);
    anbau(l, 2, 1, u"HF");
    TFrucht *ohneHaupt = anbau(l, 3, 100, u"WB");
    TFrucht *grasOhne = anbau(l, 3, 80, u"ZW");
    grasOhne->SetAnbauNachJuni(true);
    (void)ohneHaupt;
    // Plot 1: the grass sown after a main crop gets the after-June mark. Plot 2: the grass that
    // comes first keeps its mark. Plot 3 has no main crop, so the mark is removed.
    l.CheckSonderfaelle_N_Abzug_Anbau_Nach_Juni();
    EXPECT_TRUE(gras->AnbauNachJuni());
    EXPECT_TRUE(erstes->AnbauNachJuni());
    EXPECT_FALSE(grasOhne->AnbauNachJuni()); // kein Hauptfrucht auf dem Schlag
}

TEST(EntitaetFrucht, ZuschlagParagraf3)
{
    struct Fall { bool kulisse; double netto, zuschlag, erwartet; const char16_t *meldung; };
    // With a net need of 180, the surcharge is capped at 15 outside the N-Kulisse and at 12.4
    // inside it. A value within the cap stays and returns an empty message.
    const Fall faelle[] = {
        {false, 180, 30, 15, u"N Zuschlag nach § 3 ist zu hoch, Maximalwert 15,0 wurde eingesetzt."},
        {false, 180, 10, 10, u""},
        {true, 180, 20, 12.4, u"N Zuschlag nach § 3 ist zu hoch, Maximalwert 12,4 wurde eingesetzt."},
    };
    for (const Fall &f : faelle) {
        TFrucht k;
        k.SetValueFloat(QStringLiteral("N_BEDARF_NETTO"), f.netto);
        k.SetValueFloat(QStringLiteral("ZU_ABSCHLAG_P3"), f.zuschlag);
        const QString ret = k.CheckParagraf3(f.kulisse);
        EXPECT_NEAR(k.GetValueExt(QStringLiteral("ZU_ABSCHLAG_P3")), f.erwartet, 1e-9);
        EXPECT_EQ(ret, QString::fromUtf16(f.meldung));
    }
}

TEST(EntitaetFrucht, NKulisseWerte)
{
    TFruchtListe l;
    TFrucht *a = l.Anfuegen(1);
    a->SetValueFloat(QStringLiteral("N_BEDARF_NETTO"), 181);
    a->SetValueFloat(QStringLiteral("Fläche"), 2);
    a->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
    TFrucht *herbst = l.Anfuegen(1);
    herbst->SetValueFloat(QStringLiteral("N_BEDARF_NETTO"), 100);
    herbst->SetValueFloat(QStringLiteral("Fläche"), 1);
    herbst->SetHerbstDuengung(true);
    herbst->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);

    EXPECT_FALSE(a->N_Bedarf_Kulisse_Ausgangswert_Gesetzt());
    EXPECT_DOUBLE_EQ(a->N_Bedarf_Netto_Wirksam(), 181);
    // The corrected value is 80 % of the net need, truncated to whole kg: 181 × 0.8 = 144.8
    // becomes 144.
    l.Set_N_Bedarf_Korr_Kulisse(false);
    EXPECT_DOUBLE_EQ(a->N_Bedarf_Kulisse_Korr_kg_ha(), 144); // 144,8 abgeschnitten
    EXPECT_DOUBLE_EQ(a->N_Bedarf_Netto_Wirksam(), 144);
    a->SetN_Bedarf_Kulisse_Korr_kg_ha(150.9);
    // A value set by hand is kept but truncated on recalculation: 150.9 becomes 150.
    l.Set_N_Bedarf_Korr_Kulisse(false);
    EXPECT_DOUBLE_EQ(a->N_Bedarf_Kulisse_Korr_kg_ha(), 150);
    // Totals are per-ha values times 2 ha: 181 × 2 = 362, 144.8 × 2 = 289.6, 150 × 2 = 300. The
    // difference is 289.6 − 300 = −10.4.
    EXPECT_DOUBLE_EQ(a->N_Bedarf_Gesamt_Netto(), 362);
    EXPECT_NEAR(a->N_Bedarf_Kulisse_Gesamt(), 289.6, 1e-9);
    EXPECT_DOUBLE_EQ(a->N_Bedarf_Kulisse_Gesamt_Korr(), 300);
    EXPECT_NEAR(a->N_Bedarf_Ueber_Unterschuss_Gesamt(), -10.4, 1e-9);
    // Summen zählen die Kultur mit Herbstdüngung nicht.
    EXPECT_DOUBLE_EQ(l.N_Bedarf_Gesamt_Netto(), 362);
    EXPECT_DOUBLE_EQ(l.Get_N_Bedarf_Kulisse_Gesamt_Korr(), 300);
}

TEST(EntitaetFrucht, Kulturverwendung)
{
    QStringList combo;
    TKulturVerwendung::FillCombo(combo);
    // The first combo entry is empty, so the index of a key matches its combo position: WB is at
    // 3.
    EXPECT_EQ(combo, (QStringList{QString(), QStringLiteral("Hauptfrucht"), QStringLiteral("Futterzwischenfrucht"),
                                  QStringLiteral("Gründüngungszwischenfrucht")}));
    EXPECT_EQ(TKulturVerwendung::GetIndexFromKey(QStringLiteral("WB")), 3);
    // Unknown keys give -1, and unknown texts give an empty key.
    EXPECT_EQ(TKulturVerwendung::GetIndexFromKey(QStringLiteral("XX")), -1);
    EXPECT_EQ(TKulturVerwendung::GetComboTextFromKey(QStringLiteral("ZW")), QStringLiteral("Futterzwischenfrucht"));
    EXPECT_EQ(TKulturVerwendung::GetKeyFromComboText(QStringLiteral("Hauptfrucht")), QStringLiteral("HF"));
    EXPECT_EQ(TKulturVerwendung::GetKeyFromComboText(QStringLiteral("?")), QString());
}

class EntitaetFruchtKatalog : public ::testing::Test
{
protected:
    // Points the program directory to the build output so the catalog files can be found.
    void SetUp() override { TSystempfade::SetProgDirFuerTests(QStringLiteral(KAMVERO_BIN_DIR)); }
};

// Werte, die noch auf dem alten Vorgabewert stehen, kommen aus dem Katalog; geänderte bleiben.
TEST_F(EntitaetFruchtKatalog, KorrigiereNachSchlageWerte)
{
    TFruchtListe l;
    TFrucht *raps = l.Anfuegen(1);
    raps->SetFruchtNr(10);
    raps->SetValueFloat(QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ"), 0);
    // Index 2 for the catch-crop reduction is expected to become a reduction of 20 from the
    // catalog.
    raps->SetIND_ABSCHLAG_N_ZWISCHENFRUCHT(2);
    TFrucht *eigen = l.Anfuegen(2);
    eigen->SetFruchtNr(10);
    eigen->SetValueFloat(QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ"), 7);
    eigen->SetValue(QStringLiteral("EPPO_CODE"), QStringLiteral("EIGEN"), u'S');
    TFrucht *unbekannt = l.Anfuegen(3);
    unbekannt->SetFruchtNr(9999);

    // Returns true because at least one crop got catalog values. Crops with own values or an
    // unknown number stay unchanged.
    EXPECT_TRUE(l.KorrigiereNachSchlageWerte(2025));
    EXPECT_DOUBLE_EQ(raps->GetValueExt(QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ")), 10);
    EXPECT_EQ(raps->GetValue(QStringLiteral("EPPO_CODE")), QStringLiteral("BRSNW"));
    EXPECT_DOUBLE_EQ(raps->GetValueExt(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR")), 20);
    EXPECT_DOUBLE_EQ(eigen->GetValueExt(QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ")), 7);
    EXPECT_EQ(eigen->GetValue(QStringLiteral("EPPO_CODE")), QStringLiteral("EIGEN"));
    EXPECT_EQ(unbekannt->GetValue(QStringLiteral("EPPO_CODE")), QString());
    // Ein zweiter Lauf findet nichts mehr.
    EXPECT_FALSE(l.KorrigiereNachSchlageWerte(2025));
}

TEST_F(EntitaetFruchtKatalog, RegelnDerEingabe)
{
    const auto abschlag = TAbschlagVorZwischenfrucht::MyCreate(TNachschlageDatei::AbschlagVorZwischenfrucht());
    const auto leguminose =
        TAbschlagLeguminose::MyCreate(TNachschlageDatei::LeguminoseAnbaujahr(), QStringLiteral("2025"));

    // Zwischenfruchtabschlag: nur Kulturen, die ihn öffnen, und nur gültige Zeilen.
    TFrucht zf;
    zf.SetFruchtNr(101);
    // FruchtNr 101 accepts this option, storing index 5 and a supply of 40.
    zf.SetzeAbschlagZwischenfrucht(*abschlag, QStringLiteral("Leguminose, nicht abgefroren, im Frühjahr eingearbeitet"));
    EXPECT_EQ(zf.IND_ABSCHLAG_N_ZWISCHENFRUCHT(), 5);
    EXPECT_DOUBLE_EQ(zf.LIEFERUNG_N_ZWISCHENFRUCHT(), 40);
    // An option that does not apply to the crop leaves the earlier values in place.
    zf.SetzeAbschlagZwischenfrucht(*abschlag, QStringLiteral("Leguminose, abgefroren")); // gilt nicht für 101
    EXPECT_EQ(zf.IND_ABSCHLAG_N_ZWISCHENFRUCHT(), 5);
    zf.SetFruchtNr(1);
    // FruchtNr 1 does not allow the reduction, so index and supply are reset to 0.
    zf.SetzeAbschlagZwischenfrucht(*abschlag, QStringLiteral("Leguminose, abgefroren"));
    EXPECT_EQ(zf.IND_ABSCHLAG_N_ZWISCHENFRUCHT(), 0);
    EXPECT_DOUBLE_EQ(zf.LIEFERUNG_N_ZWISCHENFRUCHT(), 0);

    // Leguminosenabschlag nur, wenn die Tabelle die Kultur kennt.
    TFrucht gras;
    gras.SetFruchtNr(62);
    // 62 is in the table: the share 15 is stored and a reduction of 40 follows.
    gras.SetzeAbschlagLeguminose(*leguminose, 15);
    EXPECT_DOUBLE_EQ(gras.ANTEIL_LEGUMINOSE(), 15);
    EXPECT_DOUBLE_EQ(gras.N_ABSCHLAG_LEGUMINOSE(), 40);
    TFrucht weizen;
    weizen.SetFruchtNr(1);
    weizen.SetzeAbschlagLeguminose(*leguminose, 15);
    // A crop missing from the table gets no share.
    EXPECT_DOUBLE_EQ(weizen.ANTEIL_LEGUMINOSE(), 0);

    // K2O aus Ernteresten nach Bodenart; übrige Regeln.
    weizen.SetzeErnterestK2O(true, 65, 92.8, false);
    EXPECT_DOUBLE_EQ(weizen.K2O_Ernterest(), 65);
    EXPECT_DOUBLE_EQ(weizen.GetValueExt(QStringLiteral("ERNTEREST_K2O_Besser")), 92.8);
    weizen.SetzeErnterestK2O(false, 65, 92.8, false);
    EXPECT_DOUBLE_EQ(weizen.K2O_Ernterest(), 92.8);
    weizen.SetValue(QStringLiteral("KULTURART"), QStringLiteral("GL"), u'S');
    weizen.SetValueInt(QStringLiteral("ALS_GPS"), 1);
    weizen.SetValueFloat(QStringLiteral("N_HERBST"), 30);
    weizen.SetValueFloat(QStringLiteral("N_MIN"), 30);
    weizen.SetGemuese_N_MinProbeMind4WochenNachEinarbeitung(true);
    // For GL, the rules clear the GPS flag, autumn N, Nmin and the vegetable Nmin sample flag.
    weizen.EingabeRegelnAnwenden(true);
    EXPECT_EQ(weizen.GetValueInt(QStringLiteral("ALS_GPS")), 0);
    EXPECT_DOUBLE_EQ(weizen.GetValueExt(QStringLiteral("N_HERBST")), 0);
    EXPECT_DOUBLE_EQ(weizen.GetValueExt(QStringLiteral("N_MIN")), 0);
    EXPECT_FALSE(weizen.Gemuese_N_MinProbeMind4WochenNachEinarbeitung());
}

TEST_F(EntitaetFruchtKatalog, KulturauswahlNachAnbauumfang)
{
    const TKulturAuswahlListe alle = KulturAuswahlListeFuellen(QString(), 2025);
    // The filter "G" narrows the selection to fewer crops than the unfiltered list.
    const TKulturAuswahlListe gemuese = KulturAuswahlListeFuellen(QStringLiteral("G"), 2025);
    ASSERT_FALSE(alle.empty());
    EXPECT_LT(gemuese.size(), alle.size());
    // Cell 1 holds the code, cell 2 the name, and cell 3 the value 80.
    EXPECT_EQ(alle.front().getZelleText(1), QStringLiteral("1"));
    EXPECT_EQ(alle.front().getZelleText(2), QStringLiteral("Winterweizen A/B"));
    EXPECT_EQ(alle.front().getZelleText(3), QStringLiteral("80"));
    bool weizen = false;
    for (const TKulturWahl &k : gemuese)
        weizen = weizen || k.Code_ == QStringLiteral("1");
    EXPECT_FALSE(weizen); // Marktfrucht nicht im Gemüsebau
    // Filtering matches parts of the name regardless of case, and the code as well.
    EXPECT_TRUE(alle.front().FilternErfolgreich(QStringLiteral("winterw")));
    EXPECT_TRUE(alle.front().FilternErfolgreich(QStringLiteral("1")));
    EXPECT_FALSE(alle.front().FilternErfolgreich(QStringLiteral("Roggen")));
}
