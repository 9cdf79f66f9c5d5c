#pragma once

#include <QString>

#include <functional>

// Prüfung der Wertnamen, die Testläufe einschalten: liest ein Datensatz mit GetValue* einen Namen, den
// er nicht hält, fragt er die eingesetzte Prüfung, ob es den Namen überhaupt gibt (ein Tippfehler läse
// sonst still 0 oder leer). Ohne Prüfung, wie im Programm, bleibt es beim Vorgabewert. Flüchtige Namen
// ("_" am Anfang) sind ausgenommen.
namespace Wertnamen {

using TPruefung = std::function<void(const QString &name)>;

// Setzt die Prüfung; eine leere schaltet sie ab.
void PruefungSetzen(TPruefung pruefung);
// Für einen fehlenden Namen: ruft die Prüfung, wenn eine gesetzt ist und der Name nicht flüchtig ist.
void Fehlt(const QString &name);

} // namespace Wertnamen
