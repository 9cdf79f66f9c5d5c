// Messung: Betriebsimport (Betriebsjahr anlegen und eine erweiterte Schlagliste hineinlesen) und Schlagimport
// derselben Liste in das dann vorhandene Betriebsjahr (jeder Schlag wird abgeglichen, seine Kulturen ersetzt),
// je mit 1.000 und 10.000 Schlägen. Jeder Schlag hat Bodenprobe, Vorfrucht, Dünger der Vorjahre und zwei
// Kulturen mit je einer geplanten organischen und mineralischen Gabe. Gemessen werden Zeit und Speicherspitze
// (VmHWM) je Lauf, einschließlich Lesen der Datei, Neuberechnung und Speichern.
// Ziel: 10.000 Schläge in höchstens 10 s, höchstens doppelter Speicher und höchstens zwölffache Zeit des Laufs
// mit 1.000 Schlägen.
// Aufruf: import_bench [Optionen von Google Benchmark]
#include "config/pfade.h"
#include "exchange/betriebimport.h"
#include "exchange/schlagexport.h"
#include "exchange/schlagimport.h"
#include "farm/betrieb.h"
#include "planning/betriebsneuberechnung.h"
#include "storage/datenmodul.h"

#include "messbetrieb.h"
#include "speicherspitze.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int WJ = 20250101;

// Ein künstliches Betriebsjahr mit anzahl Schlägen als erweiterte Schlagliste mit Betriebskopf.
QByteArray betriebsdatei(int anzahl, qint64 betNr)
{
    TBetrieb b;
    b.BetNR = betNr;
    b.WJVon = WJ;
    const TWirtschaftsDung *guelle = Messbetrieb::Guelle(b);
    for (int i = 1; i <= anzahl; ++i) {
        Messbetrieb::SchlagMitKulturen(b, i, 2);
        TVorfrucht *v = b.VorFruechte.Anfuegen();
        v->SetSchlag_ID(i);
        v->SetValueInt(QStringLiteral("FRUCHTNR"), 1);
        TVorjahresDuenger *d = b.VorjahresDuengerListe.Anfuegen();
        d->SetSchlag_ID(i);
        d->SetValueFloat(QStringLiteral("MENGE_VJ1"), 20);
        for (int k = 1; k <= 2; ++k) {
            Messbetrieb::GuelleGabe(b, i, k, *guelle);
            Messbetrieb::KasGabe(b, i, k);
        }
    }
    return Messbetrieb::Schlagliste(b, betNr);
}

struct TUmgebung
{
    QTemporaryDir ordner;
    std::unique_ptr<TDM> dm;
    std::map<int, QByteArray> dateien;
    qint64 naechsteNr = 1000;

    TUmgebung()
    {
        dm = Messbetrieb::Datenbank(ordner);
    }

    // Eine Datei mit neuer Betriebsnummer (der Betriebsimport legt jedes Mal ein neues Betriebsjahr an).
    QByteArray datei(int anzahl, qint64 &betNr)
    {
        betNr = ++naechsteNr;
        return betriebsdatei(anzahl, betNr);
    }
};

TUmgebung &umgebung()
{
    static TUmgebung u;
    return u;
}

void Betriebsimport(benchmark::State &state)
{
    const int anzahl = int(state.range(0));
    qint64 spitze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qint64 betNr = 0;
        const QByteArray daten = umgebung().datei(anzahl, betNr);
        spitzeZuruecksetzen();
        state.ResumeTiming();
        const TBetriebImport import = TBetriebImport::Lesen(daten, QStringLiteral("betrieb.csv"));
        TBetriebsNeuberechnung berechnung;
        const TBetriebImport::TErgebnis e = import.Importieren(*umgebung().dm, 1, &berechnung);
        benchmark::DoNotOptimize(e.Meldung.size());
        state.PauseTiming();
        spitze = qMax(spitze, spitzeKiB());
        if (!e.Meldung.contains(QStringLiteral("angefügt: %1 ").arg(anzahl))) {
            fprintf(stderr, "%s\n", qPrintable(e.Meldung.right(2000)));
            state.SkipWithError("nicht alle Schläge angefügt");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["Schlaege"] = anzahl;
    state.counters["SpitzeKiB"] = double(spitze);
}

void Schlagimport(benchmark::State &state)
{
    const int anzahl = int(state.range(0));
    // Das Betriebsjahr einmal anlegen und seine Schlagliste schreiben (wie der Export im Programm), dann diese
    // Liste jedes Mal abgleichen.
    qint64 betNr = 0;
    QByteArray daten = umgebung().datei(anzahl, betNr);
    {
        const TBetriebImport import = TBetriebImport::Lesen(daten, QStringLiteral("betrieb.csv"));
        import.Importieren(*umgebung().dm, 1, nullptr);
        std::unique_ptr<TBetrieb> b = TBetrieb::BetriebLaden(*umgebung().dm, betNr, WJ);
        std::vector<const TSchlag *> schlaege;
        for (const TSchlag *s : b->Schlaege)
            schlaege.push_back(s);
        daten = Schlagexport::Zeilen(*b, schlaege, true).join(QStringLiteral("\r\n")).toUtf8();
    }
    qint64 spitze = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<TBetrieb> b = TBetrieb::BetriebLaden(*umgebung().dm, betNr, WJ);
        spitzeZuruecksetzen();
        state.ResumeTiming();
        TSchlagImport import(*b);
        import.Uebernehmen(TSchlagImportDatei::Lesen(daten, QStringLiteral("schlaege.csv")));
        TBetriebsNeuberechnung berechnung;
        const QString meldung = import.ImportAbgleich(*umgebung().dm, &berechnung);
        benchmark::DoNotOptimize(meldung.size());
        state.PauseTiming();
        spitze = qMax(spitze, spitzeKiB());
        if (import.Aktualisiert() != anzahl) {
            fprintf(stderr, "%s\n", qPrintable(meldung.right(2000)));
            state.SkipWithError("nicht alle Schläge abgeglichen");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["Schlaege"] = anzahl;
    state.counters["SpitzeKiB"] = double(spitze);
}

BENCHMARK(Betriebsimport)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Schlagimport)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
