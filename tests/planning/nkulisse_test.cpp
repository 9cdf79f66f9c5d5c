// N-Kulisse: korrigierter N-Bedarf, betriebliche Bilanz (in Summe höchstens 80 %), Auswahl der Schläge und
// Kulturen und die Änderungsprüfungen mit ihren Hinweisen.

#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "storage/dbtesthilfe.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

void setzeF(TWertListe &w, const char *name, double wert)
{
    w.SetValue(QString::fromUtf8(name), Zahltext::festkomma(wert), u'F');
}

TSchlag &schlag(TBetrieb &b, int id, bool nRot, double flaeche, int status = 0)
{
    TSchlag *s = b.Schlaege.Anfuegen();
    s->SetID(id);
    s->SetValue(QStringLiteral("SCHLAGNAME"), QStringLiteral("Schlag %1").arg(id), u'S');
    s->SetN_Rot(nRot);
    s->SetFlaeche(flaeche);
    s->SetValueInt(QStringLiteral("SCHLAG_STATUS"), status);
    return *s;
}

void schlagIn(TSchlagListe &l, int id, bool nRot)
{
    TSchlag *s = l.Anfuegen();
    s->SetID(id);
    s->SetN_Rot(nRot);
    s->SetFlaeche(1);
}

// Kultur mit Nettobedarf und Fläche, Korrekturwert nicht gesetzt.
TFrucht &kultur(TBetrieb &b, int schlagID, double netto, double flaeche)
{
    TFrucht *f = b.Fruechte.Anfuegen(schlagID);
    f->SetValue(QStringLiteral("FRUCHTNAME"), QStringLiteral("Winterweizen"), u'S');
    setzeF(*f, "N_BEDARF_NETTO", netto);
    setzeF(*f, "Fläche", flaeche);
    setzeF(*f, "N_KORR_KULISSE", TFrucht::KulisseNichtGesetzt);
    setzeF(*f, "ERNTEMENGE", 80);
    return *f;
}

const QString hinweis = QStringLiteral("\r\n\r\nBitte in \"N-Anpassung N Kulisse\" den korrigierten Düngebedarf und "
                                       "die Bedarfsdeckung prüfen.");

} // namespace

// 143,9 kg N/ha auf 2,5 ha: Ausgangswert 115 (115,12 abgeschnitten); 80-%-Summe 287,8 kg, korrigiert
// 287,5 kg, Bilanz +0,3.
TEST(NKulisse, AusgangswertUndBilanzEinerKultur)
{
    TBetrieb b;
    schlag(b, 1, true, 2.5);
    kultur(b, 1, 143.9, 2.5);
    TNKulisseKorrektur korrektur(b);
    ASSERT_EQ(korrektur.AngezeigteKulturen().Count(), 1);
    const TFrucht &f = *korrektur.AngezeigteKulturen().Items(0);
    EXPECT_DOUBLE_EQ(f.N_Bedarf_Kulisse_Korr_kg_ha(), 115);
    EXPECT_NEAR(f.N_Bedarf_Kulisse_Gesamt(), 287.8, 1e-9);
    EXPECT_NEAR(f.N_Bedarf_Kulisse_Gesamt_Korr(), 287.5, 1e-9);
    EXPECT_NEAR(korrektur.Bilanz(), 0.3, 1e-9);
    EXPECT_FALSE(korrektur.Geaendert()); // Öffnen ändert nichts
    // Das Betriebsjahr selbst bleibt unberührt.
    EXPECT_FALSE(b.Fruechte.Items(0)->N_Bedarf_Kulisse_Ausgangswert_Gesetzt());
}

