#pragma once

#include <QString>

// Öffnet eine Referenzdatei (Katalog, Versorgungstabelle) und liefert ihren Text: mit Byte-Order-Mark nach
// dieser, sonst Windows-1252. Fehlt die Datei oder lässt sie sich nicht lesen: TNachschlageFehler mit
// dem Pfad.
namespace Referenzdatei {

QString Lies(const QString &pfad);

} // namespace Referenzdatei
