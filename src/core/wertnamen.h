#pragma once

#include <QString>

#include <functional>

#include <QStringList>

class TWertListe;

// Prüfung der Wertnamen, die Testläufe einschalten: liest ein Datensatz mit GetValue* einen Namen, den
// er nicht hält, fragt er die eingesetzte Prüfung, ob seine Tabelle den Namen überhaupt hat (ein
// Tippfehler oder eine Spalte der falschen Tabelle läse sonst still 0 oder leer). Die Prüfung bekommt die
// Tabellen des Datensatzes (leer, wenn er keine nennt). Ohne Prüfung, wie im Programm, bleibt es beim
// Vorgabewert. Flüchtige Namen ("_" am Anfang) sind ausgenommen.
namespace Wertnamen {

using TPruefung = std::function<void(const QString &name, const QStringList &tabellen)>;

// Setzt die Prüfung; eine leere schaltet sie ab.
void PruefungSetzen(TPruefung pruefung);
// Für einen fehlenden Namen: ruft die Prüfung, wenn eine gesetzt ist und der Name nicht flüchtig ist.
void Fehlt(const QString &name, const TWertListe &liste);

} // namespace Wertnamen
