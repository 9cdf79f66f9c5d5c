/*
 * Compares the N-relevant data of the farm year with replacement lists before they are saved,
 * evaluates the N-zone balance, converts correction inputs, and keeps the working state of the
 * correction view. Each Check_Aenderung_N_Kulisse overload considers only records on fields that
 * are in the N-zone according to the farm's current field list. Each one walks its list from last
 * to first and returns the shared notice at the first difference; an empty string means nothing
 * relevant changed. TNKulisseKorrektur edits copies of crops and fields and tracks whether
 * anything changed. It writes them in one transaction and swaps them into the farm only after the
 * commit.
 */
#include "planning/nkulisse.h"

#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/bodenprobe.h"
#include "farm/kulturindex.h"
#include "farm/vorfrucht.h"
#include "farm/vorjahresduenger.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QHash>

#include <cmath>

namespace {

bool verschieden(double a, double b)
{
    // Two values count as different only when they differ by at least Toleranz. For example, 100.0
    // and 100.000001 are equal here, so rounding noise is not reported.
    return std::fabs(a - b) >= TNKulisse::Toleranz;
}

// Die Schläge des Betriebsjahrs in der N-Kulisse, einmal gebaut statt einer Suche je Datensatz (das machte die
// Vergleiche beim Speichern großer Betriebsjahre quadratisch). Wie bei FindeSchlag gilt der letzte Schlag einer
// Nummer; ein unbekannter Schlag liegt nicht darin.
class TInKulisse
{
public:
    explicit TInKulisse(const TBetrieb &betrieb)
    {
        m_nRot.reserve(betrieb.Schlaege.Count());
        for (const TSchlag *s : betrieb.Schlaege)
            m_nRot.insert(s->ID(), s->N_Rot());
    }
    bool operator()(int schlagID) const { return m_nRot.value(schlagID, false); }

private:
    QHash<int, bool> m_nRot;
};

// Letzter Datensatz jedes Schlags in einer Liste je Schlag.
template <typename Liste>
auto letzteJeSchlag(const Liste &liste) -> QHash<int, decltype(liste.Items(0))>
{
    QHash<int, decltype(liste.Items(0))> index;
    index.reserve(liste.Count());
    for (int i = 0; i < liste.Count(); ++i)
        index.insert(liste.Items(i)->Schlag_ID(), liste.Items(i));
    return index;
}

// Checks one direction only. Each crop of the first list on an N-zone field needs a partner with
// the same field and crop number in the second list, and the six fields must match within
// tolerance. A crop without a partner counts as a change.
bool kulturenGeaendert(const TInKulisse &inKulisse, const TFruchtListe &erste, const TFruchtListe &zweite)
{
    static const QStringList felder = {QStringLiteral("N_MIN"), QStringLiteral("ERNTEMENGE"),
                                       QStringLiteral("BEDARF_N"), QStringLiteral("HERBST_DUENGUNG"),
                                       QStringLiteral("N_HERBST"), QStringLiteral("ERNTEVERFRUEHUNG")};
    const TKulturIndex zweiteIndex(zweite);
    for (int i = erste.Count() - 1; i >= 0; --i) {
        const TFrucht *f = erste.Items(i);
        if (!inKulisse(f->Schlag_ID()))
            continue;
        const TFrucht *g = zweiteIndex.Frucht(f->Schlag_ID(), f->Frucht_ID());
        if (!g)
            return true;
        for (const QString &feld : felder)
            if (verschieden(f->GetValueExt(feld), g->GetValueExt(feld)))
                return true;
    }
    return false;
}

// Also checks one direction only. A field missing from the other list matters only if it is in the
// N-zone. A change of the N-zone flag always counts, while area and active flag are compared only
// for N-zone fields.
bool schlaegeGeaendert(const TSchlagListe &erste, const TSchlagListe &zweite)
{
    QHash<int, const TSchlag *> zweiteIndex;
    zweiteIndex.reserve(zweite.Count());
    for (const TSchlag *t : zweite)
        zweiteIndex.insert(t->ID(), t); // der letzte gilt, wie bei FindeSchlag
    for (int i = erste.Count() - 1; i >= 0; --i) {
        const TSchlag *s = erste.Items(i);
        const TSchlag *t = zweiteIndex.value(s->ID(), nullptr);
        if (!t) {
            if (s->N_Rot())
                return true;
            continue;
        }
        if (s->N_Rot() != t->N_Rot())
            return true;
        if (s->N_Rot() && (verschieden(s->Flaeche(), t->Flaeche()) || s->Aktiv() != t->Aktiv()))
            return true;
    }
    return false;
}

} // namespace

