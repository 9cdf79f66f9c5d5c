// Befehl "beispielbetrieb": legt den Beispielbetrieb für das laufende Düngejahr an (einmal; ein zweiter Aufruf
// ändert nichts) und merkt ihn auf Wunsch als zuletzt gewähltes Betriebsjahr.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "app/beispielbetrieb.h"
#include "config/progini.h"
#include "reference/nachschlagefehler.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"

namespace {

int beispielbetrieb(const QStringList &args, Cli::Ausgabe &aus)
{
    bool merken = false;
    for (const QString &a : args) {
        if (a == u"--waehlen")
            merken = true;
        else
            return Cli::falscherAufruf(aus, QStringLiteral("beispielbetrieb kennt nur die Option --waehlen: ") + a);
    }
    try {
        const std::unique_ptr<TDM> dmHalter = Cli::datenbankOeffnen();
        TDM &dm = *dmHalter;
        const TBeispielbetriebErgebnis e = TBeispielbetrieb::Anlegen(dm);
        aus.out << e.Meldung << u'\n';
        if (merken) {
            TBeispielbetrieb::AlsZuletztGewaehltMerken(dm, e.WJVon);
            aus.out << QStringLiteral("Der Beispielbetrieb wird beim nächsten Programmstart geöffnet.\n");
        }
        return 0;
    } catch (const TDatenbankFehler &e) {
        aus.err << e.Meldung() << u'\n';
    } catch (const TNachschlageFehler &e) {
        aus.err << QStringLiteral("Beispielbetrieb nicht angelegt: ") << e.Meldung() << u'\n';
    }
    return 1;
}

const Cli::Anmeldung b1(QStringLiteral("beispielbetrieb"), QStringLiteral("beispielbetrieb [--waehlen]"), beispielbetrieb);

} // namespace
