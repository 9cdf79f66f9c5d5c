// Lesen der Feldgrenzen über OGR: Formate, Flächen bekannter Rechtecke, Zuordnungsvorschlag, schlechte Eingaben.
#include "geotestdaten.h"

#include "core/formatfehler.h"
#include "geo/grenzdatei.h"
#include "geo/kartenimport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Geotest::TRechteck;

// Built once as a function-local static and handed out by reference, so every test compares
// against the same three objects in the same order. FlaecheHa is the width times the height
// divided by 10000, for example 250 m × 200 m / 10000 = 5 ha for the second rectangle.
const std::vector<TRechteck> &rechtecke()
{
    // Bei Hannover, 2 ha, 5 ha und 0,25 ha.
    static const std::vector<TRechteck> r = {
        {550000, 5806000, 550100, 5806200, QStringLiteral("DENILI0512345678"), QStringLiteral("1"), QStringLiteral("Am Weg"), QStringLiteral("2,00")},
        {550200, 5806000, 550450, 5806200, QStringLiteral("DENILI0512345679"), QStringLiteral("2"), QStringLiteral("Große Breite"), QStringLiteral("5,00")},
        {551000, 5807000, 551050, 5807050, QStringLiteral("DENILI0512345680"), QStringLiteral("3"), QStringLiteral("Ecke"), QStringLiteral("0,25")},
    };
    return r;
}

// Returns the message of the TFormatFehler that Lesen throws, or an empty string when the file
// reads without error. Any other exception type passes straight through to the test.
QString fehlerText(const QString &pfad, const TGrenzDatei::TOptionen &o = {})
{
    try {
        TGrenzDatei::Lesen(pfad, o);
    } catch (const TFormatFehler &e) {
        return e.Meldung();
    }
    return QString();
}

// Holds one parameter set: the OGR driver name, the file extension, and the EPSG code the file is
// written in. Geotest::schreiben reprojects the UTM 32N rectangles into that code when it differs
// from 25832.
struct TFormat
{
    const char *treiber;
    const char *endung;
    int epsg;
};

class Formate : public ::testing::TestWithParam<TFormat>
{
};

// Die Fläche eines Rechtecks kommt in jedem Format auf 0,1 % genau heraus, die Attribute kommen mit.
TEST_P(Formate, FlaechenBekannterRechteckeUndAttribute)
{
    QTemporaryDir tmp;
    const TFormat f = GetParam();
    const QString pfad = tmp.filePath(QStringLiteral("grenzen.") + QString::fromLatin1(f.endung));
    Geotest::schreiben(pfad, f.treiber, rechtecke(), f.epsg);
    // Files in EPSG 4326 and 31467 must also come back with ZielEPSG 25832, so the areas below are
    // measured after the reader has brought everything to UTM 32N.
    const TGrenzDatei d = TGrenzDatei::Lesen(pfad);
    ASSERT_EQ(d.Objekte.size(), rechtecke().size());
    EXPECT_EQ(d.ZielEPSG, 25832);
    for (size_t i = 0; i < rechtecke().size(); ++i) {
        const double soll = rechtecke()[i].FlaecheHa();
        // The tolerance is relative: 0.1 % of the expected area, for example ±0.005 ha for the 5
        // ha rectangle. Reprojection and edge densification leave small deviations.
        EXPECT_NEAR(d.Objekte[i].FlaecheHa, soll, soll * 0.001) << f.treiber << " Objekt " << i + 1;
    }
    // Names are compared after toUpper, so the check does not depend on the letter case the format
    // hands back for the attribute names.
    const TAttributZuordnung z = TAttributZuordnung::Vorschlag(d.Attribute);
    EXPECT_EQ(z.FLIK.toUpper(), QStringLiteral("FLIK"));
    EXPECT_EQ(z.AntragsNr.toUpper(), QStringLiteral("SCHLAGNR"));
    EXPECT_EQ(z.Name.toUpper(), QStringLiteral("SCHLAGBEZ"));
    // The value is looked up through the column that was suggested, not at a fixed position. This
    // checks that the umlaut in "Große Breite" survives each driver.
    const qsizetype iName = d.Attribute.indexOf(z.Name);
    ASSERT_GE(iName, 0);
    EXPECT_EQ(d.Objekte[1].Werte[iName], QStringLiteral("Große Breite"));
}

// GPKG is written in 31467 rather than 4326, so a third coordinate system is read back and
// reprojected.
INSTANTIATE_TEST_SUITE_P(Geo, Formate,
                         ::testing::Values(TFormat{"ESRI Shapefile", "shp", 25832}, TFormat{"GeoJSON", "geojson", 4326},
                                           TFormat{"GML", "gml", 25832}, TFormat{"KML", "kml", 4326},
                                           TFormat{"GPKG", "gpkg", 31467}));

