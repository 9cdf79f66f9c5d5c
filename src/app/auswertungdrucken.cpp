#include "app/auswertungdrucken.h"
#include "app/schlagkartenbild.h"

#include "calc/bedarfsanzeige.h"

#include "backup/folgejahr.h"
#include "backup/programmversion.h"
#include "config/inidatei.h"
#include "config/pfade.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "planning/duengerdeckung.h"
#include "planning/grenzbefunde.h"
#include "reference/nachschlagedatei.h"
#include "reference/nachschlagefehler.h"
#include "reference/sperrfristen.h"
#include "reference/nurleseabfrage.h"
#include "reports/reporttabelle.h"
#include "reports/vorlagenkontext.h"
#include "storage/datenmodul.h"
#include "storage/tabellendefinitionen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <cmath>
#include <functional>

namespace {

const QString Standard = QStringLiteral("Standardsortierung");
const QString Einkauf = QStringLiteral("FuerEinkaufsListe");
const QString AuswertungsSql = QStringLiteral("Auswertung.SQL");

// Spaltentyp einer Tabellendefinition.
TReportSpaltenTyp typVon(TFieldType t)
{
    switch (TDatenTypAllgemein::Art(t)) {
    case TDatenArt::Ganz: return TReportSpaltenTyp::Ganzzahl;
    case TDatenArt::Gleit: return TReportSpaltenTyp::Gleitkomma;
    default: return TReportSpaltenTyp::Text;
    }
}

template <typename Liste>
std::vector<const TWertListe *> datensaetze(const Liste &liste)
{
    std::vector<const TWertListe *> r;
    r.reserve(size_t(liste.Count()));
    for (int i = 0; i < liste.Count(); ++i)
        r.push_back(liste.Items(i));
    return r;
}

std::vector<TAuswertungsSpalte> spalten(std::initializer_list<std::pair<const char16_t *, TReportSpaltenTyp>> l)
{
    std::vector<TAuswertungsSpalte> r;
    for (const auto &[name, typ] : l)
        r.push_back({QString::fromUtf16(name), typ});
    return r;
}

constexpr auto I = TReportSpaltenTyp::Ganzzahl;
constexpr auto F = TReportSpaltenTyp::Gleitkomma;
constexpr auto T = TReportSpaltenTyp::Text;

const std::vector<TAuswertungsSpalte> &wirtDungSpalten()
{
    static const auto s = spalten({{u"SCHLAG_ID", I}, {u"FRUCHT_ID", I}, {u"GABE_NR", I}, {u"MONAT", I},
                                   {u"DUNG_ID", I}, {u"MENGE", F}, {u"Bezeichnung", T}, {u"N", F}, {u"NH4N", F},
                                   {u"P2O5", F}, {u"K2O", F}, {u"MGO", F}, {u"CAO", F}, {u"S", F},
                                   {u"Zugeteilt_N_Wirksam_ha", F}, {u"Fläche", F}, {u"HERBSTDUENGUNG", I},
                                   {u"OHNE_BEERNTUNG", I}});
    return s;
}

const std::vector<TAuswertungsSpalte> &dokuWirtDungSpalten()
{
    static const auto s = spalten({{u"SCHLAG_ID", I}, {u"FRUCHT_ID", I}, {u"AUSGEBRACHT_AM", I}, {u"GABE_NR", I},
                                   {u"MONAT", I}, {u"DUNG_ID", I}, {u"MENGE", F}, {u"Bezeichnung", T}, {u"N", F},
                                   {u"NH4N", F}, {u"P2O5", F}, {u"K2O", F}, {u"MGO", F}, {u"CAO", F}, {u"S", F},
                                   {u"Zugeteilt_N_Wirksam_ha", F}, {u"Fläche", F}, {u"HerbstKultur", I},
                                   {u"HERBSTDUENGUNG", I}, {u"OHNE_BEERNTUNG", I}, {u"DungArt", I}});
    return s;
}

const std::vector<TAuswertungsSpalte> &vorjahresertragSpalten()
{
    static const auto s = [] {
        std::vector<TAuswertungsSpalte> r{{QStringLiteral("FRUCHTNR"), I}, {QStringLiteral("FRUCHTNAME"), T}};
        for (int j = 1; j <= 6; ++j) {
            r.push_back({QStringLiteral("VJ%1_FLAECHE").arg(j), F});
            r.push_back({QStringLiteral("VJ%1_ERNTEMENGE").arg(j), F});
            r.push_back({QStringLiteral("VJ%1_IMDURCHSCHNITT").arg(j), I});
        }
        for (const auto &s : spalten({{u"KOMMENTAR", T}, {u"N_KULISSE", I}, {u"Durchschnitt", F},
                                      {u"AnzJahreImSchnitt", I}, {u"Schlecht", I}}))
            r.push_back(s);
        return r;
    }();
    return s;
}

const QStringList OrgKopf = {QStringLiteral("SCHLAG_ID"), QStringLiteral("SORT_ID"), QStringLiteral("SCHLAG_NR_ANTRAG"),
                             QStringLiteral("SCHLAGNAME"), QStringLiteral("FLAECHE"), QStringLiteral("WSG"),
                             QStringLiteral("FRUCHTNAME"), QStringLiteral("FRUCHTNR")};
const QStringList MinKopf = {QStringLiteral("SCHLAG_ID"), QStringLiteral("SORT_ID"), QStringLiteral("SCHLAG_NR_ANTRAG"),
                             QStringLiteral("SCHLAGNAME"), QStringLiteral("FLAECHE"), QStringLiteral("WSG"),
                             QStringLiteral("FRUCHTNAME")};
const QStringList GruppenSchluessel = {QStringLiteral("SCHLAG_ID"), QStringLiteral("FRUCHT_ID")};
const QStringList OrgZellen = {QStringLiteral("GABE_NR"), QStringLiteral("MONAT"), QStringLiteral("Bezeichnung"),
                               QStringLiteral("MENGE")};
const QStringList MinZellen = {QStringLiteral("GABE_NR"), QStringLiteral("MONAT"), QStringLiteral("BEZEICHNUNG"),
                               QStringLiteral("MENGE")};

const QString SqlMineralduenger = QStringLiteral(
    "Select m.*, s.Flaeche from MINERAL_DUNG_ZUTEILUNG m left join SCHLAEGE s on m.SCHLAG_ID = s.SCHLAG_ID and "
    "m.BETRIEBSNUMMER=s.BETRIEBSNUMMER and m.WJVON=s.WJVON where m.BETRIEBSNUMMER=:BETRIEBSNUMMER and "
    "m.WJVON=:WJVON order by m.SCHLAG_ID, m.FRUCHT_ID, m.MONAT, m.GABE_NR");
const QString SqlDokuMineralduenger = QStringLiteral(
    "Select m.*, s.Flaeche from DOKU_MINERAL_DUNG_ZUTEILUNG m left join SCHLAEGE s on m.SCHLAG_ID = s.SCHLAG_ID and "
    "m.BETRIEBSNUMMER=s.BETRIEBSNUMMER and m.WJVON=s.WJVON where m.BETRIEBSNUMMER=:BETRIEBSNUMMER and "
    "m.WJVON=:WJVON and m.AUSGEBRACHT_AM > 0 order by m.SCHLAG_ID, m.FRUCHT_ID, m.AUSGEBRACHT_AM, m.MONAT, m.GABE_NR");
const QString SqlWeidetiere = QStringLiteral(
    "select x.*,w.TIER_BEZEICHNUNG,w.TIERZAHL,w.WEIDETAGE,w.BEMERKUNG from DOKU_WEIDETIERE w left join ( select "
    "s.BETRIEBSNUMMER, s.WJVON, s.SCHLAG_ID, s.SCHLAGNAME, s.SCHLAG_NR, s.SORT_ID, s.FLAECHE, f.FRUCHT_ID, "
    "f.FRUCHTNAME from SCHLAEGE s left join FRUCHTFOLGE f on s.SCHLAG_ID = f.SCHLAG_ID  and "
    "s.BETRIEBSNUMMER=f.BETRIEBSNUMMER and s.WJVON=f.WJVON where s.BETRIEBSNUMMER=:BETRIEBSNUMMER and "
    "s.WJVON=:WJVON ) x on w.SCHLAG_ID = x.SCHLAG_ID and w.FRUCHT_ID = x.FRUCHT_ID and w.BETRIEBSNUMMER "
    "=x.BETRIEBSNUMMER and w.WJVON=x.WJVON where w.BETRIEBSNUMMER=:BETRIEBSNUMMER and w.WJVON=:WJVON  order by "
    "x.SORT_ID, w.SCHLAG_ID, w.FRUCHT_ID, -w.WEIDE_TIER_NR");
// Die Nummer im Flächenantrag ist Text ("12a" nimmt das Formular an): sie wird nicht in eine Zahl gewandelt,
// sondern erst nach ihrer Länge, dann als Text geordnet; Nummern aus Ziffern stehen so in Zahlenfolge.
const QString SqlDokuPSM = QStringLiteral(
    "select x.*,p.ANWENDER,p.PRODUKT,p.ZULASSUNGS_NR,p.FLAECHE as FLAECHE_AUSGEBRACHT,p.MAX_MENGE,p.EINHEIT,p.MENGE,"
    "p.DATUM_AUSBRINGUNG,p.ABDRIFT,p.WASSER_MENGE,p.EC,p.BEMERKUNG, p.HERBSTANWENDUNG , p.FRUCHTNR_HERBST, "
    "p.FRUCHTNAME_HERBST, p.EPPO_CODE_HERBST, p.ANWENDUNG_ANFANG, p.ANWENDUNG_ENDE from DOKU_PFLANZENSCHUTZ p left "
    "join(select s.BETRIEBSNUMMER, s.WJVON, s.SCHLAG_ID, s.SORT_ID, s.SCHLAG_NR_ANTRAG, s.SCHLAGNAME, s.SCHLAG_NR, "
    "s.FLAECHE, f.FRUCHT_ID, f.FRUCHTNAME from SCHLAEGE s left join FRUCHTFOLGE f on s.SCHLAG_ID = f.SCHLAG_ID and "
    "s.BETRIEBSNUMMER=f.BETRIEBSNUMMER and s.WJVON=f.WJVON where s.BETRIEBSNUMMER=:BETRIEBSNUMMER and "
    "s.WJVON=:WJVON) x on p.SCHLAG_ID = x.SCHLAG_ID and p.FRUCHT_ID = x.FRUCHT_ID and p.BETRIEBSNUMMER = "
    "x.BETRIEBSNUMMER and p.WJVON = x.WJVON where p.BETRIEBSNUMMER=:BETRIEBSNUMMER and p.WJVON=:WJVON and "
    "p.Frucht_ID >= 0 order by char_length(trim(coalesce(x.SCHLAG_NR_ANTRAG, ''))), x.SCHLAG_NR_ANTRAG, p.SCHLAG_ID, "
    "p.FRUCHT_ID, p.DATUM_AUSBRINGUNG, p.PSM_ID");

// Hängt je Nährstoffspalte die ausgebrachte Menge je Hektar an ("N_HA" = MENGE × N: m³ oder t × kg je
// Einheit, bei Mineraldünger dt × % = kg) und die Gesamtmenge des Schlags ("N_KG" = N_HA × Fläche).
void naehrstoffeJeHektar(TReportTabelle &t)
{
    const int menge = t.SpaltenIndex(QStringLiteral("MENGE"));
    int flaeche = t.SpaltenIndex(QStringLiteral("Fläche"));
    if (flaeche < 0)
        flaeche = t.SpaltenIndex(QStringLiteral("FLAECHE"));
    if (menge < 0)
        return;
    if (flaeche >= 0 && t.SpaltenIndex(QStringLiteral("MENGE_GESAMT")) < 0) {
        const int gesamt = t.SpalteHinzufuegen(QStringLiteral("MENGE_GESAMT"), TReportSpaltenTyp::Gleitkomma);
        for (int z = 0; z < t.ZeilenAnzahl(); ++z)
            t.SetWert(z, gesamt, t.Wert(z, menge).toDouble() * t.Wert(z, flaeche).toDouble());
    }
    for (const char16_t *n : {u"N", u"NH4N", u"P2O5", u"K2O", u"MGO", u"CAO", u"S"}) {
        const QString name = QString::fromUtf16(n);
        const int inhalt = t.SpaltenIndex(name);
        if (inhalt < 0)
            continue;
        if (t.SpaltenIndex(name + QStringLiteral("_HA")) >= 0)
            continue;
        const int jeHa = t.SpalteHinzufuegen(name + QStringLiteral("_HA"), TReportSpaltenTyp::Gleitkomma);
        const int kg = flaeche < 0 ? -1 : t.SpalteHinzufuegen(name + QStringLiteral("_KG"), TReportSpaltenTyp::Gleitkomma);
        for (int z = 0; z < t.ZeilenAnzahl(); ++z) {
            const double x = t.Wert(z, menge).toDouble() * t.Wert(z, inhalt).toDouble();
            t.SetWert(z, jeHa, x);
            if (kg >= 0)
                t.SetWert(z, kg, x * t.Wert(z, flaeche).toDouble());
        }
    }
}

// Stand jeder Kultur nach einem Durchgang der Deckungsrechnung, je "SCHLAG_ID;FRUCHT_ID".
using TKulturStaende = QHash<QString, TDuengerDeckung::TKulturStand>;

QString kulturSchluessel(int schlag, int frucht)
{
    return QString::number(schlag) + u';' + QString::number(frucht);
}

TKulturStaende kulturStaende(const TBetrieb &b)
{
    TKulturStaende r;
    for (const TFrucht *f : b.Fruechte)
        r.insert(kulturSchluessel(f->Schlag_ID(), f->Frucht_ID()), TDuengerDeckung::Stand(*f));
    return r;
}

// Hängt an "AlleDaten" den wirksamen (in der N-Kulisse korrigierten) N-Bedarf, die angerechnete Zufuhr und
// den Restbedarf aus Planung und Dokumentation an, so wie die Deckungsrechnung sie für die Formulare
// ermittelt: organisch zählt der wirksame N, mineralisch der ganze. Die Vorlagen rechnen nichts selbst.
void kennzahlenAnhaengen(TReportTabelle &alle, const TBetrieb &b, const TKulturStaende &planung,
                         const TKulturStaende &doku)
{
    const int s = alle.SpaltenIndex(QStringLiteral("SCHLAG_ID")), f = alle.SpaltenIndex(QStringLiteral("FRUCHT_ID"));
    if (s < 0 || f < 0)
        return;
    using Stand = TDuengerDeckung::TKulturStand;
    struct Spalte
    {
        const char16_t *name;
        std::function<double(const TFrucht &, const Stand &, const Stand &)> wert;
        TReportSpaltenTyp typ = TReportSpaltenTyp::Gleitkomma;
    };
    const std::vector<Spalte> spalten = {
        {u"N_BEDARF_KORR", [](const TFrucht &k, const Stand &, const Stand &) { return k.N_Bedarf_Netto_Wirksam(); }},
        {u"N_KORR_GESETZT",
         [](const TFrucht &k, const Stand &, const Stand &) { return k.N_Bedarf_Kulisse_Ausgangswert_Gesetzt() ? 1.0 : 0.0; },
         TReportSpaltenTyp::Ganzzahl},
        {u"N_ABSCHLAG_KULISSE",
         [](const TFrucht &k, const Stand &, const Stand &) {
             return k.GetValueExt(QStringLiteral("N_BEDARF_NETTO")) - k.N_Bedarf_Netto_Wirksam();
         }},
        {u"PLAN_ORG_N_HA", [](const TFrucht &, const Stand &p, const Stand &) { return p.NOrganisch; }},
        {u"PLAN_MIN_N_HA", [](const TFrucht &, const Stand &p, const Stand &) { return p.NMineralisch; }},
        {u"PLAN_N_HA", [](const TFrucht &, const Stand &p, const Stand &) { return p.N(); }},
        {u"REST_N_PLAN", [](const TFrucht &, const Stand &p, const Stand &) { return p.NRest; }},
        {u"PLAN_P2O5_HA", [](const TFrucht &, const Stand &p, const Stand &) { return p.P2O5; }},
        {u"REST_P2O5_PLAN", [](const TFrucht &, const Stand &p, const Stand &) { return p.P2O5Rest; }},
        {u"DOKU_ORG_N_HA", [](const TFrucht &, const Stand &, const Stand &d) { return d.NOrganisch; }},
        {u"DOKU_MIN_N_HA", [](const TFrucht &, const Stand &, const Stand &d) { return d.NMineralisch; }},
        {u"DOKU_N_HA", [](const TFrucht &, const Stand &, const Stand &d) { return d.N(); }},
        {u"REST_N_DOKU", [](const TFrucht &, const Stand &, const Stand &d) { return d.NRest; }},
        {u"DOKU_P2O5_HA", [](const TFrucht &, const Stand &, const Stand &d) { return d.P2O5; }},
        {u"REST_P2O5_DOKU", [](const TFrucht &, const Stand &, const Stand &d) { return d.P2O5Rest; }},
        {u"DOKU_ORG_N_GESAMT_HA", [](const TFrucht &, const Stand &, const Stand &d) { return d.NGesamtOrganisch; }},
    };
    std::vector<int> ziel;
    for (const Spalte &sp : spalten)
        ziel.push_back(alle.SpalteHinzufuegen(QString::fromUtf16(sp.name), sp.typ));
    for (int z = 0; z < alle.ZeilenAnzahl(); ++z) {
        // Zeilen eines Schlags ohne Kultur bleiben leer.
        const TFrucht *k = b.Fruechte.GetFrucht(alle.Wert(z, s).toInt(), alle.Wert(z, f).toInt());
        if (!k || alle.Wert(z, f).isNull())
            continue;
        const QString schluessel = kulturSchluessel(k->Schlag_ID(), k->Frucht_ID());
        const Stand p = planung.value(schluessel), d = doku.value(schluessel);
        for (size_t i = 0; i < spalten.size(); ++i) {
            const double w = spalten[i].wert(*k, p, d);
            if (spalten[i].typ == TReportSpaltenTyp::Ganzzahl)
                alle.SetWert(z, ziel[i], int(w));
            else
                alle.SetWert(z, ziel[i], w);
        }
    }
}

// Hängt an "AlleDaten" die Herleitung des Bedarfs an Phosphat, Kali und Magnesium so an, wie sie gedruckt
// wird (Bedarfsanzeige::Herleitung): ganze kg mit Vorzeichen (Zuschlag +, Abschlag −); das Ergebnis ist der
// gerundete Nettobedarf der Formulare, und die gedruckten Glieder ergeben ihn.
void herleitungAnhaengen(TReportTabelle &alle)
{
    struct Naehrstoff { const char16_t *kurz, *brutto, *abschlag, *ernterest, *netto; };
    for (const Naehrstoff &n : {Naehrstoff{u"P", u"P_BEDARF_BRUTTO", u"P_ABSCHLAG_STUFE_C", u"LIEFERUNG_P_ERNTEREST_VF", u"P_BEDARF_NETTO"},
                                Naehrstoff{u"K", u"K_BEDARF_BRUTTO", u"K_ABSCHLAG_STUFE_C", u"LIEFERUNG_K_ERNTEREST_VF", u"K_BEDARF_NETTO"},
                                Naehrstoff{u"MG", u"MG_BEDARF_BRUTTO", u"MG_ABSCHLAG_STUFE_C", u"LIEFERUNG_MG_ERNTEREST_VF", u"MG_BEDARF_NETTO"}}) {
        const int brutto = alle.SpaltenIndex(QString::fromUtf16(n.brutto)),
                  abschlag = alle.SpaltenIndex(QString::fromUtf16(n.abschlag)),
                  rest = alle.SpaltenIndex(QString::fromUtf16(n.ernterest)),
                  netto = alle.SpaltenIndex(QString::fromUtf16(n.netto));
        if (brutto < 0 || abschlag < 0 || rest < 0 || netto < 0)
            continue;
        const QString kurz = QString::fromUtf16(n.kurz);
        const int zB = alle.SpalteHinzufuegen(kurz + QStringLiteral("_HERL_BRUTTO"), TReportSpaltenTyp::Gleitkomma);
        const int zA = alle.SpalteHinzufuegen(kurz + QStringLiteral("_HERL_GEHALTSKLASSE"), TReportSpaltenTyp::Gleitkomma);
        const int zR = alle.SpalteHinzufuegen(kurz + QStringLiteral("_HERL_ERNTEREST"), TReportSpaltenTyp::Gleitkomma);
        const int zE = alle.SpalteHinzufuegen(kurz + QStringLiteral("_HERL_ERGEBNIS"), TReportSpaltenTyp::Gleitkomma);
        for (int z = 0; z < alle.ZeilenAnzahl(); ++z) {
            if (alle.Wert(z, brutto).isNull())
                continue;
            const Bedarfsanzeige::THerleitung h =
                Bedarfsanzeige::Herleitung(alle.Wert(z, brutto).toDouble(), alle.Wert(z, abschlag).toDouble(),
                                           alle.Wert(z, rest).toDouble(), alle.Wert(z, netto).toDouble());
            alle.SetWert(z, zB, double(h.Brutto));
            alle.SetWert(z, zA, double(h.Gehaltsklasse));
            alle.SetWert(z, zR, double(h.Ernterest));
            alle.SetWert(z, zE, double(h.Ergebnis));
        }
    }
}

} // namespace

