#include "backup/folgejahr.h"

#include "backup/bedarfswerte.h"
#include "core/datumfuncs.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/jeschlag.h"
#include "farm/kulturindex.h"
#include "planning/duengerdeckung.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "reference/wirtschaftsdungorva.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

const QString PSM_Uebernehmen = QStringLiteral("PSM_Uebernehmen");

double wert(const TWertListe &w, const QString &name)
{
    return w.GetValueExt(name);
}

int jahrWert(const TWertListe &w, const QString &name)
{
    return int(Zahltext::runde(w.GetValueExt(name)));
}

// Stempelt jeden Datensatz einer Liste mit dem Schlüssel des neuen Betriebsjahrs.
template <typename Liste>
void stempeln(const TBetrieb &neu, Liste &liste)
{
    for (auto *w : liste)
        neu.SetDefaultWertFelderInWertListe(*w, true);
}

// Erträge: die Jahresspalten der Reihen außerhalb der N-Kulisse rücken ein Jahr zurück, Jahr 1 wird leer.
void ertraegeVerschieben(TDurchschnittsertragsListe &ertraege)
{
    static const std::array<QStringView, 3> spalten = {u"FLAECHE", u"ERNTEMENGE", u"IMDURCHSCHNITT"};
    for (TDurchschnittsertragObj *e : ertraege) {
        if (e->N_Kulisse())
            continue;
        // Das älteste Paar zuerst (Jahr 5 nach 6 vor Jahr 4 nach 5).
        for (int n = TDurchschnittsertragObj::AnzahlJahre - 1; n >= 1; --n) {
            for (QStringView s : spalten) {
                if (const TWert *w = e->GetWert(TDurchschnittsertragObj::jahresName(n, s))) {
                    const TWert kopie = *w;
                    e->SetValue(TDurchschnittsertragObj::jahresName(n + 1, s), kopie.Wert, kopie.ParamTyp);
                }
            }
        }
        for (QStringView s : spalten)
            e->SetValueInt(TDurchschnittsertragObj::jahresName(1, s), 0);
        // Erträge je ha und Durchschnitt aus den verschobenen Spalten neu (nur Rechenwerte).
        for (int n = 1; n <= TDurchschnittsertragObj::AnzahlJahre; ++n) {
            e->RemoveWert(QStringLiteral("D") + QString::number(n));
            e->RemoveWert(QStringLiteral("_D") + QString::number(n) + QStringLiteral("_Formel"));
        }
        e->Berechne();
    }
}

// Zeiträume der Bodenproben: Kalk und P2O5-Abfuhr rücken ein Jahr weiter oder beginnen neu; die Salden des
// Vorjahrs beginnen bei 0 (sie werden je Schlag aus dem alten Jahr neu gesetzt).
void bodenprobenZeitraeume(TBodenProbenListe &proben, int jahr, bool fuerAuswertung)
{
    for (TBodenProbe *p : proben) {
        if (TFolgejahr::ZeitraumBeginntNeu(jahrWert(*p, QStringLiteral("GABE_CAO_ANFANGSJAHR")), jahr) && !fuerAuswertung) {
            p->SetValueFloat(QStringLiteral("SALDO_CAO"), 0);
            p->SetValueFloat(QStringLiteral("GABE_CAO_VJ2"), 0);
        } else {
            const double vj1 = wert(*p, QStringLiteral("GABE_CAO_VJ1"));
            p->SetValueFloat(QStringLiteral("GABE_CAO_VJ2"), vj1);
            p->SetValueFloat(QStringLiteral("SALDO_CAO"), vj1);
        }
        for (const QString &name : {QStringLiteral("GABE_CAO_VJ1"), QStringLiteral("SALDO_P2O5"), QStringLiteral("SALDO_K2O"),
                                    QStringLiteral("SALDO_MGO")})
            p->SetValueFloat(name, 0);
        if (TFolgejahr::ZeitraumBeginntNeu(jahrWert(*p, QStringLiteral("P2O5_ABFUHR_ANFANGSJAHR")), jahr) && !fuerAuswertung) {
            p->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR_VJ3"), 0);
            p->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR_VJ2"), 0);
        } else {
            p->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR_VJ3"), wert(*p, QStringLiteral("SALDO_P2O5_ABFUHR_VJ2")));
            p->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR_VJ2"), wert(*p, QStringLiteral("SALDO_P2O5_ABFUHR")));
        }
        p->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR"), 0);
    }
}

