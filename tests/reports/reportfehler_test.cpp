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

// Vorlagen von anderswo: tiefe Verschachtelung, riesige Ausgabe und übergroße Formate enden mit einer deutschen
// Meldung, die Vorlage und Zeile nennt, statt mit Absturz, vollem Speicher oder einem Lauf ohne Ende.
TEST(ReportFehler, FeindlicheVorlagenEndenMitMeldung)
{
    std::vector<QVariantList> zeilen;
    for (int i = 0; i < 100; ++i)
        zeilen.push_back({i});
    const auto schlaege = tabelle({{QStringLiteral("SCHLAG_ID"), TReportSpaltenTyp::Ganzzahl}}, zeilen);
    TReportEngine e;
    e.TabelleHinzufuegen(QStringLiteral("SCHLAEGE"), schlaege.get());
    e.VariableDeklarieren(QStringLiteral("Flaeche"), QStringLiteral("12,5"));
    e.VariableDeklarieren(QStringLiteral("Roh"), QStringLiteral("<table><tr><td>").repeated(40));

    const auto oft = [](const QString &teil, int n) { return teil.repeated(n); };
    struct Fall { const char *warum; QString vorlage; TReportFehler::Art art; int zeile; QString meldung; };
    const Fall faelle[] = {
        {"3000 verschachtelte Tabellen", oft(QStringLiteral("<table><tr><td>"), 3000), TReportFehler::Art::Vorlage, 1,
         QStringLiteral("v.lst, Zeile 1: Tabellen sind hier tiefer als 8 Ebenen verschachtelt; so tief verschachtelt "
                        "keine Berichtsvorlage.")},
        {"500 verschachtelte Tabellen, je Zeile eine", oft(QStringLiteral("<TABLE border=1><tr><td>\n"), 500),
         TReportFehler::Art::Vorlage, 9, QStringLiteral("v.lst, Zeile 9: Tabellen sind hier tiefer als 8 Ebenen")},
        {"20000 verschachtelte Bedingungen",
         oft(QStringLiteral("{{#wenn:Flaeche}}"), 20000) + oft(QStringLiteral("{{/wenn:Flaeche}}"), 20000),
         TReportFehler::Art::Vorlage, 1, QStringLiteral("v.lst, Zeile 1: Abschnitte sind hier tiefer als 24 Ebenen")},
        {"5000 verschachtelte Abschnitte über Zeilen",
         QStringLiteral("<p>Kopf</p>\n") + oft(QStringLiteral("{{#SCHLAEGE}}\n"), 5000) + oft(QStringLiteral("{{/SCHLAEGE}}\n"), 5000),
         TReportFehler::Art::Vorlage, 26, QStringLiteral("v.lst, Zeile 26: Abschnitte sind hier tiefer als 24 Ebenen")},
        {"umgekehrte Abschnitte zählen mit", oft(QStringLiteral("{{^wenn:Flaeche}}"), 25) + oft(QStringLiteral("{{/wenn:Flaeche}}"), 25),
         TReportFehler::Art::Vorlage, 1, QStringLiteral("v.lst, Zeile 1: Abschnitte sind hier tiefer als 24 Ebenen")},
        {"erlaubte Tiefe, aber Abschnitte ohne Ende",
         oft(QStringLiteral("{{#SCHLAEGE}}"), 4) + QString(1000, u'x') + oft(QStringLiteral("{{/SCHLAEGE}}"), 4),
         TReportFehler::Art::Vorlage, 0,
         QStringLiteral("v.lst: Der gefüllte Bericht würde mehr als 1.000.000 Abschnittszeilen haben")},
        {"riesige Ausgabe", QStringLiteral("{{#SCHLAEGE}}") + QString(700 * 1024, u'x') + QStringLiteral("{{/SCHLAEGE}}"),
         TReportFehler::Art::Vorlage, 0, QStringLiteral("v.lst: Der gefüllte Bericht würde größer als 64 MB")},
        {"Tabellen aus Daten", QStringLiteral("{{{Roh}}}"), TReportFehler::Art::Satz, 0,
         QStringLiteral("v.lst: Der gefüllte Bericht verschachtelt Tabellen tiefer als 8 Ebenen.")},
        {"Format mit Breite 200", QStringLiteral("<p>{{Flaeche|%200e}}</p>"), TReportFehler::Art::Vorlage, 1,
         QStringLiteral("v.lst, Zeile 1: Unbekanntes Format „%200e“")},
        {"Format mit 200 Stellen", QStringLiteral("<p>{{Flaeche|%.200e}}</p>"), TReportFehler::Art::Vorlage, 1,
         QStringLiteral("v.lst, Zeile 1: Unbekanntes Format „%.200e“")},
        {"zwei Platzhalter", QStringLiteral("<p>{{Flaeche|%d %s}}</p>"), TReportFehler::Art::Vorlage, 1,
         QStringLiteral("v.lst, Zeile 1: Unbekanntes Format „%d %s“")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        try {
            e.ProjektAusText(f.vorlage, QStringLiteral("/irgendwo/v.lst"));
            e.Drucken({});
            ADD_FAILURE() << "kein Fehler";
        } catch (const TReportFehler &x) {
            EXPECT_EQ(x.Typ(), f.art);
            EXPECT_EQ(x.VorlagenZeile(), f.zeile);
            EXPECT_TRUE(x.Meldung().startsWith(f.meldung)) << x.Meldung().toStdString();
        }
    }
    // Bis an die Grenzen geht alles: acht Tabellen, 24 Abschnitte, Breite 60 mit 20 Stellen.
    e.ProjektAusText(oft(QStringLiteral("<table><tr><td>"), 8) + QStringLiteral("{{Flaeche|%60.20e}}")
                         + oft(QStringLiteral("</td></tr></table>"), 8) + oft(QStringLiteral("{{#wenn:Flaeche}}"), 24)
                         + QStringLiteral("innen") + oft(QStringLiteral("{{/wenn:Flaeche}}"), 24),
                     QStringLiteral("v.lst"));
    EXPECT_EQ(e.Drucken({})->SeitenAnzahl(), 1);
}