// Zwei Kulturen je 1 ha mit 100 kg N/ha (80-%-Summe 160 kg): 90/70 und 110/50 halten die Bilanz, 90/80 nicht.
TEST(NKulisse, BilanzZweierKulturen)
{
    struct Fall { double a, b, bilanz; bool meldung; };
    for (const Fall &fall : {Fall{90, 70, 0, false}, Fall{110, 50, 0, false}, Fall{90, 80, -10, true}}) {
        TBetrieb b;
        schlag(b, 1, true, 1);
        schlag(b, 2, true, 1);
        kultur(b, 1, 100, 1);
        kultur(b, 2, 100, 1);
        TNKulisseKorrektur korrektur(b);
        TFrucht &erste = *korrektur.AngezeigteKulturen().Items(0);
        TFrucht &zweite = *korrektur.AngezeigteKulturen().Items(1);

        TFrucht kopie;
        kopie.CopyFrom(erste);
        TNKulisse::KorrekturSetzen(kopie, fall.a);
        EXPECT_NEAR(TNKulisse::VerbleibendeMenge(korrektur.Kulturen(), erste, kopie), 80 - fall.a, 1e-9);
        korrektur.KulturUebernehmen(erste, kopie);
        TNKulisse::KorrekturSetzen(kopie, fall.b);
        const QString meldung = korrektur.KulturUebernehmen(zweite, kopie);

        EXPECT_NEAR(korrektur.Bilanz(), fall.bilanz, 1e-9);
        EXPECT_EQ(meldung.isEmpty(), !fall.meldung);
        if (fall.meldung)
            EXPECT_EQ(meldung, QStringLiteral("Es sind in Summe über 80% des N-Düngebedarfs (-20%) zugeteilt worden!"));
        EXPECT_TRUE(korrektur.Geaendert());
        if (fall.a == 110)
            EXPECT_NEAR(erste.N_Bedarf_Kulisse_Anteil(), 110, 1e-9); // einzelne Kultur darf über 100 %
    }
}

TEST(NKulisse, EingabenDesBearbeitungsdialogs)
{
    TBetrieb b;
    TFrucht &f = kultur(b, 1, 143.9, 2.5);
    TNKulisse::KorrekturAusGesamtSetzen(f, 287.5);
    EXPECT_DOUBLE_EQ(f.N_Bedarf_Kulisse_Korr_kg_ha(), 115);
    TNKulisse::KorrekturAusGesamtSetzen(f, 287.549); // auf 287,55 gerundet -> 115,02 -> 115
    EXPECT_DOUBLE_EQ(f.N_Bedarf_Kulisse_Korr_kg_ha(), 115);
    TNKulisse::KorrekturAusProzentSetzen(f, 50);
    EXPECT_DOUBLE_EQ(f.N_Bedarf_Kulisse_Korr_kg_ha(), 71); // 71,95 abgeschnitten
    TNKulisse::KorrekturSetzen(f, 143.9);
    EXPECT_DOUBLE_EQ(f.N_Bedarf_Kulisse_Korr_kg_ha(), 143);
    setzeF(f, "Fläche", 0);
    TNKulisse::KorrekturAusGesamtSetzen(f, 100); // Division durch 0 ergibt 0
    EXPECT_DOUBLE_EQ(f.N_Bedarf_Kulisse_Korr_kg_ha(), 0);
    setzeF(f, "N_BEDARF_NETTO", 0);
    EXPECT_DOUBLE_EQ(f.N_Bedarf_Kulisse_Anteil(), 0);
}

