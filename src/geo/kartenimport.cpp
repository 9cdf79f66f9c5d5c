/*
 * Matches the objects of a field-boundary file to the farm year's Schläge, shows the planned
 * action for each object, and writes the accepted boundaries. TAttributZuordnung records which
 * file columns carry FLIK, application number, name, area and usage. It is proposed from common
 * column names and can be overridden by a KEY=COLUMN text. TKartenImport recomputes one row per
 * file object in zuordnen whenever the mapping or the new-Schlag switch changes. Vorschau and
 * VorschauText render those rows. Uebernehmen applies them to a copy, saves it in one transaction,
 * swaps the lists into the live farm year and recomputes the rows.
 */
#include "geo/kartenimport.h"

#include "core/formatfehler.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QHash>

#include <cmath>
#include <map>

namespace {

// Übliche Spaltennamen der Antragsdateien der Länder.
const std::vector<QStringList> &vorschlagNamen()
{
    // The outer order matches the indices 0..4 of Schluessel and Feld. Within each list, earlier
    // names win in Vorschlag.
    static const std::vector<QStringList> n = {
        {QStringLiteral("FLIK"), QStringLiteral("FLIK_NR"), QStringLiteral("FLIKNR"), QStringLiteral("FLIK_NUMMER"),
         QStringLiteral("FEB_FLIK"), QStringLiteral("FLIK_SCHLAG")},
        {QStringLiteral("SCHLAGNR"), QStringLiteral("SCHLAG_NR"), QStringLiteral("SCHLAGNUMMER"), QStringLiteral("SCHLAG_NUMMER"),
         QStringLiteral("SNR"), QStringLiteral("TS_NR"), QStringLiteral("TEILSCHLAG")},
        {QStringLiteral("SCHLAGBEZ"), QStringLiteral("SCHLAG_BEZ"), QStringLiteral("SCHLAGNAME"), QStringLiteral("SCHLAG_NAME"),
         QStringLiteral("BEZEICHNUNG"), QStringLiteral("NAME")},
        {QStringLiteral("FLAECHE"), QStringLiteral("FLÄCHE"), QStringLiteral("FLAECHE_HA"), QStringLiteral("FL_HA"),
         QStringLiteral("GROESSE"), QStringLiteral("AREA_HA"), QStringLiteral("AREA")},
        {QStringLiteral("NUTZUNG"), QStringLiteral("NUTZUNGSCODE"), QStringLiteral("NUTZ_CODE"), QStringLiteral("NUTZCODE"),
         QStringLiteral("NC"), QStringLiteral("KULTURCODE"), QStringLiteral("CODE")},
    };
    return n;
}

QString normal(const QString &t)
{
    // Trimming plus case folding makes " flik_nr " equal to "FLIK_NR".
    return t.trimmed().toCaseFolded();
}

} // namespace

double KartenZahl(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    // With only a comma, it becomes the decimal point ("2,31" → 2.31). With both separators,
    // points are dropped as thousands separators ("1.234,56" → 1234.56). A lone point is kept
    // ("2.31").
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    else if (t.contains(u','))
        t.remove(u'.').replace(u',', u'.'); // 1.234,56
    bool ok = false;
    const double w = t.toDouble(&ok);
    // Negative, infinite and unparsable values all give -1, the "unknown" mark that
    // FlaecheGespeichert uses.
    return ok && std::isfinite(w) && w >= 0 ? w : -1;
}

const QStringList &TAttributZuordnung::Schluessel()
{
    static const QStringList s = {QStringLiteral("FLIK"), QStringLiteral("SCHLAGNR"), QStringLiteral("SCHLAGBEZ"),
                                  QStringLiteral("FLAECHE"), QStringLiteral("NUTZUNG")};
    return s;
}

// Index order matches Schluessel. Any index other than 0..3 yields Nutzung, so callers loop only
// over 0..4.
QString &TAttributZuordnung::Feld(int i)
{
    switch (i) {
    case 0: return FLIK;
    case 1: return AntragsNr;
    case 2: return Name;
    case 3: return Flaeche;
    default: return Nutzung;
    }
}