const QStringList &TAuswertungDrucken::TabellenNamen()
{
    static const QStringList namen = {
        QStringLiteral("SCHLAEGE"),          QStringLiteral("BODENUNTERSUCHUNG"), QStringLiteral("FRUCHTFOLGE"),
        QStringLiteral("VORFRUECHTE"),       QStringLiteral("DUENGERVORJAHRE"),   QStringLiteral("Mineralduenger"),
        QStringLiteral("DokuMineralduenger"), QStringLiteral("BP_Ueberhaenge"),   QStringLiteral("AlleDaten"),
        QStringLiteral("WirtDung"),          QStringLiteral("OrgDungPlan"),       QStringLiteral("OrgDungPlanFrucht"),
        QStringLiteral("MinDungPlan"),       QStringLiteral("MinDungPlanFrucht"), QStringLiteral("DokuWirtDung"),
        QStringLiteral("Vorjahresertraege"), QStringLiteral("Weidetiere"),        QStringLiteral("DokuPSM"),
        QStringLiteral("Grenzbefunde")};
    return namen;
}

TAuswertungDrucken::TAuswertungDrucken(const TBetrieb &betrieb, TDM &dm, std::optional<int> schlagId,
                                       TDruckOberflaeche *oberflaeche)
    : m_schlagId(schlagId)
{
    EinsprungPunkt = QStringLiteral("Einträge");
    DruckMenueIniDatei = TVelmoraPfade::GetKonfigDir() + QStringLiteral("DruckMenü.ini");
    ReportVerzeichnis = TVelmoraPfade::MitSchraegstrich(TVelmoraPfade::GetReportDir());
    // Vorschauen liegen im privaten Ordner des Treibers; fremde Dateien im temporären Ordner bleiben unberührt.
    m_druck = std::make_unique<TLLDruck>(TSystempfade::UserTmpDir(), TVelmoraPfade::GetLastExportDir(), oberflaeche);

    // Gerechnet wird auf einer Kopie: die Deckungsrechnung und das Folgejahr ändern berechnete Werte.
    std::unique_ptr<TBetrieb> kopie = betrieb.CreateCopy();
    if (m_schlagId)
        for (const TSchlag *s : kopie->Schlaege)
            if (s->ID() == *m_schlagId)
                m_schlagName = s->Name();
    m_titel = DruckTitel(*kopie, QStringLiteral("%1"));
    FuelleBetriebsVariablen(*kopie, dm);
    GeneriereTabellen(*kopie, dm);
}

