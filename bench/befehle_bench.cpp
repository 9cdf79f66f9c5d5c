// Messung: ganze Befehle von kamvero-cli auf künstlichen Betrieben mit 1.000, 4.000 und 16.000 Schlägen. Jeder
// Schlag hat drei Kulturen, eine Bodenprobe und zwei Zuteilungen (eine organische, eine mineralische Gabe). Je
// Größe wird in einem eigenen HOME (eigene Datenbank) zuerst die Betriebsdatei mit betrieb-import eingelesen, dann
// laufen berechnen, bilanz, pruefen, schlag-export --erweitert, schlag-import (die eben geschriebene Liste) und
// folgejahr als eigene Prozesse. Gemessen werden Zeit, Rechenzeit (Benutzer und System) und Speicherspitze
// (ru_maxrss) jedes Prozesses.
// Ziel: bei jedem Befehl höchstens fünffache Zeit für 16.000 gegen 4.000 Schläge, berechnen mit 16.000 Schlägen
// in höchstens 10 s.
// Aufruf: befehle_bench [Optionen von Google Benchmark]
// Über 10.000 Schlägen (mehr liest eine Schlagliste nicht auf einmal) ist betrieb-import der Import der ersten
// Hälfte und ein schlag-import der zweiten als neue Schläge; schlag-import gleicht danach die zweite Hälfte ab.
// Umgebung: KAMVERO_BENCH_SCHLAEGE=1000,4000 wählt die Größen (Vorgabe 1000,4000,16000),
//           KAMVERO_BENCH_BEFEHLE=berechnen,bilanz wählt die Befehle (betrieb-import läuft immer zuerst),
//           KAMVERO_BENCH_BEHALTEN=1 lässt die Ordner (HOME mit Datenbank) für eigene Läufe stehen,
//           KAMVERO_BENCH_CLI=/pfad/kamvero-cli misst eine Kopie des Programms (mit Konfig/ daneben), etwa
//           während der Bauordner neu gebaut wird.
#include "exchange/schlagexport.h"
#include "farm/betrieb.h"
#include "messbetrieb.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <spawn.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

extern char **environ;

