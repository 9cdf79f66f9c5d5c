// Schlagfilter (jedes Kriterium für sich und in Verbindung) und die Statusauswahl des Schlagdialogs.
#include "farm/betrieb.h"
#include "farm/bodenprobe.h"
#include "farm/frucht.h"
#include "farm/schlag.h"
#include "farm/schlagfilter.h"
#include "farm/vorfrucht.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Vier Schläge: 1 "Nordfeld" (Teil 1, N-Kulisse, Weizen mit Herbstdüngung, Vorfrucht Raps, P2O5 12),
// 2 "Südwiese" (Teil 2, ohne Kulturen, ohne Bodenprobe, Bemerkung "Pacht"),
// 3 "Nordhang" (Teil 2, P-Kulisse, Mais ernteverfrüht und Weizen, Vorfrucht Weizen, P2O5 25),
// 4 "Brache" (Teil 1, ohne Kulturen, P2O5 5).
struct Betriebsdaten
{
    TSchlagListe schlaege;
    TFruchtListe kulturen;
    TVorfruchtListe vorfruechte;
    TBodenProbenListe proben;

    Betriebsdaten()
    {
        schlag(1, u"Nordfeld", 1, true, false, QString());
        schlag(2, u"Südwiese", 2, false, false, QStringLiteral("Pacht ab 2025"));
        schlag(3, u"Nordhang", 2, false, true, QString());
        schlag(4, u"Brache", 1, false, false, QString());
        kultur(1, u"Winterweizen", true, false);
        kultur(3, u"Silomais", false, true);
        kultur(3, u"Winterweizen", false, false);
        vorfrucht(1, u"Winterraps");
        vorfrucht(3, u"Winterweizen");
        probe(1, 12);
        probe(3, 25);
        probe(4, 5);
    }
    void schlag(int id, QStringView name, int teil, bool nRot, bool pRot, const QString &bemerkung)
    {
        TSchlag *s = schlaege.Anfuegen();
        s->SetID(id);
        s->SetName(name.toString());
        s->SetBetriebsTeil(teil);
        s->SetN_Rot(nRot);
        s->SetP_Rot(pRot);
        s->SetBemerkung(bemerkung);
    }
    void kultur(int schlagID, QStringView name, bool herbst, bool verfrueht)
    {
        TFrucht *f = kulturen.Anfuegen();
        f->SetSchlag_ID(schlagID);
        f->SetValue(QStringLiteral("FRUCHTNAME"), name.toString(), u'S');
        f->SetHerbstDuengung(herbst);
        f->SetErnteVerfruehung(verfrueht);
    }
    void vorfrucht(int schlagID, QStringView name)
    {
        TVorfrucht *v = vorfruechte.Anfuegen();
        v->SetSchlag_ID(schlagID);
        v->SetFruchtName(name.toString());
    }
    void probe(int schlagID, double p2o5)
    {
        TBodenProbe *b = proben.Anfuegen();
        b->SetSchlag_ID(schlagID);
        b->SetP2O5(p2o5);
    }
};

} // namespace