TAuswertungDrucken::~TAuswertungDrucken() = default;

void TAuswertungDrucken::FuelleBetriebsVariablen(const TBetrieb &b, TDM &dm)
{
    TSWertListe &v = m_druck->Variablen;
    v.Set(QStringLiteral("BetNr"), b.BetNrAsString());
    v.Set(QStringLiteral("BetName"), b.BetName);
    v.Set(QStringLiteral("Strasse"), b.Strasse);
    v.Set(QStringLiteral("PLZ"), QString::number(b.PLZ));
    v.Set(QStringLiteral("Ort"), b.Ort);
    v.Set(QStringLiteral("Vorname"), b.Vorname);
    v.Set(QStringLiteral("Nachname"), b.Nachname);
    v.Set(QStringLiteral("Berater"), b.Berater);
    v.Set(QStringLiteral("DüngejahrVon"), b.WJVonAsString());
    v.Set(QStringLiteral("DüngejahrBis"), b.WJVonAsString());
    const QString version = TProgrammVersion::Aktuell().Text();
    v.Set(QStringLiteral("ProgVersion"), version.isEmpty() ? QStringLiteral("-") : version);
    v.Set(QStringLiteral("Demo"), QStringLiteral("nein"));
    v.Set(QStringLiteral("Bundesland"), QString());
    v.Set(QStringLiteral("LänderKennung"), QString());

    // Adresse der Beraterorganisation; der Schlüssel ist gebunden, nicht in den Text gesetzt.
    static const QStringList org = {QStringLiteral("OrgName"),    QStringLiteral("OrgStrasse"), QStringLiteral("OrgPlz"),
                                    QStringLiteral("OrgOrt"),     QStringLiteral("OrgTelefon"), QStringLiteral("OrgMobil"),
                                    QStringLiteral("OrgFax"),     QStringLiteral("OrgMail")};
    QHash<QString, QString> werte;
    QSqlQuery q = dm.Ausfuehren(QStringLiteral("select SCHLUESSEL, WERT from PROGINFO where INFOTEXT = ?"),
                                {QStringLiteral("Organisation")},
                                QStringLiteral("Die Adresse der Organisation konnte nicht gelesen werden"));
    while (q.next())
        werte.insert(q.value(0).toString(), q.value(1).toString());
    for (const QString &name : org)
        v.Set(name, werte.value(name));
    v.Set(QStringLiteral("_ReportBeschreibung"), QString());

    // Für Fußzeilen: die Anschrift ohne leere Teile und die Jahre der Vorjahreserträge.
    v.Set(QStringLiteral("BetAnschrift"), AnschriftZeile(b));
    for (int n = 1; n <= TDurchschnittsertragObj::AnzahlJahre; ++n)
        v.Set(QStringLiteral("VJ%1_Jahr").arg(n), QString::number(b.GetDuengeJahr() - n));

    // Die Schlagkarte im zuletzt gewählten Maß (leer ohne Feldgrenzen).
    const TKartenMass mass = TKartenLegende::Gewaehlt();
    v.Set(QStringLiteral("SchlagkarteMass"), TKartenLegende::Name(mass));
    const TSchlagkartenBild::TErgebnis karte = TSchlagkartenBild::Schreiben(b, mass);
    v.Set(QStringLiteral("Schlagkarte"), karte.Bild);
    v.Set(QStringLiteral("SchlagkarteLegende"), karte.LegendeHtml);
}