TAttributZuordnung TAttributZuordnung::Vorschlag(const QStringList &attribute)
{
    TAttributZuordnung z;
    // For each key, tries its candidate names in order and takes the first file column equal under
    // normal. The column keeps the file's spelling, so wert can find it by exact indexOf. Keys
    // without a match stay empty.
    for (int i = 0; i < 5; ++i)
        for (const QString &name : vorschlagNamen()[size_t(i)]) {
            for (const QString &a : attribute)
                if (normal(a) == normal(name)) {
                    z.Feld(i) = a;
                    break;
                }
            if (!z.Feld(i).isEmpty())
                break;
        }
    return z;
}

void TAttributZuordnung::Anwenden(const QString &text, const QStringList &attribute)
{
    // Each part is KEY=COLUMN or a bare KEY. A bare key or an empty column clears that mapping.
    // Keys are upper-cased, so "flik=FLIK_NR" works.
    for (const QString &teil : text.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype gleich = teil.indexOf(u'=');
        const QString schluessel = (gleich < 0 ? teil : teil.left(gleich)).trimmed().toUpper();
        const QString spalte = gleich < 0 ? QString() : teil.mid(gleich + 1).trimmed();
        int i = int(Schluessel().indexOf(schluessel));
        // NAME is accepted as an alias for SCHLAGBEZ (index 2).
        if (schluessel == QStringLiteral("NAME"))
            i = 2;
        if (i < 0)
            throw TFormatFehler(QString(), 0,
                                QStringLiteral("Unbekannte Angabe \"%1\" in der Zuordnung; möglich sind %2.")
                                    .arg(schluessel, Schluessel().join(QStringLiteral(", "))));
        QString gefunden;
        // The match ignores case and surrounding spaces, and the last matching column wins. The
        // stored value is the file's own spelling.
        for (const QString &a : attribute)
            if (normal(a) == normal(spalte))
                gefunden = a;
        // Only a nonempty column that is not found is an error. Parts before the failing one have
        // already been assigned and stay changed.
        if (!spalte.isEmpty() && gefunden.isEmpty())
            throw TFormatFehler(QString(), 0,
                                QStringLiteral("Die Datei hat keine Spalte \"%1\"; vorhanden sind: %2.")
                                    .arg(spalte, attribute.join(QStringLiteral(", "))));
        Feld(i) = gefunden;
    }
}

QString TAttributZuordnung::Text() const
{
    QStringList t;
    // Empty mappings print as a dash, e.g. "SCHLAGNR=–".
    for (int i = 0; i < 5; ++i)
        t.append(Schluessel()[i] + u'=' + (Feld(i).isEmpty() ? QStringLiteral("–") : Feld(i)));
    return t.join(QStringLiteral(", "));
}

// m_zuordnung is built from m_datei, which relies on m_datei being declared before it. Rows are
// computed at once, so Zeilen and Vorschau are valid right after construction.
TKartenImport::TKartenImport(TBetrieb &betrieb, TGrenzDatei datei)
    : m_betrieb(betrieb)
    , m_datei(std::move(datei))
    , m_zuordnung(TAttributZuordnung::Vorschlag(m_datei.Attribute))
{
    zuordnen();
}

void TKartenImport::SetZuordnung(const TAttributZuordnung &z)
{
    m_zuordnung = z;
    // Every setter recomputes all rows.
    zuordnen();
}

void TKartenImport::SetNeueAnlegen(bool ja)
{
    m_neueAnlegen = ja;
    zuordnen();
}

QString TKartenImport::wert(const TGrenzObjekt &o, const QString &spalte) const
{
    if (spalte.isEmpty())
        return QString();
    const qsizetype i = m_datei.Attribute.indexOf(spalte);
    // Values are indexed by the column's position. An object with fewer values than columns yields
    // an empty string.
    return i >= 0 && i < o.Werte.size() ? o.Werte[i].trimmed() : QString();
}

QString TKartenImport::AktionText(TKartenAktion a)
{
    switch (a) {
    case TKartenAktion::GrenzeSetzen: return QStringLiteral("Grenze setzen");
    case TKartenAktion::GrenzeErsetzen: return QStringLiteral("Grenze ersetzen");
    case TKartenAktion::NeuerSchlag: return QStringLiteral("neuer Schlag");
    case TKartenAktion::Ausgelassen: return QStringLiteral("ausgelassen");
    // Abgewiesen falls through to the return after the switch, which also covers values outside
    // the enum.
    case TKartenAktion::Abgewiesen: break;
    }
    return QStringLiteral("abgewiesen");
}