QString TNKulisse::Meldung_N_Kulisse_Geaendert(const QString &AMeldung)
{
    return AMeldung + QStringLiteral("\r\n\r\nBitte in \"N-Anpassung N Kulisse\" den korrigierten Düngebedarf und die "
                                     "Bedarfsdeckung prüfen.");
}

QString TNKulisse::Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TFruchtListe &ANewKulturen)
{
    const TInKulisse inKulisse(betrieb);
    // Both directions are needed: old against new finds removed or changed crops, and new against
    // old finds added ones. N-zone membership comes from the farm's current fields in both calls.
    if (kulturenGeaendert(inKulisse, betrieb.Fruechte, ANewKulturen) || kulturenGeaendert(inKulisse, ANewKulturen, betrieb.Fruechte))
        return Meldung_N_Kulisse_Geaendert(QStringLiteral("Kulturdaten in der N-Kulisse geändert"));
    return QString();
}

QString TNKulisse::Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TBodenProbenListe &ANewBodenProben)
{
    const TInKulisse inKulisse(betrieb);
    // Soil samples, previous-year fertiliser and previous crops are compared starting from the old
    // records only. A new record for a field that had none before is therefore not reported.
    const auto neue = letzteJeSchlag(ANewBodenProben);
    for (int i = betrieb.BodenProben.Count() - 1; i >= 0; --i) {
        const TBodenProbe *alt = betrieb.BodenProben.Items(i);
        if (!inKulisse(alt->Schlag_ID()))
            continue;
        const TBodenProbe *neu = neue.value(alt->Schlag_ID(), nullptr);
        // Only the humus share of the last new sample of the field is compared.
        if (!neu || verschieden(alt->HumusAnteil(), neu->HumusAnteil()))
            return Meldung_N_Kulisse_Geaendert(QStringLiteral("Bodenprobe in der N-Kulisse geändert"));
    }
    return QString();
}

QString TNKulisse::Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TSchlagListe &ANewSchlaege)
{
    if (schlaegeGeaendert(betrieb.Schlaege, ANewSchlaege) || schlaegeGeaendert(ANewSchlaege, betrieb.Schlaege))
        return Meldung_N_Kulisse_Geaendert(QStringLiteral("Schlagdaten in der N-Kulisse geändert"));
    return QString();
}

QString TNKulisse::Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TVorjahresDuengerListe &ANewVorjahresDuenger)
{
    // Die 31 Spalten von DUENGERVORJAHRE ohne die drei Schlüssel (die gelten als gleich).
    static const QStringList spalten = {
        QStringLiteral("MENGE_VJ1"), QStringLiteral("INHALT_N_VJ1"), QStringLiteral("NICHTERNTE_N"),
        QStringLiteral("MENGE_KOMPOST_VJ1"), QStringLiteral("N_KOMPOST_VJ1"), QStringLiteral("WIRKUNG_VJ1"),
        QStringLiteral("MENGE_KOMPOST_VJ2"), QStringLiteral("N_KOMPOST_VJ2"), QStringLiteral("WIRKUNG_VJ2"),
        QStringLiteral("MENGE_KOMPOST_VJ3"), QStringLiteral("N_KOMPOST_VJ3"), QStringLiteral("WIRKUNG_VJ3"),
        QStringLiteral("MENGE_VJ2"), QStringLiteral("INHALT_N_VJ2"), QStringLiteral("WIRKUNG_DUNG_VJ"),
        QStringLiteral("NICHTERNTE_MENGE"), QStringLiteral("NICHTERNTE_INHALT"), QStringLiteral("MIST_HERBST_MENGE"),
        QStringLiteral("MIST_HERBST_INHALT"), QStringLiteral("MIST_HERBST_WIRKUNG"), QStringLiteral("MIST_VJ_MENGE"),
        QStringLiteral("MIST_VJ_INHALT"), QStringLiteral("MIST_VJ_WIRKUNG"), QStringLiteral("UEBERTRAG_ORG_DUN_MENGE"),
        QStringLiteral("UEBERTRAG_ORG_DUN_INHALT_N"), QStringLiteral("MIST_HERBST_MENGE_SCHWEIN"),
        QStringLiteral("MIST_HERBST_INHALT_SCHWEIN"), QStringLiteral("MIST_HERBST_WIRKUNG_SCHWEIN")};
    const TInKulisse inKulisse(betrieb);
    const auto neue = letzteJeSchlag(ANewVorjahresDuenger);
    for (int i = betrieb.VorjahresDuengerListe.Count() - 1; i >= 0; --i) {
        const TVorjahresDuenger *alt = betrieb.VorjahresDuengerListe.Items(i);
        if (!inKulisse(alt->Schlag_ID()))
            continue;
        const TVorjahresDuenger *neu = neue.value(alt->Schlag_ID(), nullptr);
        // A missing new record counts as a change at once, which also keeps neu from being read
        // when it is null. Otherwise the columns are compared until the first difference.
        bool geaendert = !neu;
        for (int k = 0; !geaendert && k < spalten.size(); ++k)
            geaendert = verschieden(alt->GetValueExt(spalten[k]), neu->GetValueExt(spalten[k]));
        if (geaendert)
            return Meldung_N_Kulisse_Geaendert(QStringLiteral("Düngung im Vorjahr in der N-Kulisse geändert"));
    }
    return QString();
}

