// Befehle ohne Datenbank: Formel auswerten, Ordner anzeigen.
#include "cli/befehle.h"

#include "config/pfade.h"
#include "config/progini.h"
#include "core/formelrechner.h"
#include "core/wertliste.h"

namespace {

int formel(const QStringList &args, Cli::Ausgabe &aus)
{
    if (args.isEmpty())
        return Cli::falscherAufruf(aus, QStringLiteral("Es fehlt die Formel."));
    TWertListe werte;
    for (const QString &a : args.mid(1)) {
        const qsizetype p = a.indexOf(u'=');
        if (p <= 0)
            return Cli::falscherAufruf(aus, QStringLiteral("Wert nicht in der Form NAME=WERT: ") + a);
        werte.SetValue(a.left(p), a.mid(p + 1));
    }
    try {
        aus.out << werte.calc(args.first()) << u'\n';
    } catch (const TFormelFehler &e) {
        aus.err << e.Meldung() << u'\n';
        return 1;
    }
    return 0;
}

int pfade(const QStringList &args, Cli::Ausgabe &aus)
{
    if (!args.isEmpty())
        return Cli::falscherAufruf(aus, QStringLiteral("pfade erwartet keine Argumente."));
    const TProgIni ini = TProgIni::Oeffnen();
    TVelmoraPfade::LoadPfade();
    aus.out << QStringLiteral("Programmverzeichnis=") << TVelmoraPfade::ProgDir() << u'\n'
            << QStringLiteral("Datenverzeichnis=") << TVelmoraPfade::GetDatenDir() << u'\n'
            << QStringLiteral("Konfigurationsdatei=") << ini.DateiName() << u'\n'
            << QStringLiteral("Datenbankverzeichnis=") << TVelmoraPfade::DatenbankVerzeichnis() << u'\n'
            << QStringLiteral("Sicherungsverzeichnis=") << TVelmoraPfade::GetBackupDir() << u'\n';
    return 0;
}

const Cli::Anmeldung a1(QStringLiteral("formel"), QStringLiteral("formel FORMEL [NAME=WERT ...]"), formel);
const Cli::Anmeldung a2(QStringLiteral("pfade"), QStringLiteral("pfade"), pfade);

} // namespace