// Die mitgelieferten kleinen Dateien je Format: drei Schläge, Zuordnung nach den üblichen Namen.
TEST(Grenzdatei, BeispieldateienJeFormat)
{
    for (const char *datei : {"grenzen.shp", "grenzen.gpkg", "grenzen.geojson", "grenzen.gml", "grenzen.kml"}) {
        // The same five target fields appear in a fixed order in Text(). The expected string shows
        // that each one matched a column of the same name in every sample file.
        const TGrenzDatei d = TGrenzDatei::Lesen(QStringLiteral(KAMVERO_TEST_DATA "/") + QString::fromLatin1(datei));
        ASSERT_EQ(d.Objekte.size(), 3u) << datei;
        EXPECT_NEAR(d.Objekte[0].FlaecheHa, 2.0, 0.002) << datei;
        EXPECT_NEAR(d.Objekte[1].FlaecheHa, 5.0, 0.005) << datei;
        const TAttributZuordnung z = TAttributZuordnung::Vorschlag(d.Attribute);
        EXPECT_EQ(z.Text(), QStringLiteral("FLIK=FLIK, SCHLAGNR=SCHLAGNR, SCHLAGBEZ=SCHLAGBEZ, FLAECHE=FLAECHE, NUTZUNG=NUTZUNG"))
            << datei;
    }
}

TEST(Grenzdatei, ZuordnungsvorschlagUndEigeneZuordnung)
{
    const QStringList spalten = {QStringLiteral("flik_nr"), QStringLiteral("Schlag_Nr"), QStringLiteral("Bezeichnung"),
                                 QStringLiteral("Flaeche_ha"), QStringLiteral("NC"), QStringLiteral("ID")};
    TAttributZuordnung z = TAttributZuordnung::Vorschlag(spalten);
    // Columns are matched by similar names, for example flik_nr to FLIK and NC to NUTZUNG. ID is
    // left unused.
    EXPECT_EQ(z.Text(), QStringLiteral("FLIK=flik_nr, SCHLAGNR=Schlag_Nr, SCHLAGBEZ=Bezeichnung, FLAECHE=Flaeche_ha, NUTZUNG=NC"));
    // When no column matches, each target shows "–".
    EXPECT_EQ(TAttributZuordnung::Vorschlag({QStringLiteral("ID"), QStringLiteral("X")}).Text(),
              QStringLiteral("FLIK=–, SCHLAGNR=–, SCHLAGBEZ=–, FLAECHE=–, NUTZUNG=–"));
    // Keys are matched without regard to case ("schlagnr"). The value "id" resolves to the column
    // spelled "ID", and an empty value clears the assignment.
    z.Anwenden(QStringLiteral("schlagnr=id,NUTZUNG="), spalten);
    EXPECT_EQ(z.AntragsNr, QStringLiteral("ID"));
    EXPECT_TRUE(z.Nutzung.isEmpty());
    // An unknown column and an unknown target key both throw instead of being ignored.
    EXPECT_THROW(z.Anwenden(QStringLiteral("FLIK=GIBTSNICHT"), spalten), TFormatFehler);
    EXPECT_THROW(z.Anwenden(QStringLiteral("FARBE=ID"), spalten), TFormatFehler);
    EXPECT_DOUBLE_EQ(KartenZahl(QStringLiteral("2,31")), 2.31);
    // The comma is the decimal sign and the dot is the thousands separator. Text that cannot be
    // read gives -1.
    EXPECT_DOUBLE_EQ(KartenZahl(QStringLiteral("1.234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(KartenZahl(QStringLiteral("x")), -1);
}

// Ohne .prj kein Lesen, es sei denn, das System wird angegeben.
TEST(Grenzdatei, ShapefileOhneKoordinatensystem)
{
    QTemporaryDir tmp;
    const QString pfad = tmp.filePath(QStringLiteral("ohne.shp"));
    Geotest::schreiben(pfad, "ESRI Shapefile", rechtecke(), 25832, true);
    const QString f = fehlerText(pfad);
    // The rejection names the cause, the file, and 25832, the code that the next step passes as
    // TOptionen::EPSG.
    EXPECT_TRUE(f.contains(QStringLiteral("kein Koordinatensystem"))) << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("ohne.shp"))) << f.toStdString();
    EXPECT_TRUE(f.contains(QStringLiteral("25832"))) << f.toStdString();
    TGrenzDatei::TOptionen o;
    o.EPSG = 25832;
    const TGrenzDatei d = TGrenzDatei::Lesen(pfad, o);
    ASSERT_EQ(d.Objekte.size(), 3u);
    // No reprojection takes place, so the area matches to 1e-6.
    EXPECT_NEAR(d.Objekte[0].FlaecheHa, 2.0, 1e-6);
}

// Schlechte Objekte: Meldung mit Datei und Objekt, nichts gelesen; reparierbare und 3D-Objekte mit Hinweis.
TEST(Grenzdatei, SchlechteObjekte)
{
    QTemporaryDir tmp;
    const char *gut = "POLYGON((550000 5806000,550100 5806000,550100 5806100,550000 5806100,550000 5806000))";
    struct Fall
    {
        const char *wkt;
        int epsg;
        const char *erwartet;
    };
    // A valid polygon is always written first, so the bad geometry is object 2. The expected texts
    // also show that objects are counted from 1.
    const Fall faelle[] = {
        {"POINT(550000 5806000)", 25832, "Objekt 2: ein Punkt"},
        {"LINESTRING(550000 5806000,550100 5806100)", 25832, "Objekt 2: eine Linie"},
        {"POLYGON EMPTY", 25832, "Objekt 2: leere Geometrie"},
        // Richtige Zahlen im falschen System: Gauß-Krüger-Werte als UTM gelesen liegen weit im Westen.
        {"POLYGON((3550000 5806000,3550100 5806000,3550100 5806100,3550000 5806100,3550000 5806000))", 25832,
         "Objekt 2: liegt außerhalb Deutschlands"},
    };
    for (const Fall &f : faelle) {
        const QString pfad = tmp.filePath(QStringLiteral("schlecht.gpkg"));
        // The same path is reused for each case; wktSchreiben removes the old file first.
        Geotest::wktSchreiben(pfad, {gut, f.wkt}, f.epsg);
        const QString t = fehlerText(pfad);
        EXPECT_TRUE(t.contains(QString::fromUtf8(f.erwartet))) << f.wkt << ": " << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("schlecht.gpkg"))) << t.toStdString();
    }

    // Schleife (Selbstüberschneidung) wird repariert, 3D auf 2D gebracht; beides steht im Hinweis.
    const QString pfad = tmp.filePath(QStringLiteral("reparatur.gpkg"));
    Geotest::wktSchreiben(pfad, {"POLYGON((550000 5806000,550100 5806100,550100 5806000,550000 5806100,550000 5806000))",
                                 "POLYGON Z((550000 5806000 50,550100 5806000 50,550100 5806100 51,550000 5806100 50,550000 5806000 50))"});
    const TGrenzDatei d = TGrenzDatei::Lesen(pfad);
    ASSERT_EQ(d.Objekte.size(), 2u);
    EXPECT_TRUE(d.Objekte[0].Hinweis.contains(QStringLiteral("repariert"))) << d.Objekte[0].Hinweis.toStdString();
    EXPECT_NEAR(d.Objekte[0].FlaecheHa, 0.5, 0.001); // zwei Dreiecke je 0,25 ha
    EXPECT_TRUE(d.Objekte[1].Hinweis.contains(QStringLiteral("3D"))) << d.Objekte[1].Hinweis.toStdString();
    // The 3D square spans 100 m × 100 m, which is 1 ha once flattened.
    EXPECT_NEAR(d.Objekte[1].FlaecheHa, 1.0, 1e-6);
    // Each object's hint also appears in the file-level list, prefixed with the file name and the
    // object number.
    ASSERT_EQ(d.Hinweise.size(), 2);
    EXPECT_TRUE(d.Hinweise[0].contains(QStringLiteral("reparatur.gpkg, Objekt 1"))) << d.Hinweise[0].toStdString();
}

