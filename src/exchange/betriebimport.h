#pragma once

#include "exchange/schlagimport.h"

#include <QByteArray>
#include <QHash>
#include <QString>

class TBedarfsBerechnung;
class TBetriebsListe;
class TDM;

// Stammdaten aus den Kopfzeilen einer Betriebsdatei (Schlagliste mit vorangestellten Zeilen
// "InVekoS-Nr", "Düngejahr", "Betrieb", "Strasse", "PLZ", "Ort", "Berater", "Nachname", "Vorname").
struct TBetriebImportKopf
{
    qint64 BetNr = 0;
    int Jahr = 0;
    bool JahrGefunden = false;
    QString Name, Strasse, Ort, Berater, Nachname, Vorname;
    int PLZ = 0;
    // Zeile (ab 1) der Datei, aus der eine Angabe stammt, je Bezeichnung ("Betrieb", "Strasse", ...).
    QHash<QString, int> Zeilen;
};

// Ein Betrieb aus einer Betriebsdatei: Kopf lesen und prüfen, Betriebsjahr anlegen und alle Schläge der
// Datei hineinlesen, alles in einer Transaktion.
class TBetriebImport
{
public:
    // Liest Kopf und Schlagliste; kaputte Zeilen: TFormatFehler mit Datei und Zeile.
    static TBetriebImport Lesen(const QByteArray &daten, const QString &dateiname);
    static TBetriebImport LesenAusDatei(const QString &pfad);
    // Nur der Kopf aus dem Text der Datei (reine Funktion).
    static TBetriebImportKopf KopfLesen(const QString &text);

    // Beginn des Düngejahrs mit dem gewählten Monat (1 bis 12); 0 bei einem Jahr außerhalb 1000 bis 9999.
    int WJVon(int monat) const
    {
        return Kopf.Jahr >= 1000 && Kopf.Jahr <= 9999 ? Kopf.Jahr * 10000 + monat * 100 + 1 : 0;
    }
    // Leer, wenn das Betriebsjahr angelegt werden darf, sonst die Meldung.
    QString Pruefen(int monat, const TBetriebsListe &betriebe) const;
    // Betriebsnummer (12 Stellen), Beginn tt.mm.jjjj und Name.
    QString Info(int monat) const;

    // Die Vorschau des Imports: jede Datenzeile der Datei, wie sie in das neue, leere Betriebsjahr übernommen
    // würde (derselbe Abgleich wie beim Import; ohne Schläge gibt es keine doppelte FLIK). Speichert nichts.
    struct TVorschau
    {
        QStringList Meldungen;                    // über dem Gitter (Kopf der Schlagliste)
        std::vector<TImportVorschauZeile> Zeilen; // je Datenzeile
        QStringList Text;                         // die Zeilen als Text (Befehlszeile)
        bool AendertEtwas = false;                // wird mindestens ein Schlag angefügt?
    };
    TVorschau Vorschau(int monat) const;

    struct TErgebnis
    {
        bool Angelegt = false;
        QString Meldung; // die Meldung des Schlagimports, leer ohne importierten Schlag
    };
    // Legt das Betriebsjahr mit seinen Stammdaten an und liest die Schläge hinein; prüft vorher erneut gegen
    // die Datenbank. Scheitert etwas, bleibt kein Betriebsjahr zurück.
    TErgebnis Importieren(TDM &dm, int monat, TBedarfsBerechnung *berechnung) const;

    TBetriebImportKopf Kopf;
    TSchlagImportDatei Schlagliste;
    // Für Tests: an den Schlagimport weitergereicht.
    std::function<void(TBetriebsjahrListe)> NachListeGespeichert;
};
