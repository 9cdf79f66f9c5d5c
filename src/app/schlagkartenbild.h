#pragma once

#include "geo/kartenlegende.h"

#include <QString>

class TBetrieb;

// Das Bild der Schlagkarte für den Druck (Vorlage "Schlagkarte.lst", Variable "Schlagkarte"): alle Schläge mit
// Feldgrenze im gewählten Maß mit Namen, Legende und Maßstab, als PNG in einem temporären Ordner.
class TSchlagkartenBild
{
public:
    struct TErgebnis
    {
        QString Bild;        // Pfad des PNG; leer, wenn das Betriebsjahr keine Feldgrenzen hat
        QString LegendeHtml; // die Legende auch als Text (Farbfeld und Beschriftung je Stufe)
    };
    static TErgebnis Schreiben(const TBetrieb &betrieb, TKartenMass mass);
};
