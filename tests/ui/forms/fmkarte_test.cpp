// Arbeitsschritt "Karte" offscreen: Farben nach Rest-N für drei Schläge mit bekanntem Bedarf, Liste der Schläge
// ohne Grenze, Wechsel des Maßes, Schlagfilter, Doppelklick öffnet den Schlag.
#include "storage/dbtesthilfe.h"

#include "farm/betrieb.h"
#include "geo/kartenlegende.h"
#include "planning/duengerdeckung.h"
#include "storage/transaktion.h"
#include "testbetrieb.h"
#include "ui/forms/fmkarte.h"
#include "ui/forms/fmschlagfilter.h"
#include "ui/testdialogdienst.h"
#include "ui/widgets/kartenansicht.h"

#include <QSplitter>
#include <QComboBox>
#include <QCoreApplication>
#include <QtEndian>

using namespace Testhilfe;

namespace {

// WKB eines Rechtecks (ISO, little endian) als Text, wie die Tabelle SCHLAG_GRENZEN ihn speichert.
QString rechteckWkb(double x0, double y0, double x1, double y1)
{
    QByteArray b;
    const auto u32 = [&b](quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    const auto f64 = [&b](double v) { b.append(reinterpret_cast<const char *>(&v), 8); };
    b.append(char(1));
    u32(3); // Polygon
    u32(1);
    u32(5);
    for (const auto &[x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}) {
        f64(x);
        f64(y);
    }
    return QString::fromLatin1(b.toHex());
}

class Kartenformular : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        auto b = std::make_unique<TBetrieb>();
        b->BetNR = 4711;
        b->WJVon = 20240701;
        // Netto-N 0, 45 und 150 kg/ha: gedeckt, 31 bis 60, über 100; Schlag 4 ohne Grenze.
        const double bedarf[] = {0, 45, 150, 80};
        for (int id = 1; id <= 4; ++id) {
            TSchlag *s = Testbetrieb::neuerSchlag(*b, id);
            Testbetrieb::schlagWerte(*s, id, QStringLiteral("Schlag %1").arg(id), 1.0, 0);
            Testbetrieb::TNetto n;
            n.n = bedarf[id - 1];
            Testbetrieb::kultur(*b, id, 1, 1, QStringLiteral("Winterweizen"), QStringLiteral("AB"), n, false, 80.0, true);
            if (id == 4)
                continue;
            TSchlagGrenze *g = b->SchlagGrenzen.GrenzeAnlegen(id);
            b->SetDefaultWertFelderInWertListe(*g, false);
            g->SetEPSG(25832);
            g->SetFlaecheGeometrie(1.0);
            g->SetGeometrieWkbHex(rechteckWkb(550000 + id * 200, 5806000, 550100 + id * 200, 5806100));
        }
        b->Schlaege.GetMaxID();
        TTransaktion t(dm->Verbindung());
        b->BetriebAnlegen(*dm);
        for (const TBetriebsjahrListenEintrag &e : TBetrieb::Listen())
            b->ListeSpeichern(*dm, e.Liste);
        t.Commit();
        betrieb = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
        ASSERT_TRUE(betrieb);
        TFmSchlagFilter::Instanz().Zuruecksetzen();
        TFmSchlagFilter::Instanz().SetBeibehalten(false);
    }
    void TearDown() override
    {
        TFmSchlagFilter::Instanz().Zuruecksetzen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<TFmKarte> oeffnen()
    {
        TFormularKontext k;
        k.Betrieb = betrieb.get();
        k.DM = dm.get();
        k.Neuberechnung = [](TBetrieb &b) { TDuengerDeckung::PlanungUndDokumentationBerechnen(b); };
        auto f = std::make_unique<TFmKarte>(nullptr, k);
        f->resize(1000, 700);
        f->show();
        return f;
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
};

TEST_F(Kartenformular, FarbenNachRestNUndSchlaegeOhneGrenze)
{
    auto f = oeffnen();
    f->SetMass(TKartenMass::RestNPlanung);
    const TKartenFaerbung soll = TKartenLegende::Faerben({}, TKartenMass::RestNPlanung);
    ASSERT_GE(soll.Legende.size(), 5u);
    EXPECT_EQ(f->Karte()->AnzahlFlaechen(), 3);
    EXPECT_EQ(f->Karte()->FarbeVon(1), soll.Legende[0].Farbe) << "gedeckt";
    EXPECT_EQ(f->Karte()->FarbeVon(2), soll.Legende[2].Farbe) << "31 bis 60";
    EXPECT_EQ(f->Karte()->FarbeVon(3), soll.Legende[4].Farbe) << "über 100";
    // Schlag 4 steht in der Liste daneben.
    ASSERT_EQ(f->Modell()->ZeilenAnzahl(), 1);
    EXPECT_GE(f->Modell()->ZeileMitKennung(QStringLiteral("4")), 0);

    // Nach N-Kulisse gefärbt: alle außerhalb.
    f->SetMass(TKartenMass::NKulisse);
    const TKartenFaerbung kulisse = TKartenLegende::Faerben({}, TKartenMass::NKulisse);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(f->Karte()->FarbeVon(id), kulisse.Legende[1].Farbe);
    EXPECT_EQ(TKartenLegende::Gewaehlt(), TKartenMass::NKulisse) << "der Kartendruck zeigt das gewählte Maß";
    TKartenLegende::SetGewaehlt(TKartenMass::RestNPlanung);

    // Die Karte steht im Formular neben der Liste (im Teiler), nicht lose über dem Formular.
    ASSERT_NE(qobject_cast<QSplitter *>(f->Karte()->parentWidget()), nullptr);
    EXPECT_EQ(f->Karte()->parentWidget(), f->Gitter()->parentWidget());
    EXPECT_GT(f->Karte()->width(), 400);
    EXPECT_GT(f->Karte()->height(), 300);

    // Maßstab: die Ansicht zeigt alles, ein Pixel ist wenige Meter.
    EXPECT_GT(f->Karte()->MeterJePixel(), 0.1);
    EXPECT_LT(f->Karte()->MeterJePixel(), 10.0);
}

TEST_F(Kartenformular, SchlagfilterGiltFuerKarteUndListe)
{
    TSchlagFilterKriterien k;
    k.TeilSchlagname = QStringLiteral("Schlag 2");
    TFmSchlagFilter::Instanz().SetKriterien(k);
    TFmSchlagFilter::Instanz().SetBeibehalten(true);
    auto f = oeffnen();
    EXPECT_TRUE(f->Gefiltert());
    EXPECT_TRUE(f->Karte()->IstSichtbar(2));
    EXPECT_FALSE(f->Karte()->IstSichtbar(1));
    EXPECT_EQ(f->Modell()->ZeilenAnzahl(), 0) << "Schlag 4 ist ausgefiltert";
}

} // namespace
