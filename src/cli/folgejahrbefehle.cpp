// Befehl zum Jahreswechsel: das Folgejahr eines Betriebsjahrs anlegen.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "backup/folgejahranlegen.h"
#include "config/pfade.h"
#include "config/progini.h"
#include "core/datumfuncs.h"
#include "farm/betrieb.h"
#include "reference/nachschlagefehler.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"

#include <QRegularExpression>

namespace {

using Cli::betriebsnummerLesen;
using Cli::wjVonLesen;
using Cli::zeilen;

int folgejahr(const QStringList &args, Cli::Ausgabe &aus)
{
    QStringList positionen;
    bool ersetzen = false;
    for (const QString &a : args) {
        if (a == u"--ersetzen")
            ersetzen = true;
        else if (a.startsWith(QStringLiteral("--")))
            return Cli::falscherAufruf(aus, QStringLiteral("Unbekannte Option: ") + a);
        else
            positionen.append(a);
    }
    if (positionen.size() != 2)
        return Cli::falscherAufruf(aus, QStringLiteral("folgejahr erwartet NUMMER WJVON [--ersetzen]."));
    qint64 betNr = 0;
    int wjVon = 0;
    if (!betriebsnummerLesen(positionen[0], betNr))
        return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + positionen[0]);
    if (!wjVonLesen(positionen[1], wjVon))
        return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + positionen[1]);

    return Cli::mitFehlermeldungen(aus, [&] {
        const std::unique_ptr<TDM> dmHalter = Cli::datenbankOeffnen();
        TDM &dm = *dmHalter;
        if (!dm.BetriebsJahrVorhanden(betNr, wjVon)) {
            aus.err << QStringLiteral("Düngejahr %1 des Betriebes %2 ist nicht vorhanden.\n")
                           .arg(wjVon)
                           .arg(TBetrieb::BetNr2String(betNr));
            return 1;
        }
        // Die Rückfrage nach dem vorhandenen Folgejahr beantwortet die Option.
        const TFolgejahrAnlegen::TErgebnis e =
            TFolgejahrAnlegen::Ausfuehren(dm, betNr, wjVon, [ersetzen](const QString &) { return ersetzen; });
        if (!e.Angelegt) {
            aus.err << zeilen(e.Meldung) << u'\n';
            return 1;
        }
        aus.out << zeilen(e.Meldung) << u'\n';
        return 0;
    });
}

const Cli::Anmeldung f1(QStringLiteral("folgejahr"), QStringLiteral("folgejahr NUMMER WJVON [--ersetzen]"), folgejahr);

} // namespace
