#pragma once

// Gemeinsames der Befehle mit Datenbank: öffnen wie der Programmstart, Fehler deutsch melden,
// ein Betriebsjahr laden und wie im Programm neu rechnen.
#include "cli/befehle.h"

#include "core/formatfehler.h"
#include "farm/betrieb.h"
#include "reference/nachschlagefehler.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"

#include <functional>
#include <memory>

namespace Cli {

// Konfiguration wählen, gemerkte Ordner laden, Datenmodul öffnen. Ist die Datei keine brauchbare
// Datenbank, wird sie nur mit der Option BeiseiteOption() vor dem Befehl umbenannt und neu angelegt.
std::unique_ptr<TDM> datenbankOeffnen();

// Führt f aus; Datenbank-, Referenzdatei- und Dateiformatfehler werden mit ihrem deutschen Text gemeldet
// (Rückgabe 1).
template <typename F>
int mitFehlermeldungen(Ausgabe &aus, F f)
{
    try {
        return f();
    } catch (const TDatenbankFehler &e) {
        aus.err << e.Meldung() << u'\n';
    } catch (const TNachschlageFehler &e) {
        aus.err << e.Meldung() << u'\n';
    } catch (const TFormatFehler &e) {
        aus.err << e.Meldung() << u'\n';
    }
    return 1;
}

// Lädt das Betriebsjahr, rechnet Bedarf und Deckung neu (die Kulturen werden gespeichert) und führt f damit aus.
int mitBetriebsjahr(Ausgabe &aus, qint64 betNr, int wjVon, const std::function<int(TBetrieb &)> &f);
int mitBetriebsjahr(Ausgabe &aus, qint64 betNr, int wjVon, const std::function<int(TDM &, TBetrieb &)> &f);
// Lädt das Betriebsjahr ohne Neuberechnung; fehlt es, steht die Meldung auf der Fehlerausgabe und das
// Ergebnis ist leer.
std::unique_ptr<TBetrieb> betriebsjahrLaden(Ausgabe &aus, TDM &dm, qint64 betNr, int wjVon);

} // namespace Cli
