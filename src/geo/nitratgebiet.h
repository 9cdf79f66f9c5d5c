#pragma once

#include "geo/grenzdatei.h"

#include <QString>

#include <vector>

class TBedarfsBerechnung;
class TBetrieb;
class TDM;

// Anteil eines Schlags an einer Gebietskulisse (rote Gebiete).
struct TNitratAnteil
{
    int SchlagID = -1;
    QString Name;
    double FlaecheHa = 0;      // Fläche der Feldgrenze
    double ImGebietHa = 0;     // davon im Gebiet
    double Anteil() const { return FlaecheHa > 0 ? ImGebietHa / FlaecheHa : 0; }
    bool Bisher = false;       // N-Kulisse bisher gesetzt
    bool Vorschlag = false;    // N-Kulisse setzen
};

// Verschneidet die Feldgrenzen eines Betriebsjahrs mit einer Gebietskulisse (beliebiges Format der
// Feldgrenzen) und schlägt das Kennzeichen N-Kulisse für Schläge vor, deren Fläche im Gebiet mindestens die
// Schwelle erreicht (Vorgabe: mehr als 0,1 ha, wie die meisten Länder ganze Schläge zuordnen). Entfernt wird
// das Kennzeichen nie von selbst. Geändert wird erst mit Uebernehmen.
class TNitratgebiet
{
public:
    static constexpr double StandardSchwelleHa = 0.1;

    // Liest die Kulisse und rechnet die Anteile (TFormatFehler bei unlesbarer Datei).
    TNitratgebiet(const TBetrieb &betrieb, const QString &datei, int epsg = 0);
    // Rechnet mit schon gelesenen Gebietsflächen (Tests, Messungen).
    TNitratgebiet(const TBetrieb &betrieb, const TGrenzDatei &gebiet);

    void SetSchwelle(double hektar);
    double Schwelle() const { return m_schwelle; }

    // Je Schlag mit Feldgrenze eine Zeile, in der Reihenfolge der Schläge.
    const std::vector<TNitratAnteil> &Anteile() const { return m_anteile; }
    // Schläge ohne Feldgrenze (Namen).
    const QStringList &OhneGrenze() const { return m_ohneGrenze; }
    int AnzahlNeu() const;
    int GebietsFlaechen() const { return m_anzahlGebiet; }

    // Setzt das Kennzeichen an den vorgeschlagenen Schlägen wie das Schlagformular: Prüfung der N-Kulisse,
    // Abgleich der Kulturen, Speichern in einer Transaktion, danach ins Betriebsjahr. Liefert die Meldung der
    // N-Kulisse (leer, wenn nichts zu prüfen ist). Mit berechnung wird der Bedarf vor dem Speichern neu gerechnet.
    static QString Uebernehmen(TDM &dm, TBetrieb &betrieb, const std::vector<TNitratAnteil> &anteile,
                               TBedarfsBerechnung *berechnung);

private:
    void rechnen(const TGrenzDatei &gebiet);
    void vorschlagen();

    const TBetrieb &m_betrieb;
    double m_schwelle = StandardSchwelleHa;
    std::vector<TNitratAnteil> m_anteile;
    QStringList m_ohneGrenze;
    int m_anzahlGebiet = 0;
};
