// Befehle auf der Datenbank: Betriebsjahre auflisten, anlegen, löschen; Aktualisierungsskripte signieren.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "app/entwicklermodus.h"
#include "config/progini.h"
#include "core/datumfuncs.h"
#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"

#include <QRegularExpression>

#include <memory>

namespace {

using Cli::betriebsnummerLesen;
using Cli::wjVonLesen;

using Cli::datenbankOeffnen;


int betriebe(const QStringList &args, Cli::Ausgabe &aus)
{
    if (!args.isEmpty())
        return Cli::falscherAufruf(aus, QStringLiteral("betriebe erwartet keine Argumente."));
    return Cli::mitFehlermeldungen(aus, [&] {
        auto dm = datenbankOeffnen();
        TBetriebsListe liste;
        liste.Laden(*dm);
        liste.SortiereBetriebNrWJVon();
        for (const TBetrieb *b : liste)
            aus.out << b->BetNrAsString() << u'\t' << b->WJVon << u'\t' << Cli::sichtbar(b->BetName) << u'\n';
        return 0;
    });
}

int betriebAnlegen(const QStringList &args, Cli::Ausgabe &aus)
{
    if (args.size() != 3)
        return Cli::falscherAufruf(aus, QStringLiteral("betrieb-anlegen erwartet NUMMER WJVON NAME."));
    qint64 betNr = 0;
    int wjVon = 0;
    if (!betriebsnummerLesen(args[0], betNr))
        return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + args[0]);
    if (!wjVonLesen(args[1], wjVon))
        return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + args[1]);
    const QString name = args[2].trimmed();
    if (name.size() > 75) {
        aus.err << QStringLiteral("Der Betriebsname darf höchstens 75 Zeichen lang sein.\n");
        return 1;
    }
    return Cli::mitFehlermeldungen(aus, [&] {
        auto dm = datenbankOeffnen();
        TBetriebsListe liste;
        liste.Laden(*dm);
        const QString fehler = liste.CheckBetriebParameter(betNr, wjVon);
        if (!fehler.isEmpty()) {
            aus.err << fehler << u'\n';
            return 1;
        }
        TBetrieb b;
        b.BetNR = betNr;
        b.WJVon = wjVon;
        b.BetName = name;
        b.BetriebAnlegen(*dm);
        aus.out << QStringLiteral("Betrieb %1 (%2) angelegt.\n").arg(b.BetNrAsString(), b.WJVonAsString());
        return 0;
    });
}

int betriebLoeschen(const QStringList &args, Cli::Ausgabe &aus)
{
    if (args.isEmpty() || args.size() > 2)
        return Cli::falscherAufruf(aus, QStringLiteral("betrieb-loeschen erwartet NUMMER [WJVON]."));
    qint64 betNr = 0;
    int wjVon = 0;
    if (!betriebsnummerLesen(args[0], betNr))
        return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + args[0]);
    if (args.size() == 2 && !wjVonLesen(args[1], wjVon))
        return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + args[1]);
    return Cli::mitFehlermeldungen(aus, [&] {
        auto dm = datenbankOeffnen();
        TBetriebsListe liste;
        liste.Laden(*dm);
        const QString nummer = TBetrieb::BetNr2String(betNr);
        if (args.size() == 1) {
            if (!liste.BetriebVorhanden(betNr)) {
                aus.err << QStringLiteral("Betrieb %1 ist nicht vorhanden.\n").arg(nummer);
                return 1;
            }
            dm->BetriebLoeschen(betNr);
            aus.out << QStringLiteral("Betrieb %1 gelöscht.\n").arg(nummer);
            return 0;
        }
        if (!liste.BetriebWJVorhanden(betNr, wjVon)) {
            aus.err << QStringLiteral("Düngejahr %1 des Betriebes %2 ist nicht vorhanden.\n").arg(wjVon).arg(nummer);
            return 1;
        }
        dm->BetriebsJahrLoeschen(betNr, wjVon);
        aus.out << QStringLiteral("Düngejahr %1 des Betriebes %2 gelöscht.\n").arg(wjVon).arg(nummer);
        return 0;
    });
}

int updatesSignieren(const QStringList &args, Cli::Ausgabe &aus)
{
    if (!args.isEmpty())
        return Cli::falscherAufruf(aus, QStringLiteral("updates-signieren erwartet keine Argumente."));
    return Cli::mitFehlermeldungen(aus, [&] {
        // Neu signierte Skripte bestehen jede Prüfung: nur mit der Entwicklereinstellung.
        if (!TEntwicklerModus::Aktiv()) {
            aus.err << QStringLiteral("updates-signieren ist nur mit der Entwicklereinstellung möglich "
                                      "([Programm] Entwickler=1 in Konfig.ini).\n");
            return 1;
        }
        for (const QString &name : TDM::HasheDBUpdates())
            aus.out << QStringLiteral("signiert: ") << name << u'\n';
        return 0;
    });
}

const Cli::Anmeldung a1(QStringLiteral("betriebe"), QStringLiteral("betriebe"), betriebe);
const Cli::Anmeldung a2(QStringLiteral("betrieb-anlegen"), QStringLiteral("betrieb-anlegen NUMMER WJVON NAME"), betriebAnlegen);
const Cli::Anmeldung a3(QStringLiteral("betrieb-loeschen"), QStringLiteral("betrieb-loeschen NUMMER [WJVON]"), betriebLoeschen);
const Cli::Anmeldung a4(QStringLiteral("updates-signieren"), QStringLiteral("updates-signieren"), updatesSignieren);

} // namespace
