// Betriebsdatei (Kopfzeilen mit den Stammdaten vor einer Schlagliste): die Eingabe ist der Dateiinhalt.
// Zusagen: kein Absturz, kein Überlauf; eine kaputte Datei endet in TFormatFehler; Prüfung und Anzeige
// laufen für jeden Monat über jeden Kopf; ein Kopf, den die Prüfung annimmt, ergibt einen gültigen
// Beginn des Düngejahrs, und seine Texte lassen sich speichern und sichern.

#include "core/datumfuncs.h"
#include "core/formatfehler.h"
#include "core/textdatei.h"
#include "exchange/betriebimport.h"
#include "farm/betriebsliste.h"
#include "fuzz/aufnahme.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QByteArray bytes = Fuzz::Bytes(daten, groesse);
    const QString dateiname = QStringLiteral("Betrieb.csv");
    // Der Kopf allein wird auch aus Dateien gelesen, deren Schlagliste abgewiesen wird (Vorschau).
    const TBetriebImportKopf kopf = TBetriebImport::KopfLesen(Textdatei::dekodiere(bytes, Textdatei::Kodierung::Utf8OderAnsi));
    TBetriebImport import;
    bool gelesen = true;
    try {
        import = TBetriebImport::Lesen(bytes, dateiname);
        Fuzz::Pruefe(import.Kopf.BetNr == kopf.BetNr && import.Kopf.Name == kopf.Name, "derselbe Kopf");
    } catch (const TFormatFehler &) {
        import.Kopf = kopf;
        gelesen = false;
    }
    const TBetriebsListe betriebe;
    for (int monat = 1; monat <= 12; ++monat) {
        const QString grund = import.Pruefen(monat, betriebe);
        (void)import.Info(monat);
        if (!grund.isEmpty() || !gelesen)
            continue;
        Fuzz::Pruefe(import.Kopf.BetNr > 0 && import.Kopf.BetNr <= 999999999999LL, "Betriebsnummer mit 1 bis 12 Ziffern",
                     QString::number(import.Kopf.BetNr));
        const int wjVon = import.WJVon(monat);
        Fuzz::Pruefe(wjVon / 10000 >= 1000 && wjVon / 10000 <= 9999 && wjVon % 100 == 1, "Beginn des Düngejahrs",
                     QString::number(wjVon));
        for (const QString *t : {&import.Kopf.Name, &import.Kopf.Strasse, &import.Kopf.Ort, &import.Kopf.Berater,
                                 &import.Kopf.Nachname, &import.Kopf.Vorname})
            Fuzz::PruefeText(*t, "Stammdaten des Kopfs");
    }
    return 0;
}