void TKartenImport::zuordnen()
{
    // Je Merkmal die Schläge mit diesem Wert (ohne leere Werte).
    std::array<QMultiHash<QString, int>, 3> schlaegeNach;
    // Builds lookups by FLIK, application number and name, keyed by their normalised form; empty
    // values are not indexed.
    for (const TSchlag *s : m_betrieb.Schlaege) {
        const QString werte[3] = {s->FLIK(), s->FlaechenAntragsNr(), s->Name()};
        for (int i = 0; i < 3; ++i)
            if (!normal(werte[i]).isEmpty())
                schlaegeNach[size_t(i)].insert(normal(werte[i]), s->ID());
    }
    static const QString merkmal[3] = {QStringLiteral("FLIK"), QStringLiteral("Antragsnummer"), QStringLiteral("Name")};
    const QString spalten[3] = {m_zuordnung.FLIK, m_zuordnung.AntragsNr, m_zuordnung.Name};

    // assign resets every row to its defaults, so nothing from an earlier run survives.
    m_zeilen.assign(m_datei.Objekte.size(), {});
    std::map<int, int> zieleAnzahl;
    for (size_t n = 0; n < m_datei.Objekte.size(); ++n) {
        const TGrenzObjekt &o = m_datei.Objekte[n];
        TKartenImportZeile &z = m_zeilen[n];
        bool mehrdeutig = false;
        // Criteria are tried in the order FLIK, application number, name. The loop stops at the
        // first unique hit or the first ambiguous one. Example: if a FLIK matches two Schläge, the
        // object is rejected even if its name would be unique. An empty value or no hit moves on
        // to the next criterion.
        for (int i = 0; i < 3 && z.ZielID < 0 && !mehrdeutig; ++i) {
            const QString w = normal(wert(o, spalten[i]));
            if (w.isEmpty())
                continue;
            const QList<int> treffer = schlaegeNach[size_t(i)].values(w);
            if (treffer.size() == 1) {
                z.ZielID = treffer.front();
                z.Zuordnung = merkmal[i];
            } else if (treffer.size() > 1) {
                mehrdeutig = true;
                z.Zuordnung = merkmal[i];
            }
        }
        if (mehrdeutig)
            z.Aktion = TKartenAktion::Abgewiesen;
        else if (z.ZielID >= 0) {
            // A target that already has a boundary gets GrenzeErsetzen.
            z.Aktion = m_betrieb.SchlagGrenzen.Grenze(z.ZielID) ? TKartenAktion::GrenzeErsetzen : TKartenAktion::GrenzeSetzen;
            ++zieleAnzahl[z.ZielID];
            if (const TSchlag *s = m_betrieb.Schlaege.GetSchlag(z.ZielID, false))
                z.FlaecheGespeichert = s->Flaeche();
        } else {
            z.Aktion = m_neueAnlegen ? TKartenAktion::NeuerSchlag : TKartenAktion::Ausgelassen;
            // Unmatched objects take their reference area from the file's area column, which may
            // be -1.
            z.FlaecheGespeichert = KartenZahl(wert(o, m_zuordnung.Flaeche));
        }
        // Applies only when a positive area is known. Example: stored 2.00 ha, geometry 2.05 ha
        // gives a difference of 0.05 > 0.04, so the row is flagged; at 2.03 ha it is not.
        z.FlaecheAbweichend = z.FlaecheGespeichert > 0 &&
                              std::abs(o.FlaecheHa - z.FlaecheGespeichert) > MaxAbweichung * z.FlaecheGespeichert;
    }
    // Mehrere Objekte für denselben Schlag: keines gilt, bis die Datei oder die Zuordnung eindeutig ist.
    for (TKartenImportZeile &z : m_zeilen)
        if (z.ZielID >= 0 && zieleAnzahl[z.ZielID] > 1)
            z.Aktion = TKartenAktion::Abgewiesen;
}

int TKartenImport::AnzahlAenderungen() const
{
    int n = 0;
    // Counts rows that will write something; each bool adds 0 or 1.
    for (const TKartenImportZeile &z : m_zeilen)
        n += z.Aktion == TKartenAktion::GrenzeSetzen || z.Aktion == TKartenAktion::GrenzeErsetzen ||
             z.Aktion == TKartenAktion::NeuerSchlag;
    return n;
}

