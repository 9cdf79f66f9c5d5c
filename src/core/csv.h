#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Zeilen der ";"-getrennten Dateien, die das Programm schreibt und liest (Referenzdateien, Export und
// Import von Listen). Ein Feld mit Trenner oder Anführungszeichen steht in Anführungszeichen, innere
// Anführungszeichen sind verdoppelt. Zum Lesen und Schreiben der Datei selbst: Textdatei.
namespace Csv {

inline constexpr QChar Trenner = u';';

// Das Feld, wie es in der Zeile steht.
QString Feld(const QString &text);
// Felder mit Trenner verbunden (ohne Zeilenende).
QString Zeile(const QStringList &felder);
// Zerlegt eine Zeile (ohne Zeilenende) in ihre Felder. Was nach einem schließenden Anführungszeichen bis
// zum Trenner folgt, gehört noch zum Feld; eine leere Zeile ergibt ein leeres Feld.
QStringList ZerlegeZeile(QStringView zeile);
// Index der ersten Zeile, die (ohne Rücksicht auf Groß- und Kleinschreibung) mit anfang beginnt; -1, wenn
// keine. Kommentarzeilen vor der Kopfzeile werden so übersprungen.
int KopfzeileFinden(const QStringList &zeilen, const QString &anfang);

} // namespace Csv
