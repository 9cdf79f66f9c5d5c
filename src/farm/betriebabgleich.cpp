// Abgleich der Listen eines Betriebsjahrs mit seinen Schlägen und was beim Laden daraus folgt.
#include "farm/betrieb.h"
#include "farm/jeschlag.h"

#include "reference/nachschlagedatei.h"
#include "reference/nutzungscodesohneaufzeichnung.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QFileInfo>

#include <QHash>

#include <set>
#include <type_traits>
#include <utility>

namespace {

// Entfernt (und gibt frei) jeden Datensatz, für den weg() zutrifft.
template <typename Liste, typename Pruefung>
void entferne(Liste &liste, Pruefung weg)
{
    liste.DeleteIf(weg);
}

} // namespace

void TBetrieb::NutzungscodesIn170Setzen()
{
    // Ohne die Liste der Codes zählt jeder Schlag zur Fläche der 170-kg-N-Grenze, wie ein nicht
    // aufgeführter Code.
    const QString datei = TNachschlageDatei::CodesOhneAufzeichnung();
    if (!QFileInfo::exists(datei)) {
        for (TSchlag *s : Schlaege)
            s->SetIn170erBetriebsFlaeche(true);
        return;
    }
    Schlaege.SetzeIn170(*TNutzungsCodesOhneAufzeichnung::MyCreate(datei));
}

