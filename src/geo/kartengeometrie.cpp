/*
 * Converts each Schlag's stored boundary (a hex WKB text with an EPSG code) into a QPainterPath in
 * one shared coordinate system for drawing, and computes hectare areas of WKB texts. Flaechen
 * first picks the EPSG code used by most boundaries. It builds one transformation per other source
 * code and reuses it. Polygons, multipolygons and collections are then flattened into closed
 * subpaths. Both entry points call Initialisieren before parsing any geometry.
 */
#include "geo/kartengeometrie.h"

#include "farm/betrieb.h"
#include "geo/ogrhilfen.h"

#include <ogr_api.h>

#include <map>

namespace {

using namespace OgrHilfen;

// Rings with fewer than three points are skipped. Each ring becomes its own closed subpath, so
// holes are cut out only by the caller's OddEven fill rule.
void ringAnhaengen(QPainterPath &pfad, const OGRLinearRing &ring)
{
    const int n = ring.getNumPoints();
    if (n < 3)
        return;
    QPolygonF p;
    p.reserve(n);
    for (int i = 0; i < n; ++i)
        p.append(QPointF(ring.getX(i), ring.getY(i)));
    pfad.addPolygon(p);
    pfad.closeSubpath();
}

// wkbFlatten drops Z/M flags, so 3D polygons take the same branches. Collections recurse, and
// points or lines add nothing.
void pfadAnhaengen(QPainterPath &pfad, const OGRGeometry &g)
{
    const OGRwkbGeometryType t = wkbFlatten(g.getGeometryType());
    if (t == wkbPolygon) {
        const OGRPolygon *p = g.toPolygon();
        for (const OGRLinearRing *r : *p)
            ringAnhaengen(pfad, *r);
    } else if (t == wkbMultiPolygon || t == wkbGeometryCollection) {
        for (const OGRGeometry *teil : *g.toGeometryCollection())
            pfadAnhaengen(pfad, *teil);
    }
}

} // namespace

std::vector<TKartenFlaeche> TKartenGeometrie::Flaechen(const TBetrieb &betrieb, int *epsg)
{
    Initialisieren();
    std::map<int, int> anzahl;
    for (const TSchlagGrenze *g : betrieb.SchlagGrenzen)
        ++anzahl[g->EPSG()];
    // Falls back to 25832 when no boundary has a positive code. Example: counts {0:4, 25832:3,
    // 25833:5} give 25833, because code 0 never counts. On a tie the smaller code wins, since the
    // map iterates in ascending order and only a strictly larger count replaces it.
    int ziel = 25832, meiste = 0;
    for (const auto &[e, n] : anzahl)
        if (e > 0 && n > meiste) {
            ziel = e;
            meiste = n;
        }
    if (epsg)
        *epsg = ziel;
    std::map<int, TTransformation> umrechnung;
    std::vector<TKartenFlaeche> r;
    for (const TSchlag *s : betrieb.Schlaege) {
        const TSchlagGrenze *g = betrieb.SchlagGrenzen.Grenze(s->ID());
        TGeometrie geo = g ? AusWkbHex(g->GeometrieWkbHex()) : nullptr;
        // Schläge without a boundary or with unreadable WKB are left out, so the result can be
        // shorter than Schlaege.
        if (!geo)
            continue;
        // Codes of zero or less are drawn unconverted. A failed transformation drops that Schlag.
        if (g->EPSG() > 0 && g->EPSG() != ziel) {
            auto &t = umrechnung[g->EPSG()];
            // A null transformation stays in the cache, so it is attempted again for the next
            // boundary with the same code.
            if (!t)
                t = Transformation(g->EPSG(), ziel);
            if (!t || geo->transform(t.get()) != OGRERR_NONE)
                continue;
        }
        TKartenFlaeche f;
        f.SchlagID = s->ID();
        f.Pfad.setFillRule(Qt::OddEvenFill);
        pfadAnhaengen(f.Pfad, *geo);
        f.Umring = f.Pfad.boundingRect();
        // The box centre can lie outside a concave field, so PointOnSurface replaces it whenever
        // OGR returns a point; that point is destroyed here.
        f.Beschriftung = f.Umring.center();
        if (OGRGeometryH innen = OGR_G_PointOnSurface(OGRGeometry::ToHandle(geo.get()))) {
            f.Beschriftung = QPointF(OGR_G_GetX(innen, 0), OGR_G_GetY(innen, 0));
            OGR_G_DestroyGeometry(innen);
        }
        r.push_back(std::move(f));
    }
    return r;
}

double TKartenGeometrie::FlaecheHa(const QString &wkbHex)
{
    Initialisieren();
    TGeometrie g = AusWkbHex(wkbHex);
    // Divides Flaeche's result by 10000 to get hectares. -1 marks unreadable text, so it cannot be
    // confused with a zero area.
    return g ? Flaeche(*g) / 10000.0 : -1;
}
