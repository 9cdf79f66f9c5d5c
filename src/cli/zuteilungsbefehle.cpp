// Befehle zu den Zuteilungen: die Zuteilungsansicht eines Modus mit Restbedarf, Herbstgrenze und
// 170-kg-N-Info ausgeben, und die Planung in die Dokumentation übernehmen.
#include "cli/befehle.h"
#include "cli/befehlshilfen.h"

#include "core/datumfuncs.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/kulturindex.h"
#include "planning/duengerdeckung.h"
#include "planning/betriebsneuberechnung.h"
#include "planning/zuteilungspflege.h"

namespace {

using D = TDuengerDeckung;

QString zahl(double wert)
{
    return Zahltext::format(u"%.1f", wert);
}

// NUMMER WJVON an den ersten beiden Stellen; liefert 2 bei falschem Aufruf, sonst 0.
int betriebsjahrLesen(const QStringList &positionen, Cli::Ausgabe &aus, qint64 &betNr, int &wjVon)
{
    if (!Cli::betriebsnummerLesen(positionen[0], betNr))
        return Cli::falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + positionen[0]);
    if (!Cli::wjVonLesen(positionen[1], wjVon))
        return Cli::falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + positionen[1]);
    return 0;
}

// Die Nährstoffe einer Zuteilung in kg/ha in der Reihenfolge der Spalten N bis CaO.
template <typename Zuteilung>
QStringList werte(double n, const Zuteilung &z)
{
    return {zahl(n), zahl(z.Zugeteilt_P()), zahl(z.Zugeteilt_K()), zahl(z.Zugeteilt_M()), zahl(z.Zugeteilt_S()),
            zahl(z.Zugeteilt_C()), QString()};
}

int zuteilungen(const QStringList &args, Cli::Ausgabe &aus)
{
    using namespace ZuteilungsModus;
    if (args.size() != 3)
        return Cli::falscherAufruf(aus, QStringLiteral("zuteilungen erwartet NUMMER WJVON MODUS."));
    qint64 betNr = 0;
    int wjVon = 0;
    if (const int rc = betriebsjahrLesen(args, aus, betNr, wjVon))
        return rc;
    const int modus = args[2].toInt();
    if (modus != OrgPlanung && modus != MinPlanung && modus != OrgDoku && modus != MinDoku)
        return Cli::falscherAufruf(aus, QStringLiteral("MODUS muss 100090, 100100, 100110 oder 100120 sein: ") + args[2]);
    return Cli::mitBetriebsjahr(aus, betNr, wjVon, [&](TBetrieb &b) {
        D::ZuteilungsansichtBerechnen(b, modus);
        const bool planung = IstPlanung(modus);
        const bool organisch = IstOrganisch(modus);
        const TWirtschaftsDungZuteilungsListe &org = planung ? b.OrgDungZuteilung : b.DokuOrgDungZuteilung;
        const TMineralDungZuteilungsListe &min = planung ? b.MinDungZuteilung : b.DokuMinDungZuteilung;
        aus.out << QStringLiteral("ZEILE\tSCHLAGNAME\tFRUCHTNAME\tGABE_NR\tMONAT\tAUSGEBRACHT_AM\tDUENGER\tMENGE\t"
                                  "N\tP2O5\tK2O\tMGO\tS\tCAO\tP2O5_ABFUHR\n");
        int anzahl = 0;
        double flaeche = 0, flaeche170 = 0;
        const TKulturIndex kulturen(b.Fruechte);
        const TWirtschaftsDungZuteilungsListe::TJeKultur orgJeKultur(org);
        const TMineralDungZuteilungsListe::TJeKultur minJeKultur(min);
        for (const TSchlag *s : b.Schlaege) {
            if (!s->Aktiv() && !s->KeineAufzeichnung())
                continue;
            ++anzahl;
            flaeche += s->Flaeche();
            if (s->In170erBetriebsFlaeche())
                flaeche170 += s->Flaeche();
            for (const TFrucht *f : kulturen.Kulturen(s->ID())) {
                const QString kopf = Cli::sichtbar(s->Name()) + u'\t' + Cli::sichtbar(f->FruchtName()) + u'\t';
                const auto zeile = [&](const QString &art, const QStringList &felder) {
                    aus.out << art << u'\t' << kopf << felder.join(u'\t') << u'\n';
                };
                const auto gabe = [&](const TWertListe &z, const QString &duenger, const QStringList &naehrstoffe) {
                    const int datum = z.GetValueInt(QStringLiteral("AUSGEBRACHT_AM"));
                    zeile(QStringLiteral("GABE"),
                          QStringList{QString::number(z.GetValueInt(QStringLiteral("GABE_NR"))),
                                      QString::number(z.GetValueInt(QStringLiteral("MONAT"))),
                                      datum ? TDatumFuncs::IntDatum2DatumString(datum) : QString(),
                                      Cli::sichtbar(duenger), zahl(z.GetValueExt(QStringLiteral("MENGE")))}
                              + naehrstoffe);
                };
                if (organisch)
                    for (const TWirtschaftsDungZuteilung *z : orgJeKultur.GetZuteilungsListeFuerFrucht(s->ID(), f->Frucht_ID(), modus)) {
                        const TWirtschaftsDung *dung = b.OrgDungVerfuegbar.GetDung(z->Dung_ID());
                        gabe(*z, dung ? dung->GetBezeichnung() : QString(), werte(D::WirksamerN(*z, *f), *z));
                    }
                else
                    for (const TMineralDungZuteilung *z : minJeKultur.GetZuteilungsListeFuerFrucht(s->ID(), f->Frucht_ID(), modus))
                        gabe(*z, z->MineralDungName(), werte(z->Zugeteilt_N(), *z));
                QStringList rest{QString(), QString(), QString(), QString(), QString()};
                for (D::Naehrstoff n : {D::N, D::P, D::K, D::M, D::S, D::C, D::P_A})
                    rest.append(n == D::N && f->HerbstDuengung() ? QStringLiteral("--") : zahl(D::Rest(*f, n)));
                zeile(QStringLiteral("REST"), rest);
                if (f->HerbstDuengung()) {
                    const D::THerbstGaben herbst = D::HerbstGaben(*f, orgJeKultur, minJeKultur, modus);
                    zeile(QStringLiteral("HERBST"), {herbst.Text(), herbst.Ueberschritten() ? QStringLiteral("überschritten")
                                                                                           : QStringLiteral("eingehalten")});
                }
            }
        }
        QString info = organisch ? D::Info170Text(anzahl, flaeche, flaeche170, org.GetN_Gesamt(), b.Schlaege.GesamtFlaeche170())
                                 : TSchlagListe::AnzahlText(anzahl, flaeche);
        aus.out << info.replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << u'\n';
        return 0;
    });
}

