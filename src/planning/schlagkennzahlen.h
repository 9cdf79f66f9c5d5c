#pragma once

#include <QString>

#include <vector>

class TBetrieb;

// Versorgung des Bodens mit Phosphat oder Kali, wie der Bedarfsrechner sie an der ersten Hauptfrucht ansetzt:
// Zuschlag (Gehaltsklasse A/B), keine Korrektur (C) oder Abschlag (D/E).
enum class TVersorgung { Unbekannt, UnterC, C, UeberC };
QString VersorgungText(TVersorgung v);

// Die Zahlen eines Schlags für Karte, Kartendruck und Kartenexport. Alle Werte je Hektar sind über die Kulturen
// des Schlags im Düngejahr summiert (sie folgen nacheinander auf derselben Fläche).
struct TSchlagKennzahl
{
    int SchlagID = -1;
    QString Name, FLIK, Kultur; // Kultur: die Hauptfrüchte, mit ", " verbunden
    double FlaecheHa = 0;
    bool NKulisse = false;
    bool Aktiv = true;
    int AnzahlKulturen = 0;
    double NBrutto = 0, NNetto = 0, NKorrigiert = 0; // kg N/ha; korrigiert: der wirksame (N-Kulisse)
    double NGeplant = 0, NDokumentiert = 0;            // angerechnete Zufuhr kg N/ha
    double NRestPlanung = 0, NRestDokumentation = 0;   // Restbedarf kg N/ha
    double P2O5 = 0, K2O = 0;                          // Nettobedarf kg/ha
    TVersorgung VersorgungP = TVersorgung::Unbekannt, VersorgungK = TVersorgung::Unbekannt;
};

// Rechnet die Kennzahlen aller Schläge auf einer Kopie des Betriebsjahrs mit derselben Deckungsrechnung wie die
// Auswertungen (Planung, dann Dokumentation). Der Bedarf selbst muss schon berechnet sein.
class TSchlagKennzahlen
{
public:
    static std::vector<TSchlagKennzahl> Berechnen(const TBetrieb &betrieb);
};