TEST(SchlagFilter, KriterienAlsTabelle)
{
    struct Fall
    {
        const char *name;
        std::function<void(TSchlagFilterKriterien &)> setzen;
        std::vector<int> schlaege;
        QStringList kulturen; // "Schlag:Kultur"
    };
    const QStringList alleKulturen{QStringLiteral("1:Winterweizen"), QStringLiteral("3:Silomais"),
                                   QStringLiteral("3:Winterweizen")};
    const Fall faelle[] = {
        {"ohne Kriterien alles", [](auto &) {}, {1, 2, 3, 4}, alleKulturen},
        {"N-Kulisse Ja", [](auto &k) { k.NKulisse = TJaNein::Ja; }, {1}, {QStringLiteral("1:Winterweizen")}},
        {"N-Kulisse Nein", [](auto &k) { k.NKulisse = TJaNein::Nein; }, {2, 3, 4},
         {QStringLiteral("3:Silomais"), QStringLiteral("3:Winterweizen")}},
        {"P-Kulisse Ja", [](auto &k) { k.PKulisse = TJaNein::Ja; }, {3},
         {QStringLiteral("3:Silomais"), QStringLiteral("3:Winterweizen")}},
        {"Fruchtfolge Nein", [](auto &k) { k.FruchtfolgeVorhanden = TJaNein::Nein; }, {2, 4}, {}},
        {"Fruchtfolge Ja", [](auto &k) { k.FruchtfolgeVorhanden = TJaNein::Ja; }, {1, 3}, alleKulturen},
        {"Betriebsteil 2 auch ohne Bodenprobe", [](auto &k) { k.Betriebsteil = 2; }, {2, 3},
         {QStringLiteral("3:Silomais"), QStringLiteral("3:Winterweizen")}},
        {"Betriebsteil 0 ist gesetzt", [](auto &k) { k.Betriebsteil = 0; }, {}, {}},
        {"Teil des Namens ohne Groß/Klein", [](auto &k) { k.TeilSchlagname = QStringLiteral("NORD"); }, {1, 3},
         alleKulturen},
        {"Teil der Bemerkung", [](auto &k) { k.TeilBemerkung = QStringLiteral("pacht"); }, {2}, {}},
        {"Vorkultur gewählt", [](auto &k) { k.Vorkulturen = {QStringLiteral("Winterraps")}; }, {1},
         {QStringLiteral("1:Winterweizen")}},
        {"P2O5 mindestens, ohne Probe fällt heraus", [](auto &k) { k.P2O5Mindestens = 12; }, {1, 3}, alleKulturen},
        {"P2O5 0 lässt nur Schläge mit Probe durch", [](auto &k) { k.P2O5Mindestens = 0; }, {1, 3, 4}, alleKulturen},
        {"Herbstdüngung Ja", [](auto &k) { k.HerbstDuengung = TJaNein::Ja; }, {1}, {QStringLiteral("1:Winterweizen")}},
        {"Herbstdüngung Nein", [](auto &k) { k.HerbstDuengung = TJaNein::Nein; }, {2, 3, 4},
         {QStringLiteral("3:Silomais"), QStringLiteral("3:Winterweizen")}},
        {"Kultur gewählt: nur Schläge mit ihr und nur diese Kulturen",
         [](auto &k) { k.Kulturen = {QStringLiteral("Winterweizen")}; }, {1, 3},
         {QStringLiteral("1:Winterweizen"), QStringLiteral("3:Winterweizen")}},
        {"ernteverfrüht Ja", [](auto &k) { k.ErnteVerfrueht = TJaNein::Ja; }, {3}, {QStringLiteral("3:Silomais")}},
        {"ernteverfrüht Nein", [](auto &k) { k.ErnteVerfrueht = TJaNein::Nein; }, {1, 3},
         {QStringLiteral("1:Winterweizen"), QStringLiteral("3:Winterweizen")}},
        {"Schlag- und Kulturkriterien zusammen",
         [](auto &k) {
             k.Betriebsteil = 2;
             k.Kulturen = {QStringLiteral("Silomais")};
         },
         {3}, {QStringLiteral("3:Silomais")}},
        {"widersprüchlich: nichts", [](auto &k) {
             k.NKulisse = TJaNein::Ja;
             k.Betriebsteil = 2;
         }, {}, {}},
    };

    Betriebsdaten d;
    for (const Fall &f : faelle) {
        TSchlagFilterKriterien k;
        f.setzen(k);
        const TSchlagFilterErgebnis e = SchlagFilterAnwenden(k, d.schlaege, d.kulturen, d.vorfruechte, d.proben);
        std::vector<int> ids;
        for (const TSchlag *s : e.Schlaege)
            ids.push_back(s->ID());
        QStringList kulturen;
        for (const TFrucht *fr : e.Kulturen)
            kulturen.append(QStringLiteral("%1:%2").arg(fr->Schlag_ID()).arg(fr->FruchtName()));
        EXPECT_EQ(ids, f.schlaege) << f.name;
        EXPECT_EQ(kulturen, f.kulturen) << f.name;
    }
}

TEST(SchlagFilter, AktivWennEinKriteriumGesetzt)
{
    TSchlagFilterKriterien k;
    EXPECT_FALSE(k.Aktiv());
    k.P2O5Mindestens = 0;
    EXPECT_TRUE(k.SchlagKriterienAktiv());
    EXPECT_FALSE(k.KulturKriterienAktiv());
    k = {};
    k.ErnteVerfrueht = TJaNein::Nein;
    EXPECT_TRUE(k.KulturKriterienAktiv());
    EXPECT_FALSE(k.SchlagKriterienAktiv());
}

TEST(SchlagStatus, AuswahlDesDialogs)
{
    struct Fall
    {
        const char *name;
        int vorher;
        bool mitKultur;
        int auswahl;
        int nachher;
        bool gesetzt;
    };
    const Fall faelle[] = {
        {"- ändert nichts", 1, false, 0, 1, false},
        {"Aktiv immer", 1, true, 1, 0, true},
        {"Inaktiv ohne Kultur", 0, false, 2, 1, true},
        {"Inaktiv mit Kultur bleibt aktiv", 0, true, 2, 0, false},
        {"ohne Aufzeichnung ohne Kultur", 0, false, 3, 2, true},
        {"ohne Aufzeichnung mit Kultur bleibt", 0, true, 3, 0, false},
    };
    for (const Fall &f : faelle) {
        TBetrieb b;
        TSchlag *s = b.Schlaege.Anfuegen();
        s->SetID(1);
        s->SetStatus(f.vorher);
        if (f.mitKultur)
            b.Fruechte.Anfuegen()->SetSchlag_ID(1);
        EXPECT_EQ(b.SchlagStatusWaehlen(*s, f.auswahl), f.gesetzt) << f.name;
        EXPECT_EQ(s->Status(), f.nachher) << f.name;
    }
}
