#pragma once

#include <QList>
#include <QString>

class TBetrieb;
class TDM;

// Wartung der Betriebsdaten für das Fenster "FmTools" und kamvero-cli: Betriebsnummer und Düngejahr
// ändern, Kopien eines Betriebsjahrs unter neuen Nummern speichern, Zeilen ohne Betriebsnummer entfernen.
// Jede Änderung läuft in einer Transaktion; Fehler kommen als TDatenbankFehler mit deutscher Meldung.
namespace TBetriebsWartung {

// Die vorhandenen Betriebsnummern, aufsteigend.
QList<qint64> Betriebsnummern(const TDM &dm);
// Die Düngejahre (WJVON) eines Betriebes, aufsteigend.
QList<int> Jahre(const TDM &dm, qint64 betNr);

// Gibt allen Jahren des Betriebes alt die Nummer neu; abgelehnt, wenn es neu schon gibt.
void BetriebsnummerAendern(TDM &dm, qint64 alt, qint64 neu);

// Verschiebt ein Betriebsjahr auf den Beginn neuerBeginn ("jjjjmmtt", Erster eines Monats).
void DuengejahrAendern(TDM &dm, qint64 betNr, int wjVon, const QString &neuerBeginn);

// Speichert anzahl Kopien des Betriebsjahrs quelle (mit allen Listen) unter den Nummern ersteNummer,
// ersteNummer + 1, ...; gibt es eine dieser Nummern schon, wird nichts geschrieben.
QList<qint64> BetriebKopieren(TDM &dm, const TBetrieb &quelle, qint64 ersteNummer, int anzahl);

// Entfernt Zeilen ohne Betriebsnummer; der Bericht oder "keine Fehler gefunden".
QString Bereinigen(TDM &dm);

} // namespace TBetriebsWartung
