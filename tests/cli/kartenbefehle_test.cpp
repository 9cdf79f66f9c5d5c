// Befehle karte-import, karte-export, nitratgebiet und der Kartendruck auf dem Beispielbetrieb mit den
// kleinen Geodateien der Tests.
#include "cli_hilfe.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString Daten = QStringLiteral(KAMVERO_SOURCE_DIR "/tests/geo/data/");

class Kartenbefehle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const CliErgebnis b = starteCli({QStringLiteral("beispielbetrieb")}, home.path());
        ASSERT_EQ(b.rc, 0) << b.err.toStdString();
        const auto m = QRegularExpression(QStringLiteral("ab \\d\\d\\.\\d\\d\\.(\\d{4})")).match(b.out);
        ASSERT_TRUE(m.hasMatch()) << b.out.toStdString();
        wjVon = m.captured(1) + QStringLiteral("0101");
    }

    CliErgebnis befehl(const QString &name, QStringList args)
    {
        args.prepend(wjVon);
        args.prepend(QStringLiteral("276000000001"));
        args.prepend(name);
        return starteCli(args, home.path());
    }

    QTemporaryDir home;
    QString wjVon;
};

TEST_F(Kartenbefehle, ImportExportNitratgebietUndDruck)
{
    // Ohne .prj: abgelehnt mit Hinweis auf --epsg, mit --epsg gelesen.
    for (const char *endung : {"shp", "shx", "dbf"})
        ASSERT_TRUE(QFile::copy(Daten + QStringLiteral("grenzen.") + QString::fromLatin1(endung),
                                home.filePath(QStringLiteral("ohne.") + QString::fromLatin1(endung))));
    const QString ohne = home.filePath(QStringLiteral("ohne.shp"));
    CliErgebnis r = befehl(QStringLiteral("karte-import"), {ohne});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("kein Koordinatensystem")) && r.err.contains(QStringLiteral("--epsg 25832")) &&
                r.err.contains(QStringLiteral("ohne.shp")))
        << r.err.toStdString();

    r = befehl(QStringLiteral("karte-import"), {ohne, QStringLiteral("--epsg"), QStringLiteral("25832"), QStringLiteral("--probe")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Zuordnung: FLIK=FLIK, SCHLAGNR=SCHLAGNR"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Objekt 1: Grenze setzen"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Probe: nichts gespeichert.")));

    r = befehl(QStringLiteral("karte-import"), {Daten + QStringLiteral("grenzen.geojson")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("3 Feldgrenzen übernommen, davon 0 für neue Schläge."))) << r.out.toStdString();

    const QString gpkg = home.filePath(QStringLiteral("karte.gpkg"));
    r = befehl(QStringLiteral("karte-export"), {gpkg});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("(3 Schläge mit Grenze)"))) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(gpkg));

    // Die Kulisse deckt die drei Schläge ganz: Vorschlag, dann Übernahme.
    r = befehl(QStringLiteral("nitratgebiet"), {Daten + QStringLiteral("grenzen.kml")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Vorschlag: 3 Schläge neu in die N-Kulisse; nichts gespeichert"))) << r.out.toStdString();
    r = befehl(QStringLiteral("nitratgebiet"), {Daten + QStringLiteral("grenzen.kml"), QStringLiteral("--ab"), QStringLiteral("3"),
                                                QStringLiteral("--ja")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("N-Kulisse für 1 Schläge gesetzt."))) << r.out.toStdString();

    // Der Kartendruck nennt Betrieb, Maß und Legende.
    const QString pdf = home.filePath(QStringLiteral("karte.pdf"));
    r = befehl(QStringLiteral("auswertung"), {QStringLiteral("Schlagkarte.lst"), pdf});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &erwartet : {QStringLiteral("Beispielbetrieb"), QStringLiteral("Schlagkarte"),
                                    QStringLiteral("Rest-N nach Planung"), QStringLiteral("gedeckt"), QStringLiteral("über 100")})
        EXPECT_TRUE(text.contains(erwartet)) << "ohne „" << erwartet.toStdString() << "“:\n" << text.toStdString();
}

TEST_F(Kartenbefehle, FalscheAufrufe)
{
    EXPECT_EQ(befehl(QStringLiteral("karte-import"), {}).rc, 2);
    EXPECT_EQ(befehl(QStringLiteral("karte-import"), {Daten + QStringLiteral("grenzen.shp"), QStringLiteral("--epsg"), QStringLiteral("x")}).rc, 2);
    EXPECT_EQ(befehl(QStringLiteral("nitratgebiet"), {Daten + QStringLiteral("grenzen.shp"), QStringLiteral("--ab"), QStringLiteral("viel")}).rc, 2);
    const CliErgebnis r = befehl(QStringLiteral("karte-import"), {Daten + QStringLiteral("gibtsnicht.shp")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("gibtsnicht.shp"))) << r.err.toStdString();
}

} // namespace
