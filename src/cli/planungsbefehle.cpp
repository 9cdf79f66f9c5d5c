// Befehle zur Düngeplanung: Bedarfsdeckung je Kultur mit dem organischen N im Betriebsdurchschnitt und die
// Prüfungen eines Betriebsjahrs.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "config/progini.h"
#include "core/datumfuncs.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/kulturindex.h"
#include "planning/betriebsneuberechnung.h"
#include "planning/duengerdeckung.h"
#include "planning/grenzbefunde.h"
#include "reference/nachschlagedatei.h"
#include "reference/nachschlagefehler.h"
#include "reference/sperrfristen.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"

#include <QRegularExpression>

#include <array>
#include <map>
#include <memory>
#include <utility>

namespace {

using Cli::betriebsnummerLesen;
using Cli::wjVonLesen;

// Liest NUMMER und WJVON; bei falschem Aufruf liefert es den Rückgabewert 2, sonst 0.
int betriebsjahrArgumente(const QString &befehl, const QStringList &args, Cli::Ausgabe &aus, qint64 &betNr, int &wjVon)
{
    if (args.size() != 2)
        return Cli::falscherAufruf(aus, befehl + QStringLiteral(" erwartet NUMMER WJVON."));
    if (!betriebsnummerLesen(args[0], betNr))
        return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + args[0]);
    if (!wjVonLesen(args[1], wjVon))
        return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + args[1]);
    return 0;
}

using Cli::mitBetriebsjahr;

QString zahl(double wert)
{
    return Zahltext::format(u"%.1f", wert);
}

int bilanz(const QStringList &args, Cli::Ausgabe &aus)
{
    qint64 betNr = 0;
    int wjVon = 0;
    if (const int rc = betriebsjahrArgumente(QStringLiteral("bilanz"), args, aus, betNr, wjVon))
        return rc;
    return mitBetriebsjahr(aus, betNr, wjVon, [&](TBetrieb &b) {
        using D = TDuengerDeckung;
        // Die Planung zuerst; ihr Restbedarf wird festgehalten, bevor die Dokumentation ihn überschreibt.
        D::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(b, ZuteilungsModus::OrgPlanung);
        double nJeHa = 0, flaeche170 = 0;
        const bool mitFlaeche = D::OrgNJeHa(b.OrgDungZuteilung, b.Schlaege, nJeHa, flaeche170);
        std::map<const TFrucht *, std::array<double, 3>> planung;
        for (const TFrucht *f : b.Fruechte)
            planung[f] = {D::Rest(*f, D::N), D::Rest(*f, D::P), D::Rest(*f, D::K)};
        D::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(b, ZuteilungsModus::OrgDoku);

        aus.out << QStringLiteral("SCHLAGNAME\tFRUCHTNAME\tN_BEDARF_NETTO\tN_REST_PLANUNG\tP2O5_REST_PLANUNG\t"
                                  "K2O_REST_PLANUNG\tN_REST_DOKU\tP2O5_REST_DOKU\tK2O_REST_DOKU\n");
        const TKulturIndex kulturen(b.Fruechte);
        for (const TSchlag *s : b.Schlaege) {
            for (const TFrucht *f : kulturen.Kulturen(s->ID())) {
                const auto &p = planung[f];
                aus.out << s->Name() << u'\t' << f->FruchtName() << u'\t'
                        << zahl(f->GetValueExt(QStringLiteral("N_BEDARF_NETTO"))) << u'\t' << zahl(p[0]) << u'\t'
                        << zahl(p[1]) << u'\t' << zahl(p[2]) << u'\t' << zahl(D::Rest(*f, D::N)) << u'\t'
                        << zahl(D::Rest(*f, D::P)) << u'\t' << zahl(D::Rest(*f, D::K)) << u'\n';
            }
        }
        aus.out << QStringLiteral("Org. N je ha: %1 kg (Grenze 170 kg)\n").arg(mitFlaeche ? zahl(nJeHa) : QStringLiteral("-"));
        return 0;
    });
}

int pruefen(const QStringList &args, Cli::Ausgabe &aus)
{
    qint64 betNr = 0;
    int wjVon = 0;
    if (const int rc = betriebsjahrArgumente(QStringLiteral("pruefen"), args, aus, betNr, wjVon))
        return rc;
    return mitBetriebsjahr(aus, betNr, wjVon, [&](TBetrieb &b) {
        for (QString text : {b.CheckBodenProben(), b.CheckKulturen(), b.CheckWeideTiere()}) {
            if (text.isEmpty())
                continue;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            aus.out << text;
            if (!text.endsWith(u'\n'))
                aus.out << u'\n';
        }
        // Die Liste der überschrittenen Grenzen; ohne Sperrfristentabelle entfällt nur deren Regel.
        std::unique_ptr<TSperrfristen> fristen;
        try {
            fristen = TSperrfristen::MyCreate(TNachschlageDatei::Sperrfristen());
        } catch (const TNachschlageFehler &e) {
            aus.err << e.Meldung() << u'\n';
        }
        const QString befunde = Grenzbefunde::Text(Grenzbefunde::Sammeln(b, fristen.get()));
        if (!befunde.isEmpty())
            aus.out << QStringLiteral("Überschrittene Grenzen:\n") << befunde;
        return 0;
    });
}

const Cli::Anmeldung p1(QStringLiteral("bilanz"), QStringLiteral("bilanz NUMMER WJVON"), bilanz);
const Cli::Anmeldung p2(QStringLiteral("pruefen"), QStringLiteral("pruefen NUMMER WJVON"), pruefen);

} // namespace
