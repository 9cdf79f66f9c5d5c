#pragma once

#include "app/baumdefinition.h"
#include "config/progini.h"

#include <functional>
#include <memory>

class TBetrieb;
class TDM;

// Was das Programm beim Start ohne Fenster aufbaut und beim Ende in fester Reihenfolge wieder
// abbaut: Konfiguration, Datenmodul, Navigationsbaum-Definition, Bereinigung der Tabellen,
// das zuletzt gewählte Betriebsjahr und der Text seiner Startprüfungen. Programm und
// Kommandozeile nutzen es gleich; das Hauptfenster besitzt es.
class TProgramm
{
public:
    // Prüfungen eines Betriebsjahrs beim Start (Bodenproben, Kulturen, Weidetiere); je ein Text, leer ohne
    // Befund. Vorgabe: die Prüfungen des Betriebsjahrs; Tests setzen eigene ein.
    struct TStartPruefungen
    {
        std::function<QString(TBetrieb &)> Bodenproben;
        std::function<QString(TBetrieb &)> Kulturen;
        std::function<QString(TBetrieb &)> WeideTiere;
    };

    TProgramm();
    ~TProgramm();
    TProgramm(const TProgramm &) = delete;
    TProgramm &operator=(const TProgramm &) = delete;

    // Die Startfolge: Konfig.ini und tragbarer Modus, Datenmodul (Verbindung, Schema, Aktualisierungen),
    // Menübaum.ini, Bereinigung, zuletzt gewähltes Betriebsjahr, Startprüfungen, gemerkte Ordner.
    // Wirft bei jedem Fehler; die Meldung gehört hinter StartFehlerText.
    void Starten();
    // Ende in fester Reihenfolge: Datenmodul, Betriebsjahr, Konfiguration frei; Ordner speichern.
    void Beenden();
    bool Gestartet() const { return m_gestartet; }

    // "Fehler beim Programmstart, Programm wird beendet.\r\n" und der Grund.
    static QString StartFehlerText(const QString &grund);
    // Startmeldung: Bodenproben, Kulturen, Weidetiere, je durch einen Zeilenumbruch getrennt,
    // solange die Meldung bis dahin nicht leer ist.
    static QString StartMeldung(const QString &bodenproben, const QString &kulturen, const QString &weideTiere);

    void SetStartPruefungen(TStartPruefungen p) { m_pruefungen = std::move(p); }

    // Rückfrage, wenn die Datenbankdatei keine brauchbare Kamvero-Datenbank ist: bekommt den deutschen
    // Fragetext, true heißt "beiseitelegen und neu anlegen". Ohne Rückfrage bricht der Start ab.
    using TRueckfrage = std::function<bool(const QString &frage)>;
    void SetUnbrauchbareDatenbankFrage(TRueckfrage frage) { m_unbrauchbarFrage = std::move(frage); }
    // Der Fragetext dazu.
    static QString UnbrauchbarFrage(const QString &meldung, const QString &neuerName);
    const TStartPruefungen &StartPruefungen() const { return m_pruefungen; }
    // Prüfungen für ein Betriebsjahr (beim Start mit Kulturen; nach dem Wechsel ohne).
    QString Pruefen(TBetrieb &betrieb, bool mitKulturen) const;

    TProgIni *ProgKonfigFile() const { return m_konfig.get(); }
    TDM *DM() const { return m_dm.get(); }
    const TBaum &Baum() const { return m_baum; }
    TBetrieb *AktBetrieb() const { return m_aktBetrieb.get(); }
    // Der Halter des aktiven Betriebsjahrs für Abläufe, die es neu laden (Rücksicherung).
    std::unique_ptr<TBetrieb> &AktBetriebHalter() { return m_aktBetrieb; }

    // Wechselt das aktive Betriebsjahr: das alte wird freigegeben, ein neues als zuletzt gewählt gemerkt.
    void AktBetriebSetzen(std::unique_ptr<TBetrieb> neu);

    // Text der Startprüfungen, einmal nach dem ersten Anzeigen des Hauptfensters gezeigt.
    QString ProgrammstartMessage;

private:
    std::unique_ptr<TProgIni> m_konfig;
    std::unique_ptr<TDM> m_dm;
    TBaum m_baum;
    std::unique_ptr<TBetrieb> m_aktBetrieb;
    TStartPruefungen m_pruefungen;
    TRueckfrage m_unbrauchbarFrage;
    bool m_gestartet = false;
};
