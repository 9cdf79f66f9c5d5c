#include "storage/tabellendefinitionen.h"

#include <map>
#include <utility>

namespace {

TFDFieldDef text(const char16_t *name, int laenge)
{
    TFDFieldDef f;
    f.Name = QString::fromUtf16(name);
    f.Type_ = TFieldType::ftString;
    f.Size = laenge;
    return f;
}

TFDFieldDef ganz(const char16_t *name)
{
    TFDFieldDef f;
    f.Name = QString::fromUtf16(name);
    f.Type_ = TFieldType::ftInteger;
    return f;
}

TFDFieldDef gleit(const char16_t *name, const char16_t *defaultWennNull = nullptr)
{
    TFDFieldDef f;
    f.Name = QString::fromUtf16(name);
    f.Type_ = TFieldType::ftFloat;
    if (defaultWennNull)
        f.DefaultWennNULL = QString::fromUtf16(defaultWennNull);
    return f;
}

TFDFieldDef memo(const char16_t *name)
{
    TFDFieldDef f;
    f.Name = QString::fromUtf16(name);
    f.Type_ = TFieldType::ftMemo;
    return f;
}

using Schema = std::vector<std::pair<QString, TFDFieldDefList>>;

const Schema &schema()
{
    static const Schema s = {
    {QStringLiteral("BETRIEBE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), text(u"BETRIEBSNAME", 75), text(u"STRASSE", 75),
        text(u"PLZ", 10), text(u"ORT", 75), text(u"BERATER", 75), text(u"TELEFON", 40), text(u"MOBIL", 40),
        text(u"TELEFAX", 40), text(u"EMAIL", 100), text(u"VORNAME", 75), text(u"NACHNAME", 75),
        ganz(u"AUSWERTUNGSUMFANG"), text(u"ANBAUUMFANG", 10), text(u"ORGANISATION", 75), ganz(u"GEWAESSERSCHUTZ"),
        ganz(u"ANWENDER_160_80"), text(u"STD_PSM_ANWENDER", 75), text(u"STD_UNTERSUCHUNGSMETHODE", 10),
        ganz(u"AENDERUNGSZAEHLER")
    }},
    {QStringLiteral("BODENUNTERSUCHUNG"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"PROBEJAHR"), text(u"BODENART", 75),
        text(u"HUMUSGRUPPE", 75), gleit(u"HUMUSANTEIL"), gleit(u"PHWERT"), gleit(u"P2O5"), gleit(u"K2O"),
        gleit(u"MGO"), text(u"HUMUSSYMBOL", 75), gleit(u"WICHTUNGSFAKTOR"), gleit(u"N_ABSCHLAGACKER"),
        gleit(u"N_ABSCHLAGGRUENLAND"), ganz(u"BODENGRUPPE"), gleit(u"SALDO_P2O5"), gleit(u"SALDO_P2O5_D"),
        gleit(u"SALDO_P2O5_D1"), gleit(u"SALDO_P2O5_D2"), gleit(u"SALDO_K2O"), gleit(u"SALDO_MGO"),
        gleit(u"SALDO_CAO"), gleit(u"SALDO_P2O5_ABFUHR"), gleit(u"GABE_CAO_ANFANGSJAHR"), gleit(u"GABE_CAO_VJ1"),
        gleit(u"GABE_CAO_VJ2"), gleit(u"SALDO_P2O5_ABFUHR_VJ2"), gleit(u"SALDO_P2O5_ABFUHR_VJ3"),
        gleit(u"P2O5_ABFUHR_ANFANGSJAHR"), text(u"UNTERSUCHUNGSMETHODE", 10)
    }},
    {QStringLiteral("DUENGERVORJAHRE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), gleit(u"MENGE_VJ1"), gleit(u"INHALT_N_VJ1"),
        gleit(u"NICHTERNTE_N"), gleit(u"MENGE_KOMPOST_VJ1"), gleit(u"N_KOMPOST_VJ1"), gleit(u"WIRKUNG_VJ1"),
        gleit(u"MENGE_KOMPOST_VJ2"), gleit(u"N_KOMPOST_VJ2"), gleit(u"WIRKUNG_VJ2"), gleit(u"MENGE_KOMPOST_VJ3"),
        gleit(u"N_KOMPOST_VJ3"), gleit(u"WIRKUNG_VJ3"), gleit(u"MENGE_VJ2"), gleit(u"INHALT_N_VJ2"),
        gleit(u"WIRKUNG_DUNG_VJ"), gleit(u"NICHTERNTE_MENGE"), gleit(u"NICHTERNTE_INHALT"),
        gleit(u"MIST_HERBST_MENGE"), gleit(u"MIST_HERBST_INHALT"), gleit(u"MIST_HERBST_WIRKUNG"),
        gleit(u"MIST_VJ_MENGE"), gleit(u"MIST_VJ_INHALT"), gleit(u"MIST_VJ_WIRKUNG"),
        gleit(u"UEBERTRAG_ORG_DUN_MENGE"), gleit(u"UEBERTRAG_ORG_DUN_INHALT_N"), gleit(u"MIST_HERBST_MENGE_SCHWEIN"),
        gleit(u"MIST_HERBST_INHALT_SCHWEIN"), gleit(u"MIST_HERBST_WIRKUNG_SCHWEIN")
    }},
    {QStringLiteral("FRUCHTFOLGE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHT_ID"), ganz(u"FRUCHTNR"),
        text(u"FRUCHTNAME", 75), text(u"KULTURART", 75), gleit(u"ERNTEMENGE"), ganz(u"ERNTEVERFRUEHUNG"),
        ganz(u"ERNTEREST_VERBLEIB_FELD"), ganz(u"ALS_GPS"), gleit(u"RP_GRUENLAND"), gleit(u"BEDARF_N"),
        gleit(u"BEDARF_P2O5"), gleit(u"BEDARF_K2O"), gleit(u"BEDARF_MGO"), gleit(u"BEDARF_S"), gleit(u"BEDARF_CAO"),
        gleit(u"LIEFERUNG_N"), gleit(u"BEDARF_NMAX"), gleit(u"ERTRAG_STD"), gleit(u"BEDARF_NZUSCHLAG"),
        gleit(u"BEDARF_NABSCHLAG"), gleit(u"N_MIN"), text(u"KULTURVERWENDUNG", 75), text(u"KULTURAUSBRINGUNG", 75),
        gleit(u"LIEFERUNG_N_ZWISCHENFRUCHT"), gleit(u"LIEFERUNG_N_LEGUMINOSE"), gleit(u"ERNTEREST_P2O5"),
        gleit(u"ERNTEREST_K2O"), gleit(u"ERNTEREST_MGO"), gleit(u"N_BEDARF_BRUTTO"), gleit(u"N_ZUSCHLAG_RP"),
        gleit(u"N_ZUSCHLAG_ERNTEVERFRUEHUNG"), gleit(u"N_ABSCHLAG_BODENVORRAT"), gleit(u"N_ABSCHLAG_ORG_DUNG_VJ"),
        gleit(u"N_ABSCHLAG_KOMPOST"), gleit(u"LIEFERUNG_N_VF"), gleit(u"N_LEGUMINOSE_VF"),
        gleit(u"N_ZWISCHENFRUCHT_VF"), gleit(u"N_BEDARF_NETTO"), gleit(u"P_BEDARF_BRUTTO"),
        gleit(u"P_ABSCHLAG_STUFE_C"), gleit(u"LIEFERUNG_P_ERNTEREST_VF"), gleit(u"P_BEDARF_NETTO"),
        gleit(u"K_BEDARF_BRUTTO"), gleit(u"K_ABSCHLAG_STUFE_C"), gleit(u"LIEFERUNG_K_ERNTEREST_VF"),
        gleit(u"K_BEDARF_NETTO"), gleit(u"CAO_BEDARF_NETTO"), gleit(u"S_BEDARF_NETTO"), gleit(u"RP_GRUENLAND_STD"),
        gleit(u"RP_GRUENLAND_ZUSCHLAG_PROZ"), gleit(u"MG_BEDARF_BRUTTO"), gleit(u"MG_ABSCHLAG_STUFE_C"),
        gleit(u"LIEFERUNG_MG_ERNTEREST_VF"), gleit(u"MG_BEDARF_NETTO"), gleit(u"N_KORR_KULISSE"),
        gleit(u"REST_MITTLERER_ERTRAG"), ganz(u"IND_ABSCHLAG_N_ZWISCHENFRUCHT"), text(u"SORTE", 75),
        ganz(u"ANBAU_AB_JUNI"), gleit(u"N_ABSCHLAG_JUNI"), gleit(u"ANTEIL_LEGUMINOSE"),
        gleit(u"N_ABSCHLAG_LEGUMINOSE"), gleit(u"P2O5_ABFUHR_STROH_KORN"), gleit(u"P2O5_ABFUHR_STROH"),
        gleit(u"P2O5_ABFUHR"), gleit(u"N_HERBST"), gleit(u"ZU_ABSCHLAG_P3"), gleit(u"GRUNDBEDARF_P2O5"),
        gleit(u"GRUNDBEDARF_K2O"), gleit(u"GRUNDBEDARF_MGO"), ganz(u"HERBST_DUENGUNG"), ganz(u"ERSTE_HAUPTKULTUR"),
        gleit(u"SALDO_VORKULTUR_P2O5"), gleit(u"SALDO_VORKULTUR_P2O5_ABFUHR"), gleit(u"SALDO_VORKULTUR_K2O"),
        gleit(u"SALDO_VORKULTUR_MGO"), gleit(u"SALDO_VORKULTUR_CAO"), gleit(u"SALDO_VORKULTUR_DOKU_P2O5"),
        gleit(u"SALDO_VORKULTUR_DOKU_P2O5_AB"), gleit(u"SALDO_VORKULTUR_DOKU_K2O"),
        gleit(u"SALDO_VORKULTUR_DOKU_MGO"), gleit(u"SALDO_VORKULTUR_DOKU_CAO"), ganz(u"AUSSAATDATUM"),
        gleit(u"AUSSAATSTAERKE"), text(u"SAATBEMERKUNG", 75), ganz(u"GEMUESE_EINARBEITUNG"),
        gleit(u"GEW_SCHUTZ_N_ORG_DUNG"), gleit(u"GEW_SCHUTZ_N_VEGETATION"), gleit(u"GEW_SCHUTZ_N_WIRT_DUNG"),
        gleit(u"GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR", u"0.0"), gleit(u"LIEFERUNG_N_GEWAESSERSCHUTZ", u"0.0"),
        gleit(u"LIEFERUNG_N_VF_GWS"), gleit(u"N_ZWISCHENFRUCHT_VF_GWS"), gleit(u"N_BEDARF_NETTO_GWS"),
        text(u"EPPO_CODE", 75)
    }},
    {QStringLiteral("MINERAL_DUNG_ZUTEILUNG"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHT_ID"), ganz(u"GABE_NR"),
        ganz(u"MONAT"), gleit(u"MENGE"), text(u"BEZEICHNUNG", 75), gleit(u"N"), gleit(u"P2O5"), gleit(u"K2O"),
        gleit(u"MGO"), gleit(u"CAO"), gleit(u"S"), gleit(u"NH4N")
    }},
    {QStringLiteral("NOTIZEN"), {
        text(u"BETRIEBSNUMMER", 12), memo(u"NOTIZ"), memo(u"VERTEILUNGSPROTOKOLL"), memo(u"BERATUNGSPROTOKOLL")
    }},
    {QStringLiteral("ORG_DUNG"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"ID"), text(u"BEZEICHNUNG", 75), gleit(u"MENGE"),
        gleit(u"WIRKSAMKEIT_ACKER"), gleit(u"TS"), gleit(u"N"), gleit(u"NH4N"), gleit(u"P2O5"), gleit(u"K2O"),
        gleit(u"MGO"), gleit(u"CAO"), gleit(u"S"), gleit(u"WIRKSAMKEIT_GRUENLAND"), ganz(u"DUNG_ART"),
        text(u"ORVA_BEZEICHNUNG", 75)
    }},
    {QStringLiteral("ORG_DUNG_ZUTEILUNG"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHT_ID"), ganz(u"GABE_NR"),
        ganz(u"MONAT"), ganz(u"DUNG_ID"), gleit(u"MENGE"), ganz(u"HERBSTDUENGUNG"), ganz(u"OHNE_BEERNTUNG")
    }},
    {QStringLiteral("SCHLAEGE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"BETRIEBSTEIL"), ganz(u"SCHLAG_ID"),
        ganz(u"URSPRUNGS_ID"), ganz(u"SORT_ID"), text(u"SCHLAG_NR", 75), text(u"SCHLAGNAME", 75), gleit(u"FLAECHE"),
        ganz(u"N_ROT"), ganz(u"P_ROT"), gleit(u"N_MIN"), ganz(u"WSG"), text(u"BEMERKUNG", 75), gleit(u"N_MAX_170"),
        ganz(u"STATUS_N_MAX_170"), ganz(u"SCHLAG_STATUS"), text(u"NUTZUNGS_CODE", 75),
        text(u"NUTZUNGS_CODE_INFO", 75), text(u"SCHLAG_NR_ANTRAG", 75), text(u"SCHLAG_IDENT", 75)
    }},
    {QStringLiteral("SCHLAEGE_SCHLAGWORTE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), text(u"SCHLAGWORT", 75)
    }},
    {QStringLiteral("VORFRUECHTE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHTNR"), text(u"FRUCHTNAME", 75),
        text(u"KULTURART", 75), gleit(u"ERNTEMENGE"), ganz(u"ERNTEREST_VERBLEIB_FELD"), gleit(u"LIEFERUNG_N"),
        gleit(u"LIEFERUNG_P2O5"), gleit(u"LIEFERUNG_K2O"), gleit(u"LIEFERUNG_MGO"), gleit(u"LIEFERUNG_S"),
        gleit(u"LIEFERUNG_CAO"), gleit(u"N_ZWISCHENFRUCHT"), gleit(u"N_LEGUMINOSE"), gleit(u"REST_MITTLERER_ERTRAG"),
        ganz(u"IND_ABSCHLAG_N_ZWISCHENFRUCHT"), gleit(u"LEGUMINOSE_ANTEIL"),
        gleit(u"LIEFERUNG_N_GEWAESSERSCHUTZ", u"0.0"), gleit(u"GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR", u"0.0")
    }},
    {QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHT_ID"), ganz(u"GABE_NR"),
        ganz(u"MONAT"), ganz(u"DUNG_ID"), ganz(u"AUSGEBRACHT_AM"), gleit(u"MENGE"), ganz(u"HERBSTDUENGUNG"),
        ganz(u"OHNE_BEERNTUNG")
    }},
    {QStringLiteral("DOKU_MINERAL_DUNG_ZUTEILUNG"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHT_ID"), ganz(u"GABE_NR"),
        ganz(u"MONAT"), ganz(u"AUSGEBRACHT_AM"), gleit(u"MENGE"), text(u"BEZEICHNUNG", 75), gleit(u"N"),
        gleit(u"P2O5"), gleit(u"K2O"), gleit(u"MGO"), gleit(u"CAO"), gleit(u"S"), gleit(u"NH4N")
    }},
    {QStringLiteral("FORMULARINFO"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"FORMNR"), text(u"STAND", 75)
    }},
    {QStringLiteral("VORJAHRESERTRAEGE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"FRUCHTNR"), ganz(u"FRUCHT_ID"), text(u"FRUCHTNAME", 75),
        gleit(u"VJ1_FLAECHE"), gleit(u"VJ1_ERNTEMENGE"), ganz(u"VJ1_IMDURCHSCHNITT"), gleit(u"VJ2_FLAECHE"),
        gleit(u"VJ2_ERNTEMENGE"), ganz(u"VJ2_IMDURCHSCHNITT"), gleit(u"VJ3_FLAECHE"), gleit(u"VJ3_ERNTEMENGE"),
        ganz(u"VJ3_IMDURCHSCHNITT"), gleit(u"VJ4_FLAECHE"), gleit(u"VJ4_ERNTEMENGE"), ganz(u"VJ4_IMDURCHSCHNITT"),
        gleit(u"VJ5_FLAECHE"), gleit(u"VJ5_ERNTEMENGE"), ganz(u"VJ5_IMDURCHSCHNITT"), gleit(u"VJ6_FLAECHE"),
        gleit(u"VJ6_ERNTEMENGE"), ganz(u"VJ6_IMDURCHSCHNITT"), text(u"KOMMENTAR", 75), ganz(u"N_KULISSE")
    }},
    {QStringLiteral("DOKU_WEIDETIERE"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHT_ID"), ganz(u"WEIDE_TIER_NR"),
        text(u"TIER_BEZEICHNUNG", 75), ganz(u"WEIDETAGE"), ganz(u"TIERZAHL"), text(u"BEMERKUNG", 75)
    }},
    {QStringLiteral("DOKU_PFLANZENSCHUTZ"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"FRUCHT_ID"), ganz(u"PSM_ID"),
        ganz(u"PSM_LFDNR"), text(u"ANWENDER", 75), text(u"PRODUKT", 75), text(u"ZULASSUNGS_NR", 75),
        gleit(u"FLAECHE"), gleit(u"MAX_MENGE"), text(u"EINHEIT", 75), gleit(u"MENGE"), ganz(u"DATUM_AUSBRINGUNG"),
        gleit(u"ABDRIFT"), gleit(u"WASSER_MENGE"), gleit(u"EC"), text(u"BEMERKUNG", 75), ganz(u"HERBSTANWENDUNG"),
        text(u"WIRKSTOFF_1", 75), text(u"EINHEIT_1", 75), gleit(u"INHALT_1"), text(u"WIRKSTOFF_2", 75),
        text(u"EINHEIT_2", 75), gleit(u"INHALT_2"), text(u"WIRKSTOFF_3", 75), text(u"EINHEIT_3", 75),
        gleit(u"INHALT_3"), text(u"WIRKSTOFF_4", 75), text(u"EINHEIT_4", 75), gleit(u"INHALT_4"),
        text(u"REFERENZ_MITTEL", 75), ganz(u"AUS_LISTE"), text(u"ANWENDUNG_ANFANG", 75), text(u"ANWENDUNG_ENDE", 75),
        ganz(u"FRUCHTNR_HERBST"), text(u"FRUCHTNAME_HERBST", 75), text(u"EPPO_CODE_HERBST", 75)
    }},
    {QStringLiteral("MINERAL_DUENGER"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"LFDNR"), text(u"MINERAL_DUENGER_NAME", 75),
        text(u"KUERZEL", 75), gleit(u"N"), gleit(u"P2O5"), gleit(u"K2O"), gleit(u"MGO"), gleit(u"CAO"), gleit(u"S"),
        gleit(u"NH4N")
    }},
    {QStringLiteral("TESSARO_DATEN_170"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"WJBIS"), ganz(u"LFDNR"), text(u"ZEILE", 200)
    }},
    {QStringLiteral("SCHLAG_GRENZEN"), {
        text(u"BETRIEBSNUMMER", 12), ganz(u"WJVON"), ganz(u"SCHLAG_ID"), ganz(u"EPSG"), gleit(u"FLAECHE_GEOMETRIE"),
        memo(u"GEOMETRIE")
    }},
    {QStringLiteral("PROGINFO"), {
        text(u"INFOTEXT", 75), text(u"SCHLUESSEL", 75), text(u"WERT", 255)
    }},
    {QStringLiteral("DBUPDATES"), {
        text(u"DATEINAME", 255)
    }},
    };
    return s;
}

} // namespace

