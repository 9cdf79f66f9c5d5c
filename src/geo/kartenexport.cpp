/*
 * Writes the farm's fields with a stored boundary and their key figures as one multipolygon layer
 * to GeoJSON or GeoPackage. Key figures are computed once per call and looked up by field ID.
 * Output goes to a hidden sibling file first and replaces the target only after the dataset is
 * closed, and the number of written fields is returned.
 */
#include "geo/kartenexport.h"

#include "core/formatfehler.h"
#include "farm/betrieb.h"
#include "geo/ogrhilfen.h"
#include "planning/schlagkennzahlen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>
#include <map>

namespace {

using namespace OgrHilfen;

// Example: 12.34567 with 4 places gives f = 10000, round(123456.7) = 123457, so 12.3457.
double gerundet(double w, int stellen)
{
    const double f = std::pow(10.0, stellen);
    return std::round(w * f) / f;
}

} // namespace

int TKartenExport::Schreiben(const TBetrieb &betrieb, const QString &datei)
{
    Initialisieren();
    const QString name = QDir::toNativeSeparators(datei);
    const auto fehler = [&name](const QString &text) { return TFormatFehler(name, 0, QStringLiteral("Datei %1: %2").arg(name, text)); };
    const QFileInfo info(datei);
    const QString endung = info.suffix().toLower();
    const bool gpkg = endung == QStringLiteral("gpkg");
    if (!gpkg && endung != QStringLiteral("geojson") && endung != QStringLiteral("json"))
        throw fehler(QStringLiteral("Unbekanntes Format; möglich sind .geojson und .gpkg."));

    // Geschrieben wird neben das Ziel und erst am Ende umbenannt: ein Fehler lässt eine alte Datei stehen.
    const QString neu = info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".neu.") + endung;
    QFile::remove(neu);
    GDALDriver *treiber = GetGDALDriverManager()->GetDriverByName(gpkg ? "GPKG" : "GeoJSON");
    if (!treiber)
        throw fehler(QStringLiteral("GDAL kann dieses Format nicht schreiben."));
    const QByteArray neu8 = QFile::encodeName(neu);
    GDALDatasetUniquePtr ds(treiber->Create(neu8.constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds)
        throw fehler(QStringLiteral("Die Datei kann nicht angelegt werden: ") + LetzterFehler());

    // GeoJSON nach RFC 7946 in WGS 84; GeoPackage im UTM-System der meisten Grenzen.
    std::map<int, int> anzahl;
    for (const TSchlagGrenze *g : betrieb.SchlagGrenzen)
        ++anzahl[g->EPSG()];
    // Example: boundaries 25832 ×3, 25833 ×5 and 0 ×2 give 25833; the map runs in ascending order
    // and needs a strictly larger count, so a tie keeps the smaller code, and without usable codes
    // 25832 stays.
    int utm = 25832, meiste = 0;
    for (const auto &[e, n] : anzahl)
        if (e > 0 && n > meiste) {
            utm = e;
            meiste = n;
        }
    // GeoJSON is always written in WGS 84 as RFC 7946 requires.
    const int zielEpsg = gpkg ? utm : 4326;
    OGRSpatialReference ziel = Bezugssystem(zielEpsg);
    char **optionen = nullptr;
    if (!gpkg) {
        optionen = CSLSetNameValue(optionen, "RFC7946", "YES");
        optionen = CSLSetNameValue(optionen, "COORDINATE_PRECISION", "7");
    }
    OGRLayer *ebene = ds->CreateLayer("schlaege", &ziel, wkbMultiPolygon, optionen);
    CSLDestroy(optionen);
    if (!ebene)
        throw fehler(QStringLiteral("Die Ebene kann nicht angelegt werden: ") + LetzterFehler());

    struct Spalte
    {
        const char *name;
        OGRFieldType typ;
    };
    static const Spalte spalten[] = {
        {"SCHLAG_ID", OFTInteger}, {"NAME", OFTString},        {"FLIK", OFTString},        {"KULTUR", OFTString},
        {"FLAECHE_HA", OFTReal},   {"N_KULISSE", OFTInteger},  {"N_BRUTTO", OFTReal},      {"N_NETTO", OFTReal},
        {"N_KORR", OFTReal},       {"N_GEPLANT", OFTReal},     {"N_DOKU", OFTReal},        {"N_REST_PLAN", OFTReal},
        {"N_REST_DOKU", OFTReal},  {"P2O5", OFTReal},          {"K2O", OFTReal},
    };
    for (const Spalte &s : spalten) {
        OGRFieldDefn def(s.name, s.typ);
        if (ebene->CreateField(&def) != OGRERR_NONE)
            throw fehler(QStringLiteral("Die Spalte %1 kann nicht angelegt werden.").arg(QString::fromLatin1(s.name)));
    }

    QHash<int, TSchlagKennzahl> kennzahlen;
    for (const TSchlagKennzahl &k : TSchlagKennzahlen::Berechnen(betrieb))
        kennzahlen.insert(k.SchlagID, k);
    // One transformation per source EPSG, created on first use and reused for later fields.
    std::map<int, TTransformation> umrechnung;
    int geschrieben = 0;
    ds->StartTransaction();
    for (const TSchlag *s : betrieb.Schlaege) {
        const TSchlagGrenze *g = betrieb.SchlagGrenzen.Grenze(s->ID());
        TGeometrie geo = g ? AusWkbHex(g->GeometrieWkbHex()) : nullptr;
        if (!geo)
            continue;
        // Boundaries with EPSG 0 are written unchanged, as if already in the target system.
        if (g->EPSG() > 0 && g->EPSG() != zielEpsg) {
            auto &t = umrechnung[g->EPSG()];
            if (!t)
                t = Transformation(g->EPSG(), zielEpsg);
            if (!t || geo->transform(t.get()) != OGRERR_NONE)
                throw fehler(QStringLiteral("Die Grenze des Schlags \"%1\" lässt sich nicht umrechnen.").arg(s->Name()));
        }
        // Fields without a computed key figure get a default-constructed TSchlagKennzahl.
        const TSchlagKennzahl k = kennzahlen.value(s->ID());
        OGRFeatureUniquePtr f(OGRFeature::CreateFeature(ebene->GetLayerDefn()));
        f->SetField("SCHLAG_ID", s->ID());
        f->SetField("NAME", s->Name().toUtf8().constData());
        f->SetField("FLIK", s->FLIK().toUtf8().constData());
        f->SetField("KULTUR", k.Kultur.toUtf8().constData());
        f->SetField("FLAECHE_HA", gerundet(s->Flaeche(), 4));
        f->SetField("N_KULISSE", s->N_Rot() ? 1 : 0);
        f->SetField("N_BRUTTO", gerundet(k.NBrutto, 1));
        f->SetField("N_NETTO", gerundet(k.NNetto, 1));
        f->SetField("N_KORR", gerundet(k.NKorrigiert, 1));
        f->SetField("N_GEPLANT", gerundet(k.NGeplant, 1));
        f->SetField("N_DOKU", gerundet(k.NDokumentiert, 1));
        f->SetField("N_REST_PLAN", gerundet(k.NRestPlanung, 1));
        f->SetField("N_REST_DOKU", gerundet(k.NRestDokumentation, 1));
        f->SetField("P2O5", gerundet(k.P2O5, 1));
        f->SetField("K2O", gerundet(k.K2O, 1));
        // The layer was created as MultiPolygon, so single polygons are converted; the feature
        // takes ownership of the released geometry.
        f->SetGeometryDirectly(OGRGeometryFactory::forceToMultiPolygon(geo.release()));
        if (ebene->CreateFeature(f.get()) != OGRERR_NONE)
            throw fehler(QStringLiteral("Der Schlag \"%1\" kann nicht geschrieben werden: %2").arg(s->Name(), LetzterFehler()));
        ++geschrieben;
    }
    ds->CommitTransaction();
    // Closing the dataset lets the driver finish the file before it is checked and renamed.
    ds.reset();
    if (CPLGetLastErrorType() >= CE_Failure && !QFileInfo::exists(neu))
        throw fehler(QStringLiteral("Die Datei kann nicht geschrieben werden: ") + LetzterFehler());
    // QFile::rename fails if the target exists, so the old file is removed first.
    QFile::remove(datei);
    if (!QFile::rename(neu, datei)) {
        QFile::remove(neu);
        throw fehler(QStringLiteral("Die Datei kann nicht geschrieben werden."));
    }
    return geschrieben;
}