// Angezeigt werden nur Kulturen aktiver Schläge in der N-Kulisse ohne Herbstdüngung; die Bilanz zählt
// alle Kulturen mit gesetztem Wert ohne Herbstdüngung, also auch die eines inaktiven Kulissenschlags.
TEST(NKulisse, AuswahlUndGezaehlteKulturen)
{
    TBetrieb b;
    schlag(b, 1, true, 1);
    schlag(b, 2, true, 1, 1); // inaktiv
    schlag(b, 3, false, 1);
    kultur(b, 1, 100, 1);
    TFrucht &inaktiv = kultur(b, 2, 100, 1);
    setzeF(inaktiv, "N_KORR_KULISSE", 70); // gesetzt: +10
    kultur(b, 3, 100, 1);
    TFrucht &herbst = kultur(b, 1, 60, 1);
    herbst.SetHerbstDuengung(true);
    setzeF(herbst, "N_KORR_KULISSE", 0); // zählt trotzdem nicht

    TNKulisseKorrektur korrektur(b);
    ASSERT_EQ(korrektur.AngezeigteSchlaege().Count(), 1);
    ASSERT_EQ(korrektur.AngezeigteKulturen().Count(), 1);
    EXPECT_EQ(korrektur.AngezeigteKulturen().Items(0)->Schlag_ID(), 1);
    EXPECT_NEAR(korrektur.Bilanz(), 10, 1e-9); // erste Kultur 80 - 80 = 0, inaktive 80 - 70
    EXPECT_EQ(korrektur.Kulturen().Count(), 4);

    // Die ORVA-Prüfung arbeitet auf eingeengten Kopien: der inaktive Schlag fällt heraus.
    TSchlagListe schlaege;
    schlaege.CopyFrom(korrektur.Schlaege());
    TFruchtListe fruechte;
    fruechte.CopyFrom(korrektur.Kulturen());
    TNKulisse::FilterAuf_N_Kulisse_UndAktiv(schlaege, fruechte);
    EXPECT_EQ(schlaege.Count(), 1);
    EXPECT_EQ(fruechte.Count(), 1);
    EXPECT_NEAR(TNKulisse::Bilanz(fruechte), 0, 1e-9);

    korrektur.AngezeigteAufAchtzigProzent();
    EXPECT_TRUE(korrektur.Geaendert());
}

