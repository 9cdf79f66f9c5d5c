// Wartungsbefehle wie im Fenster "FmTools": Betriebsnummer und Düngejahr ändern, ein Betriebsjahr unter
// neuen Nummern kopieren, Zeilen ohne Betriebsnummer entfernen.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "app/betriebswartung.h"

namespace {

using Cli::betriebsnummerLesen;
using Cli::wjVonLesen;

int nummerFalsch(Cli::Ausgabe &aus, const QString &text)
{
    return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + text);
}

int wjVonFalsch(Cli::Ausgabe &aus, const QString &text)
{
    return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + text);
}

int betriebKopieren(const QStringList &args, Cli::Ausgabe &aus)
{
    if (args.size() != 3 && args.size() != 4)
        return Cli::falscherAufruf(aus, QStringLiteral("betrieb-kopieren erwartet NUMMER WJVON ZIELNUMMER [ANZAHL]."));
    qint64 betNr = 0, ziel = 0;
    int wjVon = 0;
    if (!betriebsnummerLesen(args[0], betNr))
        return nummerFalsch(aus, args[0]);
    if (!wjVonLesen(args[1], wjVon))
        return wjVonFalsch(aus, args[1]);
    if (!betriebsnummerLesen(args[2], ziel))
        return nummerFalsch(aus, args[2]);
    bool ok = true;
    const int anzahl = args.size() == 4 ? args[3].toInt(&ok) : 1;
    if (!ok || anzahl < 1 || anzahl > 1000)
        return Cli::falscherAufruf(aus, QStringLiteral("ANZAHL muss eine Zahl von 1 bis 1000 sein: ") + args[3]);
    return Cli::mitFehlermeldungen(aus, [&] {
        auto dm = Cli::datenbankOeffnen();
        const std::unique_ptr<TBetrieb> quelle = Cli::betriebsjahrLaden(aus, *dm, betNr, wjVon);
        if (!quelle)
            return 1;
        for (const qint64 nr : TBetriebsWartung::BetriebKopieren(*dm, *quelle, ziel, anzahl))
            aus.out << QStringLiteral("Betrieb %1 (%2) gespeichert.\n").arg(TBetrieb::BetNr2String(nr), quelle->WJVonAsString());
        return 0;
    });
}

int betriebsnummerAendern(const QStringList &args, Cli::Ausgabe &aus)
{
    if (args.size() != 2)
        return Cli::falscherAufruf(aus, QStringLiteral("betriebsnummer-aendern erwartet NUMMER NEUENUMMER."));
    qint64 alt = 0, neu = 0;
    if (!betriebsnummerLesen(args[0], alt))
        return nummerFalsch(aus, args[0]);
    if (!betriebsnummerLesen(args[1], neu))
        return nummerFalsch(aus, args[1]);
    return Cli::mitFehlermeldungen(aus, [&] {
        auto dm = Cli::datenbankOeffnen();
        if (TBetriebsWartung::Jahre(*dm, alt).isEmpty()) {
            aus.err << QStringLiteral("Betrieb %1 ist nicht vorhanden.\n").arg(TBetrieb::BetNr2String(alt));
            return 1;
        }
        TBetriebsWartung::BetriebsnummerAendern(*dm, alt, neu);
        aus.out << QStringLiteral("Betrieb %1 hat jetzt die Nummer %2.\n")
                       .arg(TBetrieb::BetNr2String(alt), TBetrieb::BetNr2String(neu));
        return 0;
    });
}

int duengejahrAendern(const QStringList &args, Cli::Ausgabe &aus)
{
    if (args.size() != 3)
        return Cli::falscherAufruf(aus, QStringLiteral("duengejahr-aendern erwartet NUMMER WJVON NEUERBEGINN."));
    qint64 betNr = 0;
    int wjVon = 0;
    if (!betriebsnummerLesen(args[0], betNr))
        return nummerFalsch(aus, args[0]);
    if (!wjVonLesen(args[1], wjVon))
        return wjVonFalsch(aus, args[1]);
    return Cli::mitFehlermeldungen(aus, [&] {
        auto dm = Cli::datenbankOeffnen();
        if (!TBetriebsWartung::Jahre(*dm, betNr).contains(wjVon)) {
            aus.err << QStringLiteral("Düngejahr %1 des Betriebes %2 ist nicht vorhanden.\n")
                           .arg(wjVon)
                           .arg(TBetrieb::BetNr2String(betNr));
            return 1;
        }
        TBetriebsWartung::DuengejahrAendern(*dm, betNr, wjVon, args[2]);
        aus.out << QStringLiteral("Düngejahr %1 des Betriebes %2 beginnt jetzt am %3.\n")
                       .arg(wjVon)
                       .arg(TBetrieb::BetNr2String(betNr), args[2].trimmed());
        return 0;
    });
}

int bereinigen(const QStringList &args, Cli::Ausgabe &aus)
{
    if (!args.isEmpty())
        return Cli::falscherAufruf(aus, QStringLiteral("bereinigen erwartet keine Argumente."));
    return Cli::mitFehlermeldungen(aus, [&] {
        auto dm = Cli::datenbankOeffnen();
        aus.out << TBetriebsWartung::Bereinigen(*dm) << u'\n';
        return 0;
    });
}

const Cli::Anmeldung a1(QStringLiteral("betrieb-kopieren"), QStringLiteral("betrieb-kopieren NUMMER WJVON ZIELNUMMER [ANZAHL]"),
                        betriebKopieren);
const Cli::Anmeldung a2(QStringLiteral("betriebsnummer-aendern"), QStringLiteral("betriebsnummer-aendern NUMMER NEUENUMMER"),
                        betriebsnummerAendern);
const Cli::Anmeldung a3(QStringLiteral("duengejahr-aendern"), QStringLiteral("duengejahr-aendern NUMMER WJVON NEUERBEGINN"),
                        duengejahrAendern);
const Cli::Anmeldung a4(QStringLiteral("bereinigen"), QStringLiteral("bereinigen"), bereinigen);

} // namespace