QString TAuswertungDrucken::DruckTitel(const TBetrieb &b, const QString &was)
{
    QString betrieb = b.BetName.trimmed();
    betrieb += (betrieb.isEmpty() ? QStringLiteral("Betrieb ") : QStringLiteral(" (")) + b.BetNrAsString()
               + (betrieb.isEmpty() ? QString() : QStringLiteral(")"));
    return QStringLiteral("%1 – %2, Düngejahr %3").arg(was, betrieb).arg(b.GetDuengeJahr());
}

QString TAuswertungDrucken::AnschriftZeile(const TBetrieb &b)
{
    auto verbinden = [](const QStringList &teile, const QString &trenner) {
        QStringList r;
        for (const QString &t : teile)
            if (!t.trimmed().isEmpty())
                r << t.trimmed();
        return r.join(trenner);
    };
    return verbinden({verbinden({b.Vorname, b.Nachname}, QStringLiteral(" ")), b.Strasse,
                      verbinden({TBetrieb::PLZ2String(b.PLZ), b.Ort}, QStringLiteral(" "))},
                     QStringLiteral(", "));
}

std::unique_ptr<TReportTabelle> TAuswertungDrucken::TabelleBauen(const TFDFieldDefList &spalten,
                                                                 const std::vector<const TWertListe *> &quelle)
{
    auto t = std::make_unique<TReportTabelle>();
    std::vector<TReportSpaltenTyp> typen;
    for (const TFDFieldDef &d : spalten) {
        typen.push_back(typVon(d.Type_));
        t->SpalteHinzufuegen(d.Name, typen.back(), d.Size);
    }
    for (const TWertListe *w : quelle) {
        const int z = t->ZeileAnfuegen();
        for (size_t i = 0; i < spalten.size(); ++i) {
            const QString &name = spalten[i].Name;
            switch (typen[i]) {
            case TReportSpaltenTyp::Ganzzahl: t->SetWert(z, int(i), w->GetValueIntFmt(name)); break;
            case TReportSpaltenTyp::Gleitkomma: t->SetWert(z, int(i), w->GetValueExtFmt(name)); break;
            default: t->SetWert(z, int(i), w->GetValue(name)); break;
            }
        }
    }
    t->Erste();
    return t;
}

