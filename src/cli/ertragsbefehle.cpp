// Befehl zu den Durchschnittserträgen: eine Ertragsreihe als csv schreiben oder aus einer csv übernehmen.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "farm/betrieb.h"
#include "farm/durchschnittsertragcsv.h"
#include "storage/datenmodul.h"

namespace {

int ertraege(const QStringList &args, Cli::Ausgabe &aus)
{
    QStringList positionen;
    QString exportDatei, importDatei;
    bool nKulisse = false, ueberschreiben = false, anfuegen = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((a == u"--export" || a == u"--import") && i + 1 < args.size())
            (a == u"--export" ? exportDatei : importDatei) = args[++i];
        else if (a == u"--n-kulisse")
            nKulisse = true;
        else if (a == u"--ueberschreiben")
            ueberschreiben = true;
        else if (a == u"--anfuegen")
            anfuegen = true;
        else if (a.startsWith(QStringLiteral("--")))
            return Cli::falscherAufruf(aus, QStringLiteral("Unbekannte Option: ") + a);
        else
            positionen.append(a);
    }
    if (positionen.size() != 2 || exportDatei.isEmpty() == importDatei.isEmpty() || (ueberschreiben && anfuegen))
        return Cli::falscherAufruf(aus, QStringLiteral("ertraege erwartet NUMMER WJVON und --export DATEI oder "
                                                       "--import DATEI [--ueberschreiben | --anfuegen]."));
    qint64 betNr = 0;
    int wjVon = 0;
    if (!Cli::betriebsnummerLesen(positionen[0], betNr))
        return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + positionen[0]);
    if (!Cli::wjVonLesen(positionen[1], wjVon))
        return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + positionen[1]);

    return Cli::mitFehlermeldungen(aus, [&] {
        const std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        const std::unique_ptr<TBetrieb> b = Cli::betriebsjahrLaden(aus, *dm, betNr, wjVon);
        if (!b)
            return 1;
        if (!exportDatei.isEmpty()) {
            TDurchschnittsertragCsv::Schreibe(exportDatei, b->DurchschnittsErtraege, nKulisse);
            aus.out << QStringLiteral("%1 Durchschnittserträge gespeichert.\n")
                           .arg(b->DurchschnittsErtraege.GetErtraege(nKulisse).Count());
            return 0;
        }
        // Erst die ganze Datei lesen: eine falsche Kopfzeile oder Zeile ändert nichts.
        TDurchschnittsertragCsv::TLeseErgebnis gelesen = TDurchschnittsertragCsv::Lies(importDatei, nKulisse);
        if (!gelesen.Ok()) {
            aus.err << gelesen.Fehler << u'\n';
            return 1;
        }
        // Die Rückfrage des Formulars beantworten die Optionen; ohne sie bleibt eine vorhandene Reihe unberührt.
        if (b->DurchschnittsErtraege.GetErtraege(nKulisse).Count() > 0 && !ueberschreiben && !anfuegen) {
            aus.err << QStringLiteral("Es gibt schon Durchschnittserträge: bitte --ueberschreiben oder --anfuegen "
                                      "angeben.\n");
            return 1;
        }
        aus.out << TDurchschnittsertragCsv::Importieren(*b, *dm, std::move(gelesen), nKulisse, ueberschreiben) << u'\n';
        return 0;
    });
}

const Cli::Anmeldung e1(QStringLiteral("ertraege"),
                        QStringLiteral("ertraege NUMMER WJVON (--export DATEI | --import DATEI) [--n-kulisse] "
                                       "[--ueberschreiben | --anfuegen]"),
                        ertraege);

} // namespace
