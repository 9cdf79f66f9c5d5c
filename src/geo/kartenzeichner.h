#pragma once

#include "geo/kartengeometrie.h"
#include "geo/kartenlegende.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

// Zeichnet eine Schlagkarte mit einem QPainter: Flächen in der Farbe des Maßes mit Namen, Legende und
// Maßstabsleiste. Dient dem Kartendruck; die Karte im Fenster nimmt Legende und Maßstab von hier.
class TKartenZeichner
{
public:
    // Ganze Karte in ziel (Gerätekoordinaten); namen je SCHLAG_ID.
    static void Zeichnen(QPainter &p, const QRectF &ziel, const std::vector<TKartenFlaeche> &flaechen,
                         const QHash<int, QString> &namen, const TKartenFaerbung &faerbung);
    // Legende oben links in ziel; liefert ihre Größe.
    static QRectF LegendeZeichnen(QPainter &p, const QPointF &oben, const TKartenFaerbung &faerbung);
    // Maßstabsleiste unten links in ziel für metersJePixel; gerundete Länge (1, 2, 5 × 10^n m).
    static void MassstabZeichnen(QPainter &p, const QRectF &ziel, double meterJePixel);
    // Länge der Leiste in Metern für höchstens maxPixel.
    static double MassstabLaenge(double meterJePixel, double maxPixel);
};
