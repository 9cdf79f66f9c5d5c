#pragma once

// Testdaten über OGR schreiben: Rechtecke in ETRS89/UTM 32N mit Attributen, als Shapefile (mit .prj), GeoJSON
// (WGS 84), GML und KML. Nur die Tests binden GDAL-Köpfe direkt ein.
#include <QFile>
#include <QString>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <gtest/gtest.h>

#include <vector>

namespace Geotest {

struct TRechteck
{
    double x0, y0, x1, y1; // EPSG 25832, Meter
    QString flik, nr, name, flaeche;
    double FlaecheHa() const { return (x1 - x0) * (y1 - y0) / 10000.0; }
};

inline OGRPolygon *polygon(const TRechteck &r)
{
    auto *ring = new OGRLinearRing;
    ring->addPoint(r.x0, r.y0);
    ring->addPoint(r.x1, r.y0);
    ring->addPoint(r.x1, r.y1);
    ring->addPoint(r.x0, r.y1);
    ring->addPoint(r.x0, r.y0);
    auto *p = new OGRPolygon;
    p->addRingDirectly(ring);
    return p;
}

// Schreibt die Rechtecke mit dem Treiber; zielEpsg: System der Datei (die Koordinaten werden umgerechnet);
// ohneSystem: ohne Angabe des Systems (Shapefile ohne .prj).
inline void schreiben(const QString &pfad, const char *treiber, const std::vector<TRechteck> &rechtecke, int zielEpsg,
                      bool ohneSystem = false)
{
    GDALAllRegister();
    QFile::remove(pfad);
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName(treiber);
    ASSERT_TRUE(d) << treiber;
    GDALDatasetUniquePtr ds(d->Create(QFile::encodeName(pfad).constData(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds) << pfad.toStdString();
    OGRSpatialReference utm, ziel;
    utm.importFromEPSG(25832);
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    ziel.importFromEPSG(zielEpsg);
    ziel.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer *l = ds->CreateLayer("grenzen", ohneSystem ? nullptr : &ziel, wkbPolygon, nullptr);
    ASSERT_TRUE(l);
    for (const char *name : {"FLIK", "SchlagNr", "schlagbez", "FLAECHE"}) {
        OGRFieldDefn f(name, OFTString);
        ASSERT_EQ(l->CreateField(&f), OGRERR_NONE);
    }
    std::unique_ptr<OGRCoordinateTransformation> t(zielEpsg == 25832 ? nullptr : OGRCreateCoordinateTransformation(&utm, &ziel));
    for (const TRechteck &r : rechtecke) {
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(l->GetLayerDefn()));
        f->SetField("FLIK", r.flik.toUtf8().constData());
        f->SetField("SchlagNr", r.nr.toUtf8().constData());
        f->SetField("schlagbez", r.name.toUtf8().constData());
        f->SetField("FLAECHE", r.flaeche.toUtf8().constData());
        OGRPolygon *p = polygon(r);
        if (t) {
            // Kanten verdichten, damit die Umrechnung die Fläche nicht durch gerade Sehnen verfälscht.
            p->segmentize(5.0);
            ASSERT_EQ(p->transform(t.get()), OGRERR_NONE);
        }
        f->SetGeometryDirectly(p);
        ASSERT_EQ(l->CreateFeature(f.get()), OGRERR_NONE);
    }
}

// Schreibt beliebige Geometrien als WKT in eine GeoJSON-Datei in EPSG 25832 (für fehlerhafte Eingaben).
inline void wktSchreiben(const QString &pfad, const std::vector<const char *> &wkt, int epsg = 25832)
{
    GDALAllRegister();
    QFile::remove(pfad);
    GDALDriver *d = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDatasetUniquePtr ds(d->Create(QFile::encodeName(pfad).constData(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds);
    OGRSpatialReference s;
    s.importFromEPSG(epsg);
    s.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    OGRLayer *l = ds->CreateLayer("grenzen", &s, wkbUnknown, nullptr);
    ASSERT_TRUE(l);
    for (const char *w : wkt) {
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(l->GetLayerDefn()));
        OGRGeometry *g = nullptr;
        ASSERT_EQ(OGRGeometryFactory::createFromWkt(w, nullptr, &g), OGRERR_NONE) << w;
        f->SetGeometryDirectly(g);
        ASSERT_EQ(l->CreateFeature(f.get()), OGRERR_NONE);
    }
}

} // namespace Geotest
