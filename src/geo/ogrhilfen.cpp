#include "geo/ogrhilfen.h"

#include <cpl_error.h>
#include <ogr_api.h>

#include <mutex>
#include <vector>

namespace OgrHilfen {

void Initialisieren()
{
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        GDALAllRegister();
        CPLSetErrorHandler(CPLQuietErrorHandler);
    });
}

OGRSpatialReference Bezugssystem(int epsg)
{
    OGRSpatialReference s;
    s.importFromEPSG(epsg);
    s.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return s;
}

TTransformation Transformation(const OGRSpatialReference &von, const OGRSpatialReference &nach)
{
    return TTransformation(OGRCreateCoordinateTransformation(&von, &nach));
}

TTransformation Transformation(int vonEpsg, int nachEpsg)
{
    const OGRSpatialReference von = Bezugssystem(vonEpsg), nach = Bezugssystem(nachEpsg);
    return Transformation(von, nach);
}

QString NachWkbHex(const OGRGeometry &g)
{
    std::vector<unsigned char> puffer(size_t(g.WkbSize()));
    if (g.exportToWkb(wkbNDR, puffer.data(), wkbVariantIso) != OGRERR_NONE)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(puffer.data()), qsizetype(puffer.size())).toHex());
}

TGeometrie AusWkbHex(const QString &hex)
{
    const QByteArray wkb = QByteArray::fromHex(hex.toLatin1());
    if (wkb.isEmpty())
        return nullptr;
    OGRGeometry *g = nullptr;
    if (OGRGeometryFactory::createFromWkb(wkb.constData(), nullptr, &g, wkb.size(), wkbVariantIso) != OGRERR_NONE)
        return nullptr;
    return TGeometrie(g);
}

double Flaeche(const OGRGeometry &g)
{
    return OGR_G_Area(OGRGeometry::ToHandle(const_cast<OGRGeometry *>(&g)));
}

QString LetzterFehler()
{
    return QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
}

} // namespace OgrHilfen
