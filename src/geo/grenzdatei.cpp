/*
 * Reads the first layer of a vector file that can hold areas through GDAL/OGR and turns each
 * feature into a TGrenzObjekt in ETRS89/UTM. Lesen works in two passes. The first pass reduces
 * each geometry to its polygon parts, repairs invalid ones and checks its position in WGS 84
 * against a box around Germany, collecting per-object problems instead of stopping at the first.
 * The second pass runs only if no object failed; it picks the target zone, then converts, measures
 * and encodes each kept geometry. The helpers above Lesen serve only this path.
 */
#include "geo/grenzdatei.h"

#include "core/formatfehler.h"
#include "geo/ogrhilfen.h"

#include <QDir>
#include <QFileInfo>

#include <cpl_error.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace OgrHilfen;

// Deutschland mit etwas Rand (Länge, Breite in Grad).
constexpr double MinLaenge = 5.0, MaxLaenge = 16.0, MinBreite = 47.0, MaxBreite = 55.3;
// Caps the per-object lines in the final error message; with 25 failing objects the message lists
// 20 and then "… und 5 weitere".
constexpr int MaxMeldungen = 20;

QString dateiName(const QString &pfad)
{
    return QDir::toNativeSeparators(pfad);
}

// Besides polygon types it accepts unknown and collection layer types, since those may still
// contain areas; whether a feature really has one is decided later by nurFlaechen.
bool flaechenTyp(OGRwkbGeometryType t)
{
    switch (wkbFlatten(t)) {
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
    case wkbUnknown:
    case wkbGeometryCollection:
        return true;
    default:
        return false;
    }
}

// Nur die Flächenteile einer Geometrie als Multipolygon; nullptr, wenn keine da sind.
TGeometrie nurFlaechen(OGRGeometry *g)
{
    // In both branches below g ends up pointing to a new geometry owned by eigen, so the caller's
    // geometry is never altered; curved input is linearized so later steps only see plain
    // polygons.
    if (!g || g->IsEmpty())
        return nullptr;
    if (g->hasCurveGeometry())
        g = g->getLinearGeometry();
    else
        g = g->clone();
    TGeometrie eigen(g);
    const OGRwkbGeometryType t = wkbFlatten(g->getGeometryType());
    if (t == wkbPolygon || t == wkbMultiPolygon)
        return TGeometrie(OGRGeometryFactory::forceToMultiPolygon(eigen.release()));
    // Nested collections are searched recursively and the polygons of every part go into one
    // multipolygon; points and lines inside are dropped, and a collection without any area yields
    // nullptr.
    if (t == wkbGeometryCollection) {
        auto *multi = new OGRMultiPolygon;
        TGeometrie ergebnis(multi);
        for (const OGRGeometry *teil : *g->toGeometryCollection()) {
            TGeometrie flaeche = nurFlaechen(const_cast<OGRGeometry *>(teil));
            if (flaeche)
                for (const OGRPolygon *p : *flaeche->toMultiPolygon())
                    multi->addGeometry(p);
        }
        if (multi->IsEmpty())
            return nullptr;
        return ergebnis;
    }
    return nullptr;
}

QString typText(OGRwkbGeometryType t)
{
    switch (wkbFlatten(t)) {
    case wkbPoint:
    case wkbMultiPoint:
        return QStringLiteral("ein Punkt");
    case wkbLineString:
    case wkbMultiLineString:
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbMultiCurve:
        return QStringLiteral("eine Linie");
    default:
        return QStringLiteral("keine Fläche");
    }
}

