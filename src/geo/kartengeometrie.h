#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <vector>

class TBetrieb;

// Eine Feldgrenze zum Zeichnen: Pfad in Metern eines gemeinsamen UTM-Systems (x nach Osten, y nach Norden;
// Löcher über die Füllregel OddEven), Umring und ein Punkt im Inneren für die Beschriftung.
struct TKartenFlaeche
{
    int SchlagID = -1;
    QPainterPath Pfad;
    QRectF Umring;
    QPointF Beschriftung;
};

// Liest die Feldgrenzen eines Betriebsjahrs für Karte und Kartendruck (ohne GDAL-Köpfe beim Aufrufer).
class TKartenGeometrie
{
public:
    // Je Schlag mit lesbarer Grenze eine Fläche, umgerechnet in das System der meisten Grenzen (epsg).
    static std::vector<TKartenFlaeche> Flaechen(const TBetrieb &betrieb, int *epsg = nullptr);
    // Fläche (ha) eines WKB-Textes, -1 wenn er keine Geometrie ist (Prüfungen nach dem Wiederherstellen).
    static double FlaecheHa(const QString &wkbHex);
};
