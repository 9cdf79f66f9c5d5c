#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// Zeilen der ";"-getrennten Dateien, die das Programm schreibt und liest (Referenzdateien, Export und
// Import von Listen). Ein Feld mit Trenner oder Anführungszeichen steht in Anführungszeichen, innere
// Anführungszeichen sind verdoppelt. Zum Lesen und Schreiben der Datei selbst: Textdatei.
namespace Csv {

inline constexpr QChar Trenner = u';';

// Das Feld, wie es in der Zeile steht.
QString Feld(const QString &text);
// Felder mit Trenner verbunden (ohne Zeilenende).
QString Zeile(const QStringList &felder);

// Schutz vor Formeln: Eine Tabellenkalkulation liest eine Zelle, die mit "=", "+", "-", "@", Tabulator oder
// CR beginnt, als Formel und führt sie aus. Exporte für den Anwender schreiben solche Texte mit einem
// Apostroph davor. Eine Zahl wie "-2,5" oder "-100000" bleibt, wie sie ist: sie ist keine Formel und soll in
// der Tabelle Zahl bleiben. Ein Text, der selbst mit einem Apostroph beginnt, bekommt ebenfalls einen davor,
// damit OhneFormelschutz ihn unverändert zurückgibt.
QString MitFormelschutz(const QString &text);
// Nimmt den Apostroph ab, den MitFormelschutz davorgesetzt hat (nur vor "=", "+", "-", "@", Tabulator, CR
// oder einem zweiten Apostroph); jeder andere Text bleibt, wie er ist.
QString OhneFormelschutz(const QString &text);
// Feld und Zeile eines Exports für den Anwender: mit Formelschutz, dann wie Feld und Zeile.
QString ExportFeld(const QString &text);
QString ExportZeile(const QStringList &felder);
// Zerlegt eine Zeile eines solchen Exports: wie ZerlegeZeile, jede Zelle ohne Formelschutz.
QStringList ZerlegeExportZeile(QStringView zeile);
// Zerlegt eine Zeile (ohne Zeilenende) in ihre Felder. Was nach einem schließenden Anführungszeichen bis
// zum Trenner folgt, gehört noch zum Feld; eine leere Zeile ergibt ein leeres Feld.
QStringList ZerlegeZeile(QStringView zeile);
// Index der ersten Zeile, die (ohne Rücksicht auf Groß- und Kleinschreibung) mit anfang beginnt; -1, wenn
// keine. Kommentarzeilen vor der Kopfzeile werden so übersprungen.
int KopfzeileFinden(const QStringList &zeilen, const QString &anfang);

// Liest eine Liste, wie sie der Export einer Liste schreibt (Zellen ohne Formelschutz): Kommentarzeilen, dann die Kopfzeile, die mit der
// ersten Überschrift beginnt und deren erste Zellen genau die Überschriften sind; danach ist jede Zeile, die
// nicht leer ist und deren erste Zelle nicht mit "*" beginnt, ein Datensatz mit mindestens so vielen Zellen.
// datensatz liest die Zellen eines Datensatzes und liefert den Grund, wenn er abgewiesen wird, sonst leer.
// Liefert leer oder die Meldung "<was> nicht importiert: Datei <dateiname>, Zeile <n>: <Grund>" (ohne
// Kopfzeile: "... Datei <dateiname> hat keine Kopfzeile, die mit "<erste Überschrift>" beginnt.").
QString LiesListe(const QString &text, const QString &dateiname, const QString &was, const QStringList &ueberschriften,
                  const std::function<QString(const QStringList &zellen)> &datensatz);
// Wie LiesListe, aber eine Zeile mit zu wenigen Zellen (etwa eine Summenzeile "Summe;;" am Ende) weist die
// Datei nicht ab: sie wird übergangen und in uebergangen genannt ("Zeile <n>: ..."). datensatz bekommt die
// Nummer der Zeile (ab 1) mit.
QString LiesListeNachsichtig(const QString &text, const QString &dateiname, const QString &was,
                             const QStringList &ueberschriften,
                             const std::function<QString(const QStringList &zellen, int zeile)> &datensatz,
                             QStringList &uebergangen);

} // namespace Csv