// Nachschlagen je Schlag und Kultur, einmal gebaut statt einer Suche in den ganzen Listen je Schlag und Kultur
// (das machte den Jahreswechsel großer Betriebe quadratisch). Die Listen des alten Jahrs bleiben dabei
// unverändert, die des neuen wachsen nur über FindeOderAnlegen.
struct TIndex
{
    TIndex(const TBetrieb &alt, TBetrieb &neu)
        : kulturen(alt.Fruechte)
        , org(alt.DokuOrgDungZuteilung)
        , min(alt.DokuMinDungZuteilung)
        , proben(neu.BodenProben)
        , vorfruechte(neu.VorFruechte)
        , vorjahresDuenger(neu.VorjahresDuengerListe)
    {
        for (TPflanzenSchutzGabe *p : neu.DokuPflanzenschutz)
            psm[TKulturIndex::Schluessel(p->Schlag_ID(), p->Frucht_ID())].push_back(p);
    }

    const TKulturIndex kulturen;
    const TWirtschaftsDungZuteilungsListe::TJeKultur org;
    const TMineralDungZuteilungsListe::TJeKultur min;
    TJeSchlag<TBodenProbenListe> proben;
    TJeSchlag<TVorfruchtListe> vorfruechte;
    TJeSchlag<TVorjahresDuengerListe> vorjahresDuenger;
    QHash<qint64, std::vector<TPflanzenSchutzGabe *>> psm;
};

bool istHerbstHauptfrucht(const TFrucht &f)
{
    return f.IstHauptFrucht() && f.HerbstDuengung();
}

// Vorfrucht und Herbstkulturen eines Schlags: von der letzten Kultur rückwärts wandert die erste im Herbst
// gedüngte Hauptfrucht ins neue Jahr; die erste andere Kultur wird Vorfrucht und beendet den Durchgang.
void vorfruchtUndHerbstkulturen(const TFruchtAnsicht &kulturen, TBetrieb &neu, TIndex &index, int schlagID,
                                const TKulturNachSchlageListe &katalog)
{
    bool verschoben = false;
    for (int i = kulturen.Count() - 1; i >= 0; --i) {
        const TFrucht &f = *kulturen[i];
        if (istHerbstHauptfrucht(f)) {
            if (verschoben)
                continue;
            verschoben = true;
            TFrucht *kopie = neu.Fruechte.Anfuegen();
            kopie->CopyFrom(f);
            kopie->SetHerbstDuengung(false);
            kopie->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
            neu.SetDefaultWertFelderInWertListe(*kopie, true);
            for (TPflanzenSchutzGabe *p : index.psm.value(TKulturIndex::Schluessel(schlagID, f.Frucht_ID())))
                p->SetValueInt(PSM_Uebernehmen, 1);
            continue;
        }
        bool angelegt = false;
        TVorfrucht *vf = index.vorfruechte.FindeOderAnlegen(schlagID, angelegt);
        neu.SetDefaultWertFelderInWertListe(*vf, true);
        // Ohne Bodenprobe liest sich die Bodengruppe als 0, also als leichter Boden.
        const TBodenProbe *probe = index.proben.Finde(schlagID);
        vf->AusKulturUebernehmen(f, &katalog, probe ? probe->IstLeichterBoden() : true);
        return;
    }
}