QString TNKulisse::Check_Aenderung_N_Kulisse(const TBetrieb &betrieb, const TVorfruchtListe &ANewVorjahresKulturen)
{
    const TInKulisse inKulisse(betrieb);
    const auto neue = letzteJeSchlag(ANewVorjahresKulturen);
    for (int i = betrieb.VorFruechte.Count() - 1; i >= 0; --i) {
        const TVorfrucht *alt = betrieb.VorFruechte.Items(i);
        if (!inKulisse(alt->Schlag_ID()))
            continue;
        const TVorfrucht *neu = neue.value(alt->Schlag_ID(), nullptr);
        // A previous crop counts as changed when its crop number differs or its N delivery differs
        // beyond tolerance.
        if (!neu || alt->FruchtNr() != neu->FruchtNr()
            || verschieden(alt->GetValueExt(QStringLiteral("LIEFERUNG_N")), neu->GetValueExt(QStringLiteral("LIEFERUNG_N"))))
            return Meldung_N_Kulisse_Geaendert(QStringLiteral("Vorjahreskulturen in der N-Kulisse geändert"));
    }
    return QString();
}

QString TNKulisse::BilanzMeldung(const TFruchtListe &fruechte)
{
    if (BilanzEingehalten(fruechte))
        return QString();
    return QStringLiteral("Es sind in Summe über 80% des N-Düngebedarfs (-20%) zugeteilt worden!");
}

void TNKulisse::KorrekturAusProzentSetzen(TFrucht &frucht, double prozent)
{
    // The correction is a percentage of the net need. For example, a net need of 150 kg N/ha at 80
    // percent gives 150 / 100 * 80 = 120.
    frucht.SetN_Bedarf_Kulisse_Korr_kg_ha(frucht.GetValueExt(QStringLiteral("N_BEDARF_NETTO")) / 100 * prozent);
}

void TNKulisse::KorrekturAusGesamtSetzen(TFrucht &frucht, double gesamtKg)
{
    // Wie der Dialog: Formel mit der auf zwei Stellen gerundeten Menge, geteilt durch die Fläche.
    const QString formel = Zahltext::format(u"c%.2f/.%s", QVariantList{gesamtKg, QStringLiteral("Fläche")});
    frucht.SetN_Bedarf_Kulisse_Korr_kg_ha(Zahltext::floatFmtOder0(frucht.calc(formel)));
}

double TNKulisse::VerbleibendeMenge(const TFruchtListe &alle, const TFrucht &vorher, const TFrucht &bearbeitet)
{
    // Swaps the edited crop's share in the balance. For example, a balance of 50, an old share of
    // -10 and an edited share of -30 give 50 - (-10) + (-30) = 30.
    return Bilanz(alle) - vorher.N_Bedarf_Ueber_Unterschuss_Gesamt() + bearbeitet.N_Bedarf_Ueber_Unterschuss_Gesamt();
}

// ---------------------------------------------------------------------------------------------

TNKulisseKorrektur::TNKulisseKorrektur(const TBetrieb &betrieb)
{
    m_kulturen.CopyFrom(betrieb.Fruechte);
    m_schlaege.CopyFrom(betrieb.Schlaege);
    m_angezeigteKulturen = m_kulturen.CloneFrom();
    m_angezeigteSchlaege = m_schlaege.CloneFrom();
    // The filter is applied to the displayed views only; the working lists keep every crop and
    // field, so the balance and the save cover all of them.
    TNKulisse::FilterAuf_N_Kulisse_UndAktiv(m_angezeigteSchlaege, m_angezeigteKulturen);
    for (TFrucht *f : m_angezeigteKulturen)
        f->Setze_N_Bedarf_Kulisse_Ausgangswert(false);
    // The starting flag is kept so that a later change of the user's choice can be told apart from
    // setting it back.
    m_einhaltung = m_einhaltungAnfang = betrieb.Einhaltung_160_80_Durch_Anwender;
}

