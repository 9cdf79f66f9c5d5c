#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

class QSqlQuery;
class TFormatFehler;

// Ein Feld einer CSV-Zeile. Ein leeres Feld ohne Anführungszeichen ist NULL, "" ein leerer Text.
struct TCsvFeld
{
    QString Text;
    bool Zitiert = false;
    bool IstNull() const { return !Zitiert && Text.isEmpty(); }
};

// Eine Datenzeile mit der Zeilennummer der Datei, in der sie beginnt (für Fehlermeldungen).
struct TCsvZeile
{
    int ZeilenNr = 0;
    std::vector<TCsvFeld> Felder;
};

// Eine gelesene Tabellendatei: Spaltennamen der Kopfzeile und die Datenzeilen.
struct TCsvTabelle
{
    QStringList Spalten;
    std::vector<TCsvZeile> Zeilen;
};

// Die CSV-Datei einer Tabelle in einer Sicherung: UTF-8, erste Zeile die Spaltennamen, Felder durch ";"
// getrennt, Texte in Anführungszeichen (innere verdoppelt, Zeilenumbrüche erlaubt) und ungekürzt, Zahlen
// ohne Anführungszeichen mit Dezimalpunkt in kürzester genauer Form, NULL als leeres Feld, Zeilenende CRLF.
class TSicherungsCsv
{
public:
    // Schreibt Kopfzeile und alle Zeilen der ausgeführten Abfrage. Wirft TDatenbankFehler, wenn das
    // Lesen der Zeilen scheitert.
    // Spalten in einzeilig (Namen groß geschrieben) dürfen keinen Zeilenumbruch enthalten: die Rücksicherung
    // wiese die Sicherung sonst ab.
    static QByteArray Schreibe(QSqlQuery &abfrage, const QSet<QString> &einzeilig = {});

    // Liest eine ganze Datei (Zeile für Zeile liest TSicherungsCsvLeser); wirft TFormatFehler (Datei, Zeile,
    // Grund) bei ungültigem Inhalt. Eine leere Datei ergibt eine Tabelle ohne Spalten und Zeilen.
    static TCsvTabelle Lies(const QByteArray &daten, const QString &dateiname);
    // Die Meldung zu einem Fehler einer Sicherungsdatei: "<Datei>, Zeile <n>: <Grund>", ohne Zeile
    // "<Datei>: <Grund>", ohne Datei nur der Grund.
    static QString Meldung(const TFormatFehler &fehler);

    // Zahlentexte einer Sicherung (Dezimalpunkt; ein einzelnes Dezimalkomma wird auch angenommen).
    static QString GleitText(double wert);
    static bool LiesGleit(const QString &text, double &wert);
    static bool LiesGanz(const QString &text, qint64 &wert);
    // Ein Text einer Sicherung: Tabulator und Zeilenumbrüche ja, andere Steuerzeichen nein (ein
    // NUL-Zeichen schnitte den Text in der Datenbank still ab). Liefert das erste unzulässige Zeichen
    // als U+XXXX, leer, wenn keins vorkommt. Schreiben und Lesen prüfen gleich.
    static QString UnzulaessigesSteuerzeichen(const QString &text);
};
