// Befehle zum Datenaustausch: Schlagliste schreiben und einlesen, Betrieb aus einer Schlagliste anlegen,
// ORVA-XML schreiben, 170-kg-N-Daten aus Tessaro einlesen und zeigen.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "exchange/betriebimport.h"
#include "exchange/orva.h"
#include "exchange/schlagexport.h"
#include "farm/betriebsliste.h"
#include "exchange/schlagimport.h"
#include "exchange/tessaroimport.h"
#include "backup/programmversion.h"
#include "planning/betriebsneuberechnung.h"
#include "storage/transaktion.h"

#include <QFileInfo>

#include <optional>

namespace {

using Cli::argumenteLesen;
using Cli::schluesselLesen;
using Cli::TArgumente;
using Cli::zeilen;

// Ein Befehl auf einem Betriebsjahr: NUMMER WJVON und weitere Positionsargumente lesen, das Betriebsjahr
// laden (mit neuRechnen wie im Programm neu gerechnet) und f damit ausführen. Falsche Aufrufe und Fehler der
// Datenbank werden gemeldet.
using TAufBetriebsjahr = std::function<int(const TArgumente &, TDM &, TBetrieb &)>;

int aufBetriebsjahr(const QStringList &args, const QStringList &schalter, int weitere, const QString &aufruf,
                    bool neuRechnen, Cli::Ausgabe &aus, const TAufBetriebsjahr &f)
{
    int rc = 0;
    const auto a = argumenteLesen(args, schalter, {}, aus, rc);
    if (!a)
        return rc;
    if (a->Positionen.size() != 2 + weitere)
        return Cli::falscherAufruf(aus, aufruf);
    qint64 betNr = 0;
    int wjVon = 0;
    if (!schluesselLesen(a->Positionen, betNr, wjVon, aus, rc))
        return rc;
    if (neuRechnen)
        return Cli::mitBetriebsjahr(aus, betNr, wjVon, [&](TDM &dm, TBetrieb &b) { return f(*a, dm, b); });
    return Cli::mitFehlermeldungen(aus, [&] {
        const std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        std::unique_ptr<TBetrieb> b = Cli::betriebsjahrLaden(aus, *dm, betNr, wjVon);
        if (!b)
            return 1;
        return f(*a, *dm, *b);
    });
}

int schlagExport(const QStringList &args, Cli::Ausgabe &aus)
{
    return aufBetriebsjahr(args, {QStringLiteral("--erweitert")}, 1, QStringLiteral("schlag-export erwartet NUMMER WJVON DATEI [--erweitert]."),
                           false, aus, [&](const TArgumente &arg, TDM &dm, TBetrieb &b) {
        const QString pfad = QFileInfo(arg.Positionen[2]).absoluteFilePath();
        // Wie im Formular Schläge: Identifier neu bilden und speichern, damit der Import zuordnen kann.
        auto kopie = b.CreateCopy();
        kopie->Schlaege.GenSchlagIdentifier();
        {
            TTransaktion t(dm.Verbindung());
            kopie->ListeSpeichern(dm, TBetriebsjahrListe::Schlaege);
            t.Commit();
        }
        b.ListeTauschen(*kopie, TBetriebsjahrListe::Schlaege);
        const QStringList doppelt = Schlagexport::NichtEindeutig(b.Schlaege);
        if (!doppelt.isEmpty())
            aus.err << QStringLiteral("Folgende Schläge wären beim Einlesen nicht eindeutig zuordbar:\n")
                    << doppelt.join(u'\n') << u'\n';
        std::vector<const TSchlag *> schlaege;
        for (const TSchlag *s : b.Schlaege)
            schlaege.push_back(s);
        try {
            Schlagexport::Schreiben(pfad, Schlagexport::Zeilen(b, schlaege, arg.Schalter.contains(QStringLiteral("--erweitert"))));
        } catch (const TSchlagExportFehler &e) {
            aus.err << QString::fromUtf8(e.what()) << u'\n';
            return 1;
        }
        aus.out << QStringLiteral("Schlagexport geschrieben: %1 (%2 Schläge)\n").arg(pfad).arg(schlaege.size());
        return 0;
    });
}

// Die Vorschau eines Schlagimports: jede Datenzeile mit Aktion, geänderten Zellen (alt -> neu), Grund der
// Abweisung, unlesbaren Zellen und doppelter FLIK oder Antragsnummer.
void vorschauAusgeben(const TSchlagImport &import, Cli::Ausgabe &aus)
{
    for (const QString &m : import.VorschauMeldungen())
        aus.out << m << u'\n';
    for (const QString &z : import.VorschauText())
        aus.out << z << u'\n';
}

int schlagImport(const QStringList &args, Cli::Ausgabe &aus)
{
    const QStringList schalter{QStringLiteral("--probe"), QStringLiteral("--doppelte-anfuegen")};
    return aufBetriebsjahr(args, schalter, 1,
                           QStringLiteral("schlag-import erwartet NUMMER WJVON DATEI [--probe] [--doppelte-anfuegen]."),
                           false, aus, [&](const TArgumente &arg, TDM &dm, TBetrieb &b) {
        TSchlagImport import(arg.Positionen[2], b);
        import.SetDoppelteAnfuegen(arg.Schalter.contains(QStringLiteral("--doppelte-anfuegen")));
        vorschauAusgeben(import, aus);
        if (arg.Schalter.contains(QStringLiteral("--probe"))) {
            aus.out << QStringLiteral("Probe: nichts gespeichert.\n");
            return 0;
        }
        TBetriebsNeuberechnung berechnung;
        const QString meldung = import.ImportAbgleich(dm, &berechnung);
        if (meldung.isEmpty()) {
            aus.err << QStringLiteral("Nichts importiert: keine Zeile der Datei %1 ließ sich anfügen oder abgleichen.\n")
                           .arg(arg.Positionen[2]);
            for (const QString &m : import.VorschauMeldungen())
                aus.err << m << u'\n';
            return 1;
        }
        aus.out << zeilen(meldung);
        return 0;
    });
}

int betriebImport(const QStringList &args, Cli::Ausgabe &aus)
{
    int rc = 0;
    const auto a = argumenteLesen(args, {QStringLiteral("--probe")}, {QStringLiteral("--monat")}, aus, rc);
    if (!a)
        return rc;
    if (a->Positionen.size() != 1)
        return Cli::falscherAufruf(aus, QStringLiteral("betrieb-import erwartet DATEI [--monat MM] [--probe]."));
    int monat = 1;
    if (a->Werte.count(QStringLiteral("--monat"))) {
        bool ok = false;
        monat = a->Werte.at(QStringLiteral("--monat")).toInt(&ok);
        if (!ok || monat < 1 || monat > 12)
            return Cli::falscherAufruf(aus, QStringLiteral("--monat erwartet den Monat 01 bis 12."));
    }
    return Cli::mitFehlermeldungen(aus, [&] {
        const TBetriebImport import = TBetriebImport::LesenAusDatei(a->Positionen[0]);
        const std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        TBetriebsListe betriebe;
        betriebe.Laden(*dm);
        if (const QString fehler = import.Pruefen(monat, betriebe); !fehler.isEmpty()) {
            aus.err << fehler << u'\n';
            return 1;
        }
        aus.out << QStringLiteral("Betrieb: ") << import.Info(monat) << u'\n';
        // Die Vorschau gegen ein leeres Betriebsjahr: so wird es angelegt.
        const TBetriebImport::TVorschau vorschau = import.Vorschau(monat);
        for (const QString &z : vorschau.Meldungen + vorschau.Text)
            aus.out << z << u'\n';
        if (a->Schalter.contains(QStringLiteral("--probe"))) {
            aus.out << QStringLiteral("Probe: nichts gespeichert.\n");
            return 0;
        }
        TBetriebsNeuberechnung berechnung;
        const TBetriebImport::TErgebnis e = import.Importieren(*dm, monat, &berechnung);
        aus.out << QStringLiteral("Betrieb angelegt: ") << import.Info(monat) << u'\n';
        if (e.Meldung.isEmpty())
            aus.err << QStringLiteral("Keine Schläge importiert.\n");
        aus.out << zeilen(e.Meldung);
        return 0;
    });
}

int tessaroImport(const QStringList &args, Cli::Ausgabe &aus)
{
    return aufBetriebsjahr(args, {QStringLiteral("--ja")}, 1, QStringLiteral("tessaro-import erwartet NUMMER WJVON DATEI [--ja]."),
                           false, aus, [&](const TArgumente &arg, TDM &dm, TBetrieb &b) {
        const QStringList dateiZeilen = Tessaro170Import::ZeilenAusDatei(arg.Positionen[2]);
        const TImport170Info info(dateiZeilen);
        if (!info.IstGueltigeDatei()) {
            aus.err << zeilen(Tessaro170Import::UngueltigeDatei()) << u'\n';
            return 1;
        }
        const QString fragen = Tessaro170Import::Fragen(info, b);
        if (!fragen.isEmpty() && !arg.Schalter.contains(QStringLiteral("--ja"))) {
            aus.err << zeilen(Tessaro170Import::FrageText(fragen)) << u'\n'
                    << QStringLiteral("Nicht importiert; mit --ja wird trotzdem importiert.\n");
            return 1;
        }
        Tessaro170Import::Speichern(dm, b, dateiZeilen);
        aus.out << QStringLiteral("170-kg-N-Daten eingelesen: %1 Zeilen\n").arg(dateiZeilen.size());
        return 0;
    });
}

int tessaroText(const QStringList &args, Cli::Ausgabe &aus)
{
    return aufBetriebsjahr(args, {QStringLiteral("--roh")}, 0, QStringLiteral("tessaro-text erwartet NUMMER WJVON [--roh]."),
                           false, aus, [&](const TArgumente &arg, TDM &dm, TBetrieb &b) {
        aus.out << zeilen(b.Tessaro170KgNDaten.GetText(arg.Schalter.contains(QStringLiteral("--roh"))));
        return 0;
    });
}

int orva(const QStringList &args, Cli::Ausgabe &aus)
{
    return aufBetriebsjahr(args, {}, 1, QStringLiteral("orva erwartet NUMMER WJVON DATEI.xml."),
                           true, aus, [&](const TArgumente &arg, TDM &dm, TBetrieb &b) {
        const QString pfad = QFileInfo(arg.Positionen[2]).absoluteFilePath();
        if (const QString hinweise = TORVA::CheckNachArbeitenXMLExport(b); !hinweise.isEmpty())
            aus.out << zeilen(hinweise);
        if (const QString fehler = TORVA::CheckXMLExport(b); !fehler.isEmpty()) {
            aus.err << zeilen(fehler) << QStringLiteral("Keine Datei geschrieben.\n");
            return 1;
        }
        try {
            TORVA::Schreiben(b, pfad, TProgrammVersion::Aktuell().VierstelligerText());
        } catch (const TORVAFehler &e) {
            aus.err << QString::fromUtf8(e.what()) << u'\n';
            return 1;
        }
        aus.out << QStringLiteral("Datei exportiert nach:\n") << pfad << u'\n';
        return 0;
    });
}

const Cli::Anmeldung a1(QStringLiteral("schlag-export"), QStringLiteral("schlag-export NUMMER WJVON DATEI [--erweitert]"),
                        schlagExport);
const Cli::Anmeldung a2(QStringLiteral("schlag-import"),
                        QStringLiteral("schlag-import NUMMER WJVON DATEI [--probe] [--doppelte-anfuegen]"), schlagImport);
const Cli::Anmeldung a3(QStringLiteral("betrieb-import"), QStringLiteral("betrieb-import DATEI [--monat MM] [--probe]"),
                        betriebImport);
const Cli::Anmeldung a6(QStringLiteral("orva"), QStringLiteral("orva NUMMER WJVON DATEI.xml"), orva);
const Cli::Anmeldung a4(QStringLiteral("tessaro-import"), QStringLiteral("tessaro-import NUMMER WJVON DATEI [--ja]"),
                        tessaroImport);
const Cli::Anmeldung a5(QStringLiteral("tessaro-text"), QStringLiteral("tessaro-text NUMMER WJVON [--roh]"), tessaroText);

} // namespace