void TBetrieb::GleicheSchlaegeUndDatenAb(TDM &dm, bool Aenderungen_Speichern)
{
    const int jahr = GetDuengeJahr();

    // 1. Jeder Schlag bekommt seine Bodenprobe, Vorfrucht und Vorjahresdüngung.
    std::set<int> schlagIDs;
    {
        TJeSchlag<TBodenProbenListe> proben(BodenProben);
        TJeSchlag<TVorfruchtListe> vorfruechte(VorFruechte);
        TJeSchlag<TVorjahresDuengerListe> duenger(VorjahresDuengerListe);
        for (TSchlag *s : Schlaege) {
            schlagIDs.insert(s->ID());
            s->Check_170_Default_Gesetzt();
            bool neu = false;
            TBodenProbe *probe = proben.FindeOderAnlegen(s->ID(), neu);
            if (neu) {
                SetDefaultWertFelderInWertListe(*probe, false);
                // Eine neue Probe folgt der Vorgabe des Betriebs für die Untersuchungsmethode.
                probe->SetMethode(Untersuchungsmethode::AusText(StdUntersuchungsMethode));
            }
            TVorfrucht *vorfrucht = vorfruechte.FindeOderAnlegen(s->ID(), neu);
            if (neu)
                SetDefaultWertFelderInWertListe(*vorfrucht, false);
            TVorjahresDuenger *vjd = duenger.FindeOderAnlegen(s->ID(), neu);
            if (neu)
                SetDefaultWertFelderInWertListe(*vjd, false);
            // Die Nachwirkungsfaktoren folgen immer dem Wasserschutzgebiet des Schlags.
            vjd->RechneFormeln_DefaultSetzen(s->WSG());
        }
    }
    if (VorFruechte.KorrigiereNachSchlageWerte(jahr))
        BeiNaechsterGelegenheitSichern = true;
    const auto hatSchlag = [&schlagIDs](int id) { return schlagIDs.count(id) > 0; };

    // 2. Erste Hauptfrucht je Schlag, Katalogwerte nachtragen.
    Fruechte.MarkiereErsteHauptFruechteJeSchlag();
    if (Fruechte.KorrigiereNachSchlageWerte(jahr))
        BeiNaechsterGelegenheitSichern = true;

    // 3. Bodenproben verschwundener Schläge.
    entferne(BodenProben, [&](const TBodenProbe &p) { return !hatSchlag(p.Schlag_ID()); });

    // 4. Marken der Bodenprobenprüfung (der Meldungstext wird hier nicht gebraucht).
    {
        const auto nachschlage = TBodenProbeNachschlageWerte::Nachsichtig();
        const TJeSchlag<TBodenProbenListe> proben(BodenProben);
        for (const TSchlag *s : Schlaege)
            if (TBodenProbe *p = proben.Finde(s->ID()))
                nachschlage->Pruefen(*p);
    }

    // 5. Kulturen: Fläche des Schlags, Ausgangswert der N-Kulisse; Kulturen ohne Schlag entfallen.
    QHash<int, const TSchlag *> schlagVon;
    schlagVon.reserve(Schlaege.Count());
    for (const TSchlag *s : Schlaege)
        schlagVon.insert(s->ID(), s); // der letzte gilt, wie bei FindeSchlag
    for (int i = Fruechte.Count() - 1; i >= 0; --i) {
        TFrucht *f = Fruechte[i];
        const TSchlag *s = schlagVon.value(f->Schlag_ID(), nullptr);
        if (!s) {
            Fruechte.Delete(i);
            continue;
        }
        f->SetValueFloat(QStringLiteral("Fläche"), s->Flaeche());
        if (s->N_Rot() && !f->HerbstDuengung())
            f->Setze_N_Bedarf_Kulisse_Ausgangswert(false);
        else
            f->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
    }

    // 6. Vorfrüchte und Vorjahresdüngung verschwundener Schläge.
    entferne(VorFruechte, [&](const TVorfrucht &v) { return !hatSchlag(v.Schlag_ID()); });
    entferne(VorjahresDuengerListe, [&](const TVorjahresDuenger &v) { return !hatSchlag(v.Schlag_ID()); });
    // Feldgrenzen gehen mit ihrem Schlag.
    entferne(SchlagGrenzen, [&](const TSchlagGrenze &g) { return !hatSchlag(g.Schlag_ID()); });

    // 7. Zuteilungen und Weidetiere ohne Schlag oder Kultur, Wirtschaftsdüngerzuteilungen ohne Dünger.
    // Die Kulturen einmal als Menge: die Suche je Zuteilung in der ganzen Kulturliste machte das Laden großer
    // Betriebsjahre quadratisch.
    std::set<std::pair<int, int>> kulturen;
    for (const TFrucht *f : Fruechte)
        kulturen.insert({f->Schlag_ID(), f->Frucht_ID()});
    const auto ohneKultur = [&kulturen](int schlagID, int fruchtID) { return kulturen.count({schlagID, fruchtID}) == 0; };
    std::set<int> dungIDs;
    for (const TWirtschaftsDung *d : OrgDungVerfuegbar)
        dungIDs.insert(d->ID());
    const auto orgWeg = [&](const TWirtschaftsDungZuteilung &z) {
        return ohneKultur(z.Schlag_ID(), z.Frucht_ID()) || dungIDs.count(z.Dung_ID()) == 0;
    };
    entferne(OrgDungZuteilung, orgWeg);
    entferne(DokuOrgDungZuteilung, orgWeg);
    const auto minWeg = [&](const TMineralDungZuteilung &z) { return ohneKultur(z.Schlag_ID(), z.Frucht_ID()); };
    entferne(MinDungZuteilung, minWeg);
    entferne(DokuMinDungZuteilung, minWeg);
    entferne(WeideTiere, [&](const TWeideTier &w) { return ohneKultur(w.Schlag_ID(), w.Frucht_ID()); });

    // 8. Pflanzenschutz: ohne Schlag immer, ohne Kultur nur, wenn nicht aus dem Vorjahr übernommen.
    entferne(DokuPflanzenschutz, [&](const TPflanzenSchutzGabe &p) {
        return !hatSchlag(p.Schlag_ID()) || (p.Frucht_ID() != -1 && ohneKultur(p.Schlag_ID(), p.Frucht_ID()));
    });

    // 9. Fehlende Düngerarten aus dem Wirtschaftsdüngerkatalog des Düngejahrs.
    if (!OrgDungVerfuegbar.DuengeArtenZugeordnet() && OrgDungVerfuegbar.CheckDuengerArt(jahr))
        BeiNaechsterGelegenheitSichern = true;

    // 10. Speichern, alles in einer Transaktion: scheitert eine Liste, bleibt die Datenbank wie vorher.
    if (Aenderungen_Speichern || BeiNaechsterGelegenheitSichern) {
        TTransaktion transaktion(dm.Verbindung());
        SchlaegeSpeichern(dm);
        BodenuntersuchungSpeichern(dm);
        VorfruechteSpeichern(dm);
        VorJahresDuengerSpeichern(dm);
        OrgDungVerfuegbarSpeichern(dm);
        FruechteSpeichern(dm);
        OrgDungZuteilungSpeichern(dm);
        MinDungZuteilungSpeichern(dm);
        DokuMinDungZuteilungSpeichern(dm);
        DokuOrgDungZuteilungSpeichern(dm);
        WeideTiereSpeichern(dm);
        DokuPflanzenschutzSpeichern(dm);
        SchlagGrenzenSpeichern(dm);
        transaktion.Commit();
    }
    BeiNaechsterGelegenheitSichern = false;
}
