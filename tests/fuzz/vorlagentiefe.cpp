// Verschachtelung in Reportvorlagen: jedes Byte der Eingabe wählt ein Stück einer Vorlage (Abschnitt auf oder
// zu, Bedingung, umgekehrter Abschnitt, Tabelle auf oder zu, Rohdaten mit Tabellen, Wert mit Format, Text,
// Zeilenende), so dass auch Tausende Ebenen tief verschachtelte Vorlagen entstehen. Die Vorlage wird geprüft
// und über einer kleinen Tabelle gefüllt und gesetzt wie beim Drucken.
// Zusagen: kein Absturz, kein Stapelüberlauf, kein unbegrenzter Speicher; eine abgewiesene Vorlage hat eine
// Meldung mit ihrem Namen; eine angenommene ist höchstens so tief verschachtelt, wie die Grenzen erlauben,
// und ergibt mindestens eine Seite.

#include "fuzz/fuzzhilfe.h"
#include "reports/reportengine.h"
#include "reports/reportfehler.h"
#include "reports/reporttabelle.h"
#include "reports/reportvorlage.h"

#include <QGuiApplication>

#include <algorithm>

namespace {

// Bleibt bis zum Prozessende bestehen: beim Abbau nach main stürzte Qt über schon abgebauten Schriftdaten ab.
QGuiApplication *g_app = nullptr;

struct TStueck
{
    const char *text;
    int abschnitt; // +1 öffnet, -1 schließt einen Abschnitt
    int tabelle;   // +1 öffnet, -1 schließt eine Tabelle
};

const TStueck Stuecke[] = {
    {"{{#SCHLAEGE}}", 1, 0},  {"{{/SCHLAEGE}}", -1, 0},          {"{{#wenn:Wert}}", 1, 0},
    {"{{/wenn:Wert}}", -1, 0}, {"{{^wenn:Leer}}", 1, 0},          {"{{/wenn:Leer}}", -1, 0},
    {"<table><tr><td>", 0, 1}, {"</td></tr></table>", 0, -1},     {"{{{Roh}}}", 0, 0},
    {"{{Wert|%.2n}}", 0, 0},   {"{{SCHLAEGE.SCHLAG_ID|%5d}}", 0, 0}, {"x", 0, 0},
    {"\n", 0, 0},             {"{{Wert|%60.20e}}", 0, 0},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    std::string vorlage;
    int abschnitt = 0, tabelle = 0, tiefsterAbschnitt = 0, tiefsteTabelle = 0;
    for (size_t i = 0; i < groesse; ++i) {
        const TStueck &s = Stuecke[daten[i] % std::size(Stuecke)];
        vorlage += s.text;
        abschnitt = std::max(0, abschnitt + s.abschnitt);
        tabelle = std::max(0, tabelle + s.tabelle);
        tiefsterAbschnitt = std::max(tiefsterAbschnitt, abschnitt);
        tiefsteTabelle = std::max(tiefsteTabelle, tabelle);
    }

    auto schlaege = std::make_unique<TReportTabelle>();
    schlaege->SpalteHinzufuegen(QStringLiteral("SCHLAG_ID"), TReportSpaltenTyp::Ganzzahl);
    for (int z = 0; z < 3; ++z)
        schlaege->SetWert(schlaege->ZeileAnfuegen(), 0, z);
    TReportEngine e;
    e.TabelleHinzufuegen(QStringLiteral("SCHLAEGE"), schlaege.get());
    e.VariableDeklarieren(QStringLiteral("Wert"), QStringLiteral("12,5"));
    e.VariableDeklarieren(QStringLiteral("Leer"), QString());
    // Rohdaten bringen Tabellen mit, die die Prüfung der Vorlage nicht sieht.
    e.VariableDeklarieren(QStringLiteral("Roh"), QStringLiteral("<table><tr><td>").repeated(3));

    const QString datei = QStringLiteral("Tiefe.lst");
    try {
        e.ProjektAusText(QString::fromStdString(vorlage), datei);
        Fuzz::Pruefe(tiefsterAbschnitt <= TReportVorlage::MaxAbschnittTiefe, "zu tiefe Abschnitte angenommen");
        Fuzz::Pruefe(tiefsteTabelle <= TReportVorlage::MaxTabellenTiefe, "zu tiefe Tabellen angenommen");
        const auto dok = e.Drucken({});
        Fuzz::Pruefe(dok && dok->SeitenAnzahl() >= 1, "gesetzte Vorlage ohne Seite");
    } catch (const TReportFehler &f) {
        Fuzz::Pruefe(f.Meldung().contains(datei), "Meldung nennt die Vorlage", f.Meldung());
    }
    return 0;
}