namespace {

constexpr qint64 BetNr = 4711;
constexpr int WJ = 20250101;
const QString WJText = QString::number(WJ);

// Eine Schlagliste liest höchstens so viele Schläge auf einmal (Schutz vor der falschen Datei); größere Betriebe
// entstehen aus zwei Hälften: betrieb-import der ersten, schlag-import der zweiten (neue Schläge), und schlag-import
// gleicht dann die zweite Hälfte ab statt der ganzen exportierten Liste.
constexpr int MaxSchlaegeJeDatei = 10000;

// Eine erweiterte Schlagliste der Schläge von bis bis (einschließlich), mit Betriebskopf für den Betriebsimport.
QByteArray betriebsdatei(int von, int bis, bool mitKopf)
{
    TBetrieb b;
    b.BetNR = BetNr;
    b.WJVon = WJ;
    const TWirtschaftsDung *guelle = Messbetrieb::Guelle(b, QStringLiteral("Rindergülle 8 % TS"));
    for (int i = von; i <= bis; ++i) {
        Messbetrieb::SchlagMitKulturen(b, i, 3);
        Messbetrieb::GuelleGabe(b, i, 1, *guelle);
        Messbetrieb::KasGabe(b, i, 3);
    }
    return Messbetrieb::Schlagliste(b, mitKopf ? BetNr : 0);
}

struct TLauf
{
    int Rueckgabe = -1;
    double Sekunden = 0;
    double CpuSekunden = 0; // Benutzer- und Systemzeit: auf einer geteilten Maschine verlässlicher als die Uhr
    long SpitzeKiB = 0;
};

// Startet kamvero-cli mit eigenem HOME, Ausgabe in eine Datei des Ordners; wartet mit wait4, damit die
// Speicherspitze genau dieses Prozesses ankommt.
TLauf ausfuehren(const QString &home, const QStringList &argumente)
{
    const QByteArray programm = qEnvironmentVariableIsSet("KAMVERO_BENCH_CLI")
                                    ? qgetenv("KAMVERO_BENCH_CLI")
                                    : (QCoreApplication::applicationDirPath() + QStringLiteral("/kamvero-cli")).toLocal8Bit();
    std::vector<QByteArray> teile{programm};
    for (const QString &a : argumente)
        teile.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &t : teile)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> umgebung{"HOME=" + home.toLocal8Bit(), "QT_QPA_PLATFORM=offscreen", "LANG=C.UTF-8"};
    for (char **e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("HOME=") && !QByteArray(*e).startsWith("QT_QPA_PLATFORM="))
            umgebung.emplace_back(*e);
    std::vector<char *> envp;
    for (QByteArray &u : umgebung)
        envp.push_back(u.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    const QByteArray ausgabe = (home + QStringLiteral("/ausgabe.txt")).toLocal8Bit();
    posix_spawn_file_actions_addopen(&aktionen, 1, ausgabe.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&aktionen, 2, (ausgabe + ".err").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    TLauf lauf;
    QElapsedTimer uhr;
    uhr.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, programm.constData(), &aktionen, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&aktionen);
        return lauf;
    }
    int status = 0;
    rusage nutzung{};
    wait4(pid, &status, 0, &nutzung);
    lauf.Sekunden = double(uhr.nsecsElapsed()) / 1e9;
    posix_spawn_file_actions_destroy(&aktionen);
    lauf.Rueckgabe = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    lauf.SpitzeKiB = nutzung.ru_maxrss;
    lauf.CpuSekunden = double(nutzung.ru_utime.tv_sec + nutzung.ru_stime.tv_sec) +
                       double(nutzung.ru_utime.tv_usec + nutzung.ru_stime.tv_usec) / 1e6;
    return lauf;
}

// Ein Ordner je Größe: HOME mit eigener Datenbank, Betriebsdatei, exportierte Schlagliste.
struct TGroesse
{
    QTemporaryDir ordner;
    QString datei;
    QString zweiteHaelfte; // leer, wenn der Betrieb in eine Datei passt
    QString export_;
};

std::map<int, std::unique_ptr<TGroesse>> &groessen()
{
    static std::map<int, std::unique_ptr<TGroesse>> g;
    return g;
}

QStringList argumente(const QString &befehl, const TGroesse &g)
{
    const QStringList betrieb{QString::number(BetNr), WJText};
    if (befehl == u"betrieb-import")
        return {befehl, g.datei};
    if (befehl == u"schlag-export")
        return QStringList{befehl} + betrieb + QStringList{g.export_, QStringLiteral("--erweitert")};
    if (befehl == u"schlag-import")
        return QStringList{befehl} + betrieb + QStringList{g.zweiteHaelfte.isEmpty() ? g.export_ : g.zweiteHaelfte};
    if (befehl == u"folgejahr")
        return QStringList{befehl} + betrieb + QStringList{QStringLiteral("--ersetzen")};
    return QStringList{befehl} + betrieb;
}