// Salden der Bodenprobe aus der letzten Kultur des Schlags und der dokumentierten Düngung des alten Jahrs.
void bodenSalden(const TIndex &index, const TFrucht &letzte, TBodenProbe &probe, int schlagID, int jahr,
                 bool fuerAuswertung)
{
    double p = 0, k = 0, m = 0;
    // Herbst- und Nichterntegaben auf einer letzten Kultur ohne Herbstdüngung kamen keiner Kultur zugute.
    if (!letzte.HerbstDuengung()) {
        for (const TWirtschaftsDungZuteilung *z : index.org.Zuteilungen(schlagID, letzte.Frucht_ID())) {
            if (!z->istAusgebracht() || !(z->HerbstDuengung() || z->OhneBeerntung()))
                continue;
            p += z->Zugeteilt_P();
            k += z->Zugeteilt_K();
            m += z->Zugeteilt_M();
        }
    }

    double r = TDuengerDeckung::Rest(letzte, TDuengerDeckung::P);
    if (!probe.P2O5_Uebertrag(r, false))
        r = 0;
    probe.SetValueFloat(QStringLiteral("SALDO_P2O5"), double(Zahltext::runde(p - r)));

    double ra = 0;
    if (TFolgejahr::ZeitraumBeginntNeu(jahrWert(probe, QStringLiteral("P2O5_ABFUHR_ANFANGSJAHR")), jahr) && !fuerAuswertung) {
        probe.SetValueFloat(QStringLiteral("P2O5_ABFUHR_ANFANGSJAHR"), 0);
    } else {
        ra = TDuengerDeckung::Rest(letzte, TDuengerDeckung::P_A);
        if (!probe.P2O5_Uebertrag(ra, true))
            ra = 0;
    }
    probe.SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR"), double(Zahltext::runde(p - ra)));

    // Kali und Magnesium: nur ein Überschuss geht über, auf leichtem Boden zu 70 %.
    const double faktor = probe.Faktor_Uebertrag_K_M();
    const double kr = std::min(TDuengerDeckung::Rest(letzte, TDuengerDeckung::K), 0.0);
    const double mr = std::min(TDuengerDeckung::Rest(letzte, TDuengerDeckung::M), 0.0);
    probe.SetValueFloat(QStringLiteral("SALDO_K2O"), double(Zahltext::runde(k - faktor * kr)));
    probe.SetValueFloat(QStringLiteral("SALDO_MGO"), double(Zahltext::runde(m - faktor * mr)));

    // Kalk: jede dokumentierte Gabe des Schlags zählt genau einmal, die Herbstgaben der letzten Kultur sind darin.
    const double caoVJ1 = index.org.GetCaOGabe(schlagID) + index.min.GetCaOGabe(schlagID);
    probe.SetValueFloat(QStringLiteral("GABE_CAO_VJ1"), caoVJ1);
    probe.SetValueFloat(QStringLiteral("SALDO_CAO"), caoVJ1 + wert(probe, QStringLiteral("GABE_CAO_VJ2")));

    for (const QString &name : {QStringLiteral("SALDO_P2O5"), QStringLiteral("SALDO_K2O"), QStringLiteral("SALDO_MGO")})
        if (wert(probe, name) < 0)
            probe.SetValueFloat(name, 0);
}

// Menge und Stickstoff einer Düngungsart (je ha).
struct TSumme
{
    double Menge = 0;
    double N = 0;

    void schlicht(const TWirtschaftsDungZuteilung &z)
    {
        Menge += z.Menge();
        N += z.Inhalt_N() * z.Menge();
    }
    void wirksam(const TWirtschaftsDungZuteilung &z)
    {
        Menge += z.Menge();
        N += z.Zugeteilt_N_Wirksam_ha();
    }
};

