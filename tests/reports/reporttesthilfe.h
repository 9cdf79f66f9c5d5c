#pragma once

#include "reports/druckoberflaeche.h"
#include "reports/lldruck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Hilfen der Reporttests: Vorlagen schreiben, Testdaten aufbauen, PDF-Text lesen.
namespace ReportTest {

inline QString schreibe(const QTemporaryDir &dir, const QString &name, const QString &text)
{
    const QString pfad = dir.filePath(name);
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text.toUtf8());
    return pfad;
}

// Text einer PDF-Datei (alle Seiten oder eine) mit pdftotext.
inline QString pdfText(const QString &pdf, int seite = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (seite > 0)
        args << QStringLiteral("-f") << QString::number(seite) << QStringLiteral("-l") << QString::number(seite);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Eine Angabe aus pdfinfo ("Pages", "Page size").
inline QString pdfInfo(const QString &pdf, const QString &schluessel)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    for (const QString &zeile : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (zeile.startsWith(schluessel + u':'))
            return zeile.mid(schluessel.size() + 1).trimmed();
    return {};
}

// Zeilen einer kleinen Reporttabelle: Spaltennamen mit Typ, dann Werte je Zeile.
inline std::unique_ptr<TReportTabelle> tabelle(const std::vector<std::pair<QString, TReportSpaltenTyp>> &spalten,
                                               const std::vector<QVariantList> &zeilen)
{
    auto t = std::make_unique<TReportTabelle>();
    for (const auto &[name, typ] : spalten)
        t->SpalteHinzufuegen(name, typ);
    for (const QVariantList &z : zeilen) {
        const int i = t->ZeileAnfuegen();
        for (int s = 0; s < z.size(); ++s)
            t->SetWert(i, s, z[s]);
    }
    return t;
}

// Schläge mit Früchten: zwei Schläge, drei Früchte, dazu Gaben je Schlag und Frucht.
inline void schlaegeUndFruechte(TLLDruck &d)
{
    using T = TReportSpaltenTyp;
    d.Variablen.Set(QStringLiteral("BetName"), QStringLiteral("Hof Sonnental"));
    d.Variablen.Set(QStringLiteral("DüngejahrVon"), QStringLiteral("01.01.2025"));
    auto &schlaege = d.TabelleAnlegen(QStringLiteral("SCHLAEGE"),
        tabelle({{QStringLiteral("SCHLAG_ID"), T::Ganzzahl}, {QStringLiteral("SCHLAGNAME"), T::Text},
                 {QStringLiteral("FLAECHE"), T::Gleitkomma}},
                {{1, QStringLiteral("Am Bach"), 4.25}, {2, QStringLiteral("Lange Breite"), 6.0}}));
    schlaege.Beziehungen.Set(QStringLiteral("FRUCHTFOLGE"), QStringLiteral("SCHLAG_ID"));
    schlaege.Beziehungen.Set(QStringLiteral("Bodenprobe"), QStringLiteral("SCHLAG_ID"));
    auto &frucht = d.TabelleAnlegen(QStringLiteral("FRUCHTFOLGE"),
        tabelle({{QStringLiteral("SCHLAG_ID"), T::Ganzzahl}, {QStringLiteral("FRUCHT_ID"), T::Ganzzahl},
                 {QStringLiteral("FRUCHTNAME"), T::Text}},
                {{2, 1, QStringLiteral("Wintergerste")}, {1, 1, QStringLiteral("Winterweizen")},
                 {1, 2, QStringLiteral("Senf")}}));
    frucht.Beziehungen.Set(QStringLiteral("Gaben"), QStringLiteral("SCHLAG_ID,FRUCHT_ID"));
    auto &gaben = d.TabelleAnlegen(QStringLiteral("Gaben"),
        tabelle({{QStringLiteral("SCHLAG_ID"), T::Ganzzahl}, {QStringLiteral("FRUCHT_ID"), T::Ganzzahl},
                 {QStringLiteral("MONAT"), T::Ganzzahl}, {QStringLiteral("BEZEICHNUNG"), T::Text},
                 {QStringLiteral("MENGE"), T::Gleitkomma}},
                {{1, 1, 4, QStringLiteral("KAS"), 150.0}, {1, 2, 8, QStringLiteral("Gülle"), 20.0},
                 {1, 1, 3, QStringLiteral("Harnstoff"), 100.0}, {2, 1, 3, QStringLiteral("ASS"), 200.0}}));
    gaben.Sortierung.Set(QStringLiteral("Standardsortierung"), QStringLiteral("SCHLAG_ID;FRUCHT_ID;MONAT"));
    gaben.Sortierung.Set(QStringLiteral("FuerEinkaufsListe"), QStringLiteral("BEZEICHNUNG"));
}

// Oberfläche für Tests: zählt Aufrufe, kann beim n-ten Fortschritt abbrechen.
class Oberflaeche : public TDruckOberflaeche
{
public:
    QString ReportdateiWaehlen(const QString &titel, const QString &) override
    {
        dateiwahlTitel = titel;
        return gewaehlteDatei;
    }
    bool OptionenZeigen(const QString &) override { return optionenOk; }
    void FortschrittBeginnen(const QString &titel) override { fortschrittTitel = titel; }
    bool Fortschritt(const QString &, int prozent) override
    {
        prozente << prozent;
        if (beimFortschritt)
            beimFortschritt();
        return abbrechenBei < 0 || prozente.size() < abbrechenBei;
    }
    void FortschrittBeenden() override { ++beendet; }
    void VorschauZeigen(std::shared_ptr<const TReportDokument> dok, const QString &datei) override
    {
        gezeigt = std::move(dok);
        gezeigteDatei = datei;
    }
    bool Drucken(const TReportDokument &) override { ++gedruckt; return true; }
    void Designen(TReportEngine &, const QString &datei, bool) override { designt = datei; }

    QString gewaehlteDatei, dateiwahlTitel, fortschrittTitel, gezeigteDatei, designt;
    bool optionenOk = true;
    int abbrechenBei = -1, beendet = 0, gedruckt = 0;
    QList<int> prozente;
    std::function<void()> beimFortschritt;
    std::shared_ptr<const TReportDokument> gezeigt;
};

} // namespace ReportTest
