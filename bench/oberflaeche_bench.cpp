// Messung der Oberfläche (offscreen, echte Datenbank): ein künstliches Betriebsjahr mit 200 und mit 2.000 Schlägen,
// je Schlag drei Kulturen, eine Bodenprobe und je Kultur eine organische und eine mineralische Gabe (bei 2.000
// Schlägen 6.000 Kulturen, 12.000 Zuteilungen, 2.000 Bodenproben). Gemessen wird der Median aus mehreren Läufen:
//   Start bis das Hauptfenster mit dem gewählten Betriebsjahr untätig ist,
//   das Öffnen jedes Schritts des Navigationsbaums,
//   der Wechsel des Betriebsjahrs (laden, rechnen, anzeigen).
// Ziele: Start höchstens 1,5 s, jedes Formular höchstens 250 ms, jede Zahl bei 2.000 Schlägen höchstens zwölfmal
// die bei 200.
// Aufruf: oberflaeche_bench [LAEUFE]   (Vorgabe 3; KAMVERO_BENCH_SCHLAEGE=200,2000 wählt die Größen)
#include "exchange/betriebimport.h"
#include "exchange/schlagexport.h"
#include "farm/betrieb.h"
#include "planning/betriebsneuberechnung.h"
#include "storage/datenmodul.h"
#include "ui/shell/hauptfenster.h"
#include "ui/shell/menuebaum.h"
#include "ui/widgets/meldung.h"
#include "messbetrieb.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint64 BetNr = 4712;
constexpr int WJ = 20250101;

// Beantwortet jede Rückfrage sofort, damit nichts modal wartet.
class TStillerDienst : public TDialogDienst
{
public:
    int Nachricht(const QString &, TMeldungsArt, int, int standardKnopf) override { return standardKnopf ? standardKnopf : KnopfOK; }
    int Auswahl(const QString &, const QString &, const QStringList &) override { return -1; }
    void TextDialog(const QString &, const QString &, const QString &) override {}
    int Ausfuehren(QDialog &) override { return QDialog::Rejected; }
    void Piep() override {}
    void DokumentOeffnen(const QString &) override {}
    QString Verzeichnis(const QString &, const QString &) override { return {}; }
    QStringList Dateien(const QString &, const QString &, const QString &) override { return {}; }
    QString SpeicherDatei(const QString &, const QString &, const QString &) override { return {}; }
};

QByteArray betriebsdatei(int anzahl, qint64 betNr)
{
    TBetrieb b;
    b.BetNR = betNr;
    b.WJVon = WJ;
    const TWirtschaftsDung *guelle = Messbetrieb::Guelle(b, QStringLiteral("Rindergülle 8 % TS"));
    for (int i = 1; i <= anzahl; ++i) {
        Messbetrieb::SchlagMitKulturen(b, i, 3);
        for (int k = 1; k <= 3; ++k) {
            Messbetrieb::GuelleGabe(b, i, k, *guelle);
            Messbetrieb::KasGabe(b, i, k);
        }
    }
    return Messbetrieb::Schlagliste(b, betNr);
}

// Alle anstehenden Ereignisse abarbeiten, bis nichts mehr kommt (das Fenster ist untätig).
void untaetig()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, 0);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> w)
{
    if (w.empty())
        return 0;
    std::sort(w.begin(), w.end());
    return w[w.size() / 2];
}

struct TErgebnis
{
    std::vector<double> start, wechsel;
    std::map<int, std::vector<double>> formular; // Position im Baum -> Zeiten
    std::map<int, QString> namen;
};

