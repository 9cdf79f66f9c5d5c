// Schlagliste (CSV-Import von Schlägen, Bodenproben, Vorfrüchten, Kulturen und Düngung): die Eingabe ist
// der Dateiinhalt.
// Zusagen: kein Absturz; eine kaputte Datei endet in TFormatFehler mit dem Dateinamen; jeder übernommene
// Wert lässt sich speichern und sichern (keine Steuerzeichen, keine nicht endlichen Zahlen); die
// Zuordnung zu einem leeren Betriebsjahr und die Vorschau laufen über jede gelesene Datei.

#include "core/formatfehler.h"
#include "exchange/schlagimport.h"
#include "fuzz/aufnahme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QString dateiname = QStringLiteral("Schlagliste.csv");
    TSchlagImportDatei d;
    try {
        d = TSchlagImportDatei::Lesen(Fuzz::Bytes(daten, groesse), dateiname);
    } catch (const TFormatFehler &f) {
        Fuzz::Pruefe(f.Meldung().contains(dateiname) || f.Datei() == dateiname, "Meldung nennt die Datei", f.Meldung());
        return 0;
    }
    for (const TImportSchlag &s : d.Schlaege) {
        Fuzz::PruefeAufnehmbar(s.Schlag, "Schlag");
        Fuzz::PruefeAufnehmbar(s.Probe, "Bodenprobe");
        Fuzz::PruefeAufnehmbar(s.Vorfrucht, "Vorfrucht");
        Fuzz::PruefeAufnehmbar(s.Duenger, "Dünger der Vorjahre");
        for (const TImportKultur &k : s.Kulturen) {
            Fuzz::PruefeAufnehmbar(k.Werte, "Kultur");
            for (const auto &gaben : k.Gaben)
                for (const TWertListe &g : gaben)
                    Fuzz::PruefeAufnehmbar(g, "Zuteilung");
        }
    }
    for (const TWertListe &w : d.Duenger)
        Fuzz::PruefeAufnehmbar(w, "Wirtschaftsdünger");

    TBetrieb betrieb;
    betrieb.BetNR = 12345;
    betrieb.WJVon = 20250101;
    TSchlagImport import(betrieb);
    import.Uebernehmen(std::move(d));
    Fuzz::Pruefe(import.Zuordnungen().size() == import.Datei().Schlaege.size(), "eine Zuordnung je Schlagzeile");
    (void)import.VorschauMeldungen();
    return 0;
}