// Änderungsprüfungen: Tabelle aus (Änderung an einer Kopie, erwarteter Text ohne den Hinweis; leer = keiner).
TEST(NKulisse, AenderungsPruefungen)
{
    TBetrieb b;
    schlag(b, 1, true, 2);
    schlag(b, 2, false, 3);
    kultur(b, 1, 100, 2);
    kultur(b, 2, 100, 3);
    for (int id : {1, 2}) {
        TBodenProbe *p = b.BodenProben.Anfuegen();
        p->SetSchlag_ID(id);
        p->SetHumusAnteil(3);
        TVorfrucht *v = b.VorFruechte.Anfuegen();
        v->SetSchlag_ID(id);
        v->SetValueInt(QStringLiteral("FRUCHTNR"), 10);
        setzeF(*v, "LIEFERUNG_N", 10);
        TVorjahresDuenger *d = b.VorjahresDuengerListe.Anfuegen();
        d->SetSchlag_ID(id);
        setzeF(*d, "MENGE_VJ1", 20);
    }

    const QString kultur_ = QStringLiteral("Kulturdaten in der N-Kulisse geändert");
    const QString schlag_ = QStringLiteral("Schlagdaten in der N-Kulisse geändert");
    auto mitHinweis = [](const QString &text) { return text.isEmpty() ? text : text + hinweis; };

    // Kulturen
    struct KFall { const char *name; std::function<void(TFruchtListe &)> aendern; QString text; };
    const KFall kFaelle[] = {
        {"unverändert", [](TFruchtListe &) {}, QString()},
        {"Ertrag", [](TFruchtListe &l) { setzeF(*l.GetFrucht(1, 1), "ERNTEMENGE", 90); }, kultur_},
        {"Nmin", [](TFruchtListe &l) { setzeF(*l.GetFrucht(1, 1), "N_MIN", 30); }, kultur_},
        {"Herbst", [](TFruchtListe &l) { l.GetFrucht(1, 1)->SetHerbstDuengung(true); }, kultur_},
        {"Name", [](TFruchtListe &l) { l.GetFrucht(1, 1)->SetValue(QStringLiteral("SORTE"), QStringLiteral("X"), u'S'); }, QString()},
        {"außerhalb", [](TFruchtListe &l) { setzeF(*l.GetFrucht(2, 1), "ERNTEMENGE", 90); }, QString()},
        {"neu", [](TFruchtListe &l) { l.Anfuegen(1); }, kultur_},
        {"neu außerhalb", [](TFruchtListe &l) { l.Anfuegen(2); }, QString()},
        {"gelöscht", [](TFruchtListe &l) { l.Delete(0); }, kultur_},
    };
    for (const KFall &f : kFaelle) {
        TFruchtListe neu;
        neu.CopyFrom(b.Fruechte);
        f.aendern(neu);
        EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, neu), mitHinweis(f.text)) << f.name;
    }

    // Schläge
    struct SFall { const char *name; std::function<void(TSchlagListe &)> aendern; QString text; };
    const SFall sFaelle[] = {
        {"Name", [](TSchlagListe &l) { l.FindeSchlag(1)->SetValue(QStringLiteral("SCHLAGNAME"), QStringLiteral("Neu"), u'S'); }, QString()},
        {"Fläche", [](TSchlagListe &l) { l.FindeSchlag(1)->SetFlaeche(2.5); }, schlag_},
        {"inaktiv", [](TSchlagListe &l) { l.FindeSchlag(1)->SetValueInt(QStringLiteral("SCHLAG_STATUS"), 1); }, schlag_},
        {"aus Kulisse", [](TSchlagListe &l) { l.FindeSchlag(1)->SetN_Rot(false); }, schlag_},
        {"in Kulisse", [](TSchlagListe &l) { l.FindeSchlag(2)->SetN_Rot(true); }, schlag_},
        {"Fläche außerhalb", [](TSchlagListe &l) { l.FindeSchlag(2)->SetFlaeche(9); }, QString()},
        {"neuer Kulissenschlag", [](TSchlagListe &l) { schlagIn(l, 7, true); }, schlag_},
        {"neuer Schlag", [](TSchlagListe &l) { schlagIn(l, 7, false); }, QString()},
        {"Kulissenschlag gelöscht", [](TSchlagListe &l) { l.Delete(0); }, schlag_},
    };
    for (const SFall &f : sFaelle) {
        TSchlagListe neu;
        neu.CopyFrom(b.Schlaege);
        f.aendern(neu);
        EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, neu), mitHinweis(f.text)) << f.name;
    }

    // Bodenproben, Vorjahresdüngung, Vorfrüchte: nur Schläge in der N-Kulisse; ein fehlender neuer
    // Datensatz zählt als Änderung.
    TBodenProbenListe proben;
    proben.CopyFrom(b.BodenProben);
    EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, proben), QString());
    proben.Items(1)->SetHumusAnteil(5);
    EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, proben), QString());
    proben.Items(0)->SetHumusAnteil(5);
    EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, proben),
              QStringLiteral("Bodenprobe in der N-Kulisse geändert") + hinweis);
    proben.Delete(0);
    EXPECT_FALSE(TNKulisse::Check_Aenderung_N_Kulisse(b, proben).isEmpty());

    TVorjahresDuengerListe dung;
    dung.CopyFrom(b.VorjahresDuengerListe);
    EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, dung), QString());
    setzeF(*dung.Items(0), "MIST_VJ_MENGE", 5);
    EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, dung),
              QStringLiteral("Düngung im Vorjahr in der N-Kulisse geändert") + hinweis);

    TVorfruchtListe vf;
    vf.CopyFrom(b.VorFruechte);
    EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, vf), QString());
    setzeF(*vf.Items(0), "LIEFERUNG_N", 20);
    EXPECT_EQ(TNKulisse::Check_Aenderung_N_Kulisse(b, vf), QStringLiteral("Vorjahreskulturen in der N-Kulisse geändert") + hinweis);
    TVorfruchtListe ohne;
    EXPECT_FALSE(TNKulisse::Check_Aenderung_N_Kulisse(b, ohne).isEmpty());
}

namespace {
class NKulisseSpeichern : public Testhilfe::TDatenbankUmgebung
{
protected:
    // Betriebsjahr 4711/2025 mit einem Schlag in der N-Kulisse (2 ha) und einer Kultur (100 kg N/ha).
    void anlegen()
    {
        dm = Oeffnen();
        b.BetNR = 4711;
        b.WJVon = 20250101;
        b.BetName = QStringLiteral("Testhof");
        b.BetriebAnlegen(*dm);
        TSchlag &s = schlag(b, 1, true, 2);
        b.SetDefaultWertFelderInWertListe(s, false);
        TFrucht &f = kultur(b, 1, 100, 2);
        b.SetDefaultWertFelderInWertListe(f, false);
    }