void TNKulisseKorrektur::AngezeigteAufAchtzigProzent()
{
    for (TFrucht *f : m_angezeigteKulturen)
        f->Setze_N_Bedarf_Kulisse_Ausgangswert(true);
    m_geaendert = true;
}

QString TNKulisseKorrektur::KulturUebernehmen(TFrucht &kultur, const TFrucht &bearbeitet)
{
    kultur.SetN_Bedarf_Kulisse_Korr_kg_ha(bearbeitet.N_Bedarf_Kulisse_Korr_kg_ha());
    m_geaendert = true;
    // The balance is computed over all working crops, not only the displayed ones.
    return TNKulisse::BilanzMeldung(m_kulturen);
}

void TNKulisseKorrektur::SetEinhaltungDurchAnwender(bool wert)
{
    m_einhaltung = wert;
    // Setting the flag back to its starting value adds no change, but it also does not clear a
    // change made elsewhere.
    if (wert != m_einhaltungAnfang)
        m_geaendert = true;
}

void TNKulisseKorrektur::Speichern(TBetrieb &betrieb, TDM &dm)
{
    if (!m_geaendert)
        return;
    // Gespeichert wird ein Stand mit Kopien der Arbeitslisten, in einer Transaktion. Das Betriebsjahr
    // übernimmt die Listen erst nach dem Commit; scheitert das Speichern, bleibt es, wie es war, und die
    // Korrekturansicht behält ihre Eingaben.
    TBetrieb stand;
    // Only the master-data base part of the farm is assigned, so the snapshot holds just the
    // copied working lists.
    static_cast<TBetriebsStammdaten &>(stand) = betrieb;
    stand.Einhaltung_160_80_Durch_Anwender = m_einhaltung;
    stand.Fruechte.CopyFrom(m_kulturen);
    stand.Schlaege.CopyFrom(m_schlaege);
    TTransaktion transaktion(dm.Verbindung());
    stand.FruechteSpeichern(dm);
    stand.SchlaegeSpeichern(dm);
    // Master data are written only when the flag differs from the farm's current value.
    if (m_einhaltung != betrieb.Einhaltung_160_80_Durch_Anwender)
        stand.BetriebStammdatenSpeichern(dm);
    transaktion.Commit();

    // The lists are swapped into the farm only after Commit has returned. An earlier failure
    // leaves the farm and the working copies as they were.
    betrieb.ListeTauschen(stand, TBetriebsjahrListe::Fruechte);
    betrieb.ListeTauschen(stand, TBetriebsjahrListe::Schlaege);
    betrieb.Einhaltung_160_80_Durch_Anwender = m_einhaltung;
    m_geaendert = false;
}

std::vector<const TFrucht *> TNKulisse::KulturenUeber80Liste(const TBetrieb &betrieb)
{
    std::vector<const TFrucht *> liste;
    // When the user takes responsibility for the 160/80 rule, no crop is listed.
    if (betrieb.Einhaltung_160_80_Durch_Anwender)
        return liste;
    TSchlagAnsicht schlaege = betrieb.Schlaege.CloneFrom();
    TFruchtAnsicht kulturen = betrieb.Fruechte.CloneFrom();
    FilterAuf_N_Kulisse_UndAktiv(schlaege, kulturen);
    for (const TFrucht *f : kulturen) {
        // Crops without a set starting value, or with a net need at or below Toleranz, are
        // skipped; this also avoids a share of a zero need.
        if (!f->N_Bedarf_Kulisse_Ausgangswert_Gesetzt() || f->GetValueExt(QStringLiteral("N_BEDARF_NETTO")) <= Toleranz)
            continue;
        // The limit adds 0.05 so that a share shown at one decimal is listed only when it displays
        // above the limit. For example, with a limit of 80, 80.04 is not listed and 80.06 is.
        if (f->N_Bedarf_Kulisse_Anteil() > TFrucht::KulisseFaktor * 100.0 + 0.05)
            liste.push_back(f);
    }
    return liste;
}

QStringList TNKulisse::KulturenUeber80(const TBetrieb &betrieb)
{
    QStringList zeilen;
    for (const TFrucht *f : KulturenUeber80Liste(betrieb)) {
        // A crop whose field is not found gets an empty name at the start of its line.
        const TSchlag *s = betrieb.Schlaege.FindeSchlag(f->Schlag_ID());
        zeilen << Zahltext::format(u"%s, %s: %.1n %% (höchstens 80 %%)",
                                   QVariantList{s ? s->Name() : QString(), f->FruchtName(), f->N_Bedarf_Kulisse_Anteil()});
    }
    return zeilen;
}
