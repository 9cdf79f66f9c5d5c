#include "exchange/schlagexport.h"

#include "core/felddef.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "storage/tabellendefinitionen.h"

#include "core/formatfehler.h"
#include "core/textdatei.h"

#include <QHash>
#include <QSet>

namespace {

struct TExportSpalte
{
    const char16_t *Ueberschrift;
    const char16_t *Feld;
};

struct TExportBlock
{
    const char16_t *Tabelle;
    std::vector<TExportSpalte> Spalten;
};

const std::vector<TExportBlock> &bloecke()
{
    static const std::vector<TExportBlock> b{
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
          {u"Saldo P2O5 Abfuhr VJ3", u"SALDO_P2O5_ABFUHR_VJ3"}}},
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

// Die Blöcke der erweiterten Zeilen: Schlüsselwort in der ersten Zelle, dann die Werte.
struct TErweiterterBlock
{
    const char16_t *Schluesselwort;
    const char16_t *Tabelle;
    std::vector<TExportSpalte> Spalten;
};

const std::vector<TExportSpalte> orgDungSpalten{{u"Dünger ID", u"DUNG_ID"},
                                                {u"Gabe Nr.", u"GABE_NR"},
                                                {u"Monat", u"MONAT"},
                                                {u"Menge t/cbm / ha", u"MENGE"},
                                                {u"Herbstdüngung 0=nein 1=ja", u"HERBSTDUENGUNG"},
                                                {u"ohne Beerntung 0=nein 1=ja", u"OHNE_BEERNTUNG"}};
const std::vector<TExportSpalte> minDungSpalten{{u"Bezeichnung", u"BEZEICHNUNG"},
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

std::vector<TExportSpalte> mitDatum(std::vector<TExportSpalte> spalten)
{
    spalten.push_back({u"Ausbringdatum JJJJMMDD", u"AUSGEBRACHT_AM"});
    return spalten;
}

const TErweiterterBlock &kulturBlock()
{
    static const TErweiterterBlock b{
        u"Kultur",
        u"FRUCHTFOLGE",
        {{u"FruchtNr", u"FRUCHTNR"},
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
         {u"Erhöhte WiDung Anrechnung", u"GEW_SCHUTZ_N_WIRT_DUNG"}}};
    return b;
}

const TErweiterterBlock &duengerBlock()
{
    static const TErweiterterBlock b{u"OrgDungVerfuegbar",
                                     u"ORG_DUNG",
                                     {{u"Dünger ID", u"ID"},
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
                                      {u"Bezeichnung ORVA", u"ORVA_BEZEICHNUNG"}}};
    return b;
}

// Wert nach Spaltentyp: ganze Zahlen dezimal, Fließkomma mit vier Nachkommastellen und Dezimalkomma,
// Text wie er ist. Ohne Datensatz bleiben die Zellen leer.
QString wert(const TWertListe *d, const QString &feld, const TFDFieldDefList &felder)
{
    if (!d)
        return {};
    const int i = TDefaultFeldNamen::FindFieldDef(feld, felder);
    const TDatenArt art = i >= 0 ? TDatenTypAllgemein::Art(felder[size_t(i)].Type_) : TDatenArt::Text;
    if (art == TDatenArt::Ganz)
        return QString::number(d->GetValueInt64(feld));
    if (art == TDatenArt::Gleit)
        return Zahltext::format(u"%.4f", d->GetValueExt(feld));
    return d->GetValue(feld);
}

template <typename Liste>
const TWertListe *zumSchlag(const Liste &liste, int schlagID)
{
    for (const auto *d : liste)
        if (d->Schlag_ID() == schlagID)
            return d;
    return nullptr;
}

QString zellenText(const std::vector<TExportSpalte> &spalten, const TWertListe *d, const QString &tabelle)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(tabelle);
    QStringList zellen;
    for (const TExportSpalte &sp : spalten)
        zellen.append(Schlagexport::Zelle(wert(d, QString::fromUtf16(sp.Feld), felder)));
    return zellen.join(u';');
}

// "Datenart" mit den Überschriften, dann je Datensatz das Schlüsselwort mit den Werten.
template <typename Datensaetze>
void blockSchreiben(QStringList &zeilen, const TErweiterterBlock &block, const Datensaetze &datensaetze)
{
    if (datensaetze.empty())
        return;
    QStringList kopf{QStringLiteral("Datenart")};
    for (const TExportSpalte &sp : block.Spalten)
        kopf.append(Schlagexport::Zelle(QString::fromUtf16(sp.Ueberschrift)));
    zeilen.append(kopf.join(u';'));
    const QString tabelle = QString::fromUtf16(block.Tabelle);
    for (const TWertListe *d : datensaetze)
        zeilen.append(Schlagexport::Zelle(QString::fromUtf16(block.Schluesselwort)) + u';'
                      + zellenText(block.Spalten, d, tabelle));
}

template <typename Liste>
std::vector<const TWertListe *> zurKultur(const Liste &liste, const TFrucht &kultur)
{
    std::vector<const TWertListe *> r;
    for (const auto *z : liste)
        if (z->Schlag_ID() == kultur.Schlag_ID() && z->Frucht_ID() == kultur.Frucht_ID())
            r.push_back(z);
    return r;
}

} // namespace