// Vorjahresdüngung des neuen Jahrs aus der dokumentierten organischen Düngung des alten Jahrs.
void vorjahresDuengung(const TBetrieb &alt, TBetrieb &neu, TIndex &index, const TWirtschaftsDung_ORVA &orva)
{
    neu.VorjahresDuengerListe.Umkopieren(
        {QStringLiteral("MENGE_KOMPOST_VJ2"), QStringLiteral("N_KOMPOST_VJ2"), QStringLiteral("MENGE_KOMPOST_VJ1"),
         QStringLiteral("N_KOMPOST_VJ1"), QStringLiteral("UEBERTRAG_ORG_DUN_MENGE"), QStringLiteral("UEBERTRAG_ORG_DUN_INHALT_N")},
        {QStringLiteral("MENGE_KOMPOST_VJ3"), QStringLiteral("N_KOMPOST_VJ3"), QStringLiteral("MENGE_KOMPOST_VJ2"),
         QStringLiteral("N_KOMPOST_VJ2"), QStringLiteral("MENGE_VJ2"), QStringLiteral("INHALT_N_VJ2")},
        {QStringLiteral("MENGE_KOMPOST_VJ1"), QStringLiteral("N_KOMPOST_VJ1"), QStringLiteral("MENGE_VJ1"),
         QStringLiteral("INHALT_N_VJ1"), QStringLiteral("MIST_VJ_MENGE"), QStringLiteral("MIST_VJ_INHALT"),
         QStringLiteral("MIST_HERBST_MENGE"), QStringLiteral("MIST_HERBST_INHALT"), QStringLiteral("MIST_HERBST_MENGE_SCHWEIN"),
         QStringLiteral("MIST_HERBST_INHALT_SCHWEIN"), QStringLiteral("NICHTERNTE_MENGE"), QStringLiteral("NICHTERNTE_INHALT"),
         QStringLiteral("UEBERTRAG_ORG_DUN_MENGE"), QStringLiteral("UEBERTRAG_ORG_DUN_INHALT_N")});

    const TKulturIndex neueKulturen(neu.Fruechte);
    for (const TSchlag *schlag : alt.Schlaege) {
        const int id = schlag->ID();
        TSumme kompost, ohneErnte, andere, uebertrag, herbstMist, herbstMistSchwein, mistJahr;
        const TFruchtAnsicht &kulturen = index.kulturen.Kulturen(id);
        const TFrucht *letzte = kulturen.Count() > 0 ? kulturen[kulturen.Count() - 1] : nullptr;
        for (const TFrucht *f : kulturen) {
            TSumme herbstN;
            const bool herbstKultur = istHerbstHauptfrucht(*f) && f->IstHerbstDuengung();
            const bool istLetzte = f == letzte;
            for (const TWirtschaftsDungZuteilung *z : index.org.Zuteilungen(id, f->Frucht_ID())) {
                if (!z->istAusgebracht())
                    continue;
                const TWirtschaftsDung *dung = alt.OrgDungVerfuegbar.GetDung(z->Dung_ID());
                if (!dung)
                    continue;
                if (dung->IstKompost()) {
                    kompost.schlicht(*z);
                    if (z->OhneBeerntung() && istLetzte)
                        ohneErnte.wirksam(*z);
                } else if (dung->IstMist()) {
                    if ((!z->HerbstDuengung() || !istLetzte) && !f->HerbstDuengung())
                        mistJahr.schlicht(*z);
                    else if (orva.IstSchweineMist(dung->ORVA_Bezeichnung()))
                        herbstMistSchwein.schlicht(*z);
                    else
                        herbstMist.schlicht(*z);
                } else if (!herbstKultur) {
                    andere.schlicht(*z);
                    if (z->OhneBeerntung())
                        ohneErnte.wirksam(*z);
                } else {
                    uebertrag.schlicht(*z);
                    herbstN.wirksam(*z);
                }
            }
            if (herbstKultur) {
                for (const TMineralDungZuteilung *z : index.min.Zuteilungen(id, f->Frucht_ID()))
                    herbstN.N += z->Zugeteilt_N();
                if (TFrucht *verschoben = neueKulturen.Frucht(id, f->Frucht_ID()))
                    verschoben->SetValueFloat(QStringLiteral("N_HERBST"), double(Zahltext::runde(herbstN.N)));
            }
        }

        bool angelegt = false;
        TVorjahresDuenger *vjd = index.vorjahresDuenger.FindeOderAnlegen(id, angelegt);
        neu.SetDefaultWertFelderInWertListe(*vjd, false);
        const struct
        {
            const TSumme &summe;
            QString menge, inhalt;
        } paare[] = {
            {kompost, QStringLiteral("MENGE_KOMPOST_VJ1"), QStringLiteral("N_KOMPOST_VJ1")},
            {ohneErnte, QStringLiteral("NICHTERNTE_MENGE"), QStringLiteral("NICHTERNTE_INHALT")},
            {andere, QStringLiteral("MENGE_VJ1"), QStringLiteral("INHALT_N_VJ1")},
            {uebertrag, QStringLiteral("UEBERTRAG_ORG_DUN_MENGE"), QStringLiteral("UEBERTRAG_ORG_DUN_INHALT_N")},
            {herbstMist, QStringLiteral("MIST_HERBST_MENGE"), QStringLiteral("MIST_HERBST_INHALT")},
            {herbstMistSchwein, QStringLiteral("MIST_HERBST_MENGE_SCHWEIN"), QStringLiteral("MIST_HERBST_INHALT_SCHWEIN")},
            {mistJahr, QStringLiteral("MIST_VJ_MENGE"), QStringLiteral("MIST_VJ_INHALT")},
        };
        for (const auto &paar : paare) {
            if (paar.summe.Menge <= 0.01)
                continue;
            vjd->SetValueFloat(paar.menge, paar.summe.Menge);
            vjd->SetValueFloat(paar.inhalt, double(Zahltext::runde(paar.summe.N / paar.summe.Menge * 100.0)) / 100.0);
        }
    }
}

