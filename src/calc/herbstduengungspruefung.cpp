#include "calc/herbstduengungspruefung.h"

#include "calc/bedarfsrechner.h"
#include "farm/bodenprobe.h"
#include "farm/frucht.h"
#include "farm/kulturindex.h"
#include "farm/mineraldungzuteilung.h"
#include "farm/schlag.h"
#include "farm/wirtschaftsdungzuteilung.h"

#include <algorithm>
#include <vector>

namespace Herbstduengungspruefung {

namespace {

const QString Zeilenumbruch = QStringLiteral("\r\n");

// Die Schläge in ihrer Sortierung (Flächenantragsnummer, dann Schlagnummer).
std::vector<const TSchlag *> sortierteSchlaege(const TSchlagListe &schlaege)
{
    std::vector<const TSchlag *> liste;
    for (const TSchlag *s : schlaege)
        liste.push_back(s);
    std::stable_sort(liste.begin(), liste.end(),
                     [](const TSchlag *a, const TSchlag *b) { return TSchlagListe::SchlagComparer(*a, *b) < 0; });
    return liste;
}

template <typename Liste>
bool hatZuteilung(const Liste &liste, int schlagID, int fruchtID)
{
    for (const auto *z : liste)
        if (z->Schlag_ID() == schlagID && z->Frucht_ID() == fruchtID)
            return true;
    return false;
}

} // namespace

QString HerbstduengungPruefen(const TBedarfsRechner &rechner, const TFrucht &AKultur, const TSchlag &ASchlag,
                              const TFruchtListe &AKulturen, const TBodenProbenListe &ABodenProben)
{
    const TFruchtAnsicht liste = AKulturen.GetFruchtlisteFuerSchlag(ASchlag.ID());
    int index = -1;
    for (int i = liste.Count() - 1; i >= 0; --i)
        if (liste.Items(i)->Frucht_ID() == AKultur.Frucht_ID()) {
            index = i;
            break;
        }

    const TFrucht *vorkultur = nullptr;
    if (index > 0)
        vorkultur = liste.Items(index - 1);
    else if (index < 0 && liste.Count() > 0)
        vorkultur = liste.Items(liste.Count() - 1); // neue Kultur, noch nicht in der Liste
    if (!vorkultur)
        return QStringLiteral("Es gibt keine Vorkultur.");

    const TBodenProbe *probe = ABodenProben.GetBodenProbeFuerSchlag(ASchlag.ID());
    const double p2o5 = probe ? probe->GetValueExt(QStringLiteral("P2O5")) : 0.0;
    QStringList meldungen;
    rechner.HerbstDuengung->DarfHerbstDuengung(AKultur.FruchtNr(), vorkultur->FruchtNr(), meldungen,
                                               ASchlag.GetValueInt(QStringLiteral("WSG")) != 0,
                                               ASchlag.GetValueInt(QStringLiteral("N_ROT")) != 0,
                                               AKultur.GetValueExt(QStringLiteral("N_MIN")), p2o5);
    return meldungen.join(Zeilenumbruch);
}

QString HerbstduengungenUeberpruefen(const TBedarfsRechner &rechner, TFruchtListe &AKulturen,
                                     const TSchlagListe &ASchlaege, const TBodenProbenListe &ABodenProben,
                                     const TMineralDungZuteilungsListe &AMinDung,
                                     const TWirtschaftsDungZuteilungsListe &AOrgDung)
{
    QString bericht;
    // Die Kulturen je Schlag einmal verzeichnet: die Suche je Schlag in der ganzen Liste machte die Prüfung beim
    // Öffnen der Kulturen großer Betriebe quadratisch.
    const TKulturIndex kulturen(AKulturen);
    for (const TSchlag *schlag : sortierteSchlaege(ASchlaege)) {
        for (TFrucht *k : kulturen.Kulturen(schlag->ID())) {
            TFrucht &kultur = *k;
            if (kultur.GetValueInt(QStringLiteral("HERBST_DUENGUNG")) == 0)
                continue;
            QString meldungen = HerbstduengungPruefen(rechner, kultur, *schlag, AKulturen, ABodenProben);
            if (meldungen.isEmpty())
                continue;
            if (hatZuteilung(AOrgDung, schlag->ID(), kultur.Frucht_ID())
                || hatZuteilung(AMinDung, schlag->ID(), kultur.Frucht_ID()))
                meldungen += Zeilenumbruch + QStringLiteral("Es wurden bereits Düngemaßnahmen dokumentiert, bitte prüfen!");
            if (kultur.FruchtNr() == 25) {
                meldungen += Zeilenumbruch + QStringLiteral("Kennzeichen Herbstdüngung wurde NICHT entfernt, bitte prüfen!");
            } else {
                meldungen += Zeilenumbruch + QStringLiteral("Kennzeichen Herbstdüngung wurde entfernt.");
                kultur.SetValueInt(QStringLiteral("HERBST_DUENGUNG"), 0);
            }
            bericht += QStringLiteral("Schlag %1, Kultur : %2 %3%4%5%6")
                           .arg(schlag->Name(), kultur.GetValue(QStringLiteral("FRUCHTNAME")), Zeilenumbruch,
                                meldungen, Zeilenumbruch, Zeilenumbruch);
        }
    }
    return bericht;
}

} // namespace Herbstduengungspruefung
