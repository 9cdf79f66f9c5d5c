// Befehle zu den eigenen Mineraldüngern eines Betriebsjahrs: als ";"-getrennte Datei ausgeben und aus einer
// solchen Datei einlesen (anfügen oder die vorhandenen ersetzen).
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "exchange/mineralduengercsv.h"
#include "farm/betrieb.h"

#include <QFileInfo>

namespace {

// NUMMER WJVON DATEI und die erlaubten Optionen; false bei falschem Aufruf (Meldung ist ausgegeben).
bool aufrufLesen(const QStringList &args, const QString &befehl, const QStringList &optionen, Cli::Ausgabe &aus,
                 qint64 &betNr, int &wjVon, QString &datei, QStringList &gesetzt, int &rueckgabe)
{
    QStringList positionen;
    for (const QString &a : args) {
        if (a.startsWith(QStringLiteral("--"))) {
            if (!optionen.contains(a)) {
                rueckgabe = Cli::falscherAufruf(aus, QStringLiteral("Unbekannte Option: ") + a);
                return false;
            }
            gesetzt.append(a);
        } else {
            positionen.append(a);
        }
    }
    if (positionen.size() != 3) {
        rueckgabe = Cli::falscherAufruf(aus, befehl + QStringLiteral(" erwartet NUMMER WJVON DATEI."));
        return false;
    }
    if (!Cli::betriebsnummerLesen(positionen[0], betNr)) {
        rueckgabe = Cli::falscherAufruf(
            aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + positionen[0]);
        return false;
    }
    if (!Cli::wjVonLesen(positionen[1], wjVon)) {
        rueckgabe = Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ")
                                                 + positionen[1]);
        return false;
    }
    datei = QFileInfo(positionen[2]).absoluteFilePath();
    return true;
}

int exportieren(const QStringList &args, Cli::Ausgabe &aus)
{
    qint64 betNr = 0;
    int wjVon = 0;
    QString datei;
    QStringList optionen;
    int rueckgabe = 2;
    if (!aufrufLesen(args, QStringLiteral("mineralduenger-export"), {}, aus, betNr, wjVon, datei, optionen, rueckgabe))
        return rueckgabe;
    return Cli::mitFehlermeldungen(aus, [&] {
        std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        std::unique_ptr<TBetrieb> b = Cli::betriebsjahrLaden(aus, *dm, betNr, wjVon);
        if (!b)
            return 1;
        b->MineralDuengerEigen.Sortieren();
        TMineralDuengerCsv::Schreibe(datei, b->MineralDuengerEigen);
        aus.out << QStringLiteral("%1 Mineraldünger geschrieben: %2\n").arg(b->MineralDuengerEigen.Count()).arg(datei);
        return 0;
    });
}

int importieren(const QStringList &args, Cli::Ausgabe &aus)
{
    qint64 betNr = 0;
    int wjVon = 0;
    QString datei;
    QStringList optionen;
    int rueckgabe = 2;
    if (!aufrufLesen(args, QStringLiteral("mineralduenger-import"), {QStringLiteral("--ueberschreiben")}, aus, betNr,
                     wjVon, datei, optionen, rueckgabe))
        return rueckgabe;
    return Cli::mitFehlermeldungen(aus, [&] {
        // Erst die ganze Datei lesen: eine fehlerhafte ändert nichts.
        TMineralDuengerCsv::TLeseErgebnis gelesen = TMineralDuengerCsv::Lies(datei);
        if (!gelesen.Ok()) {
            aus.err << gelesen.Fehler << u'\n';
            return 1;
        }
        std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        std::unique_ptr<TBetrieb> b = Cli::betriebsjahrLaden(aus, *dm, betNr, wjVon);
        if (!b)
            return 1;
        const int anzahl = TMineralDuengerCsv::Importieren(*b, *dm, std::move(gelesen),
                                                           optionen.contains(QStringLiteral("--ueberschreiben")));
        aus.out << TMineralDuengerCsv::ImportMeldung(anzahl) << u'\n';
        return 0;
    });
}

const Cli::Anmeldung d1(QStringLiteral("mineralduenger-export"), QStringLiteral("mineralduenger-export NUMMER WJVON DATEI"),
                        exportieren);
const Cli::Anmeldung d2(QStringLiteral("mineralduenger-import"),
                        QStringLiteral("mineralduenger-import NUMMER WJVON DATEI [--ueberschreiben]"), importieren);

} // namespace