// Pflanzenschutz: Herbstmaßnahmen und Maßnahmen übergegangener Herbstkulturen, die noch nicht übernommen sind,
// werden zu übernommenen (PSM_LFDNR n bzw. -n in der Reihenfolge vom Ende her); alle anderen entfallen.
void pflanzenschutzUebernehmen(TPflanzenSchutzGaben &psm)
{
    int n = 1;
    for (int i = psm.Count() - 1; i >= 0; --i) {
        TPflanzenSchutzGabe *p = psm[i];
        const bool kultur = p->GetValueInt(PSM_Uebernehmen) != 0;
        // Nur für diesen Durchgang: eine Kopie an der Kultur darf die Marke nicht ins nächste Jahr tragen.
        p->RemoveWert(PSM_Uebernehmen);
        if ((p->HerbstMassnahme() || kultur) && !p->UebertragVorjahr()) {
            p->SetUebertragVorjahr(true);
            p->SetPSM_LfdNr(kultur ? -n : n);
            ++n;
        } else {
            psm.Delete(i);
        }
    }
}

} // namespace

bool TFolgejahr::ZeitraumBeginntNeu(int start, int jahr)
{
    return start != 0 && start != jahr && (start - jahr) % 3 == 0;
}

void TFolgejahr::SetFolgeWJ(TBetrieb &b)
{
    const QDate datum = TDatumFuncs::IntDatum2Date(b.WJVon);
    b.WJVon = datum.isValid() ? TDatumFuncs::Datum2IntDatum(datum.addMonths(12)) : b.WJVon + 10000;
}

std::unique_ptr<TBetrieb> TFolgejahr::GetFolgejahresBetrieb(TBetrieb &alt, TDM &dm, bool ladBetDaten, bool fuerAuswertung)
{
    if (ladBetDaten) {
        alt.BetriebsDatenLaden(dm);
        TBedarfswerte::RechneBedarfswerteNeu(alt);
    }
    return GetFolgejahresBetrieb(alt, fuerAuswertung);
}

