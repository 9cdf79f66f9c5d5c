#pragma once

#include "core/formatfehler.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// Die Datei nennt kein Koordinatensystem: der Aufrufer fragt danach (Vorschlag EPSG 25832) oder lehnt ab.
class TOhneKoordinatensystem : public TFormatFehler
{
public:
    using TFormatFehler::TFormatFehler;
};

// Ein Polygonobjekt einer Geodatei, umgerechnet nach ETRS89/UTM.
struct TGrenzObjekt
{
    int Nr = 0;            // Position in der Ebene, ab 1 (so nennen es die Meldungen: "Objekt 3")
    QStringList Werte;     // Attributwerte in der Reihenfolge von TGrenzDatei::Attribute
    QString WkbHex;        // Polygon oder Multipolygon im Zielsystem
    double FlaecheHa = 0;  // aus der Geometrie im Zielsystem
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0; // Umring im Zielsystem
    QString Hinweis;       // etwa: ungültige Geometrie repariert
};

// Liest eine Datei mit Flächen (Feldgrenzen des Flächenantrags oder eine Gebietskulisse) über GDAL/OGR:
// Shapefile mit .prj, GeoPackage, GeoJSON, GML, KML. Die Geometrien werden nach ETRS89/UTM 32N oder 33N
// umgerechnet (EPSG 25832/25833); darin wird auch die Fläche bestimmt. Ungültige Polygone werden mit make-valid
// repariert und im Hinweis genannt; 3D-Koordinaten werden auf 2D reduziert (genannt). Fehler der Datei oder
// einzelner Objekte (kein Bezugssystem, leer, Punkt oder Linie, außerhalb Deutschlands, beschädigt, zu viele
// Objekte) werfen TFormatFehler mit Datei und Objekt; dann ist nichts gelesen.
class TGrenzDatei
{
public:
    struct TOptionen
    {
        int EPSG = 0;          // Bezugssystem der Datei, wenn sie keins angibt (oder es überschrieben werden soll)
        int ZielEPSG = 0;      // 25832 oder 25833; 0: das der Datei, wenn es eins der beiden ist, sonst nach Lage
        int MaxObjekte = 20000; // mehr Objekte hat keine Antragsdatei eines Betriebs
        bool AttributeLesen = true;
        // Nur Objekte, deren Umring diesen Ausschnitt (im Zielsystem, ZielEPSG gesetzt) berührt; leer: alle.
        QRectF Ausschnitt;
    };

    static TGrenzDatei Lesen(const QString &pfad, const TOptionen &optionen);
    static TGrenzDatei Lesen(const QString &pfad) { return Lesen(pfad, TOptionen{}); }

    // Vorschlag, wenn eine Datei kein Bezugssystem hat.
    static constexpr int VorschlagEPSG = 25832;

    QString Datei;            // wie angegeben
    QString Ebene;            // Name der gelesenen Ebene
    QStringList Attribute;    // Spaltennamen
    int QuellEPSG = 0;        // 0, wenn das System der Datei keinen EPSG-Code hat
    int ZielEPSG = 0;
    std::vector<TGrenzObjekt> Objekte;
    QStringList Hinweise;     // je repariertes oder abgeflachtes Objekt eine Zeile
};
