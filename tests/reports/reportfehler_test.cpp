#include "reporttesthilfe.h"

#include "reports/reportengine.h"
#include "reports/reportfehler.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ReportTest;

// Die Engine wirft getippte Fehler: die Art ergibt die Fehlernummer des Treibers, die Zeile zeigt in die Vorlage.
TEST(ReportFehler, EngineWirftArtDateiUndZeile)
{
    QTemporaryDir dir;
    const auto schlaege = tabelle({{QStringLiteral("SCHLAG_ID"), TReportSpaltenTyp::Ganzzahl}}, {{1}, {2}});
    TReportEngine e;
    e.TabelleHinzufuegen(QStringLiteral("SCHLAEGE"), schlaege.get());

    struct Fall { QString vorlage; TReportFehler::Art art; int zeile; QString meldung; };
    const Fall faelle[] = {
        {QStringLiteral("a\nb\n{{BetName}\n"), TReportFehler::Art::Vorlage, 3,
         QStringLiteral("v.lst, Zeile 3: Das Tag wird nicht mit „}}“ geschlossen.")},
        {QStringLiteral("<!--\nTabellen: BODEN\n-->\n"), TReportFehler::Art::Vorlage, 2,
         QStringLiteral("v.lst, Zeile 2: Die Tabelle „BODEN“ gibt es in den Daten nicht (vorhanden: SCHLAEGE).")},
        {QStringLiteral("<!--\nRänder: 5 140\nKopfzeile: <h1>K</h1>\n-->\n{{#SCHLAEGE}}x{{/SCHLAEGE}}"), TReportFehler::Art::Satz, 0,
         QStringLiteral("v.lst: Kopf- und Fußzeile lassen auf der Seite keinen Platz für den Inhalt.")},
    };
    for (const Fall &f : faelle) {
        try {
            e.ProjektAusText(f.vorlage, QStringLiteral("/irgendwo/v.lst"));
            e.Drucken({});
            ADD_FAILURE() << "kein Fehler: " << f.vorlage.toStdString();
        } catch (const TReportFehler &x) {
            EXPECT_EQ(x.Typ(), f.art) << f.vorlage.toStdString();
            EXPECT_EQ(x.VorlagenZeile(), f.zeile) << f.vorlage.toStdString();
            EXPECT_EQ(x.Meldung(), f.meldung);
        }
    }
    try {
        e.ProjektLaden(dir.filePath(QStringLiteral("fehlt.lst")));
        ADD_FAILURE() << "fehlende Vorlage ohne Fehler";
    } catch (const TReportFehler &x) {
        EXPECT_EQ(x.Typ(), TReportFehler::Art::Vorlage);
        EXPECT_EQ(x.Meldung(), QStringLiteral("Die Vorlage „fehlt.lst“ gibt es nicht."));
    }
}

TEST(ReportFehler, AbbruchUndAusgabefehlerLassenDieAlteDateiStehen)
{
    QTemporaryDir dir;
    TReportEngine e;
    e.VariableDeklarieren(QStringLiteral("Name"), QStringLiteral("Hof Sonnental"));
    e.ProjektAusText(QStringLiteral("<p>{{Name}}</p><div style=\"page-break-before: always\">zwei</div>"), QStringLiteral("v.lst"));
    EXPECT_THROW(e.Drucken([](int) { return false; }), TDruckAbbruch);
    const auto dok = e.Drucken({});
    ASSERT_EQ(dok->SeitenAnzahl(), 2);

    const QString pdf = schreibe(dir, QStringLiteral("alt.pdf"), QStringLiteral("alt"));
    EXPECT_THROW(dok->SchreibePdf(pdf, [](int p) { return p < 50; }), TDruckAbbruch);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alt"));

    try {
        dok->SchreibePdf(dir.filePath(QStringLiteral("gibtsnicht/neu.pdf")));
        ADD_FAILURE() << "Schreiben in einen fehlenden Ordner ohne Fehler";
    } catch (const TReportFehler &x) {
        EXPECT_EQ(x.Typ(), TReportFehler::Art::Ausgabe);
        EXPECT_TRUE(x.Meldung().contains(QStringLiteral("lässt sich nicht schreiben"))) << x.Meldung().toStdString();
    }
}
