// kamvero-cli nkulisse: der korrigierte N-Düngebedarf der Kulturen in der N-Kulisse mit der betrieblichen
// Bilanz, auf Wunsch für alle gezeigten Kulturen auf 80 % des Nettobedarfs gesetzt und gespeichert.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "core/zahltext.h"
#include "planning/nkulisse.h"

namespace {

QString zahl(double wert, int stellen = 1)
{
    return Zahltext::format(stellen == 2 ? u"%.2f" : u"%.1f", wert);
}

int nkulisse(const QStringList &args, Cli::Ausgabe &aus)
{
    QStringList rest = args;
    const bool auf80 = rest.removeAll(QStringLiteral("--auf-80")) > 0;
    qint64 betNr = 0;
    int wjVon = 0;
    if (rest.size() != 2)
        return Cli::falscherAufruf(aus, QStringLiteral("nkulisse erwartet NUMMER WJVON [--auf-80]."));
    if (!Cli::betriebsnummerLesen(rest[0], betNr))
        return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + rest[0]);
    if (!Cli::wjVonLesen(rest[1], wjVon))
        return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + rest[1]);
    return Cli::mitFehlermeldungen(aus, [&] {
        std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        std::unique_ptr<TBetrieb> b = Cli::betriebsjahrLaden(aus, *dm, betNr, wjVon);
        if (!b)
            return 1;
        // Wie die Ansicht "N-Anpassung N Kulisse": Kopien, Startwert für gezeigte Kulturen ohne Korrektur.
        TNKulisseKorrektur korrektur(*b);
        if (auf80) {
            korrektur.AngezeigteAufAchtzigProzent();
            korrektur.Speichern(*b, *dm);
        }
        aus.out << QStringLiteral("SCHLAGNAME\tFRUCHTNAME\tFLAECHE\tN_BEDARF_NETTO\tN_KORR_KULISSE\n");
        for (const TSchlag *s : korrektur.AngezeigteSchlaege())
            for (const TFrucht *f : korrektur.AngezeigteKulturen())
                if (f->Schlag_ID() == s->ID())
                    aus.out << Cli::sichtbar(s->Name()) << u'\t' << Cli::sichtbar(f->FruchtName()) << u'\t'
                            << zahl(s->Flaeche(), 2) << u'\t' << zahl(f->GetValueExt(QStringLiteral("N_BEDARF_NETTO")))
                            << u'\t' << QString::number(qRound64(f->N_Bedarf_Kulisse_Korr_kg_ha())) << u'\n';
        const TFruchtListe &alle = korrektur.Kulturen();
        aus.out << QStringLiteral("Summe 80 %: ") << zahl(alle.Get_N_Bedarf_Kulisse_Gesamt()) << QStringLiteral(" kg N\n");
        aus.out << QStringLiteral("Summe korrigiert: ") << zahl(alle.Get_N_Bedarf_Kulisse_Gesamt_Korr())
                << QStringLiteral(" kg N\n");
        aus.out << QStringLiteral("Bedarfsdeckung: ") << zahl(korrektur.Bilanz()) << QStringLiteral(" kg N\n");
        const QString meldung = TNKulisse::BilanzMeldung(alle);
        if (!meldung.isEmpty())
            aus.out << meldung << u'\n';
        return 0;
    });
}

const Cli::Anmeldung n1(QStringLiteral("nkulisse"), QStringLiteral("nkulisse NUMMER WJVON [--auf-80]"), nkulisse);

} // namespace