    std::unique_ptr<TDM> dm;
    TBetrieb b;
};
} // namespace

// Speichern der Korrekturansicht: nur mit Änderungen; Kulturen, Schläge und das Kennzeichen der
// Anwenderverantwortung stehen danach in der Datenbank.
TEST_F(NKulisseSpeichern, KorrekturenUndKennzeichen)
{
    anlegen();

    TNKulisseKorrektur ohneAenderung(b);
    ohneAenderung.Speichern(b, *dm);
    EXPECT_EQ(Testhilfe::Zahl(*dm, QStringLiteral("select count(*) from FRUCHTFOLGE")), 0);

    TNKulisseKorrektur korrektur(b);
    TFrucht kopie;
    kopie.CopyFrom(*korrektur.AngezeigteKulturen().Items(0));
    TNKulisse::KorrekturSetzen(kopie, 95.7);
    korrektur.KulturUebernehmen(*korrektur.AngezeigteKulturen().Items(0), kopie);
    korrektur.SetEinhaltungDurchAnwender(true);
    korrektur.Speichern(b, *dm);

    EXPECT_DOUBLE_EQ(b.Fruechte.Items(0)->N_Bedarf_Kulisse_Korr_kg_ha(), 95);
    EXPECT_TRUE(b.Einhaltung_160_80_Durch_Anwender);
    EXPECT_EQ(Testhilfe::Zahl(*dm, QStringLiteral("select cast(N_KORR_KULISSE as integer) from FRUCHTFOLGE "
                                                  "where BETRIEBSNUMMER = '4711'")), 95);
    EXPECT_EQ(Testhilfe::Zahl(*dm, QStringLiteral("select count(*) from SCHLAEGE where BETRIEBSNUMMER = '4711'")), 1);
    EXPECT_EQ(Testhilfe::Zahl(*dm, QStringLiteral("select ANWENDER_160_80 from BETRIEBE where BETRIEBSNUMMER = '4711'")), 1);
}

// Scheitert das Speichern mitten drin (ein zu langer Schlagname nach den schon geschriebenen Kulturen),
// bleiben Datenbank und Betriebsjahr wie vorher; die Korrekturansicht behält ihre Eingaben.
TEST_F(NKulisseSpeichern, FehlschlagLaesstDatenbankUndBetriebsjahrUnveraendert)
{
    anlegen();
    b.FruechteSpeichern(*dm);
    b.SchlaegeSpeichern(*dm);
    const auto korrekturInDb = [this] {
        return Testhilfe::Zahl(*dm, QStringLiteral("select cast(N_KORR_KULISSE as integer) from FRUCHTFOLGE "
                                                   "where BETRIEBSNUMMER = '4711'"));
    };
    const int vorher = korrekturInDb();

    TNKulisseKorrektur korrektur(b);
    korrektur.AngezeigteAufAchtzigProzent();
    korrektur.SetEinhaltungDurchAnwender(true);
    korrektur.Schlaege().Items(0)->SetValue(QStringLiteral("SCHLAGNAME"), QString(76, u'x'), u'S');
    EXPECT_ANY_THROW(korrektur.Speichern(b, *dm));

    EXPECT_EQ(korrekturInDb(), vorher);
    EXPECT_EQ(Testhilfe::Zahl(*dm, QStringLiteral("select ANWENDER_160_80 from BETRIEBE where BETRIEBSNUMMER = '4711'")), 0);
    EXPECT_FALSE(b.Fruechte.Items(0)->N_Bedarf_Kulisse_Ausgangswert_Gesetzt());
    EXPECT_EQ(b.Schlaege.Items(0)->GetValue(QStringLiteral("SCHLAGNAME")), QStringLiteral("Schlag 1"));
    EXPECT_FALSE(b.Einhaltung_160_80_Durch_Anwender);
    EXPECT_TRUE(korrektur.Geaendert());
    EXPECT_EQ(korrektur.Kulturen().Items(0)->N_Bedarf_Kulisse_Korr_kg_ha(), 80);
}