std::unique_ptr<TReportTabelle> TAuswertungDrucken::WerteUebernehmen(const std::vector<TAuswertungsSpalte> &spalten,
                                                                     const std::vector<const TWertListe *> &quelle)
{
    auto t = std::make_unique<TReportTabelle>();
    for (const auto &s : spalten)
        t->SpalteHinzufuegen(s.Name, s.Typ, s.Typ == TReportSpaltenTyp::Text ? 75 : 0);
    for (const TWertListe *w : quelle) {
        const int z = t->ZeileAnfuegen();
        for (size_t i = 0; i < spalten.size(); ++i) {
            const QString &name = spalten[i].Name;
            switch (spalten[i].Typ) {
            case TReportSpaltenTyp::Ganzzahl: t->SetWert(z, int(i), w->GetValueInt64(name)); break;
            case TReportSpaltenTyp::Gleitkomma: t->SetWert(z, int(i), w->GetValueExt(name)); break;
            default: t->SetWert(z, int(i), w->GetValue(name)); break;
            }
        }
    }
    t->Erste();
    return t;
}

std::unique_ptr<TReportTabelle> TAuswertungDrucken::PlanTabelleBauen(const std::vector<const TWertListe *> &liste,
                                                                     const QStringList &gruppenSchluessel,
                                                                     const QStringList &kopfSpalten,
                                                                     const QStringList &zellNamen)
{
    constexpr int JeDurchgang = 5, Bloecke = 5, GruppenJePaket = 20;
    auto t = std::make_unique<TReportTabelle>();
    t->SpalteHinzufuegen(QStringLiteral("Seite"), TReportSpaltenTyp::Ganzzahl);
    t->SpalteHinzufuegen(QStringLiteral("Umbruch"), TReportSpaltenTyp::Ganzzahl);
    for (const QString &k : kopfSpalten)
        t->SpalteHinzufuegen(k, TReportSpaltenTyp::Text, 75);
    const int ersteZelle = t->SpaltenAnzahl();
    for (int b = 0; b < Bloecke; ++b)
        for (const QString &z : zellNamen)
            t->SpalteHinzufuegen(QStringLiteral("Col%1_%2").arg(b, 2, 10, QLatin1Char('0')).arg(z),
                                 TReportSpaltenTyp::Text, 75);

    // Gruppen in Listenreihenfolge: eine neue beginnt, wo sich der Schlüsseltext ändert.
    std::vector<std::vector<const TWertListe *>> gruppen;
    QString letzter;
    for (const TWertListe *w : liste) {
        QString schluessel = QStringLiteral(";");
        for (const QString &k : gruppenSchluessel)
            schluessel += w->GetValue(k) + u';';
        if (gruppen.empty() || schluessel != letzter)
            gruppen.emplace_back();
        gruppen.back().push_back(w);
        letzter = schluessel;
    }

    for (size_t anfang = 0; anfang < gruppen.size(); anfang += GruppenJePaket) {
        const size_t ende = std::min(gruppen.size(), anfang + GruppenJePaket);
        bool weiter = true;
        for (int durchgang = 1; weiter; ++durchgang) {
            weiter = false;
            const size_t von = size_t(JeDurchgang) * size_t(durchgang - 1);
            for (size_t g = anfang; g < ende; ++g) {
                const auto &gruppe = gruppen[g];
                const int z = t->ZeileAnfuegen();
                t->SetWert(z, 0, durchgang);
                t->SetWert(z, 1, int(g - anfang));
                for (int k = 0; k < kopfSpalten.size(); ++k)
                    t->SetWert(z, 2 + k, gruppe.front()->GetValue(kopfSpalten[k]));
                for (size_t i = von; i < gruppe.size() && i < von + JeDurchgang; ++i) {
                    const int block = int(i - von);
                    for (int c = 0; c < zellNamen.size(); ++c)
                        t->SetWert(z, ersteZelle + block * int(zellNamen.size()) + c, gruppe[i]->GetValue(zellNamen[c]));
                }
                if (gruppe.size() > von + JeDurchgang)
                    weiter = true;
            }
        }
    }
    t->Erste();
    return t;
}

QString TAuswertungDrucken::FilterEinsetzen(const QString &sql, std::optional<int> schlagId)
{
    // Die Stelle ist das erste "%s" außerhalb von Zeichenketten und Kommentaren; weitere "%" der Abfrage
    // (etwa in LIKE-Mustern) bleiben, wie sie sind. Der Filter entsteht nur aus der ganzen Zahl.
    const qsizetype n = sql.size();
    qsizetype i = 0, stelle = -1;
    while (i < n && stelle < 0) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n && !(sql[j] == c && (j + 1 >= n || sql[j + 1] != c)))
                j += sql[j] == c ? 2 : 1;
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype j = sql.indexOf(u'\n', i);
            i = j < 0 ? n : j;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype j = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c == u'%' && i + 1 < n && sql[i + 1] == u's') {
            stelle = i;
        } else {
            ++i;
        }
    }
    if (stelle < 0)
        return sql;
    const QString filter = schlagId ? QStringLiteral(" and SCHLAG_ID = %1").arg(*schlagId) : QString();
    return sql.left(stelle) + filter + sql.mid(stelle + 2);
}