void Befehl(benchmark::State &state, const QString &befehl)
{
    const int anzahl = int(state.range(0));
    std::unique_ptr<TGroesse> &g = groessen()[anzahl];
    if (befehl == u"betrieb-import") {
        g = std::make_unique<TGroesse>();
        if (qEnvironmentVariableIsSet("KAMVERO_BENCH_BEHALTEN")) {
            g->ordner.setAutoRemove(false);
            fprintf(stderr, "HOME für %d Schläge: %s\n", anzahl, qPrintable(g->ordner.path()));
        }
        g->datei = g->ordner.filePath(QStringLiteral("betrieb.csv"));
        g->export_ = g->ordner.filePath(QStringLiteral("export.csv"));
        const int erste = anzahl > MaxSchlaegeJeDatei ? anzahl / 2 : anzahl;
        const auto schreiben = [](const QString &datei, const QByteArray &inhalt) {
            QFile f(datei);
            return f.open(QIODevice::WriteOnly) && f.write(inhalt) == inhalt.size();
        };
        if (!schreiben(g->datei, betriebsdatei(1, erste, true))) {
            state.SkipWithError("Betriebsdatei nicht geschrieben");
            return;
        }
        if (erste < anzahl) {
            g->zweiteHaelfte = g->ordner.filePath(QStringLiteral("zweite.csv"));
            if (!schreiben(g->zweiteHaelfte, betriebsdatei(erste + 1, anzahl, false))) {
                state.SkipWithError("Schlagliste nicht geschrieben");
                return;
            }
        }
        // Die Datenbank anlegen, bevor gemessen wird.
        ausfuehren(g->ordner.path(), {QStringLiteral("betriebe")});
    }
    if (!g) {
        state.SkipWithError("kein Betrieb eingelesen");
        return;
    }
    TLauf lauf;
    for (auto _ : state) {
        lauf = ausfuehren(g->ordner.path(), argumente(befehl, *g));
        if (befehl == u"betrieb-import" && lauf.Rueckgabe == 0 && !g->zweiteHaelfte.isEmpty()) {
            // Die zweite Hälfte als neue Schläge dazu; beide Läufe zusammen sind der Betriebsimport.
            const TLauf zweiter = ausfuehren(g->ordner.path(), {QStringLiteral("schlag-import"), QString::number(BetNr),
                                                                WJText, g->zweiteHaelfte});
            lauf.Rueckgabe = zweiter.Rueckgabe;
            lauf.Sekunden += zweiter.Sekunden;
            lauf.CpuSekunden += zweiter.CpuSekunden;
            lauf.SpitzeKiB = std::max(lauf.SpitzeKiB, zweiter.SpitzeKiB);
        }
        state.SetIterationTime(lauf.Sekunden);
    }
    if (lauf.Rueckgabe != 0) {
        QFile f(g->ordner.filePath(QStringLiteral("ausgabe.txt.err")));
        f.open(QIODevice::ReadOnly);
        fprintf(stderr, "%s: %s\n", qPrintable(befehl), f.readAll().right(2000).constData());
        state.SkipWithError("Befehl mit Fehler beendet");
    }
    state.counters["Schlaege"] = anzahl;
    state.counters["CPU_s"] = lauf.CpuSekunden;
    state.counters["SpitzeKiB"] = double(lauf.SpitzeKiB);
}

QStringList auswahl(const char *variable, const QString &vorgabe)
{
    const QString wert = qEnvironmentVariableIsSet(variable) ? qEnvironmentVariable(variable) : vorgabe;
    return wert.split(u',', Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QStringList befehle = auswahl("KAMVERO_BENCH_BEFEHLE",
                                        QStringLiteral("berechnen,bilanz,pruefen,schlag-export,schlag-import,folgejahr"));
    for (const QString &groesse : auswahl("KAMVERO_BENCH_SCHLAEGE", QStringLiteral("1000,4000,16000"))) {
        const int anzahl = groesse.toInt();
        QStringList folge{QStringLiteral("betrieb-import")};
        for (const QString &b : befehle)
            if (b != u"betrieb-import")
                folge.append(b);
        // schlag-import liest die Liste, die schlag-export geschrieben hat.
        if (folge.contains(QStringLiteral("schlag-import")) && !folge.contains(QStringLiteral("schlag-export")))
            folge.insert(folge.indexOf(QStringLiteral("schlag-import")), QStringLiteral("schlag-export"));
        for (const QString &b : folge)
            benchmark::RegisterBenchmark(b.toStdString().c_str(), [b](benchmark::State &s) { Befehl(s, b); })
                ->Arg(anzahl)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    groessen().clear();
    return 0;
}
