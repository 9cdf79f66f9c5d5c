#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

class TBetrieb;
class TSchlag;
class TSchlagListe;

// Die Datei konnte nicht geschrieben werden (die Nachricht nennt die Datei).
class TSchlagExportFehler : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Export der angezeigten Schläge als ";"-getrennte Textdatei im Format des Schlagimports: je Schlag eine
// Zeile mit Schlag-, Bodenproben-, Vorfrucht- und Vorjahresdüngerwerten (Standard), erweitert mit Kulturen,
// Düngung und verfügbaren Wirtschaftsdüngern.
namespace Schlagexport {

// Die Kopfzeile: die Überschriften der vier Blöcke (12, 19, 4 und 20 Zellen).
QStringList Ueberschriften();
// Die sieben Kommentarzeilen am Anfang der Datei.
QStringList Kommentar();
// Kommentarblock, Kopfzeile und je Schlag eine Zeile; die Schläge brauchen ihren Identifier (GenSchlagIdentifier).
// Erweitert folgen jedem Schlag seine Kulturen mit geplanter und dokumentierter organischer und
// mineralischer Düngung (je Art eine Zeile "Datenart" mit den Überschriften davor), am Ende die
// verfügbaren Wirtschaftsdünger.
QStringList Zeilen(const TBetrieb &betrieb, const std::vector<const TSchlag *> &schlaege, bool erweitert = false);
// Eine Zelle: mit Formelschutz (Csv::MitFormelschutz), mit ";", '"' oder Zeilenumbruch in Anführungszeichen,
// innere Anführungszeichen verdoppelt.
QString Zelle(const QString &wert);
// Dateiname des Vorschlags: "Schlagexport_<Betriebsnummer>-<WJVON>.csv".
QString DateiVorschlag(const TBetrieb &betrieb);
// Schläge, die beim Einlesen nicht eindeutig zuzuordnen wären (Identifier, FLIK, Antragsnummer), je Zeile einer.
QStringList NichtEindeutig(const TSchlagListe &schlaege);
// Schreibt die Zeilen in Windows-1252 (CR LF); eine halbe Datei bleibt nie zurück. Ein Zeichen, das
// Windows-1252 nicht kennt, wird nicht still verworfen: TSchlagExportFehler nennt Zeile und Zeichen.
void Schreiben(const QString &pfad, const QStringList &zeilen);

} // namespace Schlagexport