std::vector<TImportVorschauZeile> TKartenImport::Vorschau() const
{
    // Separates the two reasons for rejection. An ambiguous criterion leaves ZielID at -1, while a
    // rejected row with a target comes from several objects sharing it.
    std::map<int, int> zieleAnzahl;
    for (const TKartenImportZeile &z : m_zeilen)
        if (z.ZielID >= 0)
            ++zieleAnzahl[z.ZielID];
    std::vector<TImportVorschauZeile> v;
    for (size_t n = 0; n < m_zeilen.size(); ++n) {
        const TGrenzObjekt &o = m_datei.Objekte[n];
        const TKartenImportZeile &z = m_zeilen[n];
        TImportVorschauZeile r;
        r.Zeile = o.Nr;
        r.Aktion = AktionText(z.Aktion);
        r.Abgewiesen = z.Aktion == TKartenAktion::Abgewiesen;
        r.Name = wert(o, m_zuordnung.Name);
        // The name falls back to the application number.
        if (r.Name.isEmpty())
            r.Name = wert(o, m_zuordnung.AntragsNr);
        r.FLIK = wert(o, m_zuordnung.FLIK);
        r.Flaeche = Zahltext::format(u"%.2f", o.FlaecheHa);
        if (const TSchlag *s = z.ZielID >= 0 ? m_betrieb.Schlaege.GetSchlag(z.ZielID, false) : nullptr)
            r.Ziel = s->Name();
        // Info is set only for matched rows and may be overwritten below for rejected or new ones.
        if (!z.Zuordnung.isEmpty() && z.ZielID >= 0)
            r.Info = QStringLiteral("zugeordnet über ") + z.Zuordnung;
        // Shown whenever a reference area is known, including the file's own column for unmatched
        // rows.
        if (z.FlaecheGespeichert >= 0)
            r.Aenderungen.push_back({QStringLiteral("Fläche ha (gespeichert -> Geometrie)"), Zahltext::format(u"%.2f", z.FlaecheGespeichert),
                                     Zahltext::format(u"%.2f", o.FlaecheHa)});
        if (z.FlaecheAbweichend) {
            r.Hervorgehoben = true;
            // The sign is kept. Example: geometry 2.10 ha against 2.00 ha reads "weicht um 5.0 %",
            // and a smaller geometry gives a negative value.
            r.Hinweise.append(QStringLiteral("Fläche laut Geometrie %1 ha weicht um %2 % von %3 ha ab")
                                  .arg(Zahltext::format(u"%.2f", o.FlaecheHa),
                                       Zahltext::format(u"%.1f", 100.0 * (o.FlaecheHa - z.FlaecheGespeichert) / z.FlaecheGespeichert),
                                       Zahltext::format(u"%.2f", z.FlaecheGespeichert)));
        }
        if (z.Aktion == TKartenAktion::Abgewiesen) {
            r.Hervorgehoben = true;
            if (z.ZielID >= 0 && zieleAnzahl[z.ZielID] > 1)
                r.Info = QStringLiteral("mehrere Objekte für den Schlag \"%1\"").arg(r.Ziel);
            else
                r.Info = QStringLiteral("mehrere Schläge mit gleicher %1, bitte eindeutig machen").arg(z.Zuordnung);
        } else if (z.Aktion == TKartenAktion::NeuerSchlag)
            r.Info = QStringLiteral("Kein passender Schlag gefunden.");
        if (!o.Hinweis.isEmpty())
            r.Hinweise.append(o.Hinweis);
        v.push_back(std::move(r));
    }
    return v;
}

QStringList TKartenImport::VorschauText() const
{
    QStringList r;
    // Writes one header line per row, then indented lines for area changes and hints; " [!]" marks
    // highlighted rows.
    for (const TImportVorschauZeile &v : Vorschau()) {
        QString kopf = QStringLiteral("Objekt %1: %2").arg(v.Zeile).arg(v.Aktion);
        if (!v.Name.isEmpty())
            kopf += QStringLiteral(" Schlag \"%1\"").arg(v.Name);
        if (!v.FLIK.isEmpty())
            kopf += QStringLiteral(" FLIK %1").arg(v.FLIK);
        kopf += QStringLiteral(" %1 ha").arg(v.Flaeche);
        if (!v.Ziel.isEmpty())
            kopf += QStringLiteral(" -> \"%1\"").arg(v.Ziel);
        if (!v.Info.isEmpty())
            kopf += QStringLiteral(": ") + v.Info;
        if (v.Hervorgehoben)
            kopf += QStringLiteral(" [!]");
        r.append(kopf);
        for (const TVorschauAenderung &a : v.Aenderungen)
            r.append(QStringLiteral("    %1: %2 -> %3").arg(a.Spalte, a.Alt, a.Neu));
        for (const QString &h : v.Hinweise)
            r.append(QStringLiteral("    ") + h);
    }
    return r;
}

