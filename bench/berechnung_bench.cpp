// Neuberechnung eines großen künstlichen Betriebsjahrs (2.000 Schläge, 6.000 Kulturen) mit dem
// ausgelieferten Regelwerk; gibt die gerechneten Kulturen je Sekunde aus. Danach die vollständige
// Neuberechnung eines Betriebsjahrs (Bedarf und Deckung) mit 4.000 und 16.000 Schlägen: der Aufwand
// muss linear wachsen (16.000 Schläge höchstens fünfmal so lange wie 4.000).

#include "calc/bedarfsrechner.h"
#include "config/pfade.h"
#include "core/felddef.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/bodenprobe.h"
#include "farm/frucht.h"
#include "farm/schlag.h"
#include "farm/vorfrucht.h"
#include "farm/vorjahresduenger.h"
#include "reference/nachschlagefehler.h"
#include "planning/betriebsneuberechnung.h"
#include "storage/tabellendefinitionen.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>
#include <exception>

namespace {

// Rechenzeit des Prozesses in Sekunden (auf einer ausgelasteten Maschine aussagekräftiger als die Uhr).
double prozessSekunden()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    // The seconds and nanoseconds parts are added into one double, so 2 s and 500,000,000 ns give
    // 2.5.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Every numeric field filled below goes through here: the value is turned into fixed-point text by
// Zahltext::festkomma and stored with the type letter 'F'.
void setzeF(TWertListe &w, const QString &name, double wert)
{
    w.SetValue(name, Zahltext::festkomma(wert), u'F');
}

// Binds the five lists of one TBetrieb by reference so that fuellen and Berechne take them
// together; it owns nothing, and the TBetrieb must outlive it.
struct TBetriebsjahr
{
    TSchlagListe &Schlaege;
    TBodenProbenListe &BodenProben;
    TFruchtListe &Kulturen;
    TVorfruchtListe &Vorfruechte;
    TVorjahresDuengerListe &DungVorjahr;
};

// Fruchtfolgen je Schlagtyp: drei Kulturen je Schlag (Fruchtnummer, Ertrag, Nmin, ab Juni).
struct TAnbau { int fruchtNr; double ertrag; double nMin; bool abJuni; bool herbst; };
// The row is chosen by s % 4, so field 4 uses row 0 and field 1 uses row 1; the three entries are
// the three crops of that field in order, with fields in the member order of TAnbau.
const TAnbau folgen[4][3] = {
    {{106, 0, 0, false, false}, {27, 480, 60, false, false}, {101, 0, 0, false, false}},
    {{25, 75, 35, false, false}, {140, 320, 0, true, false}, {102, 40, 0, true, false}},
    {{1, 92, 45, false, false}, {100, 0, 0, false, false}, {10, 42, 25, false, true}},
    {{210, 520, 30, false, false}, {200, 380, 40, false, false}, {214, 260, 20, true, false}},
};
// Catalogue rows for the previous crop, indexed by the same field type s % 4 as the rows of
// folgen.
const int vorfruechte[4] = {63, 10, 25, 1};

// Appends, for each field ID from 1 to anzahlSchlaege, one field, soil sample, previous crop,
// previous-year manure and three crops; every value is derived from s by modulo, so repeated runs
// build the same farm year.
void fuellen(TBetriebsjahr &b, const TKulturNachSchlageListe &katalog, int anzahlSchlaege)
{
    const TFDFieldDefList &spalten = TTabellenDefinitionen::Fruchtfolge();
    for (int s = 1; s <= anzahlSchlaege; ++s) {
        const int typ = s % 4;
        TSchlag *schlag = b.Schlaege.Anfuegen();
        schlag->SetID(s);
        schlag->SetValue(QStringLiteral("SCHLAGNAME"), QStringLiteral("Schlag %1").arg(s), u'S');
        // Area cycles from 1 to 17; for example, s = 20 gives 1 + 3 = 4.
        setzeF(*schlag, QStringLiteral("FLAECHE"), 1 + s % 17);
        // Every fifth field lies in N_ROT and every seventh in WSG.
        schlag->SetValueInt(QStringLiteral("N_ROT"), s % 5 == 0);
        schlag->SetValueInt(QStringLiteral("WSG"), s % 7 == 0);

        TBodenProbe *probe = b.BodenProben.Anfuegen();
        probe->SetSchlag_ID(s);
        setzeF(*probe, QStringLiteral("HUMUSANTEIL"), 1.5 + (s % 9));
        probe->SetValueInt(QStringLiteral("BODENGRUPPE"), 1 + s % 6);
        setzeF(*probe, QStringLiteral("P2O5"), 2 + s % 30);
        setzeF(*probe, QStringLiteral("K2O"), 5 + s % 25);
        setzeF(*probe, QStringLiteral("MGO"), 2 + s % 12);
        // pH cycles from 4.5 to 6.9; s = 37 gives 4.5 + 12 / 10.0 = 5.7.
        setzeF(*probe, QStringLiteral("PHWERT"), 4.5 + (s % 25) / 10.0);
        probe->SetValue(QStringLiteral("HUMUSSYMBOL"), QStringLiteral("h4"), u'S');

        TVorfrucht *vf = b.Vorfruechte.Anfuegen();
        vf->SetSchlag_ID(s);
        // The last argument is true for s % 6 of 0 or 1, so for one field in three.
        katalog.UebernehmeDatenVorfrucht(katalog.GetZeile(vorfruechte[typ]), *vf, s % 6 < 2);
        setzeF(*vf, QStringLiteral("ERNTEMENGE"), 60 + s % 40);
        vf->SetValueInt(QStringLiteral("ERNTEREST_VERBLEIB_FELD"), s % 2);

        TVorjahresDuenger *dung = b.DungVorjahr.Anfuegen();
        dung->SetSchlag_ID(s);
        // Modulo binds before the product, so the amount is 0, 10 or 20.
        setzeF(*dung, QStringLiteral("MENGE_VJ1"), s % 3 * 10);
        setzeF(*dung, QStringLiteral("INHALT_N_VJ1"), 4);
        setzeF(*dung, QStringLiteral("WIRKUNG_DUNG_VJ"), 0.1);

        // Only the first crop of a field whose KULTURVERWENDUNG is "HF" gets ERSTE_HAUPTKULTUR;
        // once one is found, ersteHF stays false. If crop 1 is not HF and crop 2 is, crop 2 is
        // marked and crop 3 is not.
        bool ersteHF = true;
        for (int k = 0; k < 3; ++k) {
            const TAnbau &a = folgen[typ][k];
            TFrucht *f = b.Kulturen.Anfuegen();
            // Blank values are set first, and the catalogue values loaded next overwrite them.
            TDefaultFeldNamen::LeerWerteSetzen(*f, spalten); // wie aus der Tabelle geladen
            katalog.NachSchlageWerteLaden(katalog.GetZeile(a.fruchtNr), *f);
            f->SetSchlag_ID(s);
            f->SetFrucht_ID(k + 1);
            setzeF(*f, QStringLiteral("ERNTEMENGE"), a.ertrag);
            setzeF(*f, QStringLiteral("N_MIN"), a.nMin);
            f->SetValueInt(QStringLiteral("ANBAU_AB_JUNI"), a.abJuni);
            f->SetValueInt(QStringLiteral("HERBST_DUENGUNG"), a.herbst);
            const bool hf = f->GetValue(QStringLiteral("KULTURVERWENDUNG")) == u"HF";
            f->SetValueInt(QStringLiteral("ERSTE_HAUPTKULTUR"), hf && ersteHF);
            ersteHF = ersteHF && !hf;
            setzeF(*f, QStringLiteral("N_KORR_KULISSE"), -100000);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        // The rule files come from the configured paths; failures that surface as
        // TNachschlageFehler or std::exception end in the catch blocks below with exit code 1.
        const auto rechner = std::make_unique<TBedarfsRechner>(
            TVelmoraPfade::GetBedarfIniFileName(), TVelmoraPfade::GetP2O5Versorgung(), TVelmoraPfade::GetCaOAcker(),
            TVelmoraPfade::GetCaOGruenland(), TVelmoraPfade::GetMgOVersorgung(), TVelmoraPfade::GetK2OVersorgung(),
            TVelmoraPfade::GetHerbstDuengung(), TVelmoraPfade::GetKonfigDir() + QStringLiteral("Kulturen.csv"),
            QStringLiteral("2025"));

        TBetrieb betrieb;
        TBetriebsjahr b{betrieb.Schlaege, betrieb.BodenProben, betrieb.Fruechte, betrieb.VorFruechte,
                        betrieb.VorjahresDuengerListe};
        fuellen(b, *rechner->Kulturen, 2000);
        // Three crops per field give 6,000 crops for 2,000 fields.
        const int kulturen = b.Kulturen.Count();

        // Ein Lauf zum Aufwärmen (legt die Ergebniswerte an), dann gemessen.
        rechner->Berechne(b.Schlaege, b.BodenProben, b.Kulturen, b.DungVorjahr, b.Vorfruechte);
        // An optional first argument sets the number of measured runs; the default is 10.
        const int laeufe = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;
        QElapsedTimer uhr;
        uhr.start();
        // Both clocks start just before the loop, so wall time and CPU time cover the same runs
        // and exclude the warm-up.
        const double cpuStart = prozessSekunden();
        for (int i = 0; i < laeufe; ++i)
            rechner->Berechne(b.Schlaege, b.BodenProben, b.Kulturen, b.DungVorjahr, b.Vorfruechte);
        const double cpu = prozessSekunden() - cpuStart;
        const double sekunden = uhr.nsecsElapsed() / 1e9;
        std::printf("Schläge: %d, Kulturen: %d, Läufe: %d, Uhrzeit: %.3f s, Rechenzeit: %.3f s\n", b.Schlaege.Count(),
                    kulturen, laeufe, sekunden, cpu);
        // Rate is crops times runs over time; for example, 6,000 crops, 10 runs and 2 s give
        // 30,000.
        std::printf("Kulturen je Sekunde: %.0f (nach Rechenzeit: %.0f)\n", kulturen * laeufe / sekunden,
                    kulturen * laeufe / cpu);

        // Vollständige Neuberechnung wie nach dem Laden (Bedarf, dann Deckung aus Planung und Dokumentation).
        double zeiten[2] = {0, 0};
        const int groessen[2] = {4000, 16000};
        for (int i = 0; i < 2; ++i) {
            // Each size is built on an empty farm that is destroyed at the end of its iteration,
            // so the second measurement does not start with the first farm's lists.
            TBetrieb gross;
            gross.BetNR = 4711;
            gross.WJVon = 20250101;
            TBetriebsjahr g{gross.Schlaege, gross.BodenProben, gross.Fruechte, gross.VorFruechte,
                            gross.VorjahresDuengerListe};
            fuellen(g, *rechner->Kulturen, groessen[i]);
            TBetriebsNeuberechnung neu;
            // Only Neuberechnen is timed; building the farm with fuellen is left out.
            const double start = prozessSekunden();
            neu.Neuberechnen(gross);
            zeiten[i] = prozessSekunden() - start;
            std::printf("Neuberechnung mit %d Schlägen (%d Kulturen): Rechenzeit %.3f s\n", groessen[i],
                        gross.Fruechte.Count(), zeiten[i]);
        }
        // qMax keeps the divisor positive if the smaller run measures no CPU time; linear growth
        // gives 16,000 / 4,000 = 4.
        std::printf("Verhältnis 16.000 zu 4.000 Schlägen: %.2f (linear: 4)\n", zeiten[1] / qMax(zeiten[0], 1e-9));
        return 0;
    } catch (const TNachschlageFehler &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Meldung()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