TEST(Grenzdatei, BeschaedigteOderFehlendeDatei)
{
    QTemporaryDir tmp;
    const QString kaputt = tmp.filePath(QStringLiteral("kaputt.geojson"));
    {
        QFile f(kaputt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The JSON is cut off mid-key, so the reader must fail with a message that still names the
        // file.
        f.write("{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",\"geometry\":{\"type\":\"Polygon\",\"coord");
    }
    QString t = fehlerText(kaputt);
    EXPECT_TRUE(t.contains(QStringLiteral("kaputt.geojson"))) << t.toStdString();
    EXPECT_FALSE(t.isEmpty());
    t = fehlerText(tmp.filePath(QStringLiteral("fehlt.shp")));
    EXPECT_TRUE(t.contains(QStringLiteral("nicht vorhanden"))) << t.toStdString();

    // Zu viele Objekte für eine Antragsdatei.
    const QString viele = tmp.filePath(QStringLiteral("viele.gpkg"));
    Geotest::schreiben(viele, "GPKG", rechtecke(), 25832);
    TGrenzDatei::TOptionen o;
    // Three rectangles against a limit of 2, so the message must give the actual count of 3.
    o.MaxObjekte = 2;
    t = fehlerText(viele, o);
    EXPECT_TRUE(t.contains(QStringLiteral("3 Objekte"))) << t.toStdString();
}

} // namespace
