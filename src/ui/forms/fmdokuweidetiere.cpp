#include "ui/forms/fmdokuweidetiere.h"

#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "ui/forms/fmdokuweidetiereedit.h"
#include "ui/widgets/meldung.h"

#include <QPushButton>

#include <algorithm>
#include <set>

namespace {

std::vector<TRGridSpalte> spalten()
{
    using A = TAusrichtung;
    using F = TZellFormat;
    using Q = TQuelle;
    return {
        {.Ueberschrift = QStringLiteral("Nutzungsart"), .Breite = 120, .HerkunftStr = QStringLiteral("FRUCHTNAME"),
         .HerkunftInt = Q::Kultur},
        {.Ueberschrift = QStringLiteral("Weidetiere"), .Breite = 50, .HerkunftStr = QStringLiteral("TIER_BEZEICHNUNG"),
         .HerkunftInt = Q::Eigen},
        {.Ueberschrift = QStringLiteral("Weidetage"), .Breite = 50, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("WEIDETAGE"), .HerkunftInt = Q::Eigen},
        {.Ueberschrift = QStringLiteral("Tierzahl"), .Breite = 50, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("TIERZAHL"), .HerkunftInt = Q::Eigen},
        {.Ueberschrift = QStringLiteral("Bemerkung"), .Breite = 50, .HerkunftStr = QStringLiteral("BEMERKUNG"),
         .HerkunftInt = Q::Eigen},
    };
}

} // namespace

TFmDokuWeideTiere::TFmDokuWeideTiere(QWidget *owner, const TFormularKontext &kontext)
    : TFmDokuBaum(owner, kontext)
{
    setWindowTitle(QStringLiteral("Anbaudaten:"));
    SetBearbeitung({.Listen = {TBetriebsjahrListe::WeideTiere}});
    SetSpalten(Baumspalten(spalten()));
    // Fest im Blick beim waagrechten Rollen: Schlag und Nutzungsart.
    SetSchluesselSpalten({0, 2, 4, 5});
    SetTastaturHilfe({QStringLiteral("Tastenkombinationen:"), QStringLiteral("ALT  F => Filterformular aufrufen"),
                      QStringLiteral("+      => Weidetiere hinzufügen"), QStringLiteral("-      => Weidetiere löschen"),
                      QStringLiteral("Enter  => Weidetiere bearbeiten")});
    // "+" und "-" des Ziffernblocks fügen hinzu und löschen, wie die Tastaturhilfe sagt.
    Gitter()->SetPlusMinusBearbeitet(true);
    BearbeitungsKnopf(QStringLiteral("Weidetiere &hinzufügen"), [this] { WeideTiereHinzufuegen(); });
    BearbeitungsKnopf(QStringLiteral("Weidetiere &löschen"), [this] { WeideTiereLoeschen(); });
    BearbeitungsKnopf(QStringLiteral("Weidetier(e) &bearbeiten"), [this] { GewaehlteBearbeiten(); });
    BearbeitungsKnopf(QStringLiteral("Schlag &drucken"), [] {})->hide();
    if (!Arbeitskopie())
        return;
    FilterBeimOeffnen();
    GridNeuAufbauen();
}

std::vector<TWertListe *> TFmDokuWeideTiere::Eintraege(int schlagID, int fruchtID) const
{
    std::vector<TWertListe *> r;
    // Weideeinträge hängen immer an einer Kultur.
    if (fruchtID < 0)
        return r;
    for (TWeideTier *w : Arbeitskopie()->WeideTiere.GetWeideTierListe(schlagID, fruchtID))
        r.push_back(w);
    return r;
}

int TFmDokuWeideTiere::EintragNummer(const TWertListe &eintrag) const
{
    return static_cast<const TWeideTier &>(eintrag).WeideTier_ID();
}

double TFmDokuWeideTiere::flaecheDerEintraege(const std::vector<TWeideTier *> &eintraege) const
{
    double flaeche = 0;
    for (const TWeideTier *w : eintraege)
        if (const TSchlag *s = Arbeitskopie()->Schlaege.FindeSchlag(w->Schlag_ID()))
            flaeche += s->Flaeche();
    return flaeche;
}