void TAuswertungDrucken::abfrageTabelle(TDM &dm, const TBetrieb &b, const QString &name, const QString &sql)
{
    const TNurLeseAbfrage::TTabelle e = TNurLeseAbfrage::Lesen(
        dm.Verbindung(), sql,
        [&b](const QString &parameter) {
            if (parameter.compare(QStringLiteral("BETRIEBSNUMMER"), Qt::CaseInsensitive) == 0)
                return QString::number(b.BetNR);
            if (parameter.compare(QStringLiteral("WJVON"), Qt::CaseInsensitive) == 0)
                return QString::number(b.WJVon);
            return QString();
        },
        QStringLiteral("Abfrage „%1“").arg(name));
    auto t = std::make_unique<TReportTabelle>();
    std::vector<TReportSpaltenTyp> typen;
    QSet<QString> vergeben;
    for (qsizetype i = 0; i < e.Spalten.size(); ++i) {
        const QChar art = i < e.Arten.size() ? e.Arten[i] : QChar(u'S');
        typen.push_back(art == u'I' ? I : art == u'F' ? F : T);
        // Doppelte Namen (z. B. FLAECHE aus zwei Tabellen) bekommen eine Nummer, damit jede Spalte erreichbar bleibt.
        QString spalte = e.Spalten[i];
        for (int n = 1; vergeben.contains(spalte.toUpper()); ++n)
            spalte = e.Spalten[i] + QStringLiteral("_%1").arg(n);
        vergeben.insert(spalte.toUpper());
        t->SpalteHinzufuegen(spalte, typen.back(), typen.back() == T ? 75 : 0);
    }
    for (const QStringList &zeile : e.Zeilen) {
        const int z = t->ZeileAnfuegen();
        for (int i = 0; i < zeile.size(); ++i)
            if (!zeile[i].isNull())
                t->SetWert(z, i, zeile[i]);
    }
    // Die Schlagnummer der Abfragen wie in den Formularen (die gespeicherte kann veraltet sein).
    const int id = t->SpaltenIndex(QStringLiteral("SCHLAG_ID")), nr = t->SpaltenIndex(QStringLiteral("SORT_ID"));
    if (id >= 0 && nr >= 0) {
        QHash<int, int> nummer;
        for (const TSchlag *s : b.Schlaege)
            nummer.insert(s->ID(), s->GetValueInt(QStringLiteral("SORT_ID")));
        for (int z = 0; z < t->ZeilenAnzahl(); ++z)
            if (const QVariant w = t->Wert(z, id); !w.isNull() && nummer.contains(w.toInt()))
                t->SetWert(z, nr, nummer.value(w.toInt()));
    }
    t->Erste();
    m_druck->TabelleAnlegen(name, std::move(t));
}

