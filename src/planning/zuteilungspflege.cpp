#include "planning/zuteilungspflege.h"

#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "planning/duengerdeckung.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

namespace {

template <typename Liste, typename Zuteilung>
std::vector<Zuteilung *> anlegen(const TBetrieb &b, Liste &ziel, const Zuteilung &vorlage,
                                 const std::vector<const TFrucht *> &kulturen)
{
    std::vector<Zuteilung *> neu;
    for (const TFrucht *f : kulturen) {
        Zuteilung *z = ziel.NeueZuteilung();
        z->CopyFrom(vorlage);
        z->SetSchlag_ID(f->Schlag_ID());
        z->SetFrucht_ID(f->Frucht_ID());
        b.SetDefaultWertFelderInWertListe(*z, false);
        neu.push_back(z);
    }
    return neu;
}

template <typename Liste>
void planungUebernehmen(Liste &doku, const Liste &planung)
{
    doku.Clear();
    doku.CopyFrom(planung);
    for (auto *z : doku)
        z->SetAusgebrachtAm(0);
}

} // namespace

double TZuteilungsPflege::MengeJeHa(double eingabe, bool aliquot, double flaeche)
{
    if (!aliquot)
        return eingabe;
    // Ein Schlag ohne Fläche bekäme sonst eine unendliche Menge je ha.
    if (Zahltext::gleich(flaeche, 0.0, 1e-5))
        return 0.0;
    return eingabe / flaeche;
}

double TZuteilungsPflege::Flaeche(const TSchlagListe &schlaege, const std::vector<const TFrucht *> &kulturen)
{
    double summe = 0.0;
    for (const TFrucht *f : kulturen)
        if (const TSchlag *s = schlaege.FindeSchlag(f->Schlag_ID()))
            summe += s->Flaeche();
    return summe;
}

std::vector<TWirtschaftsDungZuteilung *> TZuteilungsPflege::OrgZuteilungenAnlegen(const TBetrieb &betrieb,
                                                                                  TWirtschaftsDungZuteilungsListe &ziel,
                                                                                  const TWirtschaftsDungZuteilung &vorlage,
                                                                                  int dungID,
                                                                                  const std::vector<const TFrucht *> &kulturen)
{
    auto neu = anlegen(betrieb, ziel, vorlage, kulturen);
    for (TWirtschaftsDungZuteilung *z : neu)
        z->SetDung_ID(dungID);
    return neu;
}

std::vector<TMineralDungZuteilung *> TZuteilungsPflege::MinZuteilungenAnlegen(const TBetrieb &betrieb,
                                                                              TMineralDungZuteilungsListe &ziel,
                                                                              const TMineralDungZuteilung &vorlage,
                                                                              const std::vector<const TFrucht *> &kulturen)
{
    return anlegen(betrieb, ziel, vorlage, kulturen);
}

void TZuteilungsPflege::PlanungUebernehmen(TWirtschaftsDungZuteilungsListe &doku, const TWirtschaftsDungZuteilungsListe &planung)
{
    planungUebernehmen(doku, planung);
}

void TZuteilungsPflege::PlanungUebernehmen(TMineralDungZuteilungsListe &doku, const TMineralDungZuteilungsListe &planung)
{
    planungUebernehmen(doku, planung);
}

void TZuteilungsPflege::PlanungUebernehmenUndSpeichern(TBetrieb &b, TDM &dm, bool organisch, bool mineralisch)
{
    const std::unique_ptr<TBetrieb> kopie = b.CreateCopy();
    if (organisch)
        PlanungUebernehmen(kopie->DokuOrgDungZuteilung, kopie->OrgDungZuteilung);
    if (mineralisch)
        PlanungUebernehmen(kopie->DokuMinDungZuteilung, kopie->MinDungZuteilung);
    TDuengerDeckung::PlanungUndDokumentationBerechnen(*kopie);
    TTransaktion transaktion(dm.Verbindung());
    if (organisch)
        kopie->DokuOrgDungZuteilungSpeichern(dm);
    if (mineralisch)
        kopie->DokuMinDungZuteilungSpeichern(dm);
    kopie->FruechteSpeichern(dm);
    transaktion.Commit();
    for (TBetriebsjahrListe l : {TBetriebsjahrListe::DokuOrgDungZuteilung, TBetriebsjahrListe::DokuMinDungZuteilung,
                                 TBetriebsjahrListe::Fruechte, TBetriebsjahrListe::Schlaege,
                                 TBetriebsjahrListe::OrgDungVerfuegbar, TBetriebsjahrListe::OrgDungZuteilung,
                                 TBetriebsjahrListe::MinDungZuteilung})
        b.ListeTauschen(*kopie, l);
}

