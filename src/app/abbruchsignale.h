#pragma once

#include <QString>

// SIGINT, SIGTERM und SIGHUP beenden das Programm und kamvero-cli sofort. Die eingebettete Engine fängt
// diese Signale sonst selbst ab, fährt nur ihre Verbindungen herunter und lässt den Prozess weiterlaufen
// (ein langer Lauf war so nicht abzubrechen). Offene Arbeit geht dabei verloren wie bei einem Absturz:
// eine nicht bestätigte Transaktion rollt die Engine beim nächsten Öffnen zurück, die Datenbank hält den
// alten oder den neuen Stand.
namespace TAbbruchSignale {

// Setzt die Behandlung (wieder) ein. Beim Start aufrufen und nach jedem Öffnen der Datenbank, weil die
// Engine beim Laden ihre eigene Behandlung einsetzen kann.
void Einrichten();

// Datei oder leerer Ordner, die beim Abbruch entfernt werden (Vermerk der Datenbankbelegung, eigener
// Laufzeitordner). Ein leerer Pfad gibt den Platz frei.
enum class TAufraeumen { Vermerk, Laufzeitordner };
void BeimAbbruchEntfernen(TAufraeumen was, const QString &pfad);

} // namespace TAbbruchSignale
