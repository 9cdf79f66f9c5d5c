#include "farm/schlagfilter.h"

#include "farm/bodenprobe.h"
#include "farm/frucht.h"
#include "farm/schlag.h"
#include "farm/vorfrucht.h"

namespace {

bool passt(TJaNein wahl, bool wert)
{
    return wahl == TJaNein::Leer || (wahl == TJaNein::Ja) == wert;
}

} // namespace

bool TSchlagFilterKriterien::SchlagKriterienAktiv() const
{
    return Betriebsteil >= 0 || !TeilSchlagname.isEmpty() || !TeilBemerkung.isEmpty() || NKulisse != TJaNein::Leer
           || PKulisse != TJaNein::Leer || FruchtfolgeVorhanden != TJaNein::Leer || HerbstDuengung != TJaNein::Leer
           || !Vorkulturen.isEmpty() || P2O5Mindestens >= 0;
}

bool TSchlagFilterKriterien::KulturKriterienAktiv() const
{
    return ErnteVerfrueht != TJaNein::Leer || !Kulturen.isEmpty();
}

TSchlagFilterErgebnis SchlagFilterAnwenden(const TSchlagFilterKriterien &k, const TSchlagListe &schlaege,
                                           const TFruchtListe &kulturen, const TVorfruchtListe &vorfruechte,
                                           const TBodenProbenListe &bodenproben)
{
    TSchlagFilterErgebnis ergebnis;
    const bool schlagKriterien = k.SchlagKriterienAktiv();
    const bool kulturKriterien = k.KulturKriterienAktiv();

    for (int i = 0; i < schlaege.Count(); ++i) {
        TSchlag *schlag = schlaege[i];
        const int id = schlag->ID();
        std::vector<TFrucht *> eigene;
        for (int j = 0; j < kulturen.Count(); ++j)
            if (kulturen[j]->Schlag_ID() == id)
                eigene.push_back(kulturen[j]);

        bool schlagPasst = true;
        if (schlagKriterien) {
            bool herbst = false;
            for (const TFrucht *f : eigene)
                herbst = herbst || f->HerbstDuengung();
            schlagPasst = passt(k.NKulisse, schlag->N_Rot()) && passt(k.PKulisse, schlag->P_Rot())
                          && passt(k.FruchtfolgeVorhanden, !eigene.empty()) && passt(k.HerbstDuengung, herbst)
                          && (k.Betriebsteil < 0 || schlag->BetriebsTeil() == k.Betriebsteil)
                          && (k.TeilSchlagname.isEmpty() || schlag->Name().contains(k.TeilSchlagname, Qt::CaseInsensitive))
                          && (k.TeilBemerkung.isEmpty() || schlag->Bemerkung().contains(k.TeilBemerkung, Qt::CaseInsensitive));
            if (schlagPasst && !k.Vorkulturen.isEmpty()) {
                bool gefunden = false;
                for (int j = 0; j < vorfruechte.Count() && !gefunden; ++j)
                    gefunden = vorfruechte[j]->Schlag_ID() == id && k.Vorkulturen.contains(vorfruechte[j]->FruchtName());
                schlagPasst = gefunden;
            }
            if (schlagPasst && k.P2O5Mindestens >= 0) {
                bool gefunden = false;
                for (int j = 0; j < bodenproben.Count() && !gefunden; ++j)
                    gefunden = bodenproben[j]->Schlag_ID() == id && bodenproben[j]->P2O5() >= k.P2O5Mindestens;
                schlagPasst = gefunden;
            }
        }
        if (!schlagPasst)
            continue;

        std::vector<TFrucht *> passende;
        if (kulturKriterien) {
            for (TFrucht *f : eigene)
                if (passt(k.ErnteVerfrueht, f->ErnteVerfruehung())
                    && (k.Kulturen.isEmpty() || k.Kulturen.contains(f->FruchtName())))
                    passende.push_back(f);
            if (passende.empty())
                continue;
        } else {
            passende = eigene;
        }
        ergebnis.Schlaege.push_back(schlag);
        ergebnis.Kulturen.insert(ergebnis.Kulturen.end(), passende.begin(), passende.end());
    }
    return ergebnis;
}
