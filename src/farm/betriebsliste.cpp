/*
 * Validates and proposes the start of a new fertilisation year, and keeps the list of all farm
 * years with only their master data. Dates travel as jjjjmmtt integers and are converted to QDate
 * for comparison. CheckBetriebParameter chains the number check, the start rules of
 * TNeuesDuengejahr and the overlap search of FindeBetrieb, returning the first message found.
 * SetBetriebsDatenInfo queries row counts per farm year into TmpInfo.
 */
#include "farm/betriebsliste.h"

#include "core/datumfuncs.h"
#include "core/eingabetext.h"
#include "storage/datenmodul.h"

#include <QDate>

#include <algorithm>

namespace {

// Liegt der Beginn neu innerhalb der zwölf Monate des Düngejahrs, das am Tag beginn anfängt?
bool innerhalb(int beginn, int neu)
{
    // A start of 20240701 covers up to but excluding 20250701, so 20250301 lies inside and
    // 20250701 does not; an unconvertible date never counts as inside.
    const QDate anfang = TDatumFuncs::IntDatum2Date(beginn);
    const QDate datum = TDatumFuncs::IntDatum2Date(neu);
    if (!anfang.isValid() || !datum.isValid())
        return false;
    return datum >= anfang && datum < anfang.addMonths(12);
}

} // namespace

int TNeuesDuengejahr::JahrVorschlag(const QDate &heute)
{
    // May 2024 gives 2024, June 2024 gives 2025.
    return heute.month() < 6 ? heute.year() : heute.year() + 1;
}

int TNeuesDuengejahr::JahrMax(const QDate &heute)
{
    // The upper limit is never below 2025, even when the proposal is earlier.
    return std::max(2025, JahrVorschlag(heute));
}

QString TNeuesDuengejahr::JahrPruefen(int jahr, const QDate &heute)
{
    const int max = JahrMax(heute);
    if (jahr < JahrMin || jahr > max)
        return QStringLiteral("Düngejahr muss zwischen %1 und %2 liegen.").arg(JahrMin).arg(max);
    return QString();
}

QString TNeuesDuengejahr::BeginnPruefen(int wjVon, const QDate &heute)
{
    const QDate beginn = TDatumFuncs::IntDatum2Date(wjVon);
    // The day must be the first; the year of that date is then checked against the allowed range.
    if (!beginn.isValid() || beginn.day() != 1)
        return QStringLiteral("Ein Düngejahr beginnt am Ersten eines Monats.");
    return JahrPruefen(beginn.year(), heute);
}

QString TNeuesDuengejahr::NamePruefen(const QString &name)
{
    // Order decides the message: blanks first, then the character rule, then the length in QString
    // characters.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte einen Betriebsnamen angeben; er darf nicht nur aus Leerzeichen bestehen.");
    if (const QString fehler = Eingabetext::Pruefe(name, QStringLiteral("Betriebsname")); !fehler.isEmpty())
        return fehler;
    if (name.size() > NameMaxLaenge)
        return QStringLiteral("Der Betriebsname darf höchstens %1 Zeichen lang sein.").arg(NameMaxLaenge);
    return QString();
}

int TNeuesDuengejahr::WJVon(int jahr, int monat)
{
    return TDatumFuncs::Datum2IntDatum(QDate(jahr, monat, 1));
}

void TBetriebsListe::Laden(const TDM &dm)
{
    for (TBetriebsStammdaten &s : dm.BetriebsListeErstellen()) {
        TBetrieb *b = Anfuegen();
        // Only the master-data base is overwritten by the moved record, so the new entry's lists
        // stay empty.
        static_cast<TBetriebsStammdaten &>(*b) = std::move(s);
    }
}

bool TBetriebsListe::BetriebVorhanden(qint64 betNr) const
{
    for (const TBetrieb *b : *this)
        if (b->BetNR == betNr)
            return true;
    return false;
}

