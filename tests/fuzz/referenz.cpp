// Referenzdateien: das erste Byte wählt die Tabelle, der Rest ist der Dateiinhalt (Bytes, wie sie auf der
// Platte liegen). Gelesen wird über den Dateinamen, wie im Programm.
// Zusagen: kein Absturz; eine kaputte Datei endet höchstens in TNachschlageFehler; jedes Nachschlagen
// über eine gelesene Tabelle bleibt in ihren Grenzen, und die Suche nach einem Schlüssel liefert die
// letzte Zeile mit genau diesem Schlüssel.

#include "calc/cao_versorgung.h"
#include "calc/k2o_mgo_versorgung.h"
#include "calc/p_versorgung.h"
#include "core/wertliste.h"
#include "fuzz/fuzzhilfe.h"
#include "reference/abschlagleguminose.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/bodengruppen.h"
#include "reference/herbstduengung.h"
#include "reference/humusgruppen.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/mineraldungnachschlagewerte.h"
#include "reference/nachschlagefehler.h"
#include "reference/nutzungscodesohneaufzeichnung.h"
#include "reference/psmnachschlageliste.h"
#include "reference/wirtschaftsdungnachschlagewerte.h"
#include "reference/wirtschaftsdungorva.h"

namespace {

constexpr int MaxZeilen = 40; // so viele Zeilen je Eingabe nachschlagen

// Die allgemeinen Leser jeder Tabelle und die Zusage "letzte passende Zeile".
void Allgemein(const TCustomNachschlageListe &l)
{
    const int n = std::min(l.Count(), MaxZeilen);
    for (int z = -1; z <= n; ++z) {
        for (int sp = -1; sp <= l.FeldAnzahl(z) && sp < 45; ++sp) {
            (void)l.GetWertFloat(z, sp);
            (void)l.GetWertInt(z, sp);
        }
        const QString schluessel = l.GetWert(z, 0);
        const int gefunden = l.FindeZeile(0, schluessel);
        if (z >= 0 && z < l.Count()) {
            Fuzz::Pruefe(gefunden >= z && l.GetWert(gefunden, 0) == schluessel, "FindeZeile: letzte passende Zeile",
                         schluessel);
            for (int k = gefunden + 1; k < l.Count(); ++k)
                Fuzz::Pruefe(l.GetWert(k, 0) != schluessel, "FindeZeile: spätere Zeile passt", schluessel);
            TWertListe w;
            l.UebernehmeDaten(z, w, {0, 1, 99}, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                              QStringLiteral("SFI"));
            for (const TWert &wert : w.Werte())
                Fuzz::Pruefe(wert.Wert.size() <= TCustomNachschlageListe::MaxUebernahmeLaenge, "Übernahme gekürzt");
        }
    }
}

// Fruchtnummern und Bezeichnungen zum Nachschlagen: die der Datei und ein paar feste.
QStringList Schluessel(const TCustomNachschlageListe &l, int spalte)
{
    QStringList r{QStringLiteral("0"), QStringLiteral("115"), QString()};
    for (int z = 0; z < std::min(l.Count(), MaxZeilen); ++z)
        r.append(l.GetWert(z, spalte));
    return r;
}

QList<int> Nummern(const TCustomNachschlageListe &l, int spalte)
{
    QList<int> r{0, -1, 115, 90};
    for (int z = 0; z < std::min(l.Count(), MaxZeilen); ++z)
        r.append(l.GetWertInt(z, spalte));
    return r;
}

void Lesen(int art, const QString &pfad)
{
    TWertListe w;
    QStringList liste;
    switch (art) {
    case 0: {
        TKulturNachSchlageListe l(pfad, QString());
        Allgemein(l);
        for (int z = 0; z < std::min(l.Count(), MaxZeilen); ++z) {
            l.NachSchlageWerteLaden(z, w);
            l.UebernehmeDatenVorfrucht(z, w, z % 2 == 0);
            (void)l.GetNachlieferung_N_Erntereste(z);
            (void)l.GetNachlieferung_N_Erntereste_GWS(z);
        }
        for (int nr : Nummern(l, TKulturNachSchlageListe::SpFruchtNr)) {
            (void)l.GetKultur_ORVA_ID(nr);
            (void)l.GetKulturArt_HumusAbschlag(nr);
            (void)l.IstORVAHauptFrucht(nr);
            (void)l.IstZweitfrucht(nr);
            (void)l.GetZeile(nr);
        }
        break;
    }
    case 1: {
        TBodenGruppen l(pfad);
        Allgemein(l);
        l.GetComboEintraege(liste);
        for (const QString &s : liste + Schluessel(l, 0)) {
            (void)l.GetGruppenNr(s);
            (void)l.GruppenKuerzel2Name(TBodenGruppen::GetBodenGruppenKuerzelFromComboBoxString(s));
        }
        for (int z = 0; z < std::min(l.Count(), MaxZeilen); ++z)
            l.NachSchlageWerteLaden(z, w);
        break;
    }
    case 2: {
        THumusGruppen l(pfad);
        Allgemein(l);
        for (int gruppe = -1; gruppe <= 12; ++gruppe)
            l.GetHumusgruppen(gruppe, liste);
        for (int z = -1; z <= std::min(l.Count(), MaxZeilen); ++z) {
            (void)l.LaesstBodenGruppeZu(z, 3);
            (void)l.HumusGehaltImGueltigenBereich(z, 2.5);
            (void)l.HumusGehaltImGueltigenBereich(z, -1e308);
            (void)l.StandardHumusGehalt(z);
            if (z >= 0)
                l.NachSchlageWerteLaden(z, w);
        }
        for (const QString &s : Schluessel(l, 0))
            (void)l.HumusSysmbol2ORVA(s);
        break;
    }
    case 3: {
        THerbstduengung l(pfad);
        Allgemein(l);
        for (int nr : Nummern(l, THerbstduengung::SpFruchtNr)) {
            (void)l.IstHerbstErlaubt(nr);
            (void)l.IstVorKultur(nr);
            (void)l.HerbstNBedarf(nr, nr % 2 == 0);
            const int z = l.GetZeile(nr);
            (void)l.Check_NMin(z, true, 40);
            (void)l.Check_WSG(z, true);
            (void)l.Check_P2O5(z, 20);
        }
        break;
    }
    case 4: {
        TAbschlagLeguminose l(pfad, QString());
        Allgemein(l);
        for (int nr : Nummern(l, 0))
            for (double anteil : {0.0, 30.0, 100.0, -1.0}) {
                (void)l.GetZeile(nr, anteil > 0, anteil);
                (void)l.GetAbschlag(nr, anteil);
                (void)l.GetORVA_String(nr, anteil);
            }
        break;
    }
    case 5: {
        TAbschlagVorZwischenfrucht l(pfad);
        Allgemein(l);
        for (int nr : Nummern(l, 0)) {
            const int z = l.GetZeile(nr);
            (void)l.ZeileGueltigFuerKultur(z, nr);
            (void)l.Get_ORVA_String(z);
            l.GetComboEintraege(liste, nr);
            (void)l.GetComboIndex(liste, nr);
        }
        break;
    }
    case 6: {
        TWirtschaftsDungNachSchlagewerte l(pfad, QString());
        Allgemein(l);
        for (const QString &s : Schluessel(l, 0)) {
            (void)l.GetDungArt(s);
            const int z = l.GetZeile(s);
            if (z >= 0)
                l.NachSchlageWerteLaden(z, w);
        }
        break;
    }
    case 7: {
        TWirtschaftsDung_ORVA l(pfad, QString());
        Allgemein(l);
        for (const QString &s : Schluessel(l, 0)) {
            (void)l.GetOrgDuenger_ORVA_ID(s);
            (void)l.IstSchweineMist(s);
            const int z = l.GetZeile(s);
            if (z >= 0)
                l.NachSchlageWerteLaden(z, w);
        }
        break;
    }
    case 8: {
        TMineralDungNachSchlagewerte l(pfad);
        Allgemein(l);
        for (const QString &s : Schluessel(l, 0)) {
            const int z = l.GetZeile(s);
            if (z >= 0)
                l.NachSchlageWerteLaden(z, w);
        }
        break;
    }
    case 9: {
        TNutzungsCodesOhneAufzeichnung l(pfad);
        Allgemein(l);
        for (int nr : Nummern(l, 0)) {
            (void)l.BezeichnungFromCode(nr);
            (void)l.In170erBetriebsFlaeche(nr);
        }
        break;
    }
    case 10: {
        TPflanzenschutzFilter filter(pfad);
        Allgemein(filter);
        TPSM_Nachschlageliste_Zugelassene l(pfad, pfad);
        Allgemein(l);
        for (const QString &s : Schluessel(l, 0)) {
            (void)TCustomPSMNachSchlageListe::CheckZulassungsNr(s);
            (void)TCustomPSMNachSchlageListe::IstDatumGroesserAls(s);
            (void)filter.Enthaelt(s);
        }
        break;
    }
    case 11: {
        TPSM_Nachschlageliste_Abgelaufene a(pfad);
        Allgemein(a);
        TPSM_Nachschlageliste_ParallelImport p(pfad);
        Allgemein(p);
        TPSM_Nachschlageliste_Zusatzstoffe z(pfad);
        Allgemein(z);
        break;
    }
    case 12: {
        TP_Versorgung l(pfad);
        for (double humus : {0.0, 2.5, 15.0, -1.0})
            for (double p2o5 : {0.0, 5.0, 20.0, 1e6})
                for (bool gruen : {false, true})
                    (void)l.RechneP2O5Zu_Abschlag(humus, p2o5, gruen, 60, true);
        break;
    }
    case 13: {
        TCaO_Versorgung l(pfad);
        for (int gruppe = 0; gruppe <= 7; ++gruppe)
            for (double humus : {0.0, 3.0, 40.0})
                for (double ph : {0.0, 4.0, 5.55, 6.2, 7.0, 14.0, -1.0, 1e9})
                    (void)l.RechneCaoBedarf(gruppe, humus, ph);
        break;
    }
    default: {
        TK2O_MgO_Versorgung l(pfad);
        for (int gruppe = 0; gruppe <= 7; ++gruppe)
            for (double humus : {0.0, 3.0, 40.0})
                for (double mess : {0.0, 8.0, 30.0, 1e9})
                    (void)l.RechneBedarfZuschlag(gruppe, humus, mess, 120, gruppe % 2 == 0);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    if (groesse == 0)
        return 0;
    const int art = daten[0] % 15;
    const QString pfad = Fuzz::AlsDatei(QStringLiteral("Referenz.csv"), Fuzz::Bytes(daten + 1, groesse - 1));
    try {
        Lesen(art, pfad);
    } catch (const TNachschlageFehler &) {
        // Abgewiesene Datei: erwartet.
    }
    return 0;
}
