#pragma once

#include <QString>

// Die eingebettete Datenbank in Benutzung durch einen anderen Prozess, der sie nicht teilt (er läuft mit
// exklusivem Zugriff, etwa eine ältere Kamvero-Version oder ein Datenbankwerkzeug). Erkennt diesen Fehler
// der Engine, nennt ihn auf Deutsch und gibt den Namen des Kanals, über den ein laufendes Programmfenster
// auf derselben Datenbank erreichbar ist.
class TDatenbankBelegung
{
public:
    // Die Meldung der Engine, wenn ein anderer Prozess die Datei exklusiv geöffnet hat.
    static bool IstBelegtFehler(const QString &fehlertext);
    // Name des lokalen Kanals je Benutzer und Datenbankdatei.
    static QString KanalName(const QString &datenbankPfad);
    // Deutsche Meldung; fensterGefunden: ein laufendes Kamvero-Fenster hat geantwortet und ist vorn.
    static QString Meldung(const QString &datenbankPfad, bool fensterGefunden);
};