TErgebnis messen(int anzahl, int laeufe)
{
    TErgebnis e;
    // Das Betriebsjahr anlegen und als zuletzt gewählt merken; ein zweites kleines zum Wechseln.
    {
        TFmMain f;
        if (!f.Starten() || !f.DM())
            return e;
        for (const auto &[nr, n] : {std::pair<qint64, int>{BetNr + anzahl, anzahl}, {BetNr + 100000 + anzahl, 10}}) {
            const TBetriebImport import = TBetriebImport::Lesen(betriebsdatei(n, nr), QStringLiteral("betrieb.csv"));
            TBetriebsNeuberechnung berechnung;
            import.Importieren(*f.DM(), 1, &berechnung);
        }
        TBetrieb::ZuletztGewaehltenBetriebMerken(*f.DM(), *TBetrieb::BetriebLaden(*f.DM(), BetNr + anzahl, WJ));
    }
    untaetig();
    for (int lauf = 0; lauf < laeufe; ++lauf) {
        QElapsedTimer t;
        t.start();
        auto f = std::make_unique<TFmMain>();
        if (!f->Starten())
            return e;
        f->show();
        untaetig();
        e.start.push_back(ms(t));
        if (!f->AktBetrieb() || f->AktBetrieb()->Schlaege.Count() != anzahl) {
            std::fprintf(stderr, "Betriebsjahr nicht gewählt\n");
            return e;
        }
        // Jeder Schritt des Baums (der Reihe nach, wie ein Benutzer durchgeht).
        const int knoten = f->MenueBaum()->Modell()->Baum().Anzahl();
        for (int p = 0; p < knoten; ++p) {
            t.restart();
            f->MenueBaum()->PositionWaehlen(p);
            untaetig();
            e.formular[p].push_back(ms(t));
            if (const TBaumKnoten *k = f->MenueBaum()->AusgewaehlterKnoten())
                e.namen[p] = k->Eintrag().Bezeichnung;
        }
        // Wechsel auf das kleine Betriebsjahr und zurück (wie nach der Wahl in der Betriebsverwaltung).
        for (const qint64 nr : {BetNr + 100000 + anzahl, BetNr + anzahl}) {
            t.restart();
            if (f->FormularSchliessen()) {
                f->AktBetriebSetzen(TBetrieb::BetriebLaden(*f->DM(), nr, WJ));
                untaetig();
            }
            if (nr == BetNr + anzahl)
                e.wechsel.push_back(ms(t));
        }
        f.reset();
        untaetig();
    }
    return e;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kamvero"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    TStillerDienst dienst;
    Meldung::TDienstTausch tausch(dienst);
    const int laeufe = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QString groessen = qEnvironmentVariableIsSet("KAMVERO_BENCH_SCHLAEGE") ? qEnvironmentVariable("KAMVERO_BENCH_SCHLAEGE")
                                                                                 : QStringLiteral("200,2000");
    std::map<int, TErgebnis> ergebnisse;
    for (const QString &g : groessen.split(u',', Qt::SkipEmptyParts))
        ergebnisse[g.toInt()] = messen(g.toInt(), laeufe);
    std::printf("Median aus %d Läufen in ms\n%-48s", laeufe, "");
    for (const auto &[n, e] : ergebnisse)
        std::printf("%10d", n);
    std::printf("%10s\n", "Faktor");
    const auto zeile = [&](const QString &name, const std::function<double(const TErgebnis &)> &wert) {
        std::printf("%-48s", qPrintable(name.left(48)));
        double erste = 0, letzte = 0;
        for (const auto &[n, e] : ergebnisse) {
            letzte = wert(e);
            if (erste == 0)
                erste = letzte;
            std::printf("%10.0f", letzte);
        }
        std::printf("%10.1f\n", erste > 0 ? letzte / erste : 0.0);
    };
    zeile(QStringLiteral("Start bis untätig mit Betriebsjahr"), [](const TErgebnis &e) { return median(e.start); });
    const TErgebnis &groesste = ergebnisse.rbegin()->second;
    for (const auto &[p, zeiten] : groesste.formular)
        zeile(QStringLiteral("Schritt %1 %2").arg(p).arg(groesste.namen.count(p) ? groesste.namen.at(p) : QString()),
              [p](const TErgebnis &e) { return e.formular.count(p) ? median(e.formular.at(p)) : 0.0; });
    zeile(QStringLiteral("Wechsel des Betriebsjahrs"), [](const TErgebnis &e) { return median(e.wechsel); });
    return 0;
}
