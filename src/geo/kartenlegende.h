#pragma once

#include "planning/schlagkennzahlen.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Was die Karte farbig zeigt.
enum class TKartenMass { RestNPlanung, RestNDokumentation, NBedarf, VersorgungP, VersorgungK, Kultur, NKulisse };

// Ein Eintrag der Legende.
struct TLegendenEintrag
{
    QColor Farbe;
    QString Text;
};

// Farbe und Beschriftung je Schlag für ein Maß, mit der Legende. Einmal gerechnet für Karte und Kartendruck.
struct TKartenFaerbung
{
    QString Titel;                     // "Rest-N nach Planung (kg N/ha)"
    std::vector<TLegendenEintrag> Legende;
    QHash<int, QColor> Farbe;          // je SCHLAG_ID
    QHash<int, QString> Wert;          // je SCHLAG_ID, kurz für die Beschriftung ("48 kg")
};

class TKartenLegende
{
public:
    // Die Maße in der Reihenfolge der Auswahl und ihre Namen.
    static const std::vector<TKartenMass> &Masse();
    static QString Name(TKartenMass m);
    // Maß zu einem Namen (ohne Rücksicht auf Groß- und Kleinschreibung, auch der Kurzname wie "RestN");
    // false, wenn unbekannt.
    static bool AusText(const QString &text, TKartenMass &mass);

    // Das zuletzt in der Karte gewählte Maß (der Kartendruck zeigt es); zu Beginn Rest-N nach Planung.
    static TKartenMass Gewaehlt();
    static void SetGewaehlt(TKartenMass m);

    // Stufen des Restbedarfs bzw. des Bedarfs (kg N/ha): bis 0 gedeckt, dann 0–30, 30–60, 60–100, über 100.
    static TKartenFaerbung Faerben(const std::vector<TSchlagKennzahl> &kennzahlen, TKartenMass mass);
};