std::unique_ptr<TBetrieb> TFolgejahr::GetFolgejahresBetrieb(TBetrieb &alt, bool fuerAuswertung)
{
    // Die Kataloge zuerst: fehlt einer, entsteht kein halbes Folgejahr.
    const QString altesJahr = QString::number(alt.GetDuengeJahr());
    const auto katalog = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), altesJahr);
    const auto orva = TWirtschaftsDung_ORVA::MyCreate(TNachschlageDatei::WirtschaftsduengerORVA(), altesJahr);
    const bool sichernMerken = alt.BeiNaechsterGelegenheitSichern;

    auto neu = std::make_unique<TBetrieb>();
    neu->CopyBetriebsInfoFrom(alt);
    SetFolgeWJ(*neu);
    const int jahr = neu->GetDuengeJahr();

    // Verbrauch und Restbedarf des alten Jahrs aus der Dokumentation, nur Ausgebrachtes zählt.
    TDuengerDeckung::BerechneDuengerVerbrauchUndDeckung(alt.Fruechte, alt.Schlaege, alt.OrgDungVerfuegbar, true, false,
                                                        alt.BodenProben, alt.DokuMinDungZuteilung, alt.DokuOrgDungZuteilung);

    neu->Schlaege.CopyFrom(alt.Schlaege);
    neu->Schlaege.Max_ID = alt.Schlaege.Max_ID;
    neu->BodenProben.CopyFrom(alt.BodenProben);
    neu->OrgDungVerfuegbar.CopyFrom(alt.OrgDungVerfuegbar);
    neu->DurchschnittsErtraege.CopyFrom(alt.DurchschnittsErtraege);
    neu->VorjahresDuengerListe.CopyFrom(alt.VorjahresDuengerListe);
    neu->DokuPflanzenschutz.CopyFrom(alt.DokuPflanzenschutz);
    neu->MineralDuengerEigen.CopyFrom(alt.MineralDuengerEigen);
    // Die Feldgrenzen bleiben von Jahr zu Jahr dieselben, bis eine neue Antragsdatei eingelesen wird.
    neu->SchlagGrenzen.CopyFrom(alt.SchlagGrenzen);
    stempeln(*neu, neu->Schlaege);
    stempeln(*neu, neu->BodenProben);
    stempeln(*neu, neu->OrgDungVerfuegbar);
    stempeln(*neu, neu->DurchschnittsErtraege);
    stempeln(*neu, neu->VorjahresDuengerListe);
    stempeln(*neu, neu->DokuPflanzenschutz);
    stempeln(*neu, neu->MineralDuengerEigen);
    stempeln(*neu, neu->SchlagGrenzen);
    for (TPflanzenSchutzGabe *p : neu->DokuPflanzenschutz)
        p->RemoveWert(PSM_Uebernehmen);

    ertraegeVerschieben(neu->DurchschnittsErtraege);
    bodenprobenZeitraeume(neu->BodenProben, jahr, fuerAuswertung);

    TIndex index(alt, *neu);
    for (const TSchlag *schlag : alt.Schlaege) {
        const int id = schlag->ID();
        const TFruchtAnsicht &kulturen = index.kulturen.Kulturen(id);
        vorfruchtUndHerbstkulturen(kulturen, *neu, index, id, *katalog);
        if (kulturen.Count() == 0)
            continue;
        bool angelegt = false;
        TBodenProbe *probe = index.proben.FindeOderAnlegen(id, angelegt);
        if (angelegt)
            neu->SetDefaultWertFelderInWertListe(*probe, true);
        bodenSalden(index, *kulturen[kulturen.Count() - 1], *probe, id, jahr, fuerAuswertung);
    }

    // Restbestand der Wirtschaftsdünger; im neuen Jahr ist noch nichts zugeteilt.
    for (TWirtschaftsDung *d : neu->OrgDungVerfuegbar) {
        d->SetMenge(d->Menge() - d->GetZugeteilt());
        d->SetZugeteilt(0);
    }

    vorjahresDuengung(alt, *neu, index, *orva);
    pflanzenschutzUebernehmen(neu->DokuPflanzenschutz);
    neu->UebernahmePSM_In_Kultur();

    alt.BeiNaechsterGelegenheitSichern = sichernMerken;
    return neu;
}
