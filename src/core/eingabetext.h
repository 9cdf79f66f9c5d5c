#pragma once

#include <QString>
#include <QStringView>

// Die eine Regel für Texte, die der Anwender eingibt oder ein Import bringt: nur Zeichen, die Windows-1252
// kennt, und keine Steuerzeichen (der Tabulator ist erlaubt, ein Zeilenumbruch nur in mehrzeiligen Feldern).
// Dieselbe Regel gilt beim Export (Windows-1252) und bei der Sicherung (keine Steuerzeichen); was hier
// angenommen wird, lässt sich also später auch exportieren und sichern.
namespace Eingabetext {

// Warum der Text nicht angenommen wird, als Satzende nach dem Namen des Felds ("enthält das Steuerzeichen
// U+0007." oder "enthält das Zeichen „Ł“ (U+0141), das sich in Windows-1252 nicht speichern lässt."); leer,
// wenn er passt.
QString Grund(QStringView text, bool mehrzeilig = false);
// Der Name eines Felds für Meldungen aus der Beschriftung im Fenster ("&Bezeichnung :" wird "Bezeichnung").
QString Feldname(const QString &beschriftung);
// Die Meldung für ein Feld: "Das Feld „<feld>“ <Grund>"; leer, wenn der Text passt.
QString Pruefe(QStringView text, const QString &feld, bool mehrzeilig = false);

} // namespace Eingabetext