void TAuswertungDrucken::GeneriereTabellen(TBetrieb &b, TDM &dm)
{
    // Die Abfrage der Gesamtdaten zuerst lesen: fehlt sie, wird gar nichts aufgebaut.
    const QString sqlDatei = TVelmoraPfade::GetKonfigDir() + AuswertungsSql;
    QFile f(sqlDatei);
    if (!f.open(QIODevice::ReadOnly))
        throw TNachschlageFehler(QStringLiteral("Die Datei „%1“ fehlt oder kann nicht gelesen werden; "
                                                "die Auswertungen können nicht gedruckt werden.")
                                     .arg(QDir::toNativeSeparators(sqlDatei)));
    const QString alleDatenSql = FilterEinsetzen(QString::fromUtf8(f.readAll()), m_schlagId);

    // 0 bis 4: die Listen des Betriebsjahrs mit den Spalten ihrer Tabellen. Die Schlagnummer wird wie in
    // den Formularen neu vergeben (1 bis n in der Reihenfolge der Schläge).
    b.Schlaege.SetzeSortID();
    auto &schlaege = m_druck->TabelleAnlegen(QStringLiteral("SCHLAEGE"),
                                             TabelleBauen(TTabellenDefinitionen::Schlaege(), datensaetze(b.Schlaege)));
    schlaege.Beziehungen.Set(QStringLiteral("Bodenprobe"), QStringLiteral("SCHLAG_ID"));
    m_druck->TabelleAnlegen(QStringLiteral("BODENUNTERSUCHUNG"),
                            TabelleBauen(TTabellenDefinitionen::Bodenuntersuchung(), datensaetze(b.BodenProben)));
    m_druck->TabelleAnlegen(QStringLiteral("FRUCHTFOLGE"),
                            TabelleBauen(TTabellenDefinitionen::Fruchtfolge(), datensaetze(b.Fruechte)));
    m_druck->TabelleAnlegen(QStringLiteral("VORFRUECHTE"),
                            TabelleBauen(TTabellenDefinitionen::Vorfruechte(), datensaetze(b.VorFruechte)));
    m_druck->TabelleAnlegen(QStringLiteral("DUENGERVORJAHRE"),
                            TabelleBauen(TTabellenDefinitionen::DuengerVorjahre(), datensaetze(b.VorjahresDuengerListe)));

    // 5, 6: Mineraldünger aus der Datenbank.
    abfrageTabelle(dm, b, QStringLiteral("Mineralduenger"), SqlMineralduenger);
    auto &min = Tabellen(QStringLiteral("Mineralduenger"));
    naehrstoffeJeHektar(*min.Tabelle);
    min.Sortierung.Set(Standard, QStringLiteral("SCHLAG_ID;FRUCHT_ID;MONAT;GABE_NR"));
    min.Sortierung.Set(Einkauf, QStringLiteral("BEZEICHNUNG"));
    abfrageTabelle(dm, b, QStringLiteral("DokuMineralduenger"), SqlDokuMineralduenger);
    auto &dokuMin = Tabellen(QStringLiteral("DokuMineralduenger"));
    naehrstoffeJeHektar(*dokuMin.Tabelle);
    dokuMin.Sortierung.Set(Standard, QStringLiteral("SCHLAG_ID;FRUCHT_ID;AUSGEBRACHT_AM;MONAT;GABE_NR"));
    dokuMin.Sortierung.Set(Einkauf, QStringLiteral("BEZEICHNUNG"));

    // 7: Bodenproben des Folgejahrs (Überhänge), aus einer eigenen Kopie gebaut.
    {
        std::unique_ptr<TBetrieb> alt = b.CreateCopy();
        std::unique_ptr<TBetrieb> folge = TFolgejahr::GetFolgejahresBetrieb(*alt, true);
        auto &bp = m_druck->TabelleAnlegen(
            QStringLiteral("BP_Ueberhaenge"),
            TabelleBauen(TTabellenDefinitionen::Bodenuntersuchung(), datensaetze(folge->BodenProben)));
        bp.Sortierung.Set(Standard, QStringLiteral("SCHLAG_ID"));
    }

    // 8: alle Daten je Schlag und Kultur aus der Abfrage der Installation.
    abfrageTabelle(dm, b, QStringLiteral("AlleDaten"), alleDatenSql);
    auto &alle = Tabellen(QStringLiteral("AlleDaten"));
    for (const char16_t *kind : {u"Mineralduenger", u"WirtDung", u"DokuMineralduenger", u"DokuWirtDung"})
        alle.Beziehungen.Set(QString::fromUtf16(kind), QStringLiteral("SCHLAG_ID,FRUCHT_ID"));
    alle.Beziehungen.Set(QStringLiteral("BP_Ueberhaenge"), QStringLiteral("SCHLAG_ID"));

    // 9: geplante organische Zuteilungen mit aktuellem Stand der Planung.
    TDuengerDeckung::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(b, 100090);
    const TKulturStaende planung = kulturStaende(b);
    n170Variablen(b.OrgDungZuteilung, b, QStringLiteral("N170_Plan"));
    auto &wirt = m_druck->TabelleAnlegen(QStringLiteral("WirtDung"),
                                         WerteUebernehmen(wirtDungSpalten(), datensaetze(b.OrgDungZuteilung)));
    naehrstoffeJeHektar(*wirt.Tabelle);
    wirt.Sortierung.Set(Standard, QStringLiteral("SCHLAG_ID;FRUCHT_ID;MONAT;GABE_NR"));
    wirt.Sortierung.Set(Einkauf, QStringLiteral("Bezeichnung"));

    // 10 bis 13: Planraster, nach Schlag und nach Kultur.
    {
        auto org = b.ErzeugeDungAuswertungsListe(100090, false);
        m_druck->TabelleAnlegen(QStringLiteral("OrgDungPlan"),
                                PlanTabelleBauen(datensaetze(*org), GruppenSchluessel, OrgKopf, OrgZellen));
        org->Sortieren(100090, true);
        m_druck->TabelleAnlegen(QStringLiteral("OrgDungPlanFrucht"),
                                PlanTabelleBauen(datensaetze(*org), GruppenSchluessel, OrgKopf, OrgZellen));
        auto mineral = b.ErzeugeMinDungAuswertungsListe(100100, false);
        m_druck->TabelleAnlegen(QStringLiteral("MinDungPlan"),
                                PlanTabelleBauen(datensaetze(*mineral), GruppenSchluessel, MinKopf, MinZellen));
        mineral->Sortieren(100100, true);
        m_druck->TabelleAnlegen(QStringLiteral("MinDungPlanFrucht"),
                                PlanTabelleBauen(datensaetze(*mineral), GruppenSchluessel, MinKopf, MinZellen));
    }

    // 14: ausgebrachte organische Düngung mit dem Stand der Dokumentation.
    TDuengerDeckung::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(b, 100110);
    const TKulturStaende doku = kulturStaende(b);
    n170Variablen(b.DokuOrgDungZuteilung, b, QStringLiteral("N170_Doku"));
    auto &dokuWirt = m_druck->TabelleAnlegen(
        QStringLiteral("DokuWirtDung"), WerteUebernehmen(dokuWirtDungSpalten(), datensaetze(b.DokuOrgDungZuteilung.GetAusgebracht())));
    naehrstoffeJeHektar(*dokuWirt.Tabelle);
    dokuWirt.Sortierung.Set(Standard, QStringLiteral("SCHLAG_ID;FRUCHT_ID;AUSGEBRACHT_AM;MONAT;GABE_NR"));
    dokuWirt.Sortierung.Set(Einkauf, QStringLiteral("Bezeichnung"));

    // (Einträge erst hier suchen: jedes Anlegen darf die Liste der Tabellen verschieben.)
    kennzahlenAnhaengen(*Tabellen(QStringLiteral("AlleDaten")).Tabelle, b, planung, doku);
    herleitungAnhaengen(*Tabellen(QStringLiteral("AlleDaten")).Tabelle);

    // 15: Durchschnittserträge; die Liste ist sortiert, die Standardsortierung behält diese Reihenfolge.
    b.DurchschnittsErtraege.Sortieren();
    auto &vj = m_druck->TabelleAnlegen(QStringLiteral("Vorjahresertraege"),
                                       WerteUebernehmen(vorjahresertragSpalten(), datensaetze(b.DurchschnittsErtraege)));
    // Dahinter der Ertrag je ha jedes Jahres, wie ihn das Formular zeigt (Erntemenge / Fläche).
    for (int j = 1; j <= TDurchschnittsertragObj::AnzahlJahre; ++j) {
        const int spalte = vj.Tabelle->SpalteHinzufuegen(QStringLiteral("VJ%1_ERTRAG_HA").arg(j), F);
        for (int z = 0; z < b.DurchschnittsErtraege.Count(); ++z)
            vj.Tabelle->SetWert(z, spalte, b.DurchschnittsErtraege.Items(z)->Durchschnitt_VJ(j));
    }
    vj.Sortierung.Set(Standard, QString());

    // 16, 17: Weidetiere und Pflanzenschutz aus der Datenbank.
    abfrageTabelle(dm, b, QStringLiteral("Weidetiere"), SqlWeidetiere);
    abfrageTabelle(dm, b, QStringLiteral("DokuPSM"), SqlDokuPSM);

    // 18: die überschrittenen Grenzen (dieselbe Liste wie die Prüfung); danach steht die Deckung wieder auf
    // dem Stand der Dokumentation.
    std::unique_ptr<TSperrfristen> fristen;
    try {
        fristen = TSperrfristen::MyCreate(TNachschlageDatei::Sperrfristen());
    } catch (const TNachschlageFehler &) {
        // Ohne Sperrfristentabelle fehlt nur diese Regel in der Liste.
    }
    auto befunde = std::make_unique<TReportTabelle>();
    for (const QString &name : {QStringLiteral("REGEL"), QStringLiteral("SCHLAG"), QStringLiteral("KULTUR"),
                                QStringLiteral("WERT"), QStringLiteral("GRENZE")})
        befunde->SpalteHinzufuegen(name, TReportSpaltenTyp::Text, 250);
    for (const TBefund &x : Grenzbefunde::Sammeln(b, fristen.get())) {
        const int z = befunde->ZeileAnfuegen();
        befunde->SetWert(z, 0, x.Regel);
        befunde->SetWert(z, 1, x.Schlag);
        befunde->SetWert(z, 2, x.Kultur);
        befunde->SetWert(z, 3, x.Wert);
        befunde->SetWert(z, 4, x.Grenze);
    }
    befunde->Erste();
    m_druck->TabelleAnlegen(QStringLiteral("Grenzbefunde"), std::move(befunde)).Sortierung.Set(Standard, QString());
}

void TAuswertungDrucken::n170Variablen(const TWirtschaftsDungZuteilungsListe &zuteilungen, const TBetrieb &b,
                                       const QString &praefix)
{
    // Nachweis der 170-kg-N-Grenze: derselbe Betriebsdurchschnitt und dieselbe Obergrenze wie in den Formularen
    // der organischen Düngung und der Prüfliste (organischer Gesamt-N über die anrechenbare Fläche).
    double nJeHa = 0.0, flaeche = 0.0;
    const bool mitFlaeche = TDuengerDeckung::OrgNJeHa(zuteilungen, b.Schlaege, nJeHa, flaeche);
    TSWertListe &v = m_druck->Variablen;
    v.Set(QStringLiteral("N170_Flaeche"), Zahltext::format(u"%.2n", QVariantList{flaeche}));
    v.Set(QStringLiteral("N170_Grenze"), Zahltext::format(u"%.0n", QVariantList{TDuengerDeckung::Obergrenze170(b.Schlaege)}));
    v.Set(praefix + QStringLiteral("_kgN"), Zahltext::format(u"%.0n", QVariantList{zuteilungen.GetN_Gesamt()}));
    v.Set(praefix + QStringLiteral("_kgN_ha"), mitFlaeche ? Zahltext::format(u"%.1n", QVariantList{nJeHa}) : QStringLiteral("-"));
    v.Set(praefix + QStringLiteral("_eingehalten"), TDuengerDeckung::Ueberschreitung170(zuteilungen, b.Schlaege) > 0.0
                                                        ? QStringLiteral("nein")
                                                        : QStringLiteral("ja"));
}

