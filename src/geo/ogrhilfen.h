#pragma once

// Gemeinsame Helfer des Kartenteils über GDAL/OGR. Nur die Quellen unter geo/ binden diese Datei ein; der Rest
// des Programms sieht keine GDAL-Köpfe.
#include <QString>

#include <gdal_priv.h>
#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace OgrHilfen {

// Treiber einmal registrieren und GDAL-Meldungen nicht auf die Konsole schreiben lassen (die Fehler werden
// über CPLGetLastErrorMsg abgeholt und deutsch gemeldet).
void Initialisieren();

struct GeometrieLoescher
{
    void operator()(OGRGeometry *g) const { OGRGeometryFactory::destroyGeometry(g); }
};
using TGeometrie = std::unique_ptr<OGRGeometry, GeometrieLoescher>;

struct TransformationLoescher
{
    void operator()(OGRCoordinateTransformation *t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using TTransformation = std::unique_ptr<OGRCoordinateTransformation, TransformationLoescher>;

// Bezugssystem aus einem EPSG-Code mit Achsen in der Reihenfolge Ost/Nord bzw. Länge/Breite.
OGRSpatialReference Bezugssystem(int epsg);
// Transformation zwischen zwei Systemen; nullptr, wenn PROJ sie nicht bilden kann.
TTransformation Transformation(const OGRSpatialReference &von, const OGRSpatialReference &nach);
TTransformation Transformation(int vonEpsg, int nachEpsg);

// Geometrie als WKB (ISO, little endian) in hexadezimaler Schreibweise und zurück (nullptr bei Unsinn).
QString NachWkbHex(const OGRGeometry &g);
TGeometrie AusWkbHex(const QString &hex);

// Fläche in m² (Polygon, Multipolygon, Sammlung).
double Flaeche(const OGRGeometry &g);

// Letzte Fehlermeldung von GDAL (leer, wenn keine).
QString LetzterFehler();

} // namespace OgrHilfen
