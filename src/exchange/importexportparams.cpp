#include "exchange/importexportparams.h"

#include "core/felddef.h"
#include "core/wertliste.h"
#include "core/zahltext.h"
#include "farm/untersuchungsmethode.h"
#include "storage/tabellendefinitionen.h"

#include <cmath>

namespace {

struct TSpalteRoh
{
    const char16_t *Ueberschrift;
    const char16_t *Feld;
};

struct TBlockRoh
{
    const char16_t *Tabelle;
    std::vector<TSpalteRoh> Spalten;
};

std::vector<TExportSpalte> spalten(const std::vector<TSpalteRoh> &roh)
{
    std::vector<TExportSpalte> r;
    for (const TSpalteRoh &s : roh)
        r.push_back({QString::fromUtf16(s.Ueberschrift), QString::fromUtf16(s.Feld)});
    return r;
}

// Die vier Blöcke der Schlagzeile mit den Überschriften, wie sie die Datei trägt (Schreibweisen wörtlich).
const std::vector<TBlockRoh> &schlagBloeckeRoh()
{
    static const std::vector<TBlockRoh> b{
        {u"SCHLAEGE",
         {{u"SchlagIdent", u"SCHLAG_IDENT"},
          {u"FLIK", u"SCHLAG_NR"},
          {u"SchlagNr. Flächenantrag", u"SCHLAG_NR_ANTRAG"},
          {u"Betriebsteil", u"BETRIEBSTEIL"},
          {u"Schlagname", u"SCHLAGNAME"},
          {u"Fläche 2 Nachkommastellen", u"FLAECHE"},
          {u"N-Kulisse 0=Nein", u"N_ROT"},
          {u"WSG 0=Nein", u"WSG"},
          {u"N Zulässig (ind. 170 kg N Grenze)", u"N_MAX_170"},
          {u"Schlagstatus 0=Aktiv 1=Inaktiv 2=keine Aufzeichnung", u"SCHLAG_STATUS"},
          {u"wenn Schlag ohne Aufzeichnung", u"NUTZUNGS_CODE"},
          {u"Bemerkung max 75 Zeichen", u"BEMERKUNG"}}},
        {u"BODENUNTERSUCHUNG",
         {{u"Probejahr", u"PROBEJAHR"},
          {u"Bodenart", u"BODENART"},
          {u"Humussymbol", u"HUMUSSYMBOL"},
          {u"Humusanteil", u"HUMUSANTEIL"},
          {u"PH-Wert", u"PHWERT"},
          {u"P2O5", u"P2O5"},
          {u"K2O", u"K2O"},
          {u"MgO", u"MGO"},
          {u"Saldo P2O5", u"SALDO_P2O5"},
          {u"Saldo K2O", u"SALDO_K2O"},
          {u"Saldo MgO", u"SALDO_MGO"},
          {u"Saldo CaO", u"SALDO_CAO"},
          {u"Gabe CaO Anfangsjahr", u"GABE_CAO_ANFANGSJAHR"},
          {u"Gabe CaO VJ1", u"GABE_CAO_VJ1"},
          {u"Gabe CaO VJ2", u"GABE_CAO_VJ2"},
          {u"P2O5 Abfuhr Anfangsjahr", u"P2O5_ABFUHR_ANFANGSJAHR"},
          {u"Saldo P2O5 Abfuhr", u"SALDO_P2O5_ABFUHR"},
          {u"Saldo P2O5 Abfuhr VJ2", u"SALDO_P2O5_ABFUHR_VJ2"},
          {u"Saldo P2O5 Abfuhr VJ3", u"SALDO_P2O5_ABFUHR_VJ3"},
          // Wahlfrei: ältere Dateien enden hier; ohne die Spalte gelten die Proben als CAL.
          {u"Methode P2O5 K2O (CAL oder DL)", u"UNTERSUCHUNGSMETHODE"}}},
        {u"VORFRUECHTE",
         {{u"Kultur Nr. Relevantfür Import!", u"FRUCHTNR"},
          {u"Kulturname, nur zur Info", u"FRUCHTNAME"},
          {u"Erntemenge dt/ha", u"ERNTEMENGE"},
          {u"Ernterest auf Feld verblieben 0=Nein", u"ERNTEREST_VERBLEIB_FELD"}}},
        {u"DUENGERVORJAHRE",
         {{u"Menge VJ", u"MENGE_VJ1"},
          {u"Inhalt N VJ", u"INHALT_N_VJ1"},
          {u"Menge 2. VJ", u"MENGE_VJ2"},
          {u"Inhalt N 2. VJ", u"INHALT_N_VJ2"},
          {u"Org. Dung 2. Vorjahr Übertrag Menge", u"UEBERTRAG_ORG_DUN_MENGE"},
          {u"Org. Dung 2. Vorjahr Übertrag Inhalt", u"UEBERTRAG_ORG_DUN_INHALT_N"},
          {u"Mist Herbst Menge ((Mischmist)Schwein)", u"MIST_HERBST_MENGE_SCHWEIN"},
          {u"Mist Herbst Inhalt ((Mischmist) Schwein)", u"MIST_HERBST_INHALT_SCHWEIN"},
          {u"Mist Herbst Menge (Ohne Schwein)", u"MIST_HERBST_MENGE"},
          {u"Mist Herbst Inhalt (Ohne Schwein)", u"MIST_HERBST_INHALT"},
          {u"Mist Vorjahr Menge", u"MIST_VJ_MENGE"},
          {u"Mist Vorjahr Inhalt", u"MIST_VJ_INHALT"},
          {u"ohne Beerntung Menge (ohne Kompost)", u"NICHTERNTE_MENGE"},
          {u"ohne Beerntung Inhalt (ohne Kompost)", u"NICHTERNTE_INHALT"},
          {u"Kompost Menge VJ", u"MENGE_KOMPOST_VJ1"},
          {u"Kompost Inhalt VJ", u"N_KOMPOST_VJ1"},
          {u"Kompost Menge 2. VJ", u"MENGE_KOMPOST_VJ2"},
          {u"Kompost Inhalt 2. VJ", u"N_KOMPOST_VJ2"},
          {u"Kompost Menge 3. VJ", u"MENGE_KOMPOST_VJ3"},
          {u"Kompost Inhalt 3. VJ", u"N_KOMPOST_VJ3"}}},
    };
    return b;
}

const std::vector<TSpalteRoh> orgDungSpalten{{u"Dünger ID", u"DUNG_ID"},
                                                {u"Gabe Nr.", u"GABE_NR"},
                                                {u"Monat", u"MONAT"},
                                                {u"Menge t/cbm / ha", u"MENGE"},
                                                {u"Herbstdüngung 0=nein 1=ja", u"HERBSTDUENGUNG"},
                                                {u"ohne Beerntung 0=nein 1=ja", u"OHNE_BEERNTUNG"}};
const std::vector<TSpalteRoh> minDungSpalten{{u"Bezeichnung", u"BEZEICHNUNG"},
                                                {u"Gabe Nr.", u"GABE_NR"},
                                                {u"Monat", u"MONAT"},
                                                {u"Menge t/cbm / ha", u"MENGE"},
                                                {u"Inhalt N", u"N"},
                                                {u"Inhalt P2O5", u"P2O5"},
                                                {u"Inhalt K2O", u"K2O"},
                                                {u"Inhalt MgO", u"MGO"},
                                                {u"Inhalt CaO", u"CAO"},
                                                {u"Inhalt S", u"S"},
                                                {u"NH4N", u"NH4N"}};


const std::vector<TSpalteRoh> kulturSpalten{{u"FruchtNr", u"FRUCHTNR"},
         {u"Bezeichnung", u"FRUCHTNAME"},
         {u"Entemenge dt/ha", u"ERNTEMENGE"},
         {u"Ernteverfrühung 0=nein 1=ja", u"ERNTEVERFRUEHUNG"},
         {u"N_Min", u"N_MIN"},
         {u"Ernterest Verbleib auf Feld 0=nein 1=ja", u"ERNTEREST_VERBLEIB_FELD"},
         {u"Nachlieferung N (Ernterest)", u"LIEFERUNG_N"},
         {u"Nachlieferung P2O5 (Ernterest)", u"ERNTEREST_P2O5"},
         {u"Nachlieferung K2O (Ernterest)", u"ERNTEREST_K2O"},
         {u"Nachlieferung MgO (Ernterest)", u"ERNTEREST_MGO"},
         {u"N aus Herbstdüngung", u"N_HERBST"},
         {u"N Zu-/Abschlag §3 (3)", u"ZU_ABSCHLAG_P3"},
         {u"N korr Kulisse -100000 falls noch nicht erfolgt", u"N_KORR_KULISSE"},
         {u"Index Abschlag Zwischenfrucht", u"IND_ABSCHLAG_N_ZWISCHENFRUCHT"},
         {u"Rohprotein Grünland", u"RP_GRUENLAND"},
         {u"Bedarf S", u"BEDARF_S"},
         {u"Sorte", u"SORTE"},
         {u"Anbau nach 1. Juni 0=nein 1=ja", u"ANBAU_AB_JUNI"},
         {u"Leguminosenanteil %", u"ANTEIL_LEGUMINOSE"},
         {u"Herbstdüngung 0=nein 1=ja", u"HERBST_DUENGUNG"},
         {u"Aussaatdatum JJJJMMDD", u"AUSSAATDATUM"},
         {u"Aussatstärke", u"AUSSAATSTAERKE"},
         {u"Bemerkung Aussaat", u"SAATBEMERKUNG"},
         {u"Gemüse: NMin Probe mind. 4 Wochen nach Einarbeitung 0=nein 1=ja", u"GEMUESE_EINARBEITUNG"},
         {u"Gew. Schutz langj. org. Düngung", u"GEW_SCHUTZ_N_ORG_DUNG"},
         {u"Gew. Schutz N-Anpassung Veg.", u"GEW_SCHUTZ_N_VEGETATION"},
         {u"Erhöhte WiDung Anrechnung", u"GEW_SCHUTZ_N_WIRT_DUNG"}};

const std::vector<TSpalteRoh> duengerSpalten{{u"Dünger ID", u"ID"},
                                      {u"Bezeichnung", u"BEZEICHNUNG"},
                                      {u"Menge t/cbm / ha", u"MENGE"},
                                      {u"Inhalt N", u"N"},
                                      {u"Inhalt P2O5", u"P2O5"},
                                      {u"Inhalt K2O", u"K2O"},
                                      {u"Inhalt MgO", u"MGO"},
                                      {u"Inhalt CaO", u"CAO"},
                                      {u"Inhalt S", u"S"},
                                      {u"NH4N", u"NH4N"},
                                      {u"Trockengehalt", u"TS"},
                                      {u"mind. Wirksamkeit Acker", u"WIRKSAMKEIT_ACKER"},
                                      {u"mind. Wirksamkeit Grünland", u"WIRKSAMKEIT_GRUENLAND"},
                                      {u"Dungart", u"DUNG_ART"},
                                      {u"Bezeichnung ORVA", u"ORVA_BEZEICHNUNG"}};

TExportBlock erweitert(const char16_t *wort, const char16_t *tabelle, const std::vector<TSpalteRoh> &roh,
                       bool mitDatum = false)
{
    TExportBlock b{QString::fromUtf16(wort), QString::fromUtf16(tabelle), spalten(roh), 1};
    if (mitDatum)
        b.Spalten.push_back({QStringLiteral("Ausbringdatum JJJJMMDD"), QStringLiteral("AUSGEBRACHT_AM")});
    return b;
}

const TFDFieldDef *feldDef(const QString &feld, const QString &tabelle)
{
    for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(tabelle))
        if (f.Name.compare(feld, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TDatenArt art(const QString &feld, const QString &tabelle)
{
    const TFDFieldDef *f = feldDef(feld, tabelle);
    return f ? TDatenTypAllgemein::Art(f->Type_) : TDatenArt::Text;
}

} // namespace

namespace TDatenArten {

TImportDatenArt GetDatenArt(const QString &ersteZelle)
{
    static const std::pair<const char16_t *, TImportDatenArt> woerter[] = {
        {u"Kultur", TImportDatenArt::Kultur},           {u"org. Dung Plan", TImportDatenArt::OrgDungPlan},
        {u"min. Dung Plan", TImportDatenArt::MinDungPlan}, {u"org. Dung Doku", TImportDatenArt::OrgDungDoku},
        {u"min. Dung Doku", TImportDatenArt::MinDungDoku}, {u"OrgDungVerfuegbar", TImportDatenArt::OrgDungVerfuegbar}};
    // Ein Tabellenprogramm lässt Leerzeichen stehen oder ändert die Schreibung ("Kultur ", "KULTUR"). Würde
    // eine solche Zeile als Schlagzeile gelesen, wäre ihr N_Min die Fläche und ihre Zellen ab Spalte 13 die
    // Bodenprobe (Bodenart "-100000,0000" aus "N korr Kulisse", Humussymbol "0"): ein erfundener Schlag.
    const QString wortZelle = ersteZelle.trimmed();
    for (const auto &[wort, a] : woerter)
        if (wortZelle.compare(QStringView(wort), Qt::CaseInsensitive) == 0)
            return a;
    if (wortZelle.startsWith(u'*') || wortZelle.compare(u"Datenart", Qt::CaseInsensitive) == 0)
        return TImportDatenArt::Unbekannt;
    return TImportDatenArt::Schlag;
}

} // namespace TDatenArten

const std::vector<TExportBlock> &TImportExportParams::SchlagBloecke()
{
    static const std::vector<TExportBlock> b = [] {
        std::vector<TExportBlock> r;
        int anfang = 0;
        for (const TBlockRoh &roh : schlagBloeckeRoh()) {
            r.push_back({QString(), QString::fromUtf16(roh.Tabelle), spalten(roh.Spalten), anfang});
            anfang += int(roh.Spalten.size());
        }
        return r;
    }();
    return b;
}

const TExportBlock &TImportExportParams::Block(TImportDatenArt a)
{
    static const std::vector<TExportBlock> b{
        erweitert(u"Kultur", u"FRUCHTFOLGE", kulturSpalten),
        erweitert(u"org. Dung Plan", u"ORG_DUNG_ZUTEILUNG", orgDungSpalten),
        erweitert(u"org. Dung Doku", u"DOKU_ORG_DUNG_ZUTEILUNG", orgDungSpalten, true),
        erweitert(u"min. Dung Plan", u"MINERAL_DUNG_ZUTEILUNG", minDungSpalten),
        erweitert(u"min. Dung Doku", u"DOKU_MINERAL_DUNG_ZUTEILUNG", minDungSpalten, true),
        erweitert(u"OrgDungVerfuegbar", u"ORG_DUNG", duengerSpalten),
    };
    switch (a) {
    case TImportDatenArt::OrgDungPlan:
        return b[1];
    case TImportDatenArt::OrgDungDoku:
        return b[2];
    case TImportDatenArt::MinDungPlan:
        return b[3];
    case TImportDatenArt::MinDungDoku:
        return b[4];
    case TImportDatenArt::OrgDungVerfuegbar:
        return b[5];
    default:
        return b[0];
    }
}

QStringList TImportExportParams::Ueberschriften()
{
    QStringList r;
    for (const TExportBlock &b : SchlagBloecke())
        for (const TExportSpalte &s : b.Spalten)
            r.append(s.Ueberschrift);
    return r;
}

QString TImportExportParams::ZellWert(const TWertListe *d, const QString &feld, const QString &tabelle)
{
    if (!d)
        return {};
    // Eine Probe ohne gespeicherte Methode ist nach CAL untersucht; die Datei nennt das ausdrücklich.
    if (feld == u"UNTERSUCHUNGSMETHODE")
        return Untersuchungsmethode::Text(Untersuchungsmethode::AusText(d->GetValue(feld)));
    switch (art(feld, tabelle)) {
    case TDatenArt::Ganz:
        return QString::number(d->GetValueInt64(feld));
    case TDatenArt::Gleit:
        return Zahltext::format(u"%.4f", d->GetValueExt(feld));
    default:
        return d->GetValue(feld);
    }
}

bool TImportExportParams::ZelleLesen(TWertListe &d, const QString &feld, const QString &tabelle, const QString &zelle)
{
    if (zelle.isEmpty())
        return true;
    switch (art(feld, tabelle)) {
    case TDatenArt::Ganz: {
        qint64 v = 0;
        if (!Zahltext::leseImportGanzzahl(zelle, v))
            return false;
        d.SetValueInt64(feld, v);
        return true;
    }
    case TDatenArt::Gleit: {
        double v = 0;
        if (!Zahltext::leseImportZahl(zelle, v))
            return false;
        d.SetValueFloat(feld, v);
        return true;
    }
    default:
        d.SetValue(feld, zelle, u'S');
        return true;
    }
}

void TImportExportParams::NullSetzen(TWertListe &d, const QString &feld, const QString &tabelle)
{
    if (art(feld, tabelle) == TDatenArt::Ganz)
        d.SetValueInt64(feld, 0);
    else if (art(feld, tabelle) == TDatenArt::Gleit)
        d.SetValueFloat(feld, 0);
}

QString TImportExportParams::AnzeigeWert(const TWertListe *d, const QString &feld, const QString &tabelle)
{
    if (d && art(feld, tabelle) == TDatenArt::Gleit)
        return Zahltext::allgemein(d->GetValueExt(feld));
    return ZellWert(d, feld, tabelle);
}

bool TImportExportParams::WertGleich(const TWertListe *a, const TWertListe *b, const QString &feld, const QString &tabelle)
{
    switch (art(feld, tabelle)) {
    case TDatenArt::Ganz:
        return (a ? a->GetValueInt64(feld) : 0) == (b ? b->GetValueInt64(feld) : 0);
    case TDatenArt::Gleit:
        return Zahltext::gleich(a ? a->GetValueExt(feld) : 0.0, b ? b->GetValueExt(feld) : 0.0);
    default:
        return ZellWert(a, feld, tabelle) == ZellWert(b, feld, tabelle);
    }
}

int TImportExportParams::TextLaenge(const QString &feld, const QString &tabelle)
{
    const TFDFieldDef *f = feldDef(feld, tabelle);
    return f && TDatenTypAllgemein::IstText(f->Type_) ? f->Size : 0;
}

void TImportExportParams::KopfPruefen(const QStringList &kopf)
{
    bool *ok[] = {&Schlaege_OK, &BP_OK, &VorJahresKultur_OK, &VorJahresDung_OK};
    // Die Spalte der Untersuchungsmethode steht am Ende des Bodenprobenblocks; fehlt sie (ältere Datei),
    // rücken die folgenden Blöcke um eine Spalte nach vorn.
    m_bloecke = SchlagBloecke();
    TExportBlock &probe = m_bloecke[1];
    const qsizetype methode = probe.Anfang + qsizetype(probe.Spalten.size()) - 1;
    BP_Methode = kopf.size() > methode && kopf[methode] == probe.Spalten.back().Ueberschrift;
    if (!BP_Methode) {
        probe.Spalten.pop_back();
        for (size_t b = 2; b < m_bloecke.size(); ++b)
            --m_bloecke[b].Anfang;
    }
    const std::vector<TExportBlock> &bloecke = m_bloecke;
    for (size_t b = 0; b < bloecke.size(); ++b) {
        const TExportBlock &block = bloecke[b];
        bool passt = kopf.size() >= block.Anfang + qsizetype(block.Spalten.size());
        for (size_t i = 0; passt && i < block.Spalten.size(); ++i)
            passt = kopf[block.Anfang + qsizetype(i)] == block.Spalten[i].Ueberschrift;
        *ok[b] = passt;
    }
}

const std::vector<TExportBlock> &TImportExportParams::Bloecke() const
{
    return m_bloecke.empty() ? SchlagBloecke() : m_bloecke;
}

QStringList TImportExportParams::KopfMeldungen() const
{
    QStringList r;
    if (!Schlaege_OK)
        r.append(QStringLiteral("Spalten für Schläge passen nicht, bitte den Export unter \"Schlagdaten\" verwenden!"));
    if (!BP_OK)
        r.append(QStringLiteral("Spalten für Bodenproben passen nicht, Bodenproben ignoriert."));
    if (!VorJahresKultur_OK)
        r.append(QStringLiteral("Spalten für Vorjahreskulturen passen nicht, Vorjahreskulturen ignoriert."));
    if (!VorJahresDung_OK)
        r.append(QStringLiteral("Spalten für Dünger Vorjahre passen nicht, Dünger Vorjahre ignoriert."));
    return r;
}
