// Messung: Feldgrenzen und Karte mit 2.000 Schlägen, je Grenze 200 Eckpunkte.
// - Grenzimport: Shapefile lesen (Umrechnung, Prüfung), über die FLIK zuordnen und speichern; Ziel ≤ 2 s.
// - Neuzeichnen der Karte nach Zoom und nach Verschieben (1366 × 768, offscreen); Ziel ≤ 30 ms.
// - Nitratgebiet: Anteile der 2.000 Schläge an einer Kulisse aus 50.000 Flächen (GeoPackage) einschließlich
//   Lesen der Kulisse; Ziel ≤ 5 s.
// Aufruf: karten_bench [Optionen von Google Benchmark]
#include "config/pfade.h"
#include "farm/betrieb.h"
#include "geo/grenzdatei.h"
#include "geo/kartengeometrie.h"
#include "geo/kartenimport.h"
#include "geo/kartenlegende.h"
#include "geo/nitratgebiet.h"
#include "planning/schlagkennzahlen.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"
#include "ui/widgets/kartenansicht.h"
#include "messbetrieb.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <memory>

namespace {

constexpr qint64 BetNr = 4711;
constexpr int WJ = 20250101;
constexpr int AnzahlSchlaege = 2000;
constexpr int Spalten = 45;
constexpr double Abstand = 300, Radius = 110;

OGRPolygon *kreis(double x, double y, double r, int ecken)
{
    auto *ring = new OGRLinearRing;
    for (int i = 0; i <= ecken; ++i) {
        const double w = 2 * M_PI * (i % ecken) / ecken;
        // Leicht unregelmäßig wie echte Grenzen.
        const double rr = r * (1 + 0.05 * std::sin(7 * w));
        ring->addPoint(x + rr * std::cos(w), y + rr * std::sin(w));
    }
    auto *p = new OGRPolygon;
    p->addRingDirectly(ring);
    return p;
}

void schreiben(const QString &pfad, const char *treiber, bool schlaege)
{
    GDALAllRegister();
    GDALDatasetUniquePtr ds(GetGDALDriverManager()->GetDriverByName(treiber)->Create(
        QFile::encodeName(pfad).constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference s;
    s.importFromEPSG(25832);
    OGRLayer *l = ds->CreateLayer("flaechen", &s, wkbPolygon, nullptr);
    OGRFieldDefn flik("FLIK", OFTString);
    l->CreateField(&flik);
    ds->StartTransaction();
    if (schlaege) {
        for (int i = 0; i < AnzahlSchlaege; ++i) {
            OGRFeatureUniquePtr f(OGRFeature::CreateFeature(l->GetLayerDefn()));
            f->SetField("FLIK", QStringLiteral("DENILI%1").arg(i + 1, 10, 10, QLatin1Char('0')).toUtf8().constData());
            f->SetGeometryDirectly(kreis(550000 + (i % Spalten) * Abstand, 5800000 + (i / Spalten) * Abstand, Radius, 200));
            l->CreateFeature(f.get());
        }
    } else {
        // 224 × 224 kleine Flächen mit 20 Ecken über dem ganzen Betrieb.
        const int n = 224;
        const double schritt = Spalten * Abstand / n;
        for (int i = 0; i < 50000; ++i) {
            OGRFeatureUniquePtr f(OGRFeature::CreateFeature(l->GetLayerDefn()));
            f->SetGeometryDirectly(kreis(550000 - 150 + (i % n) * schritt, 5800000 - 150 + (i / n) * schritt, schritt * 0.45, 20));
            l->CreateFeature(f.get());
        }
    }
    ds->CommitTransaction();
}

struct TUmgebung
{
    QTemporaryDir ordner;
    std::unique_ptr<TDM> dm;
    QString schlagDatei, gebietDatei;

    TUmgebung()
    {
        dm = Messbetrieb::Datenbank(ordner);
        schlagDatei = ordner.filePath(QStringLiteral("schlaege.shp"));
        gebietDatei = ordner.filePath(QStringLiteral("gebiet.gpkg"));
        schreiben(schlagDatei, "ESRI Shapefile", true);
        schreiben(gebietDatei, "GPKG", false);
        TBetrieb b;
        b.BetNR = BetNr;
        b.WJVon = WJ;
        b.BetName = QStringLiteral("Messhof");
        for (int i = 1; i <= AnzahlSchlaege; ++i) {
            TSchlag *s = b.Schlaege.Anfuegen();
            b.SetDefaultWertFelderInWertListe(*s, false);
            s->SetID(i);
            s->SetUrsprungsID(i);
            s->SetName(QStringLiteral("Schlag %1").arg(i));
            s->SetFLIK(QStringLiteral("DENILI%1").arg(i, 10, 10, QLatin1Char('0')));
            s->SetFlaeche(3.8);
        }
        TTransaktion t(dm->Verbindung());
        b.BetriebAnlegen(*dm);
        b.ListeSpeichern(*dm, TBetriebsjahrListe::Schlaege);
        t.Commit();
    }
};

TUmgebung &umgebung()
{
    static TUmgebung u;
    return u;
}

void Grenzimport(benchmark::State &state)
{
    int gespeichert = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TBetrieb> b = TBetrieb::BetriebLaden(*umgebung().dm, BetNr, WJ);
        state.ResumeTiming();
        TKartenImport import(*b, TGrenzDatei::Lesen(umgebung().schlagDatei));
        import.Uebernehmen(*umgebung().dm);
        gespeichert = b->SchlagGrenzen.Count();
    }
    if (gespeichert != AnzahlSchlaege)
        state.SkipWithError("nicht alle Grenzen gespeichert");
    state.counters["Grenzen"] = gespeichert;
}

void KarteNeuZeichnen(benchmark::State &state)
{
    std::unique_ptr<TBetrieb> b = TBetrieb::BetriebLaden(*umgebung().dm, BetNr, WJ);
    if (b->SchlagGrenzen.Count() == 0) {
        TKartenImport import(*b, TGrenzDatei::Lesen(umgebung().schlagDatei));
        import.Uebernehmen(*umgebung().dm);
    }
    QHash<int, QString> namen;
    for (const TSchlag *s : b->Schlaege)
        namen.insert(s->ID(), s->Name());
    TKartenAnsicht ansicht;
    ansicht.resize(1366, 768);
    ansicht.SetFlaechen(TKartenGeometrie::Flaechen(*b), namen);
    ansicht.SetFaerbung(TKartenLegende::Faerben(TSchlagKennzahlen::Berechnen(*b), TKartenMass::RestNPlanung));
    ansicht.show();
    ansicht.AllesZeigen();
    const bool zoom = state.range(0) == 0;
    int schritt = 0;
    for (auto _ : state) {
        if (zoom) {
            const double f = (schritt++ % 2) ? 1 / 1.25 : 1.25;
            // Wie das Mausrad.
            QWheelEvent rad(QPointF(683, 384), QPointF(683, 384), QPoint(), QPoint(0, f > 1 ? 150 : -150), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(ansicht.viewport(), &rad);
        } else {
            // Verschieben wie mit der Maus: die Bildlaufleisten der Ansicht.
            QScrollBar *h = ansicht.horizontalScrollBar();
            h->setValue(h->value() + ((schritt++ % 2) ? 60 : -60));
        }
        const QPixmap bild = ansicht.viewport()->grab();
        benchmark::DoNotOptimize(bild.cacheKey());
    }
    state.counters["Flaechen"] = ansicht.AnzahlFlaechen();
}

void Nitratgebiet(benchmark::State &state)
{
    std::unique_ptr<TBetrieb> b = TBetrieb::BetriebLaden(*umgebung().dm, BetNr, WJ);
    if (b->SchlagGrenzen.Count() == 0) {
        TKartenImport import(*b, TGrenzDatei::Lesen(umgebung().schlagDatei));
        import.Uebernehmen(*umgebung().dm);
    }
    int vorgeschlagen = 0;
    for (auto _ : state) {
        TNitratgebiet gebiet(*b, umgebung().gebietDatei);
        vorgeschlagen = gebiet.AnzahlNeu();
    }
    state.counters["Vorschlaege"] = vorgeschlagen;
}

BENCHMARK(Grenzimport)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KarteNeuZeichnen)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Nitratgebiet)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