// Returns the EPSG code of a spatial reference, or 0. It works on a copy so that AutoIdentifyEPSG
// does not change the system the caller keeps using for transformations.
int epsgVon(const OGRSpatialReference &s)
{
    OGRSpatialReference kopie(s);
    kopie.AutoIdentifyEPSG();
    const char *code = kopie.GetAuthorityCode(nullptr);
    const char *stelle = kopie.GetAuthorityName(nullptr);
    if (code && stelle && QString::fromLatin1(stelle).compare(QStringLiteral("EPSG"), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(code).toInt();
    // Etwa eine .prj im ESRI-Stil: nach dem passendsten System im EPSG-Katalog fragen.
    int *vertrauen = nullptr;
    int anzahl = 0;
    OGRSpatialReferenceH *treffer = kopie.FindMatches(nullptr, &anzahl, &vertrauen);
    int epsg = 0;
    // Only the first candidate is used, and only with a confidence of at least 70; otherwise
    // QuellEPSG stays 0 but the file is still read in its own system.
    if (treffer && anzahl > 0 && vertrauen[0] >= 70) {
        auto *t = OGRSpatialReference::FromHandle(treffer[0]);
        if (const char *c = t->GetAuthorityCode(nullptr))
            epsg = QString::fromLatin1(c).toInt();
    }
    OSRFreeSRSArray(treffer);
    CPLFree(vertrauen);
    return epsg;
}

} // namespace

// Every failure throws, so a returned TGrenzDatei has at least one object; Initialisieren runs
// before any GDAL call.
TGrenzDatei TGrenzDatei::Lesen(const QString &pfad, const TOptionen &optionen)
{
    Initialisieren();
    const QString name = dateiName(pfad);
    const auto fehler = [&name](const QString &text) { return TFormatFehler(name, 0, QStringLiteral("Datei %1: %2").arg(name, text)); };

    TGrenzDatei d;
    d.Datei = pfad;
    if (!QFileInfo(pfad).isFile())
        throw fehler(QStringLiteral("Die Datei ist nicht vorhanden oder nicht lesbar."));

    CPLErrorReset();
    const QByteArray pfad8 = QFile::encodeName(pfad);
    GDALDatasetUniquePtr ds(GDALDataset::Open(pfad8.constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
    if (!ds) {
        const QString grund = LetzterFehler();
        throw fehler(QStringLiteral("Die Datei ist keine lesbare Geodatei (Shapefile, GeoPackage, GeoJSON, GML, KML)") +
                     (grund.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + grund));
    }
    OGRLayer *ebene = nullptr;
    for (int i = 0; i < ds->GetLayerCount() && !ebene; ++i)
        if (OGRLayer *l = ds->GetLayer(i); l && flaechenTyp(l->GetGeomType()))
            ebene = l;
    if (!ebene)
        throw fehler(QStringLiteral("Die Datei enthält keine Ebene mit Flächen."));
    d.Ebene = QString::fromUtf8(ebene->GetName());

    // Bezugssystem der Datei; ohne eines nur mit ausdrücklicher Angabe.
    OGRSpatialReference quelle;
    // The explicit option overrides whatever the file declares; a file with no system at all
    // throws the separate TOhneKoordinatensystem so the caller can ask for a code and retry.
    if (optionen.EPSG > 0) {
        if (quelle.importFromEPSG(optionen.EPSG) != OGRERR_NONE)
            throw fehler(QStringLiteral("EPSG %1 ist kein bekanntes Koordinatensystem.").arg(optionen.EPSG));
        d.QuellEPSG = optionen.EPSG;
    } else if (const OGRSpatialReference *s = ebene->GetSpatialRef()) {
        quelle = *s;
        d.QuellEPSG = epsgVon(quelle);
    } else {
        throw TOhneKoordinatensystem(name, 0,
                                     QStringLiteral("Datei %1: Die Datei gibt kein Koordinatensystem an (beim Shapefile fehlt "
                                                    "die .prj-Datei). Bitte das Koordinatensystem angeben, etwa EPSG %2 "
                                                    "(ETRS89 / UTM 32N).")
                                         .arg(name)
                                         .arg(VorschlagEPSG));
    }
    // Keeps x as easting or longitude and y as northing or latitude; without it an EPSG-imported
    // geographic system expects latitude first and the position test below would swap axes.
    quelle.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

    const OGRSpatialReference wgs84 = Bezugssystem(4326);
    TTransformation nachWgs = Transformation(quelle, wgs84);
    if (!nachWgs)
        throw fehler(QStringLiteral("Das Koordinatensystem der Datei lässt sich nicht umrechnen."));

    // Nur ein Ausschnitt gebraucht (Kulisse um die Schläge): die Ebene filtert mit ihrem Index.
    if (!optionen.Ausschnitt.isEmpty()) {
        const OGRSpatialReference zielSystem = Bezugssystem(optionen.ZielEPSG);
        // The clip rectangle is in the target system, so its four corners are transformed back
        // into the file's system and their bounding box becomes the layer filter. If either
        // transformation fails, no filter is set and every object is read.
        if (TTransformation zurueck = Transformation(zielSystem, quelle)) {
            const QRectF &a = optionen.Ausschnitt;
            double x[4] = {a.left(), a.right(), a.left(), a.right()}, y[4] = {a.top(), a.top(), a.bottom(), a.bottom()};
            if (zurueck->Transform(4, x, y))
                ebene->SetSpatialFilterRect(*std::min_element(x, x + 4), *std::min_element(y, y + 4),
                                            *std::max_element(x, x + 4), *std::max_element(y, y + 4));
        }
    }
    // With a filter the count is skipped (0) and only the check inside the loop limits the number;
    // without one an oversized file is rejected before any geometry is read.
    const qint64 anzahl = optionen.Ausschnitt.isEmpty() ? ebene->GetFeatureCount(TRUE) : 0;
    if (anzahl > optionen.MaxObjekte)
        throw fehler(QStringLiteral("Die Datei enthält %1 Objekte, höchstens %2 werden gelesen.").arg(anzahl).arg(optionen.MaxObjekte));

    OGRFeatureDefn *definition = ebene->GetLayerDefn();
    if (optionen.AttributeLesen)
        for (int i = 0; i < definition->GetFieldCount(); ++i)
            d.Attribute.append(QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef()));

    // Erst alle Objekte lesen und in Länge/Breite prüfen; danach in einem System rechnen.
    struct Roh
    {
        TGeometrie geo;
        TGrenzObjekt objekt;
    };
    std::vector<Roh> roh;
    QStringList fehlerZeilen;
    // Problems are only collected here; the file is rejected after the loop so all faulty objects
    // are reported at once.
    const auto objektFehler = [&](int nr, const QString &text) {
        fehlerZeilen.append(QStringLiteral("Objekt %1: %2").arg(nr).arg(text));
    };
    double summeLaenge = 0;
    int nr = 0;
    ebene->ResetReading();
    // Cleared again so that only an error raised during reading makes the end of the loop count as
    // a damaged file rather than a normal end.
    CPLErrorReset();
    for (;;) {
        OGRFeatureUniquePtr f(ebene->GetNextFeature());
        if (!f) {
            if (CPLGetLastErrorType() >= CE_Failure)
                throw fehler(QStringLiteral("Die Datei ist beschädigt (nach Objekt %1): %2").arg(nr).arg(LetzterFehler()));
            break;
        }
        ++nr;
        if (nr > optionen.MaxObjekte)
            throw fehler(QStringLiteral("Die Datei enthält mehr als %1 Objekte.").arg(optionen.MaxObjekte));
        Roh r;
        r.objekt.Nr = nr;
        // Unset or null fields become empty strings, so Werte keeps one entry per name in
        // Attribute.
        if (optionen.AttributeLesen)
            for (int i = 0; i < definition->GetFieldCount(); ++i)
                r.objekt.Werte.append(f->IsFieldSetAndNotNull(i) ? QString::fromUtf8(f->GetFieldAsString(i)).trimmed() : QString());
        OGRGeometry *g = f->GetGeometryRef();
        if (!g || g->IsEmpty()) {
            objektFehler(nr, QStringLiteral("leere Geometrie"));
            continue;
        }
        QStringList hinweise;
        if (g->Is3D()) {
            g->flattenTo2D();
            hinweise.append(QStringLiteral("3D-Koordinaten, die Höhe wird nicht verwendet"));
        }
        TGeometrie flaeche = nurFlaechen(g);
        if (!flaeche) {
            objektFehler(nr, QStringLiteral("%1, keine Fläche").arg(typText(g->getGeometryType())));
            continue;
        }
        // MakeValid may return a collection with lines or points, so its result is reduced to
        // areas again and must itself be valid; otherwise the object counts as not repairable.
        if (!flaeche->IsValid()) {
            TGeometrie gueltig(flaeche->MakeValid());
            TGeometrie nurF = gueltig ? nurFlaechen(gueltig.get()) : nullptr;
            if (!nurF || !nurF->IsValid()) {
                objektFehler(nr, QStringLiteral("ungültiges Polygon (Selbstüberschneidung), nicht zu reparieren"));
                continue;
            }
            flaeche = std::move(nurF);
            hinweise.append(QStringLiteral("ungültiges Polygon (Selbstüberschneidung) repariert"));
        }
        // Lage prüfen an den Ecken und der Mitte des Umrings (eine ganze Umrechnung je Objekt wäre bei großen
        // Kulissen teuer; Feldgrenzen und Gebiete sind klein gegen die Verzerrung der Systeme).
        OGREnvelope e;
        flaeche->getEnvelope(&e);
        double x[5] = {e.MinX, e.MaxX, e.MinX, e.MaxX, (e.MinX + e.MaxX) / 2};
        double y[5] = {e.MinY, e.MinY, e.MaxY, e.MaxY, (e.MinY + e.MaxY) / 2};
        if (!nachWgs->Transform(5, x, y)) {
            objektFehler(nr, QStringLiteral("Koordinaten lassen sich nicht umrechnen"));
            continue;
        }
        OGREnvelope u;
        // Only the four transformed corners form the WGS 84 box; the centre (index 4) only tells
        // the user in the message where the object lies.
        u.MinX = *std::min_element(x, x + 4);
        u.MaxX = *std::max_element(x, x + 4);
        u.MinY = *std::min_element(y, y + 4);
        u.MaxY = *std::max_element(y, y + 4);
        if (!std::isfinite(u.MinX) || !std::isfinite(u.MaxY) || u.MinX < MinLaenge || u.MaxX > MaxLaenge ||
            u.MinY < MinBreite || u.MaxY > MaxBreite) {
            objektFehler(nr, QStringLiteral("liegt außerhalb Deutschlands (%1° O, %2° N); stimmt das Koordinatensystem?")
                                 .arg(x[4], 0, 'f', 3)
                                 .arg(y[4], 0, 'f', 3));
            continue;
        }
        // Adds the mean longitude of each accepted object; divided by their number below, it
        // selects the UTM zone.
        summeLaenge += (u.MinX + u.MaxX) / 2;
        r.objekt.Hinweis = hinweise.join(QStringLiteral("; "));
        r.geo = std::move(flaeche);
        roh.push_back(std::move(r));
    }
    if (!fehlerZeilen.isEmpty()) {
        const int weitere = int(fehlerZeilen.size()) - MaxMeldungen;
        if (weitere > 0) {
            fehlerZeilen = fehlerZeilen.mid(0, MaxMeldungen);
            fehlerZeilen.append(QStringLiteral("… und %1 weitere").arg(weitere));
        }
        throw fehler(QStringLiteral("Nicht verwendbare Objekte, es wird nichts übernommen:\n") + fehlerZeilen.join(u'\n'));
    }
    if (roh.empty())
        throw fehler(QStringLiteral("Die Datei enthält keine Flächen."));

    // Zielsystem: UTM der Datei, sonst die Zone nach der mittleren Länge (östlich von 12° Zone 33).
    d.ZielEPSG = optionen.ZielEPSG;
    // Example: a WGS 84 file whose three objects lie at 11.0, 12.5 and 13.0 degrees east averages
    // 12.17, at least 12, so 25833 is chosen; a file already in 25832 or 25833 keeps its zone
    // regardless of position.
    if (d.ZielEPSG == 0)
        d.ZielEPSG = (d.QuellEPSG == 25832 || d.QuellEPSG == 25833) ? d.QuellEPSG
                     : (summeLaenge / double(roh.size()) >= 12.0 ? 25833 : 25832);
    const OGRSpatialReference ziel = Bezugssystem(d.ZielEPSG);
    // With source and target the same system no transformation is created and geometries stay as
    // read.
    TTransformation nachZiel = quelle.IsSame(&ziel) ? nullptr : Transformation(quelle, ziel);
    for (Roh &r : roh) {
        if (nachZiel && r.geo->transform(nachZiel.get()) != OGRERR_NONE)
            throw fehler(QStringLiteral("Objekt %1: Koordinaten lassen sich nicht nach EPSG %2 umrechnen.").arg(r.objekt.Nr).arg(d.ZielEPSG));
        OGREnvelope u;
        r.geo->getEnvelope(&u);
        r.objekt.MinX = u.MinX;
        r.objekt.MinY = u.MinY;
        r.objekt.MaxX = u.MaxX;
        r.objekt.MaxY = u.MaxY;
        // UTM units are metres, so square metres divided by 10000 give hectares.
        r.objekt.FlaecheHa = Flaeche(*r.geo) / 10000.0;
        r.objekt.WkbHex = NachWkbHex(*r.geo);
        if (!r.objekt.Hinweis.isEmpty())
            d.Hinweise.append(QStringLiteral("Datei %1, Objekt %2: %3").arg(name).arg(r.objekt.Nr).arg(r.objekt.Hinweis));
        d.Objekte.push_back(std::move(r.objekt));
    }
    return d;
}