QString TZuteilungsPflege::LoeschWarnung(const TWirtschaftsDungZuteilungsListe &doku, int dungID)
{
    for (const TWirtschaftsDungZuteilung *z : doku)
        if (z->Dung_ID() == dungID)
            return QStringLiteral("Achtung: Es sind Maßnahmen für dieses Düngemittel dokumentiert, die Dokumentation würde "
                                  "ebenfalls gelöscht!");
    return {};
}

void TZuteilungsPflege::WirtschaftsDungLoeschen(TWirtschaftsDungListe &duenger, TWirtschaftsDungZuteilungsListe &planung,
                                                TWirtschaftsDungZuteilungsListe &doku, int dungID)
{
    // Die Nummer bleibt im Nummernstand der Liste vergeben.
    duenger.GetMaxID();
    for (int i = duenger.Count() - 1; i >= 0; --i)
        if (duenger[i]->ID() == dungID)
            duenger.Delete(i);
    for (TWirtschaftsDungZuteilungsListe *liste : {&planung, &doku})
        for (int i = liste->Count() - 1; i >= 0; --i)
            if (liste->Items(i)->Dung_ID() == dungID)
                liste->Delete(i);
}

void TZuteilungsPflege::WirtschaftsDungLoeschen(TBetrieb &b, int dungID)
{
    WirtschaftsDungLoeschen(b.OrgDungVerfuegbar, b.OrgDungZuteilung, b.DokuOrgDungZuteilung, dungID);
}

int TZuteilungsPflege::VerwaisteZuteilungenEntfernen(const TWirtschaftsDungListe &duenger, TWirtschaftsDungZuteilungsListe &liste)
{
    int entfernt = 0;
    for (int i = liste.Count() - 1; i >= 0; --i) {
        if (!duenger.GetDung(liste[i]->Dung_ID())) {
            liste.Delete(i);
            ++entfernt;
        }
    }
    return entfernt;
}

void TZuteilungsPflege::OrgDungSpeichern(TBetrieb &b, TDM &dm)
{
    // Eine Zuteilung ohne Dünger hinge sich nach dem nächsten Laden an einen neuen Dünger mit derselben Nummer.
    VerwaisteZuteilungenEntfernen(b.OrgDungVerfuegbar, b.OrgDungZuteilung);
    VerwaisteZuteilungenEntfernen(b.OrgDungVerfuegbar, b.DokuOrgDungZuteilung);
    TDuengerDeckung::PlanungUndDokumentationBerechnen(b);
    TTransaktion transaktion(dm.Verbindung());
    b.OrgDungVerfuegbarSpeichern(dm);
    b.OrgDungZuteilungSpeichern(dm);
    b.DokuOrgDungZuteilungSpeichern(dm);
    b.FruechteSpeichern(dm);
    transaktion.Commit();
}

void TZuteilungsPflege::ZuteilungenSpeichern(TBetrieb &b, TDM &dm, int modus)
{
    TDuengerDeckung::PlanungUndDokumentationBerechnen(b);
    TTransaktion transaktion(dm.Verbindung());
    switch (modus) {
    case ZuteilungsModus::OrgPlanung: b.OrgDungZuteilungSpeichern(dm); break;
    case ZuteilungsModus::MinPlanung: b.MinDungZuteilungSpeichern(dm); break;
    case ZuteilungsModus::OrgDoku: b.DokuOrgDungZuteilungSpeichern(dm); break;
    case ZuteilungsModus::MinDoku: b.DokuMinDungZuteilungSpeichern(dm); break;
    default: break;
    }
    b.FruechteSpeichern(dm);
    transaktion.Commit();
}
