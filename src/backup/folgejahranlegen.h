#pragma once

#include <QString>

#include <functional>

class TBetrieb;
class TBetriebsListe;
class TDM;

// Der Befehl "Folgejahr anlegen" der Betriebsverwaltung: prüft, fragt bei schon vorhandenem Folgejahr nach,
// baut das Folgejahr vollständig und speichert es dann in einer Transaktion (samt dem Löschen des alten
// Folgejahrs). Scheitert das Speichern, bleibt die Datenbank, wie sie war.
class TFolgejahrAnlegen
{
public:
    // Ja/Nein-Rückfrage (Nein vorgewählt); true heißt Ja. Ohne Rückfrage gilt Nein.
    using TRueckfrage = std::function<bool(const QString &frage)>;

    struct TErgebnis
    {
        bool Angelegt = false;
        // Überschrift und Text der Meldung an den Benutzer: die Bestätigung oder der Grund der Ablehnung.
        QString Titel;
        QString Meldung;
        // Das neue Betriebsjahr (auch bei Ablehnung: das, welches angelegt worden wäre).
        qint64 BetNr = 0;
        int WJVon = 0;
    };

    // Legt das Folgejahr des Betriebsjahrs (betNr, wjVon) an; liste ist die Betriebsliste der Verwaltung
    // (für die Prüfung, ob das Folgejahr schon da ist). Datenbank- und Referenzdateifehler werden als
    // TDatenbankFehler bzw. TNachschlageFehler weitergereicht; vom Folgejahr ist dann nichts gespeichert.
    static TErgebnis Ausfuehren(TDM &dm, const TBetriebsListe &liste, qint64 betNr, int wjVon, const TRueckfrage &frage);
    // Wie oben mit der Betriebsliste aus der Datenbank.
    static TErgebnis Ausfuehren(TDM &dm, qint64 betNr, int wjVon, const TRueckfrage &frage);

    // Speichert ein fertig gebautes Folgejahr in einer Transaktion, mit ersetzen zuvor das vorhandene
    // Betriebsjahr desselben Schlüssels löschend. Der Bedarf muss schon berechnet sein.
    static void Speichern(TDM &dm, TBetrieb &neu, bool ersetzen);

    // Die Texte der Meldungen.
    static QString DuengejahrMarkieren();      // kein Düngejahr markiert
    static QString NichtAngelegt();            // Anfang der Ablehnung
    static QString BereitsVorhanden();         // Folgejahr schon da
    static QString ErsetzenFrage();            // angehängt an BereitsVorhanden
    static QString DuengeartenZuordnen();      // Wirtschaftsdünger ohne Düngerart
    static QString FolgejahrNachJahr9999();    // Folgejahr jenseits von 31.12.9999
    static QString Titel();                    // Überschrift der Bestätigung
    // Die Bestätigung für das angelegte Folgejahr.
    static QString Bestaetigung(const TBetrieb &neu);
};