int TBetriebsListe::FindeBetrieb(qint64 betNr, int wjVon, bool wjVonKannInnerhalbWJSein) const
{
    // Searching from the end returns the last matching entry. Testing both directions catches an
    // overlap whichever year starts first.
    for (int i = Count() - 1; i >= 0; --i) {
        const TBetrieb *b = Items(i);
        if (b->BetNR != betNr)
            continue;
        if (b->WJVon == wjVon || (wjVonKannInnerhalbWJSein && (innerhalb(b->WJVon, wjVon) || innerhalb(wjVon, b->WJVon))))
            return i;
    }
    return -1;
}

QString TBetriebsListe::CheckBetriebParameter(qint64 betNr, int wjAnfang, const QDate &heute) const
{
    if (betNr == 0)
        return QStringLiteral("Betriebsnummer ist ungültig.");
    if (const QString fehler = TNeuesDuengejahr::BeginnPruefen(wjAnfang, heute); !fehler.isEmpty())
        return fehler;
    return CheckFolgejahrParameter(betNr, wjAnfang);
}

QString TBetriebsListe::CheckFolgejahrParameter(qint64 betNr, int wjAnfang) const
{
    if (betNr == 0)
        return QStringLiteral("Betriebsnummer ist ungültig.");
    // The exact match is tested first because an identical start would also pass the overlap test
    // and get the less precise message.
    if (BetriebWJVorhanden(betNr, wjAnfang))
        return QStringLiteral("Düngejahr des Betriebes bereits vorhanden.");
    if (BetriebWJVorhanden(betNr, wjAnfang, true))
        return QStringLiteral("Gewünschtes Düngejahr überschneidet ein bereits vorhandenes Düngejahr.");
    return QString();
}

void TBetriebsListe::SetBetriebsDatenInfo(const TDM &dm)
{
    static const std::pair<const char16_t *, const char16_t *> tabellen[] = {
        {u"SCHLAEGE", u"Schläge"},
        {u"FRUCHTFOLGE", u"Kulturen"},
        {u"MINERAL_DUNG_ZUTEILUNG", u"min Dung Plan"},
        {u"DOKU_MINERAL_DUNG_ZUTEILUNG", u"min Dung Doku"},
        {u"ORG_DUNG_ZUTEILUNG", u"Org Dung Plan"},
        {u"DOKU_ORG_DUNG_ZUTEILUNG", u"Org Dung Doku"},
        {u"DOKU_PFLANZENSCHUTZ", u"PSM Doku"},
        {u"DOKU_WEIDETIERE", u"Weidetiere Doku"},
    };
    for (TBetrieb *b : *this) {
        QString info;
        for (const auto &[tabelle, text] : tabellen) {
            const int n = dm.AnzahlZeilen(QString::fromUtf16(tabelle), b->BetNR, b->WJVon);
            // Only tables with rows are named, e.g. " Schläge (12) Kulturen (30)"; a year without
            // data keeps an empty TmpInfo.
            if (n > 0)
                info += QStringLiteral(" %1 (%2)").arg(QString::fromUtf16(text)).arg(n);
        }
        QSqlQuery q = dm.Ausfuehren(QStringLiteral("select count(WJVON) from FRUCHTFOLGE where N_KORR_KULISSE > 0.0 "
                                                   "and BETRIEBSNUMMER = ? and WJVON = ?"),
                                    {QString::number(b->BetNR), b->WJVon},
                                    QStringLiteral("Datenübersicht konnte nicht gelesen werden"));
        // With no result row the count is taken as 0, so no N-Kulisse entry is added.
        const qint64 kulisse = q.next() ? q.value(0).toLongLong() : 0;
        if (kulisse > 0)
            info += QStringLiteral(" %1 (%2)").arg(QStringLiteral("N-Kulisse")).arg(kulisse);
        b->TmpInfo = info;
    }
}

void TBetriebsListe::SortiereBetriebNrWJVon(bool aufsteigend)
{
    // Equal numbers fall back to WJVON; descending reverses both keys.
    Sort([aufsteigend](const TBetrieb &a, const TBetrieb &b) {
        if (a.BetNR != b.BetNR)
            return aufsteigend ? a.BetNR < b.BetNR : a.BetNR > b.BetNR;
        return aufsteigend ? a.WJVon < b.WJVon : a.WJVon > b.WJVon;
    });
}