QString TKartenImport::Uebernehmen(TDM &dm)
{
    // Nothing to write gives an empty message and no transaction.
    if (AnzahlAenderungen() == 0)
        return QString();
    // All changes go to a copy. An exception during saving leaves m_betrieb with its old lists,
    // because the swap below comes only after Commit.
    std::unique_ptr<TBetrieb> kopie = m_betrieb.CreateCopy();
    int gesetzt = 0, neu = 0;
    for (size_t n = 0; n < m_zeilen.size(); ++n) {
        const TGrenzObjekt &o = m_datei.Objekte[n];
        const TKartenImportZeile &z = m_zeilen[n];
        int id = z.ZielID;
        if (z.Aktion == TKartenAktion::NeuerSchlag) {
            TSchlag *s = kopie->Schlaege.NeuerSchlag();
            kopie->SetDefaultWertFelderInWertListe(*s, true);
            id = s->ID();
            const QString name = wert(o, m_zuordnung.Name);
            const QString nr = wert(o, m_zuordnung.AntragsNr);
            // Name fallback: the file's name (75 chars), else "Schlag " plus the number (60
            // chars), else "Objekt <Nr>".
            s->SetName(!name.isEmpty() ? name.left(75)
                                       : (!nr.isEmpty() ? QStringLiteral("Schlag ") + nr.left(60) : QStringLiteral("Objekt %1").arg(o.Nr)));
            s->SetFLIK(wert(o, m_zuordnung.FLIK).left(75));
            s->SetFlaechenAntragsNr(nr.left(75));
            // The file's area column is used when positive, otherwise the geometry area.
            s->SetFlaeche(z.FlaecheGespeichert > 0 ? z.FlaecheGespeichert : o.FlaecheHa);
            bool ok = false;
            // The usage code is set only when the column parses as an integer.
            const int code = wert(o, m_zuordnung.Nutzung).toInt(&ok);
            if (ok)
                s->SetNutzungsCode(code);
            s->SetStatus(0);
            ++neu;
        } else if (z.Aktion == TKartenAktion::GrenzeSetzen || z.Aktion == TKartenAktion::GrenzeErsetzen) {
            ++gesetzt;
        } else {
            continue;
        }
        // The same step runs for new and matched Schläge. It stores the geometry in the file's
        // ZielEPSG together with the geometry area.
        TSchlagGrenze *g = kopie->SchlagGrenzen.GrenzeAnlegen(id);
        kopie->SetDefaultWertFelderInWertListe(*g, true);
        g->SetEPSG(m_datei.ZielEPSG);
        g->SetFlaecheGeometrie(o.FlaecheHa);
        g->SetGeometrieWkbHex(o.WkbHex);
    }
    // Neue Schläge bekommen ihre Bodenprobe, Vorfrucht und Vorjahresdüngung wie im Schlagformular.
    if (neu > 0) {
        kopie->NutzungscodesIn170Setzen();
        kopie->GleicheSchlaegeUndDatenAb(dm, false);
    }
    using L = TBetriebsjahrListe;
    const std::vector<L> listen = {L::Schlaege, L::BodenProben, L::VorFruechte, L::VorjahresDuenger, L::SchlagGrenzen};
    {
        TTransaktion transaktion(dm.Verbindung());
        // The Schlaege list is written only when Schläge were added, but all five lists are
        // swapped afterwards.
        for (L l : listen)
            if (l != L::Schlaege || neu > 0)
                kopie->ListeSpeichern(dm, l);
        // Commit is reached only after every list was saved; an exception leaves the block before
        // it.
        transaktion.Commit();
    }
    for (L l : listen)
        m_betrieb.ListeTauschen(*kopie, l);
    // Rows are recomputed against the updated farm year, so imported objects now show
    // GrenzeErsetzen.
    zuordnen();
    return QStringLiteral("%1 Feldgrenzen übernommen, davon %2 für neue Schläge.").arg(gesetzt + neu).arg(neu);
}