const std::vector<TTabelle> &Tabellenkatalog()
{
    static const std::vector<TTabelle> k = {
        {QStringLiteral("BETRIEBE"), true, false, false},
        {QStringLiteral("BODENUNTERSUCHUNG")},
        {QStringLiteral("DUENGERVORJAHRE")},
        {QStringLiteral("FRUCHTFOLGE")},
        {QStringLiteral("MINERAL_DUNG_ZUTEILUNG")},
        {QStringLiteral("NOTIZEN"), false, true, true},
        {QStringLiteral("ORG_DUNG")},
        {QStringLiteral("ORG_DUNG_ZUTEILUNG")},
        {QStringLiteral("SCHLAEGE")},
        {QStringLiteral("SCHLAEGE_SCHLAGWORTE")},
        {QStringLiteral("VORFRUECHTE")},
        {QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG")},
        {QStringLiteral("DOKU_MINERAL_DUNG_ZUTEILUNG")},
        {QStringLiteral("FORMULARINFO")},
        {QStringLiteral("VORJAHRESERTRAEGE")},
        {QStringLiteral("DOKU_WEIDETIERE")},
        {QStringLiteral("DOKU_PFLANZENSCHUTZ")},
        {QStringLiteral("MINERAL_DUENGER")},
        {QStringLiteral("TESSARO_DATEN_170")},
        {QStringLiteral("SCHLAG_GRENZEN")},
    };
    return k;
}

const TFDFieldDefList &TTabellenDefinitionen::Felder(const QString &tabelle)
{
    static const TFDFieldDefList leer;
    for (const auto &[name, felder] : schema())
        if (name == tabelle)
            return felder;
    return leer;
}

bool TTabellenDefinitionen::Bekannt(const QString &tabelle)
{
    for (const auto &eintrag : schema())
        if (eintrag.first == tabelle)
            return true;
    return false;
}

QStringList TTabellenDefinitionen::Tabellennamen()
{
    QStringList r;
    for (const auto &eintrag : schema())
        r.append(eintrag.first);
    return r;
}

const std::vector<TEindeutigerSchluessel> &EindeutigeSchluessel()
{
    static const std::vector<TEindeutigerSchluessel> s = {
        {QStringLiteral("SCHLAEGE"), QStringLiteral("UX_SCHLAEGE_SCHLUESSEL"), {QStringLiteral("SCHLAG_ID")}},
        {QStringLiteral("BODENUNTERSUCHUNG"), QStringLiteral("UX_BODENUNTERS_SCHLUESSEL"), {QStringLiteral("SCHLAG_ID")}},
        {QStringLiteral("FRUCHTFOLGE"), QStringLiteral("UX_FRUCHTFOLGE_SCHLUESSEL"),
         {QStringLiteral("SCHLAG_ID"), QStringLiteral("FRUCHT_ID")}},
        {QStringLiteral("VORFRUECHTE"), QStringLiteral("UX_VORFRUECHTE_SCHLUESSEL"), {QStringLiteral("SCHLAG_ID")}},
        {QStringLiteral("DUENGERVORJAHRE"), QStringLiteral("UX_DUENGERVJ_SCHLUESSEL"), {QStringLiteral("SCHLAG_ID")}},
        {QStringLiteral("ORG_DUNG"), QStringLiteral("UX_ORG_DUNG_SCHLUESSEL"), {QStringLiteral("ID")}},
        {QStringLiteral("MINERAL_DUENGER"), QStringLiteral("UX_MIN_DUENGER_SCHLUESSEL"), {QStringLiteral("LFDNR")}},
        {QStringLiteral("TESSARO_DATEN_170"), QStringLiteral("UX_TESSARO_170_SCHLUESSEL"), {QStringLiteral("LFDNR")}},
    };
    return s;
}
