#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

class TDM;
struct TCsvFeld;
struct TTabelle;

// Eine Tabellendatei einer Sicherung: Name ("FRUCHTFOLGE.csv") und Inhalt.
struct TSicherungsDatei
{
    QString Name;
    QByteArray Inhalt;
};
using TSicherungsDateien = std::vector<TSicherungsDatei>;

// Wie der Wert einer Spalte aus dem Text einer Sicherung gebunden wird.
enum class TSpaltenArt { Text, Ganz, Ganz64, Gleit };

// Die Sicherungsoperationen des Datenmoduls: die Tabellen eines Betriebs (alle Jahre mit Notizen) oder
// eines Betriebsjahrs als CSV-Dateien schreiben und sie aus einer Sicherung geprüft zurückschreiben.
// Zurückgeschrieben wird erst, wenn jede Datei gelesen und geprüft ist, und dann in einer Transaktion:
// eine fehlerhafte Sicherung ändert nichts.
class TDMSicherung
{
public:
    explicit TDMSicherung(TDM &dm);

    // "<Tabelle>.csv"
    static QString DateiName(const TTabelle &tabelle);
    // Gehört die Tabelle zu einer Sicherung dieses Umfangs? Die Notizen nur zur Gesamtsicherung.
    static bool GehoertZurSicherung(const TTabelle &tabelle, bool gesamtSicherung);
    // Die Tabelle des Katalogs zu einem Eintragsnamen "<Tabelle>.csv" (genau so geschrieben), sonst nullptr.
    static const TTabelle *TabelleZuDatei(const QString &dateiName);

    // Die CSV-Inhalte aller Katalogtabellen des Betriebs (gesamtSicherung) oder Betriebsjahrs in
    // Katalogreihenfolge. false mit "Fehler beim Sichern: <Datei>" beim ersten Fehler.
    bool TabellenSichern(qint64 betNr, int wjVon, bool gesamtSicherung, TSicherungsDateien &dateien,
                         QString &fehler) const;

    // Schreibt die CSV-Dateien in verzeichnis (leer: Sicherungsordner + zwölfstellige Betriebsnummer).
    // Liefert die Fehlermeldung, leer bei Erfolg. Der Ordner muss leer sein; Tabellendateien einer
    // früheren Sicherung darin werden ersetzt, fremde Dateien nie gelöscht.
    QString BetriebSichern(qint64 betNr, int wjVon, const QString &verzeichnis, bool gesamtSicherung) const;

    // Ersetzt die Zeilen des Betriebs (gesamtSicherung) oder des Betriebsjahrs durch die der Sicherung.
    // Liefert die Betriebsnummer, 0 wenn die Sicherung unbrauchbar ist (grund sagt warum; dann ist
    // nichts geändert). Datenbankfehler beim Schreiben werfen TDatenbankFehler, nach Rücknahme aller
    // Änderungen. Gelesen werden nur Einträge, die genau "<Katalogtabelle>.csv" heißen.
    qint64 Ruecksichern(const TSicherungsDateien &dateien, bool gesamtSicherung, QString &grund);
    // Wie oben mit den Tabellendateien eines Ordners.
    qint64 Ruecksichern(const QString &verzeichnis, bool gesamtSicherung, QString &grund);

    // Der zu bindende Wert eines CSV-Felds für eine Spalte dieser Art: NULL für ein leeres Feld ohne
    // Anführungszeichen, Texte unverändert (auch "0049..."), Zahlen streng geprüft.
    // false mit Grund, wenn der Text nicht zur Spalte passt.
    static bool FDBMRueckSichernWriteValue(const TCsvFeld &feld, TSpaltenArt art, QVariant &wert, QString &fehler);

    // Größte Tabellendatei, die gelesen wird: ein Vielfaches der größten Tabelle eines wirklichen
    // Betriebs, und klein genug, dass Prüfen und Umwandeln im Speicher Platz finden.
    static constexpr qint64 MaxDateiGroesse = qint64(64) * 1024 * 1024;


private:
    TDM &m_dm;
};