TRRepTb &TAuswertungDrucken::Tabellen(const QString &name)
{
    return *m_druck->FindeTabelle(name);
}

QString TAuswertungDrucken::eindeutig(const QString &name) const
{
    const QFileInfo fi(name);
    const QString ordner = m_druck->TempVerzeichnis;
    if (!QFileInfo::exists(ordner + name))
        return name;
    for (int i = 0;; ++i) {
        const QString kandidat = fi.completeBaseName() + QString::number(i) + u'.' + fi.suffix();
        if (!QFileInfo::exists(ordner + kandidat))
            return kandidat;
    }
}

QString TAuswertungDrucken::Drucken(const QString &AuswertungsListe)
{
    const QString vorschau = eindeutig(QStringLiteral("Vorschau.ll"));
    m_druck->SetVorschauDateiName(vorschau);
    QString fehler;
    if (AuswertungsListe.isEmpty())
        fehler = m_druck->reportDrucken(ReportVerzeichnis + QStringLiteral("Auswertung.lst"), false, true, 0,
                                        QStringLiteral("Auswertung drucken"), true);
    else
        fehler = m_druck->reportDrucken(ReportVerzeichnis + AuswertungsListe, false, false, 0,
                                        QStringLiteral("Auswertung drucken"), false);
    if (const auto dok = fehler.isEmpty() ? m_druck->Vorschau(vorschau) : nullptr) {
        const QString was = dok->Titel() + (m_schlagName.isEmpty() ? QString() : u' ' + m_schlagName);
        m_druck->VorschauTitelSetzen(vorschau, m_titel.arg(was));
        m_druck->VorschauZeigen(vorschau);
    }
    return fehler;
}

QString TAuswertungDrucken::projektDatei(const QString &vorlage) const
{
    const QFileInfo fi(vorlage);
    return fi.isAbsolute() || QFileInfo::exists(vorlage) ? fi.absoluteFilePath() : ReportVerzeichnis + vorlage;
}

std::vector<TGedruckterWert> TAuswertungDrucken::GedruckteWerte(const QString &vorlage, QString &fehler)
{
    std::vector<TGedruckterWert> werte;
    m_druck->DruckEngine->SetMitschrift(&werte);
    m_druck->SetVorschauDateiName(eindeutig(QStringLiteral("Werte.ll")));
    fehler = m_druck->reportDrucken(projektDatei(vorlage), false, false, 0, QStringLiteral("Auswertung drucken"), false);
    m_druck->DruckEngine->SetMitschrift(nullptr);
    return werte;
}

QString TAuswertungDrucken::DruckenNachPdf(const QString &vorlage, const QString &pdfDatei, int *seiten)
{
    const QString projekt = projektDatei(vorlage);
    const QString ziel = QFileInfo(pdfDatei).absoluteFilePath();
    m_druck->SetVorschauDateiName(ziel);
    const QString fehler = m_druck->reportDrucken(projekt, false, false, 0, QStringLiteral("Auswertung drucken"), false);
    if (seiten) {
        const auto dok = m_druck->Vorschau(ziel);
        *seiten = dok ? dok->SeitenAnzahl() : 0;
    }
    return fehler;
}

std::vector<TReportEintrag> TAuswertungDrucken::DruckMenueLesen(const QString &iniDatei, const QString &einsprungPunkt)
{
    TIniDatei ini(iniDatei);
    std::vector<TReportEintrag> r;
    for (const QString &schluessel : ini.ReadSection(einsprungPunkt)) {
        TReportEintrag e;
        e.Abschnitt = ini.ReadString(einsprungPunkt, schluessel);
        e.KurzText = ini.ReadString(e.Abschnitt, QStringLiteral("KurzText"));
        e.Beschreibung = ini.ReadString(e.Abschnitt, QStringLiteral("Beschreibung"));
        e.HVGLGrpName = ini.ReadString(e.Abschnitt, QStringLiteral("HVGLGrpName"));
        e.ReportDatei = ini.ReadString(e.Abschnitt, QStringLiteral("ReportDatei"));
        r.push_back(e);
    }
    return r;
}

QString TAuswertungDrucken::BerichteDrucken(const std::vector<TReportEintrag> &berichte)
{
    m_gesamtVorschau.clear();
    const QString gesamt = eindeutig(QStringLiteral("ORG.ll"));
    QString weitere = eindeutig(QStringLiteral("ZU.ll"));
    m_druck->SetExportPfad();
    QString fehler;
    bool erster = true;
    for (const TReportEintrag &r : berichte) {
        if (r.ReportDatei.isEmpty())
            continue;
        for (auto &tb : m_druck->Tabellen)
            tb.FieldsUsed.clear();
        const QString datei = erster ? gesamt : weitere;
        m_druck->SetVorschauDateiName(datei);
        m_druck->Variablen.Set(QStringLiteral("_ReportBeschreibung"), r.Beschreibung);
        const QString e = m_druck->reportDrucken(ReportVerzeichnis + r.ReportDatei, false, false, 0,
                                                 r.KurzText + u' ' + r.Beschreibung, false);
        if (!e.isEmpty()) {
            fehler += (fehler.isEmpty() ? QString() : QStringLiteral("\n")) + e;
            // Nach einem Fehler ein neuer Name für die weiteren, die angefangene Datei bleibt außen vor.
            if (!erster)
                weitere = eindeutig(QStringLiteral("ERR.ll"));
            continue;
        }
        if (erster) {
            if (m_druck->VorschauOeffnen(gesamt) != 0) {
                fehler += (fehler.isEmpty() ? QString() : QStringLiteral("\n")) + m_druck->VorschauFehler();
                continue;
            }
            erster = false;
            m_gesamtVorschau = m_druck->VorschauDateiName();
        } else {
            const int a = m_druck->VorschauAnhaengen(datei);
            if (a != 0)
                fehler += (fehler.isEmpty() ? QString() : QStringLiteral("\n"))
                          + QStringLiteral("%1  %2 %3").arg(a).arg(gesamt, datei);
            m_druck->VorschauLoeschen(datei);
        }
    }
    m_druck->VorschauSchliessen();
    if (!m_gesamtVorschau.isEmpty()) {
        QStringList was;
        for (const TReportEintrag &r : berichte)
            if (!r.ReportDatei.isEmpty())
                was << r.KurzText;
        m_druck->VorschauTitelSetzen(gesamt, m_titel.arg(was.join(QStringLiteral(", "))));
    }
    if (fehler.isEmpty() && !m_gesamtVorschau.isEmpty())
        m_druck->VorschauZeigen(gesamt);
    return fehler;
}

void TAuswertungDrucken::Designen(const TReportEintrag *bericht)
{
    m_druck->Variablen.Set(QStringLiteral("_ReportBeschreibung"),
                           bericht ? bericht->Beschreibung : QStringLiteral("neuer Report"));
    const QString datei = ReportVerzeichnis + (bericht && !bericht->ReportDatei.isEmpty() ? bericht->ReportDatei
                                                                                        : QStringLiteral("Auswertung.lst"));
    m_druck->reportDesignen(true, datei, true);
}