namespace Schlagexport {

QStringList Ueberschriften()
{
    QStringList r;
    for (const TExportBlock &b : bloecke())
        for (const TExportSpalte &s : b.Spalten)
            r.append(QString::fromUtf16(s.Ueberschrift));
    return r;
}

QString Zelle(const QString &wert)
{
    if (!wert.contains(u';') && !wert.contains(u'"'))
        return wert;
    QString w = wert;
    return u'"' + w.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QStringList Zeilen(const TBetrieb &betrieb, const std::vector<const TSchlag *> &schlaege, bool erweitert)
{
    QStringList zeilen;
    QStringList kopf;
    for (const QString &u : Ueberschriften())
        kopf.append(Zelle(u));
    zeilen.append(kopf.join(u';'));
    for (const TSchlag *s : schlaege) {
        const TWertListe *quellen[] = {s, zumSchlag(betrieb.BodenProben, s->ID()), zumSchlag(betrieb.VorFruechte, s->ID()),
                                       zumSchlag(betrieb.VorjahresDuengerListe, s->ID())};
        QStringList zellen;
        for (size_t b = 0; b < bloecke().size(); ++b) {
            const TExportBlock &block = bloecke()[b];
            const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(QString::fromUtf16(block.Tabelle));
            for (const TExportSpalte &sp : block.Spalten)
                zellen.append(Zelle(wert(quellen[b], QString::fromUtf16(sp.Feld), felder)));
        }
        zeilen.append(zellen.join(u';'));
        if (!erweitert)
            continue;
        // Die Kulturen des Schlags mit ihrer geplanten und dokumentierten Düngung.
        for (const TFrucht *k : betrieb.Fruechte) {
            if (k->Schlag_ID() != s->ID())
                continue;
            blockSchreiben(zeilen, kulturBlock(), std::vector<const TWertListe *>{k});
            blockSchreiben(zeilen, {u"org. Dung Plan", u"ORG_DUNG_ZUTEILUNG", orgDungSpalten},
                           zurKultur(betrieb.OrgDungZuteilung, *k));
            blockSchreiben(zeilen, {u"org. Dung Doku", u"DOKU_ORG_DUNG_ZUTEILUNG", mitDatum(orgDungSpalten)},
                           zurKultur(betrieb.DokuOrgDungZuteilung, *k));
            blockSchreiben(zeilen, {u"min. Dung Plan", u"MINERAL_DUNG_ZUTEILUNG", minDungSpalten},
                           zurKultur(betrieb.MinDungZuteilung, *k));
            blockSchreiben(zeilen, {u"min. Dung Doku", u"DOKU_MINERAL_DUNG_ZUTEILUNG", mitDatum(minDungSpalten)},
                           zurKultur(betrieb.DokuMinDungZuteilung, *k));
        }
    }
    if (erweitert) {
        std::vector<const TWertListe *> duenger;
        for (const TWirtschaftsDung *d : betrieb.OrgDungVerfuegbar)
            duenger.push_back(d);
        blockSchreiben(zeilen, duengerBlock(), duenger);
    }
    return zeilen;
}

QString DateiVorschlag(const TBetrieb &betrieb)
{
    return QStringLiteral("Schlagexport_") + betrieb.BetNrAsString() + u'-' + QString::number(betrieb.WJVon)
           + QStringLiteral(".csv");
}

QStringList NichtEindeutig(const TSchlagListe &schlaege)
{
    QSet<QString> gesehen;
    QStringList r;
    for (const TSchlag *s : schlaege) {
        const QString id = s->SchlagIdentifier();
        const QString schluessel[] = {id + u'-' + s->FLIK() + u'-' + s->FlaechenAntragsNr(),
                                      id + u'-' + u'-' + s->FlaechenAntragsNr(), id + u'-' + s->FLIK() + u'-',
                                      id + u'-' + u'-'};
        // Nur gegen frühere Schläge: die vier Schlüssel eines Schlags fallen ohne FLIK und Nummer zusammen.
        bool doppelt = false;
        for (const QString &k : schluessel)
            doppelt = doppelt || gesehen.contains(k);
        for (const QString &k : schluessel)
            gesehen.insert(k);
        if (doppelt)
            r.append(Zahltext::format(u"Schlag: %s Fläche: %.2n FLIK: %s AntragsNR.: %s",
                                      QVariantList{s->Name().trimmed(), s->Flaeche(), s->FLIK(), s->FlaechenAntragsNr()}));
    }
    return r;
}

void Schreiben(const QString &pfad, const QStringList &zeilen)
{
    QString text;
    for (const QString &z : zeilen)
        text += z + QStringLiteral("\r\n");
    try {
        Textdatei::schreibe(pfad, text, Textdatei::Ziel::Ansi);
    } catch (const TFormatFehler &e) {
        if (e.Zeile() == 0)
            throw TSchlagExportFehler(e.Text().toStdString());
        throw TSchlagExportFehler(QStringLiteral("%1: Zeile %2: %3 Nichts wurde geschrieben.")
                                      .arg(pfad)
                                      .arg(e.Zeile())
                                      .arg(e.Text())
                                      .toStdString());
    }
}

} // namespace Schlagexport
