/*
 * Builds one row of key figures for each field of a farm, computed on a copy of the farm so the
 * caller's data stay unchanged. The fertiliser coverage calculation runs twice on that copy with
 * two different codes. Each crop's state is saved after the first run and read again after the
 * second, giving two N figures per crop. Crops are then summed into the row of their field, and
 * the main crop names and the P and K supply classes are filled in.
 */
#include "planning/schlagkennzahlen.h"

#include "farm/betrieb.h"
#include "planning/duengerdeckung.h"

#include <QHash>

QString VersorgungText(TVersorgung v)
{
    switch (v) {
    case TVersorgung::UnterC: return QStringLiteral("A/B (Zuschlag)");
    case TVersorgung::C: return QStringLiteral("C");
    case TVersorgung::UeberC: return QStringLiteral("D/E (Abschlag)");
    case TVersorgung::Unbekannt: break;
    }
    return QStringLiteral("unbekannt");
}

namespace {

// The sign of the stage-C adjustment picks the class, with a dead band of 0.00001. For example,
// 0.5 gives UeberC, -0.5 gives UnterC and 0.000005 gives C.
TVersorgung versorgung(double abschlagStufeC)
{
    if (abschlagStufeC > 0.00001)
        return TVersorgung::UeberC;
    if (abschlagStufeC < -0.00001)
        return TVersorgung::UnterC;
    return TVersorgung::C;
}

} // namespace

std::vector<TSchlagKennzahl> TSchlagKennzahlen::Berechnen(const TBetrieb &betrieb)
{
    std::unique_ptr<TBetrieb> b = betrieb.CreateCopy();
    // Dieselben Durchgänge wie die Auswertungen: erst die Planung, dann die Dokumentation.
    TDuengerDeckung::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(*b, 100090);
    // Each crop's state is stored here, before the second run, so that p and d below come from
    // different runs.
    QHash<const TFrucht *, TDuengerDeckung::TKulturStand> planung;
    for (const TFrucht *f : b->Fruechte)
        planung.insert(f, TDuengerDeckung::Stand(*f));
    TDuengerDeckung::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(*b, 100110);

    std::vector<TSchlagKennzahl> ergebnis;
    QHash<int, size_t> index;
    for (const TSchlag *s : b->Schlaege) {
        TSchlagKennzahl k;
        k.SchlagID = s->ID();
        k.Name = s->Name();
        k.FLIK = s->FLIK();
        k.FlaecheHa = s->Flaeche();
        k.NKulisse = s->N_Rot();
        k.Aktiv = s->Aktiv();
        // The index maps a field number to its row. For a duplicated number the later row wins,
        // and its crops are added there.
        index.insert(k.SchlagID, ergebnis.size());
        ergebnis.push_back(k);
    }
    QHash<int, QStringList> kulturen;
    for (const TFrucht *f : b->Fruechte) {
        const auto it = index.constFind(f->Schlag_ID());
        // Crops whose field is not in the field list are left out of every sum.
        if (it == index.constEnd())
            continue;
        TSchlagKennzahl &k = ergebnis[*it];
        const TDuengerDeckung::TKulturStand p = planung.value(f), d = TDuengerDeckung::Stand(*f);
        ++k.AnzahlKulturen;
        k.NBrutto += f->GetValueExt(QStringLiteral("N_BEDARF_BRUTTO"));
        k.NNetto += f->GetValueExt(QStringLiteral("N_BEDARF_NETTO"));
        k.NKorrigiert += f->N_Bedarf_Netto_Wirksam();
        k.NGeplant += p.N();
        k.NDokumentiert += d.N();
        k.NRestPlanung += p.NRest;
        k.NRestDokumentation += d.NRest;
        k.P2O5 += f->GetValueExt(QStringLiteral("P_BEDARF_NETTO"));
        k.K2O += f->GetValueExt(QStringLiteral("K_BEDARF_NETTO"));
        // Each main crop name is listed once per field, in list order.
        if (f->IstHauptFrucht() && !kulturen[k.SchlagID].contains(f->FruchtName()))
            kulturen[k.SchlagID].append(f->FruchtName());
        // The supply classes come from the first main crop only. A field without one keeps the
        // default values of TSchlagKennzahl.
        if (f->IstErsteHauptFrucht()) {
            k.VersorgungP = versorgung(f->GetValueExt(QStringLiteral("P_ABSCHLAG_STUFE_C")));
            k.VersorgungK = versorgung(f->GetValueExt(QStringLiteral("K_ABSCHLAG_STUFE_C")));
        }
    }
    for (TSchlagKennzahl &k : ergebnis)
        k.Kultur = kulturen.value(k.SchlagID).join(QStringLiteral(", "));
    return ergebnis;
}