void TFmDokuWeideTiere::WeideTiereHinzufuegen()
{
    if (!Arbeitskopie())
        return;
    const std::vector<const TFrucht *> kulturen = GewaehlteKulturen();
    if (kulturen.empty()) {
        Meldung::Info(QStringLiteral("Bitte eine oder mehrere Kulturen auswählen, bevor Sie Weidetiere anfügen."));
        return;
    }
    TWeideTier vorlage;
    int ersteNr = -1;
    std::vector<int> schlagIDs;
    for (const TFrucht *f : kulturen)
        schlagIDs.push_back(f->Schlag_ID());
    Aendern([&] {
        TFmWeideTierEdit d(this);
        d.Zeigen({&vorlage}, GewaehlteFlaeche());
        d.SetKontext(schlagKontext(schlagIDs));
        if (!d.Ausfuehren())
            return false;
        TBetrieb &kopie = *Arbeitskopie();
        for (const TFrucht *f : kulturen) {
            TWeideTier *neu = kopie.WeideTiere.GetWeideTierNeu();
            const int nr = neu->WeideTier_ID();
            neu->CopyFrom(vorlage);
            neu->SetWeideTier_ID(nr);
            neu->SetSchlag_ID(f->Schlag_ID());
            neu->SetFrucht_ID(f->Frucht_ID());
            kopie.SetDefaultWertFelderInWertListe(*neu, true);
            if (ersteNr < 0)
                ersteNr = nr;
        }
        return true;
    });
    if (ersteNr >= 0)
        GridNeuAufbauen(EintragKennung(ersteNr));
}

QString TFmDokuWeideTiere::schlagKontext(std::vector<int> schlagIDs) const
{
    // Der Dialog nennt den Schlag, dessen Weidetiere er bearbeitet.
    std::sort(schlagIDs.begin(), schlagIDs.end());
    schlagIDs.erase(std::unique(schlagIDs.begin(), schlagIDs.end()), schlagIDs.end());
    const TSchlag *s = schlagIDs.size() == 1 && Arbeitskopie() ? Arbeitskopie()->Schlaege.FindeSchlag(schlagIDs.front()) : nullptr;
    if (!s)
        return QStringLiteral("Mehrere Schläge!");
    return QStringLiteral("Schlag : ") + s->Name() + Zahltext::format(u" (%.2n ha)", QVariantList{s->Flaeche()});
}

void TFmDokuWeideTiere::Bearbeiten(const std::vector<const TGridZeile *> &zeilen)
{
    std::vector<TWeideTier *> eintraege;
    for (const TGridZeile *z : zeilen)
        if (z->Quellen.count(int(TQuelle::Eigen)))
            eintraege.push_back(static_cast<TWeideTier *>(z->Quellen.at(int(TQuelle::Eigen))));
    if (eintraege.empty())
        return;
    std::vector<int> schlagIDs;
    for (const TWeideTier *w : eintraege)
        schlagIDs.push_back(w->Schlag_ID());
    Aendern([&] {
        TFmWeideTierEdit d(this);
        d.Zeigen(eintraege, flaecheDerEintraege(eintraege));
        d.SetKontext(schlagKontext(schlagIDs));
        return d.Ausfuehren();
    });
}

void TFmDokuWeideTiere::WeideTiereLoeschen()
{
    std::vector<TWeideTier *> weg;
    for (TWertListe *e : GewaehlteEintraege())
        weg.push_back(static_cast<TWeideTier *>(e));
    if (weg.empty() || !Arbeitskopie())
        return;
    QString frage = weg.size() > 1 ? QStringLiteral("Es wurden mehrere Weidetiere zum Löschen gewählt.\r\n")
                                   : QStringLiteral("Soll dieser Eintrag gelöscht werden?\r\n");
    for (const TWeideTier *w : weg) {
        const TSchlag *s = Arbeitskopie()->Schlaege.FindeSchlag(w->Schlag_ID());
        frage += (s ? s->Name() + QStringLiteral(": ") : QString()) + w->Bezeichnung()
                 + QStringLiteral(" (%1 Tiere, %2 Tage)\r\n").arg(w->TierZahl()).arg(w->WeideTage());
    }
    if (weg.size() > 1)
        frage += QStringLiteral("\r\nMit Löschen fortsetzen?");
    ZeilenLoeschen(frage, [&] {
        // Die Nummern der gelöschten Einträge bleiben vergeben.
        Arbeitskopie()->WeideTiere.GetMax_Nr();
        for (TWeideTier *w : weg)
            Arbeitskopie()->WeideTiere.Remove(w);
        return true;
    });
}
