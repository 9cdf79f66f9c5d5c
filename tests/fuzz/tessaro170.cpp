// 170-kg-N-Daten aus Tessaro: die Eingabe ist der Dateiinhalt.
// Zusagen: kein Absturz; eine kaputte Datei endet in TFormatFehler; jede gelesene Zeile passt
// unverändert in ihre Spalte und lässt sich sichern; Kopf, Abfrage an den Benutzer und die Prüfung des
// XML-Bruchstücks für den ORVA-Export laufen über jede gelesene Datei.

#include "core/formatfehler.h"
#include "exchange/orva.h"
#include "exchange/tessaroimport.h"
#include "farm/betrieb.h"
#include "farm/tessaro170kgndaten.h"
#include "fuzz/aufnahme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    QStringList zeilen;
    try {
        zeilen = Tessaro170Import::ZeilenLesen(Fuzz::Bytes(daten, groesse), QStringLiteral("ORVA_170kgN_1.xml"));
    } catch (const TFormatFehler &) {
        return 0;
    }
    TBetrieb betrieb;
    betrieb.BetNR = 12345;
    betrieb.WJVon = 20250101;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        Fuzz::Pruefe(zeilen[i].size() <= TTessaro170KgNDatenZeile::MaxLaenge, "Zeile passt in die Spalte");
        Fuzz::PruefeText(zeilen[i], "Zeile der 170-kg-N-Daten");
        TTessaro170KgNDatenZeile *z = betrieb.Tessaro170KgNDaten.Anfuegen();
        z->SetLfdNr(int(i));
        z->SetDaten(zeilen[i]);
    }
    const TImport170Info info(zeilen);
    (void)info.IstGueltigeDatei();
    (void)info.Text();
    (void)Tessaro170Import::FrageText(Tessaro170Import::Fragen(info, betrieb));
    (void)TORVA::Tessaro170Pruefen(betrieb);
    return 0;
}