int zuteilungUebernehmen(const QStringList &args, Cli::Ausgabe &aus)
{
    QStringList positionen;
    bool nurOrg = false, nurMin = false, ja = false;
    for (const QString &a : args) {
        if (a == u"--org")
            nurOrg = true;
        else if (a == u"--min")
            nurMin = true;
        else if (a == u"--ja")
            ja = true;
        else if (a.startsWith(QStringLiteral("--")))
            return Cli::falscherAufruf(aus, QStringLiteral("Unbekannte Option: ") + a);
        else
            positionen.append(a);
    }
    if (positionen.size() != 2 || (nurOrg && nurMin))
        return Cli::falscherAufruf(aus, QStringLiteral("zuteilung-uebernehmen erwartet NUMMER WJVON [--org | --min] [--ja]."));
    qint64 betNr = 0;
    int wjVon = 0;
    if (const int rc = betriebsjahrLesen(positionen, aus, betNr, wjVon))
        return rc;
    const bool org = !nurMin, min = !nurOrg;
    return Cli::mitFehlermeldungen(aus, [&] {
        std::unique_ptr<TDM> dm = Cli::datenbankOeffnen();
        std::unique_ptr<TBetrieb> betrieb = Cli::betriebsjahrLaden(aus, *dm, betNr, wjVon);
        if (!betrieb)
            return 1;
        TBetrieb &b = *betrieb;
        // Vorhandene Dokumentation wird nur mit ausdrücklicher Zustimmung überschrieben.
        const int vorhanden = (org ? b.DokuOrgDungZuteilung.Count() : 0) + (min ? b.DokuMinDungZuteilung.Count() : 0);
        if (vorhanden > 0 && !ja) {
            aus.err << QStringLiteral("Es sind Zuteilungen vorhanden. Diese werden überschrieben! Mit --ja wird die "
                                      "Planung trotzdem übernommen.\n");
            return 1;
        }
        // Wie beim Laden im Programm: Bedarf neu, dann Übernahme, Deckung und Speichern in einer Transaktion.
        TBetriebsNeuberechnung berechnung;
        berechnung.Neuberechnen(b);
        TZuteilungsPflege::PlanungUebernehmenUndSpeichern(b, *dm, org, min);
        aus.out << Zahltext::format(u"%d Wirtschaftsdüngergaben und %d Mineraldüngergaben aus der Planung übernommen.\n",
                                    QVariantList{org ? b.DokuOrgDungZuteilung.Count() : 0,
                                                 min ? b.DokuMinDungZuteilung.Count() : 0});
        return 0;
    });
}

const Cli::Anmeldung z1(QStringLiteral("zuteilungen"), QStringLiteral("zuteilungen NUMMER WJVON MODUS"), zuteilungen);
const Cli::Anmeldung z2(QStringLiteral("zuteilung-uebernehmen"),
                        QStringLiteral("zuteilung-uebernehmen NUMMER WJVON [--org | --min] [--ja]"), zuteilungUebernehmen);

} // namespace
