// Fragen des Betriebsjahrs zur Düngung und die Zuteilungslisten für Auswertungen.
#include "farm/betrieb.h"
#include "farm/zuteilungsangaben.h"

#include <cmath>

namespace {

void wertUebernehmen(TWertListe &ziel, const TWertListe &quelle, const QString &name)
{
    if (const TWert *w = quelle.GetWert(name))
        ziel.SetValue(name, w->Wert, w->ParamTyp);
}

// Kultur- und Schlagangaben, nach denen Auswertungen Zuteilungen zeigen und sortieren.
template <typename Zuteilung>
void berichtsWerteSetzen(const TBetrieb &b, Zuteilung &z, bool mitFruchtNr)
{
    if (const TFrucht *f = b.Fruechte.GetFrucht(z.Schlag_ID(), z.Frucht_ID()))
        for (const QString &name : Zuteilungsangaben::VonDerKultur())
            if (mitFruchtNr || name != QStringLiteral("FRUCHTNR"))
                wertUebernehmen(z, *f, name);
    if (const TSchlag *s = b.Schlaege.FindeSchlag(z.Schlag_ID()))
        for (const QString &name : Zuteilungsangaben::VomSchlag())
            wertUebernehmen(z, *s, name);
}

} // namespace

std::unique_ptr<TWirtschaftsDungZuteilungsListe> TBetrieb::ErzeugeDungAuswertungsListe(int modus,
                                                                                      bool sortierenNachFrucht) const
{
    auto liste = std::make_unique<TWirtschaftsDungZuteilungsListe>();
    liste->CopyFrom(modus == ZuteilungsModus::OrgPlanung ? OrgDungZuteilung : DokuOrgDungZuteilung);
    for (TWirtschaftsDungZuteilung *z : *liste) {
        if (const TWirtschaftsDung *d = OrgDungVerfuegbar.GetDung(z->Dung_ID()))
            z->SetValue(QStringLiteral("Bezeichnung"), d->GetBezeichnung(), u'S');
        berichtsWerteSetzen(*this, *z, true);
    }
    liste->Sortieren(modus, sortierenNachFrucht);
    return liste;
}

std::unique_ptr<TMineralDungZuteilungsListe> TBetrieb::ErzeugeMinDungAuswertungsListe(int modus,
                                                                                     bool sortierenNachFrucht) const
{
    auto liste = std::make_unique<TMineralDungZuteilungsListe>();
    liste->CopyFrom(modus == ZuteilungsModus::MinPlanung ? MinDungZuteilung : DokuMinDungZuteilung);
    for (TMineralDungZuteilung *z : *liste)
        berichtsWerteSetzen(*this, *z, false);
    liste->Sortieren(modus, sortierenNachFrucht);
    return liste;
}

bool TBetrieb::HatDungWeideEinschraenkung() const
{
    for (const TSchlag *s : Schlaege)
        if (std::fabs(s->N_Grenze_170() - 170.0) > 1e-5)
            return true;
    return false;
}

bool TBetrieb::Hat_Andere_Duenger_Ausgebracht() const
{
    for (const TVorjahresDuenger *v : VorjahresDuengerListe)
        if (std::fabs(v->Get_N_Gesamt_ORVA()) >= 1e-5)
            return true;
    return false;
}
