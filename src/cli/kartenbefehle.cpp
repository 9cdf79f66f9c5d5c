// Befehle zu Feldgrenzen und Karte: Grenzen aus einer Datei des Flächenantrags einlesen, Schläge mit Grenzen
// und Zahlen als GeoJSON oder GeoPackage schreiben, Schläge mit einer Kulisse der nitratbelasteten Gebiete
// verschneiden.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "core/zahltext.h"
#include "geo/kartenexport.h"
#include "geo/kartenimport.h"
#include "geo/nitratgebiet.h"
#include "planning/betriebsneuberechnung.h"

#include <QFileInfo>

#include <optional>

namespace {

using Cli::zeilen;

// NUMMER WJVON DATEI und Optionen; mitWert nennt die Optionen mit Wert.
struct TKartenArgumente
{
    qint64 BetNr = 0;
    int WJVon = 0;
    QString Datei;
    QStringList Schalter;
    std::map<QString, QString> Werte;
};

std::optional<TKartenArgumente> lesen(const QStringList &args, const QStringList &schalter, const QStringList &mitWert,
                                      const QString &aufruf, Cli::Ausgabe &aus, int &rc)
{
    const std::optional<Cli::TArgumente> gelesen = Cli::argumenteLesen(args, schalter, mitWert, aus, rc);
    if (!gelesen)
        return std::nullopt;
    if (gelesen->Positionen.size() != 3) {
        rc = Cli::falscherAufruf(aus, aufruf);
        return std::nullopt;
    }
    TKartenArgumente a;
    if (!Cli::schluesselLesen(gelesen->Positionen, a.BetNr, a.WJVon, aus, rc))
        return std::nullopt;
    a.Datei = gelesen->Positionen[2];
    a.Schalter = gelesen->Schalter;
    a.Werte = gelesen->Werte;
    return a;
}

// --epsg N: Bezugssystem einer Datei ohne eigenes.
bool epsgLesen(const TKartenArgumente &a, int &epsg, Cli::Ausgabe &aus, int &rc)
{
    epsg = 0;
    const auto it = a.Werte.find(QStringLiteral("--epsg"));
    if (it == a.Werte.end())
        return true;
    bool ok = false;
    epsg = it->second.toInt(&ok);
    if (!ok || epsg <= 0) {
        rc = Cli::falscherAufruf(aus, QStringLiteral("--epsg erwartet einen EPSG-Code, etwa 25832: ") + it->second);
        return false;
    }
    return true;
}

int karteImport(const QStringList &args, Cli::Ausgabe &aus)
{
    int rc = 0;
    const QString aufruf = QStringLiteral("karte-import erwartet NUMMER WJVON DATEI [--zuordnung FLIK=ATTR,...] [--probe] "
                                          "[--epsg N] [--ohne-neue].");
    const auto a = lesen(args, {QStringLiteral("--probe"), QStringLiteral("--ohne-neue")},
                         {QStringLiteral("--zuordnung"), QStringLiteral("--epsg")}, aufruf, aus, rc);
    int epsg = 0;
    if (!a || !epsgLesen(*a, epsg, aus, rc))
        return rc;
    return Cli::mitFehlermeldungen(aus, [&] {
        TGrenzDatei::TOptionen o;
        o.EPSG = epsg;
        std::optional<TGrenzDatei> gelesen;
        try {
            gelesen = TGrenzDatei::Lesen(a->Datei, o);
        } catch (const TOhneKoordinatensystem &e) {
            aus.err << e.Meldung() << QStringLiteral(" Mit --epsg %1 angeben.\n").arg(TGrenzDatei::VorschlagEPSG);
            return 1;
        }
        TGrenzDatei datei = std::move(*gelesen);
        const std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        std::unique_ptr<TBetrieb> b = Cli::betriebsjahrLaden(aus, *dm, a->BetNr, a->WJVon);
        if (!b)
            return 1;
        TKartenImport import(*b, std::move(datei));
        if (const auto it = a->Werte.find(QStringLiteral("--zuordnung")); it != a->Werte.end()) {
            TAttributZuordnung z = import.Zuordnung();
            z.Anwenden(it->second, import.Datei().Attribute);
            import.SetZuordnung(z);
        }
        import.SetNeueAnlegen(!a->Schalter.contains(QStringLiteral("--ohne-neue")));
        aus.out << QStringLiteral("Ebene: %1, %2 Objekte, EPSG %3 -> %4\n")
                       .arg(import.Datei().Ebene)
                       .arg(import.Datei().Objekte.size())
                       .arg(import.Datei().QuellEPSG)
                       .arg(import.Datei().ZielEPSG);
        aus.out << QStringLiteral("Spalten: ") << import.Datei().Attribute.join(QStringLiteral(", ")) << u'\n';
        aus.out << QStringLiteral("Zuordnung: ") << import.Zuordnung().Text() << u'\n';
        for (const QString &z : import.VorschauText())
            aus.out << Cli::sichtbar(z) << u'\n';
        if (a->Schalter.contains(QStringLiteral("--probe"))) {
            aus.out << QStringLiteral("Probe: nichts gespeichert.\n");
            return 0;
        }
        const QString meldung = import.Uebernehmen(*dm);
        if (meldung.isEmpty()) {
            aus.err << QStringLiteral("Nichts übernommen: kein Objekt der Datei %1 ließ sich zuordnen oder anlegen.\n").arg(a->Datei);
            return 1;
        }
        aus.out << zeilen(meldung) << u'\n';
        return 0;
    });
}

int karteExport(const QStringList &args, Cli::Ausgabe &aus)
{
    int rc = 0;
    const auto a = lesen(args, {}, {}, QStringLiteral("karte-export erwartet NUMMER WJVON DATEI (.geojson oder .gpkg)."), aus, rc);
    if (!a)
        return rc;
    return Cli::mitBetriebsjahr(aus, a->BetNr, a->WJVon, [&](TBetrieb &b) {
        const QString pfad = QFileInfo(a->Datei).absoluteFilePath();
        const int n = TKartenExport::Schreiben(b, pfad);
        aus.out << QStringLiteral("Karte geschrieben: %1 (%2 Schläge mit Grenze)\n").arg(pfad).arg(n);
        return 0;
    });
}

int nitratgebiet(const QStringList &args, Cli::Ausgabe &aus)
{
    int rc = 0;
    const auto a = lesen(args, {QStringLiteral("--ja")}, {QStringLiteral("--ab"), QStringLiteral("--epsg")},
                         QStringLiteral("nitratgebiet erwartet NUMMER WJVON DATEI [--ab HEKTAR] [--ja] [--epsg N]."), aus, rc);
    int epsg = 0;
    if (!a || !epsgLesen(*a, epsg, aus, rc))
        return rc;
    double ab = TNitratgebiet::StandardSchwelleHa;
    if (const auto it = a->Werte.find(QStringLiteral("--ab")); it != a->Werte.end()) {
        QString t = it->second;
        t.replace(u',', u'.');
        bool ok = false;
        ab = t.toDouble(&ok);
        if (!ok || ab < 0)
            return Cli::falscherAufruf(aus, QStringLiteral("--ab erwartet eine Fläche in ha, etwa 0,1: ") + it->second);
    }
    return Cli::mitBetriebsjahr(aus, a->BetNr, a->WJVon, [&](TDM &dm, TBetrieb &b) {
        std::optional<TNitratgebiet> gelesen;
        try {
            gelesen.emplace(b, a->Datei, epsg);
        } catch (const TOhneKoordinatensystem &e) {
            aus.err << e.Meldung() << QStringLiteral(" Mit --epsg %1 angeben.\n").arg(TGrenzDatei::VorschlagEPSG);
            return 1;
        }
        TNitratgebiet &gebiet = *gelesen;
        gebiet.SetSchwelle(ab);
        aus.out << QStringLiteral("%1 Gebietsflächen, Schwelle %2 ha\n").arg(gebiet.GebietsFlaechen()).arg(Zahltext::format(u"%.2f", ab));
        aus.out << QStringLiteral("SCHLAGNAME\tFLAECHE_HA\tIM_GEBIET_HA\tANTEIL_%\tN_KULISSE\tVORSCHLAG\n");
        for (const TNitratAnteil &n : gebiet.Anteile())
            aus.out << Cli::sichtbar(n.Name) << u'\t' << Zahltext::format(u"%.2f", n.FlaecheHa) << u'\t'
                    << Zahltext::format(u"%.2f", n.ImGebietHa) << u'\t' << Zahltext::format(u"%.1f", 100.0 * n.Anteil()) << u'\t'
                    << (n.Bisher ? QStringLiteral("ja") : QStringLiteral("nein")) << u'\t'
                    << (n.Vorschlag ? QStringLiteral("ja") : QStringLiteral("nein")) << u'\n';
        for (const QString &s : gebiet.OhneGrenze())
            aus.out << QStringLiteral("ohne Feldgrenze: ") << Cli::sichtbar(s) << u'\n';
        for (const TNitratAnteil &n : gebiet.Anteile())
            if (n.Bisher && !n.Vorschlag)
                aus.out << QStringLiteral("Hinweis: \"%1\" ist als N-Kulisse gekennzeichnet, liegt nach der Karte aber "
                                          "nicht im Gebiet; das Kennzeichen bleibt.\n").arg(Cli::sichtbar(n.Name));
        if (!a->Schalter.contains(QStringLiteral("--ja"))) {
            aus.out << QStringLiteral("Vorschlag: %1 Schläge neu in die N-Kulisse; nichts gespeichert (mit --ja übernehmen).\n")
                           .arg(gebiet.AnzahlNeu());
            return 0;
        }
        TBetriebsNeuberechnung berechnung;
        const QString meldung = TNitratgebiet::Uebernehmen(dm, b, gebiet.Anteile(), &berechnung);
        aus.out << (meldung.isEmpty() ? QStringLiteral("Keine Änderung.") : zeilen(meldung)) << u'\n';
        return 0;
    });
}

const Cli::Anmeldung k1(QStringLiteral("karte-import"),
                        QStringLiteral("karte-import NUMMER WJVON DATEI [--zuordnung FLIK=ATTR,...] [--probe] [--epsg N] [--ohne-neue]"),
                        karteImport);
const Cli::Anmeldung k2(QStringLiteral("karte-export"), QStringLiteral("karte-export NUMMER WJVON DATEI"), karteExport);
const Cli::Anmeldung k3(QStringLiteral("nitratgebiet"), QStringLiteral("nitratgebiet NUMMER WJVON DATEI [--ab HEKTAR] [--ja] [--epsg N]"),
                        nitratgebiet);

} // namespace
