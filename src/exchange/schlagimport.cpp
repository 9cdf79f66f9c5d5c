#include "exchange/schlagimport.h"

#include "core/csv.h"
#include "core/eingabetext.h"
#include "core/formatfehler.h"
#include "core/steuerzeichen.h"
#include "core/textdatei.h"
#include "core/zahltext.h"
#include "farm/bedarfsberechnung.h"
#include "farm/untersuchungsmethode.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QSet>

#include <cmath>
#include <map>
#include <optional>
#include <type_traits>

namespace {

// Grenzen, damit eine falsche oder riesige Datei den Speicher nicht füllt.
constexpr int MaxSchlaege = 10000;

// Zerlegt eine Zeile in ihre Zellen; eine Zelle in Anführungszeichen darf ";" und verdoppelte
// Anführungszeichen enthalten. offen wird gesetzt, wenn ein Anführungszeichen nicht geschlossen wird.
QStringList zerlege(QStringView z, bool &offen)
{
    QStringList zellen;
    QString zelle;
    qsizetype i = 0;
    const qsizetype n = z.size();
    offen = false;
    while (true) {
        zelle.clear();
        if (i < n && z[i] == u'"') {
            ++i;
            bool zu = false;
            while (i < n) {
                if (z[i] == u'"') {
                    if (i + 1 < n && z[i + 1] == u'"') {
                        zelle += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    zu = true;
                    break;
                }
                zelle += z[i++];
            }
            if (!zu)
                offen = true;
        }
        while (i < n && z[i] != u';')
            zelle += z[i++];
        zellen.append(zelle);
        if (i >= n)
            break;
        ++i; // Trenner
    }
    return zellen;
}

QString zelle(const QStringList &zellen, qsizetype i)
{
    return i < zellen.size() ? zellen[i] : QString();
}

// Warum eine Zeile kein Schlag ist (leer, wenn die Fläche als Zahl über 0 lesbar ist).
QString flaecheGrund(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Fläche fehlt.");
    double v = 0;
    if (!Zahltext::leseImportZahl(text, v))
        return QStringLiteral("Fläche \"%1\" ist keine gültige Zahl.").arg(text);
    if (v <= 0)
        return QStringLiteral("Fläche %1 ist nicht größer als 0.").arg(text.trimmed());
    return {};
}

bool alleLeer(const QStringList &zellen)
{
    for (const QString &z : zellen)
        if (!z.trimmed().isEmpty())
            return false;
    return true;
}

// Warum ein gelesener Kennwert nicht gespeichert werden darf (leer, wenn er passt): Kennzeichen mit festem
// Wertebereich und Tagesdaten (JJJJMMTT, 0 für "noch nicht"). Ein Wert daneben würde sonst still gespeichert und
// verfälschte Planung und Prüfung (ein Status 7 ist weder aktiv noch inaktiv).
QString kennwertGrund(const QString &feld, const TWertListe &werte)
{
    struct Bereich { const char16_t *feld; int min, max; };
    static const Bereich bereiche[] = {
        {u"N_ROT", 0, 1}, {u"WSG", 0, 1}, {u"SCHLAG_STATUS", 0, 2}, {u"ERNTEREST_VERBLEIB_FELD", 0, 1},
        {u"ERNTEVERFRUEHUNG", 0, 1}, {u"ANBAU_AB_JUNI", 0, 1}, {u"HERBST_DUENGUNG", 0, 1}, {u"HERBSTDUENGUNG", 0, 1},
        {u"OHNE_BEERNTUNG", 0, 1}, {u"GEMUESE_EINARBEITUNG", 0, 1}, {u"MONAT", 0, 12}};
    for (const Bereich &b : bereiche) {
        if (feld != QStringView(b.feld))
            continue;
        const qint64 v = werte.GetValueInt64(feld);
        if (v < b.min || v > b.max)
            return QStringLiteral("%1 liegt nicht zwischen %2 und %3.").arg(v).arg(b.min).arg(b.max);
        return {};
    }
    if (feld == u"AUSGEBRACHT_AM" || feld == u"AUSSAATDATUM") {
        const qint64 v = werte.GetValueInt64(feld);
        if (v != 0 && !QDate::fromString(QString::number(v), QStringLiteral("yyyyMMdd")).isValid())
            return QStringLiteral("%1 ist kein Datum JJJJMMTT (0 für noch nicht).").arg(v);
    }
    return {};
}

// Liest die Zellen eines Blocks ab seinem Anfang; prüft Textlängen und merkt unlesbare Zahlen. In den Blöcken
// der Schlagzeile (block 0 bis 3) bleibt eine unlesbare Zelle offen, in erweiterten Zeilen (block -1, immer
// ein neuer Datensatz) gilt sie als 0.
void blockLesen(const TExportBlock &block, const QStringList &zellen, TWertListe &ziel, const QString &datei, int zeile,
                std::vector<TUnlesbareZelle> &unlesbar, int blockNr)
{
    for (size_t i = 0; i < block.Spalten.size(); ++i) {
        const TExportSpalte &sp = block.Spalten[i];
        const QString wert = zelle(zellen, block.Anfang + qsizetype(i));
        const int laenge = TImportExportParams::TextLaenge(sp.Feld, block.Tabelle);
        if (laenge > 0 && wert.size() > laenge)
            throw TFormatFehler(datei, zeile,
                                QStringLiteral("Spalte \"%1\": der Text ist länger als %2 Zeichen.").arg(sp.Ueberschrift).arg(laenge));
        if (laenge > 0)
            if (const QString grund = Eingabetext::Grund(wert); !grund.isEmpty())
                throw TFormatFehler(datei, zeile, QStringLiteral("Spalte \"%1\": der Text %2").arg(sp.Ueberschrift, grund));
        if (!TImportExportParams::ZelleLesen(ziel, sp.Feld, block.Tabelle, wert)) {
            unlesbar.push_back({zeile, sp.Ueberschrift, wert, sp.Feld, blockNr});
            if (blockNr < 0)
                TImportExportParams::NullSetzen(ziel, sp.Feld, block.Tabelle);
        } else if (!wert.isEmpty()) {
            if (const QString grund = kennwertGrund(sp.Feld, ziel); !grund.isEmpty())
                throw TFormatFehler(datei, zeile, QStringLiteral("Spalte \"%1\": %2").arg(sp.Ueberschrift, grund));
        }
    }
}

// Untersuchungsmethode der Probe: ohne die Spalte (ältere Dateien) CAL; ein anderer Text als CAL oder DL
// wird als CAL gelesen und gemeldet, eine leere Zelle lässt die Methode der vorhandenen Probe stehen.
void methodeLesen(TWertListe &probe, bool spalteDa, int zeile, QStringList &hinweise)
{
    const QString name = QStringLiteral("UNTERSUCHUNGSMETHODE");
    const QString text = probe.GetValue(name).trimmed();
    if (spalteDa && text.isEmpty())
        return;
    const TUntersuchungsMethode m = Untersuchungsmethode::AusText(text);
    if (spalteDa && text.compare(Untersuchungsmethode::Text(m), Qt::CaseInsensitive) != 0)
        hinweise.append(QStringLiteral("Zeile %1, Spalte \"Methode P2O5 K2O (CAL oder DL)\": \"%2\" ist weder CAL "
                                       "noch DL und wird als CAL gelesen.").arg(zeile).arg(text));
    probe.SetValue(name, Untersuchungsmethode::Text(m), u'S');
}

QString unlesbarText(const TUnlesbareZelle &u, bool gespeichert)
{
    return QStringLiteral("Zeile %1, Spalte \"%2\": \"%3\" ist keine lesbare Zahl, %4")
        .arg(u.Zeile)
        .arg(u.Spalte, u.Text,
             gespeichert ? QStringLiteral("der gespeicherte Wert bleibt.") : QStringLiteral("sie wird als 0 gelesen."));
}

int gabenIndex(TImportDatenArt art)
{
    switch (art) {
    case TImportDatenArt::OrgDungPlan:
        return 0;
    case TImportDatenArt::MinDungPlan:
        return 1;
    case TImportDatenArt::OrgDungDoku:
        return 2;
    case TImportDatenArt::MinDungDoku:
        return 3;
    default:
        return -1;
    }
}

// Inhaltsspalten eines Wirtschaftsdüngers der Datei (ohne ID) gleich denen eines Betriebsdüngers? Zahlen
// werden auf die vier Nachkommastellen der Datei verglichen, sonst fände ein Dünger mit mehr Stellen
// sich in seinem eigenen Export nie wieder.
bool duengerGleich(const TWertListe &datei, const TWertListe &betrieb)
{
    const TExportBlock &block = TImportExportParams::Block(TImportDatenArt::OrgDungVerfuegbar);
    for (const TExportSpalte &sp : block.Spalten) {
        if (sp.Feld == u"ID")
            continue;
        const QString a = TImportExportParams::ZellWert(&datei, sp.Feld, block.Tabelle);
        const QString b = TImportExportParams::ZellWert(&betrieb, sp.Feld, block.Tabelle);
        if (a != b)
            return false;
    }
    return true;
}

// Entfernt in einem Durchgang jeden Datensatz, dessen Schlag in schlaege steht (Reihenfolge bleibt).
template <typename Liste>
void schlaegeEntfernen(Liste &liste, const QSet<int> &schlaege)
{
    using T = std::remove_pointer_t<decltype(liste.Items(0))>;
    std::vector<std::unique_ptr<T>> behalten;
    behalten.reserve(size_t(liste.Count()));
    while (liste.Count() > 0) {
        std::unique_ptr<T> t = liste.Extract(liste.Count() - 1);
        if (!schlaege.contains(t->Schlag_ID()))
            behalten.push_back(std::move(t));
    }
    for (auto it = behalten.rbegin(); it != behalten.rend(); ++it)
        liste.Add(std::move(*it));
}

// Der Datensatz eines Schlags je Schlagnummer (bei mehreren der letzte, wie die Suche der Listen), damit der
// Abgleich nicht für jede Zeile die ganze Liste durchsucht.
template <typename Liste>
auto jeSchlag(Liste &liste)
{
    QHash<int, decltype(liste.Items(0))> r;
    r.reserve(liste.Count());
    for (auto *x : liste)
        r.insert(x->Schlag_ID(), x);
    return r;
}

// Der Datensatz des Schlags, angelegt wie von den Get...FuerSchlag der Listen, wenn es keinen gibt.
template <typename Liste, typename T>
T *fuerSchlag(Liste &liste, QHash<int, T *> &index, int schlagID, bool &neu)
{
    if (T *t = index.value(schlagID)) {
        neu = false;
        return t;
    }
    neu = true;
    T *t = liste.Anfuegen();
    t->SetSchlag_ID(schlagID);
    index.insert(schlagID, t);
    return t;
}

} // namespace

bool TSchlagImportDatei::HatKulturen() const
{
    for (const TImportSchlag &s : Schlaege)
        if (!s.Kulturen.empty())
            return true;
    return false;
}

TSchlagImportDatei TSchlagImportDatei::LesenAusDatei(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw TFormatFehler(pfad, 0, QStringLiteral("Die Datei %1 lässt sich nicht öffnen: %2").arg(pfad, f.errorString()));
    return Lesen(Textdatei::liesBegrenzt(f, TSchlagImportDatei::MaxDateiGroesse, pfad,
                                         QStringLiteral("Die Datei %1 ist zu groß für eine Schlagliste.").arg(pfad)),
                 pfad);
}

TSchlagImportDatei TSchlagImportDatei::Lesen(const QByteArray &daten, const QString &dateiname)
{
    TSchlagImportDatei d;
    d.Datei = dateiname;
    if (daten.size() > TSchlagImportDatei::MaxDateiGroesse)
        throw TFormatFehler(dateiname, 0, QStringLiteral("Die Datei %1 ist zu groß für eine Schlagliste.").arg(dateiname));
    const QString text = Textdatei::dekodiere(daten, Textdatei::Kodierung::Utf8OderAnsi);
    const QList<QStringView> zeilen = QStringView(text).split(u'\n');

    TImportSchlag *schlag = nullptr;   // Schlag, dem erweiterte Zeilen folgen dürfen
    TImportKultur *kultur = nullptr;   // zuletzt gelesene Kultur dieses Schlags
    for (qsizetype zi = 0; zi < zeilen.size(); ++zi) {
        const int nr = int(zi) + 1;
        QStringView z = zeilen[zi];
        if (z.endsWith(u'\r'))
            z.chop(1);
        if (!Steuerzeichen::Erstes(z).isEmpty() || z.contains(QChar::ReplacementCharacter))
            throw TFormatFehler(dateiname, nr,
                                QStringLiteral("Die Zeile enthält Steuerzeichen oder unlesbare Zeichen; ist das eine "
                                               "Schlagliste im Textformat?"));
        if (!d.KopfGefunden) {
            if (!z.startsWith(u"SchlagIdent;", Qt::CaseInsensitive))
                continue;
            bool offen = false;
            d.Params.KopfPruefen(zerlege(z, offen));
            if (offen)
                throw TFormatFehler(dateiname, nr, QStringLiteral("Ein Anführungszeichen wird nicht geschlossen."));
            d.KopfGefunden = true;
            if (!d.Params.Schlaege_OK)
                return d;
            continue;
        }
        bool offen = false;
        QStringList zellen = zerlege(z, offen);
        if (offen)
            throw TFormatFehler(dateiname, nr, QStringLiteral("Ein Anführungszeichen wird nicht geschlossen."));
        // Der Export schützt Texte wie "=..." mit einem Apostroph vor der Tabellenkalkulation; er gehört nicht zum Wert.
        for (QString &c : zellen)
            c = Csv::OhneFormelschutz(c);
        const QString erste = zellen.first();
        const TImportDatenArt art = TDatenArten::GetDatenArt(erste);
        if (art == TImportDatenArt::Unbekannt)
            continue;
        if (art == TImportDatenArt::Schlag) {
            if (alleLeer(zellen)) {
                schlag = nullptr;
                kultur = nullptr;
                continue;
            }
            const QString grund = erste.contains(u'*') ? QStringLiteral("Die erste Zelle enthält \"*\".")
                                                       : flaecheGrund(zelle(zellen, 5));
            if (!grund.isEmpty()) {
                // Keine Schlagzeile: erweiterte Zeilen danach gehören zu keinem Schlag.
                d.Abgewiesen.push_back({nr, zelle(zellen, 4), grund});
                schlag = nullptr;
                kultur = nullptr;
                continue;
            }
            if (int(d.Schlaege.size()) >= MaxSchlaege)
                throw TFormatFehler(dateiname, nr,
                                    QStringLiteral("Mehr als %1 Schläge; ist das die richtige Datei?").arg(MaxSchlaege));
            TImportSchlag s;
            s.Zeile = nr;
            s.ImpZeile = z.toString();
            const std::vector<TExportBlock> &bloecke = d.Params.Bloecke();
            TWertListe *ziele[] = {&s.Schlag, &s.Probe, &s.Vorfrucht, &s.Duenger};
            const bool ok[] = {d.Params.Schlaege_OK, d.Params.BP_OK, d.Params.VorJahresKultur_OK, d.Params.VorJahresDung_OK};
            for (size_t b = 0; b < bloecke.size(); ++b)
                if (ok[b])
                    blockLesen(bloecke[b], zellen, *ziele[b], dateiname, nr, s.Unlesbar, int(b));
            if (d.Params.BP_OK)
                methodeLesen(s.Probe, d.Params.BP_Methode, nr, s.Hinweise);
            d.Schlaege.push_back(std::move(s));
            schlag = &d.Schlaege.back();
            kultur = nullptr;
            continue;
        }
        const TExportBlock &block = TImportExportParams::Block(art);
        TWertListe werte;
        if (art == TImportDatenArt::OrgDungVerfuegbar) {
            blockLesen(block, zellen, werte, dateiname, nr, d.DuengerUnlesbar, -1);
            werte.SetValueInt(QStringLiteral("_Zeile"), nr);
            d.Duenger.push_back(std::move(werte));
            continue;
        }
        if (!schlag) {
            d.Abgewiesen.push_back({nr, erste, QStringLiteral("Die Zeile gehört zu keinem eingelesenen Schlag.")});
            continue;
        }
        if (art == TImportDatenArt::Kultur) {
            TImportKultur k;
            k.Zeile = nr;
            blockLesen(block, zellen, k.Werte, dateiname, nr, schlag->Unlesbar, -1);
            schlag->Kulturen.push_back(std::move(k));
            kultur = &schlag->Kulturen.back();
            continue;
        }
        // Eine Zuteilung gehört zur zuletzt gelesenen Kultur des Schlags, vor der ersten wird sie übergangen.
        if (!kultur) {
            d.Abgewiesen.push_back({nr, erste, QStringLiteral("Die Gabe steht vor der ersten Kultur des Schlags.")});
            continue;
        }
        blockLesen(block, zellen, werte, dateiname, nr, schlag->Unlesbar, -1);
        werte.SetValueInt(QStringLiteral("_Zeile"), nr);
        kultur->Gaben[size_t(gabenIndex(art))].push_back(std::move(werte));
    }
    return d;
}

TSchlagImport::TSchlagImport(const QString &dateiname, TBetrieb &betrieb) : m_betrieb(betrieb)
{
    PrepareSchlagListe(dateiname);
}

void TSchlagImport::PrepareSchlagListe(const QString &dateiname)
{
    Uebernehmen(TSchlagImportDatei::LesenAusDatei(dateiname));
}

void TSchlagImport::Uebernehmen(TSchlagImportDatei datei)
{
    m_datei = std::move(datei);
    zuordnen();
}

void TSchlagImport::zuordnen()
{
    m_zuordnungen = Zuordnen(m_datei, m_betrieb.Schlaege, m_angefuegteZeilen);
    m_vorschauGueltig = false;
}

void TSchlagImport::ImportInitialisieren()
{
    m_datei = {};
    m_zuordnungen.clear();
    m_vorschau.clear();
    m_vorschauGueltig = false;
    m_angefuegteZeilen.clear();
    m_angefuegt = m_aktualisiert = 0;
}

void TSchlagImport::SetDoppelteAnfuegen(bool ja)
{
    m_doppelteAnfuegen = ja;
    m_vorschauGueltig = false;
}

TAktion TSchlagImport::GetAktion(int treffer, int zeilenFuerZiel)
{
    if (treffer > 1)
        return TAktion::Auswahl;
    if (treffer == 0)
        return TAktion::Hinzufuegen;
    return zeilenFuerZiel == 1 ? TAktion::Abgleich : TAktion::NichtsTun;
}

QString TSchlagImport::GetAktionAlsString(TAktion aktion)
{
    switch (aktion) {
    case TAktion::Abgleich:
        return QStringLiteral("abgleichen");
    case TAktion::Hinzufuegen:
        return QStringLiteral("anfügen");
    case TAktion::Auswahl:
        return QStringLiteral("Schlagdaten in csv oder Programm eindeutig machen");
    case TAktion::NichtsTun:
        return QStringLiteral("nichts tun");
    case TAktion::ersetzen:
        return QStringLiteral("Ersetzen");
    }
    return {};
}

std::vector<TImportZuordnung> TSchlagImport::Zuordnen(const TSchlagImportDatei &datei, const TSchlagListe &schlaege,
                                                      const std::map<int, std::pair<QString, int>> &frueher)
{
    // Identifier wie ein frischer Export: aus Name und Nummer, nicht der gespeicherte Stand.
    QHash<QString, std::vector<int>> nachIdent;
    QHash<int, const TSchlag *> nachID;
    QHash<QString, const TSchlag *> nachFLIK, nachAntrag;
    for (const TSchlag *s : schlaege) {
        nachIdent[s->GenIdentifier()].push_back(s->ID());
        nachID.insert(s->ID(), s);
        if (const QString f = s->FLIK().trimmed(); !f.isEmpty() && !nachFLIK.contains(f))
            nachFLIK.insert(f, s);
        if (const QString a = s->FlaechenAntragsNr().trimmed(); !a.isEmpty() && !nachAntrag.contains(a))
            nachAntrag.insert(a, s);
    }
    std::vector<TImportZuordnung> r;
    std::map<int, int> zeilenJeZiel;
    for (const TImportSchlag &q : datei.Schlaege) {
        TImportZuordnung z;
        const QString ident = q.Identifier();
        std::vector<int> treffer = ident.isEmpty() ? std::vector<int>{} : nachIdent.value(ident);
        // Eine Zeile, die dieser Import schon angefügt hat, gehört nun zu ihrem neuen Schlag.
        if (treffer.empty())
            if (const auto f = frueher.find(q.Zeile); f != frueher.end() && f->second.first == q.ImpZeile
                                                      && nachID.contains(f->second.second))
                treffer = {f->second.second};
        z.Treffer = int(treffer.size());
        if (!treffer.empty()) {
            z.ZielID = treffer.front();
            if (treffer.size() == 1)
                ++zeilenJeZiel[z.ZielID];
        }
        if (treffer.empty()) {
            z.Info = QStringLiteral("Kein passender Schlag gefunden.");
            const QString flik = q.Schlag.GetValue(QStringLiteral("SCHLAG_NR")).trimmed();
            const QString antrag = q.Schlag.GetValue(QStringLiteral("SCHLAG_NR_ANTRAG")).trimmed();
            if (const TSchlag *s = flik.isEmpty() ? nullptr : nachFLIK.value(flik))
                z.Doppelt = QStringLiteral("Die FLIK %1 gehört schon zum Schlag %2.").arg(flik, s->Name().trimmed());
            else if (const TSchlag *s2 = antrag.isEmpty() ? nullptr : nachAntrag.value(antrag))
                z.Doppelt = QStringLiteral("Die Antragsnummer %1 gehört schon zum Schlag %2.").arg(antrag, s2->Name().trimmed());
        } else if (treffer.size() > 1) {
            z.Info = QStringLiteral("%1 Schläge passen, bitte wählen!").arg(treffer.size());
        }
        r.push_back(z);
    }
    for (TImportZuordnung &z : r) {
        const int zeilen = z.Treffer == 1 ? zeilenJeZiel[z.ZielID] : 0;
        z.Aktion = GetAktion(z.Treffer, zeilen);
        z.Hervorgehoben = zeilen > 1;
    }
    return r;
}

QStringList TSchlagImport::VorschauMeldungen() const
{
    QStringList r;
    if (!m_datei.KopfGefunden) {
        r.append(QStringLiteral("Keine Kopfzeile gefunden (erste Zelle \"SchlagIdent\")."));
        return r;
    }
    r = m_datei.Params.KopfMeldungen();
    if (m_datei.HatKulturen())
        r.append(QStringLiteral("Bei Schlägen, zu denen Kulturen importiert werden, werden die vorhandenen Kulturen des "
                                "Schlages gelöscht (mit ihrer geplanten und dokumentierten Düngung, Pflanzenschutz und "
                                "Beweidung)."));
    return r;
}

const std::vector<TBetriebsjahrListe> &TSchlagImport::GeaenderteListen()
{
    using L = TBetriebsjahrListe;
    static const std::vector<TBetriebsjahrListe> l{L::Schlaege,           L::BodenProben,         L::VorFruechte,
                                                   L::VorjahresDuenger,   L::Fruechte,            L::OrgDungVerfuegbar,
                                                   L::OrgDungZuteilung,   L::MinDungZuteilung,    L::DokuOrgDungZuteilung,
                                                   L::DokuMinDungZuteilung, L::DokuPflanzenschutz, L::WeideTiere};
    return l;
}

namespace {

template <typename Liste>
QHash<int, const TWertListe *> nachSchlag(const Liste &liste)
{
    QHash<int, const TWertListe *> r;
    r.reserve(liste.Count());
    for (const auto *x : liste)
        r.insert(x->GetValueInt(QStringLiteral("SCHLAG_ID")), x);
    return r;
}

QHash<int, QStringList> kulturNamen(const TFruchtListe &fruechte)
{
    QHash<int, QStringList> r;
    for (const TFrucht *f : fruechte)
        r[f->Schlag_ID()].append(f->GetValue(QStringLiteral("FRUCHTNAME")).trimmed());
    return r;
}

} // namespace

const std::vector<TImportVorschauZeile> &TSchlagImport::Vorschau() const
{
    if (!m_vorschauGueltig) {
        const std::unique_ptr<TBetrieb> kopie = m_betrieb.CreateCopy();
        const TAbgleich a = abgleichen(*kopie);
        m_vorschau = vorschauAus(*kopie, a);
        m_vorschauGueltig = true;
    }
    return m_vorschau;
}

std::vector<TImportVorschauZeile> TSchlagImport::vorschauAus(const TBetrieb &neu, const TAbgleich &a) const
{
    const TBetrieb &alt = m_betrieb;
    const QHash<int, const TWertListe *> altListen[] = {nachSchlag(alt.Schlaege), nachSchlag(alt.BodenProben),
                                                        nachSchlag(alt.VorFruechte), nachSchlag(alt.VorjahresDuengerListe)};
    const QHash<int, const TWertListe *> neuListen[] = {nachSchlag(neu.Schlaege), nachSchlag(neu.BodenProben),
                                                        nachSchlag(neu.VorFruechte), nachSchlag(neu.VorjahresDuengerListe)};
    const bool bloeckeOk[] = {m_datei.Params.Schlaege_OK, m_datei.Params.BP_OK, m_datei.Params.VorJahresKultur_OK,
                              m_datei.Params.VorJahresDung_OK};
    const std::vector<TExportBlock> &bloecke = TImportExportParams::SchlagBloecke();
    QHash<int, QStringList> altKulturen, neuKulturen;
    if (m_datei.HatKulturen()) {
        altKulturen = kulturNamen(alt.Fruechte);
        neuKulturen = kulturNamen(neu.Fruechte);
    }

    std::vector<TImportVorschauZeile> r;
    r.reserve(m_datei.Schlaege.size() + m_datei.Abgewiesen.size());
    for (size_t i = 0; i < m_datei.Schlaege.size(); ++i) {
        const TImportSchlag &q = m_datei.Schlaege[i];
        const TImportZuordnung &z = m_zuordnungen[i];
        const int zielID = a.ZielIDs[i];
        TImportVorschauZeile v;
        v.Zeile = q.Zeile;
        v.Name = q.Schlag.GetValue(QStringLiteral("SCHLAGNAME"));
        v.FLIK = q.Schlag.GetValue(QStringLiteral("SCHLAG_NR"));
        v.Flaeche = Zahltext::format(u"%.2n", q.Schlag.GetValueExt(QStringLiteral("FLAECHE")));
        v.Aktion = GetAktionAlsString(z.Aktion);
        v.Info = z.Info;
        v.Hervorgehoben = z.Hervorgehoben || !z.Doppelt.isEmpty();
        if (const TWertListe *ziel = z.ZielID >= 0 ? altListen[0].value(z.ZielID) : nullptr)
            v.Ziel = ziel->GetValue(QStringLiteral("SCHLAGNAME"));
        if (!z.Doppelt.isEmpty()) {
            v.Hinweise.append(z.Doppelt);
            if (zielID < 0) {
                v.Aktion = QStringLiteral("nicht anfügen");
                v.Hinweise.append(QStringLiteral("Nur mit ausdrücklicher Wahl angefügt."));
            }
        }
        if (zielID >= 0) {
            for (size_t b = 0; b < bloecke.size(); ++b) {
                if (!bloeckeOk[b])
                    continue;
                const TWertListe *vorher = altListen[b].value(zielID);
                const TWertListe *nachher = neuListen[b].value(zielID);
                for (const TExportSpalte &sp : bloecke[b].Spalten) {
                    // Der Identifier wird aus Name und Nummer neu gebildet; er ist keine Angabe des Benutzers.
                    if (sp.Feld == u"SCHLAG_IDENT")
                        continue;
                    if (TImportExportParams::WertGleich(vorher, nachher, sp.Feld, bloecke[b].Tabelle))
                        continue;
                    v.Aenderungen.push_back({sp.Ueberschrift,
                                             vorher ? TImportExportParams::AnzeigeWert(vorher, sp.Feld, bloecke[b].Tabelle)
                                                    : QString(),
                                             TImportExportParams::AnzeigeWert(nachher, sp.Feld, bloecke[b].Tabelle)});
                }
            }
            if (!q.Kulturen.empty())
                v.Aenderungen.push_back({QStringLiteral("Kulturen"), altKulturen.value(zielID).join(QStringLiteral(", ")),
                                         neuKulturen.value(zielID).join(QStringLiteral(", "))});
            if (z.Aktion == TAktion::Abgleich && v.Aenderungen.empty())
                v.Info = QStringLiteral("keine Änderung");
        }
        for (const TUnlesbareZelle &u : q.Unlesbar) {
            // Ein gespeicherter Wert bleibt nur in einem Datensatz, den es schon gab.
            const bool gespeichert = u.Block >= 0 && altListen[u.Block].contains(zielID);
            v.Hinweise.append(unlesbarText(u, gespeichert));
        }
        v.Hinweise += q.Hinweise;
        if (i < a.Uebergangen.size())
            v.Hinweise += a.Uebergangen[i];
        r.push_back(std::move(v));
    }
    for (const TAbgewieseneZeile &w : m_datei.Abgewiesen) {
        TImportVorschauZeile v;
        v.Zeile = w.Zeile;
        v.Aktion = QStringLiteral("abgewiesen");
        v.Abgewiesen = true;
        v.Name = w.Name;
        v.Info = w.Grund;
        r.push_back(std::move(v));
    }
    for (const TUnlesbareZelle &u : m_datei.DuengerUnlesbar) {
        TImportVorschauZeile v;
        v.Zeile = u.Zeile;
        v.Aktion = QStringLiteral("Wirtschaftsdünger");
        v.Hinweise.append(unlesbarText(u, false));
        r.push_back(std::move(v));
    }
    std::stable_sort(r.begin(), r.end(), [](const TImportVorschauZeile &x, const TImportVorschauZeile &y) { return x.Zeile < y.Zeile; });
    return r;
}

bool TSchlagImport::AendertEtwas() const
{
    for (const TImportVorschauZeile &v : Vorschau())
        if (!v.Aenderungen.empty())
            return true;
    return false;
}

QStringList TSchlagImport::VorschauText() const
{
    QStringList r;
    for (const TImportVorschauZeile &v : Vorschau()) {
        QString kopf = QStringLiteral("Zeile %1: %2").arg(v.Zeile).arg(v.Aktion);
        if (!v.Name.isEmpty() || !v.Flaeche.isEmpty())
            kopf += QStringLiteral(" Schlag \"%1\"").arg(v.Name.trimmed());
        if (!v.FLIK.isEmpty())
            kopf += QStringLiteral(" FLIK %1").arg(v.FLIK);
        if (!v.Flaeche.isEmpty())
            kopf += QStringLiteral(" %1 ha").arg(v.Flaeche);
        if (!v.Ziel.isEmpty())
            kopf += QStringLiteral(" -> \"%1\"").arg(v.Ziel.trimmed());
        if (!v.Info.isEmpty())
            kopf += QStringLiteral(": ") + v.Info;
        r.append(kopf);
        for (const TVorschauAenderung &a : v.Aenderungen)
            r.append(QStringLiteral("    %1: \"%2\" -> \"%3\"").arg(a.Spalte, a.Alt, a.Neu));
        for (const QString &h : v.Hinweise)
            r.append(QStringLiteral("    ") + h);
    }
    return r;
}

QString TSchlagImport::ImportAbgleich(TDM &dm, TBedarfsBerechnung *berechnung)
{
    m_angefuegt = m_aktualisiert = 0;
    // Alles auf einer Kopie: scheitert etwas, bleibt das Betriebsjahr, wie es war.
    std::unique_ptr<TBetrieb> kopie = m_betrieb.CreateCopy();
    const TAbgleich a = abgleichen(*kopie);
    if (a.Meldung.isEmpty())
        return {};
    // Die Hinweise der Vorschau gehören auch in die Meldung: unlesbare Zellen, abgewiesene und übergangene Zeilen.
    QString meldung = a.Meldung;
    QString hinweise;
    for (const TImportVorschauZeile &v : vorschauAus(*kopie, a)) {
        if (v.Abgewiesen)
            hinweise += QStringLiteral("Zeile %1 abgewiesen: %2\r\n").arg(v.Zeile).arg(v.Info);
        for (const QString &h : v.Hinweise)
            hinweise += (h.startsWith(QStringLiteral("Zeile ")) ? h : QStringLiteral("Zeile %1: %2").arg(v.Zeile).arg(h))
                        + QStringLiteral("\r\n");
    }
    meldung += QStringLiteral("\r\n");
    for (const QString &k : m_datei.Params.KopfMeldungen())
        meldung += k + QStringLiteral("\r\n");
    meldung += hinweise;
    meldung += QString(50, u'-') + QStringLiteral("\r\n");
    meldung += Zahltext::format(u"angefügt: %d %s", QVariantList{a.Angefuegt, QStringLiteral("\r\n")});
    meldung += Zahltext::format(u"aktualisiert: %d %s", QVariantList{a.Aktualisiert, QStringLiteral("\r\n")});
    {
        TTransaktion transaktion(dm.Verbindung());
        if (berechnung)
            kopie->RechneBedarfswerteNeu(dm, *berechnung);
        for (TBetriebsjahrListe l : GeaenderteListen()) {
            kopie->ListeSpeichern(dm, l);
            if (NachListeGespeichert)
                NachListeGespeichert(l);
        }
        transaktion.Commit();
    }
    for (TBetriebsjahrListe l : GeaenderteListen())
        m_betrieb.ListeTauschen(*kopie, l);
    m_angefuegt = a.Angefuegt;
    m_aktualisiert = a.Aktualisiert;
    // Angefügte Zeilen gehören von nun an zu ihrem neuen Schlag; ein zweiter Import gleicht sie nur noch ab.
    for (size_t i = 0; i < m_datei.Schlaege.size(); ++i)
        if (m_zuordnungen[i].Aktion == TAktion::Hinzufuegen && a.ZielIDs[i] >= 0)
            m_angefuegteZeilen[m_datei.Schlaege[i].Zeile] = {m_datei.Schlaege[i].ImpZeile, a.ZielIDs[i]};
    // Vorschau zum neuen Stand.
    zuordnen();
    return meldung;
}

TSchlagImport::TAbgleich TSchlagImport::abgleichen(TBetrieb &b) const
{
    TAbgleich ergebnis;
    const std::vector<TImportZuordnung> zuordnungen = Zuordnen(m_datei, b.Schlaege, m_angefuegteZeilen);
    ergebnis.ZielIDs.assign(m_datei.Schlaege.size(), -1);
    ergebnis.Uebergangen.resize(m_datei.Schlaege.size());
    const int jahr = b.GetDuengeJahr();
    const std::vector<TExportBlock> &bloecke = TImportExportParams::SchlagBloecke();

    // 1. Wirtschaftsdünger der Datei auf die des Betriebs abbilden, fehlende anfügen.
    std::map<int, int> dungIDs; // Nummer in der Datei -> Nummer im Betrieb
    for (const TWertListe &m : m_datei.Duenger) {
        const int dateiID = m.GetValueInt(QStringLiteral("ID"));
        const TWirtschaftsDung *gleich = nullptr;
        for (const TWirtschaftsDung *d : b.OrgDungVerfuegbar)
            if (!gleich && duengerGleich(m, *d))
                gleich = d;
        if (gleich) {
            dungIDs[dateiID] = gleich->ID();
            continue;
        }
        TWirtschaftsDung *neu = b.OrgDungVerfuegbar.NeuerDung();
        const int id = neu->ID();
        neu->CopyFrom(m);
        neu->RemoveWert(QStringLiteral("_Zeile"));
        neu->SetID(id);
        b.SetDefaultWertFelderInWertListe(*neu, true);
        dungIDs[dateiID] = id;
    }

    // Welche Zeilen angewandt werden; die Kulturen ihrer Ziele (mit allem, was an ihnen hängt) gehen vorab in
    // einem Durchgang je Liste, wenn die Zeile Kulturen mitbringt.
    const auto wirdAngewandt = [this](const TImportZuordnung &z) {
        if (z.Aktion == TAktion::Abgleich)
            return true;
        // Ein neuer Schlag mit schon vergebener FLIK oder Antragsnummer nur auf ausdrücklichen Wunsch.
        return z.Aktion == TAktion::Hinzufuegen && (z.Doppelt.isEmpty() || m_doppelteAnfuegen);
    };
    QHash<int, TSchlag *> schlagNach;
    schlagNach.reserve(b.Schlaege.Count());
    for (TSchlag *s : b.Schlaege)
        schlagNach.insert(s->ID(), s);
    QSet<int> kulturenErsetzt;
    for (size_t i = 0; i < m_datei.Schlaege.size(); ++i)
        if (zuordnungen[i].Aktion == TAktion::Abgleich && !m_datei.Schlaege[i].Kulturen.empty()
            && schlagNach.contains(zuordnungen[i].ZielID))
            kulturenErsetzt.insert(zuordnungen[i].ZielID);
    if (!kulturenErsetzt.isEmpty()) {
        schlaegeEntfernen(b.Fruechte, kulturenErsetzt);
        schlaegeEntfernen(b.OrgDungZuteilung, kulturenErsetzt);
        schlaegeEntfernen(b.MinDungZuteilung, kulturenErsetzt);
        schlaegeEntfernen(b.DokuOrgDungZuteilung, kulturenErsetzt);
        schlaegeEntfernen(b.DokuMinDungZuteilung, kulturenErsetzt);
        schlaegeEntfernen(b.DokuPflanzenschutz, kulturenErsetzt);
        schlaegeEntfernen(b.WeideTiere, kulturenErsetzt);
    }
    auto probeNach = jeSchlag(b.BodenProben);
    auto vorfruchtNach = jeSchlag(b.VorFruechte);
    auto duengerNach = jeSchlag(b.VorjahresDuengerListe);
    // Neue Schläge entstehen in einer leeren Werkbank mit der höchsten Nummer des Betriebsjahrs: NeuerSchlag
    // durchsucht dann nicht für jeden neuen Schlag alle Schläge.
    TSchlagListe werkbank;
    werkbank.Max_ID = b.Schlaege.GetMaxID();

    std::unique_ptr<TBodenProbeNachschlageWerte> boden;
    std::unique_ptr<TKulturNachSchlageListe> katalogVorjahr, katalog;
    QString meldung;
    std::vector<TSchlag *> angewandt;
    for (size_t i = 0; i < m_datei.Schlaege.size(); ++i) {
        const TImportSchlag &q = m_datei.Schlaege[i];
        const TImportZuordnung &z = zuordnungen[i];
        if (!wirdAngewandt(z))
            continue;
        const bool neu = z.Aktion == TAktion::Hinzufuegen;
        TSchlag *ziel = nullptr;
        if (neu) {
            werkbank.NeuerSchlag();
            ziel = b.Schlaege.Add(werkbank.Extract(0));
            schlagNach.insert(ziel->ID(), ziel);
        } else {
            ziel = schlagNach.value(z.ZielID);
        }
        if (!ziel)
            continue;
        const int id = ziel->ID();
        ergebnis.ZielIDs[i] = id;
        angewandt.push_back(ziel);
        // Unlesbare Zellen eines Datensatzes, den es vorher nicht gab, gelten als 0.
        const auto nullFuerNeue = [&q, &bloecke](int block, TWertListe &satz) {
            for (const TUnlesbareZelle &u : q.Unlesbar)
                if (u.Block == block)
                    TImportExportParams::NullSetzen(satz, u.Feld, bloecke[size_t(block)].Tabelle);
        };
        b.SetDefaultWertFelderInWertListe(*ziel, true);
        ziel->CopyFrom(q.Schlag);
        if (neu)
            nullFuerNeue(0, *ziel);
        (neu ? ergebnis.Angefuegt : ergebnis.Aktualisiert)++;
        meldung += Zahltext::format(u"Schlag %s mit FLIK %s und %.2n ha ",
                                    QVariantList{ziel->Name(), ziel->FLIK(), ziel->Flaeche()})
                   + (neu ? QStringLiteral("angefügt") : QStringLiteral("aktualisiert")) + QStringLiteral("\r\n");

        TBodenProbe *probe = probeNach.value(id);
        if (m_datei.Params.BP_OK) {
            if (!boden)
                boden = std::make_unique<TBodenProbeNachschlageWerte>();
            bool neueProbe = false;
            probe = fuerSchlag(b.BodenProben, probeNach, id, neueProbe);
            b.SetDefaultWertFelderInWertListe(*probe, true);
            probe->CopyFrom(q.Probe);
            if (neueProbe)
                nullFuerNeue(1, *probe);
            boden->EingabeUebernehmen(*probe);
        }
        if (m_datei.Params.VorJahresKultur_OK) {
            if (!katalogVorjahr)
                katalogVorjahr = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(jahr - 1));
            bool neueVorfrucht = false;
            TVorfrucht *v = fuerSchlag(b.VorFruechte, vorfruchtNach, id, neueVorfrucht);
            b.SetDefaultWertFelderInWertListe(*v, true);
            v->CopyFrom(q.Vorfrucht);
            if (neueVorfrucht)
                nullFuerNeue(2, *v);
            const int zeile = katalogVorjahr->GetZeile(v->FruchtNr());
            if (zeile >= 0)
                v->KatalogWerteUebernehmen(*katalogVorjahr, zeile, probe && probe->IstLeichterBoden());
        }
        if (m_datei.Params.VorJahresDung_OK) {
            bool neuerDuenger = false;
            TVorjahresDuenger *d = fuerSchlag(b.VorjahresDuengerListe, duengerNach, id, neuerDuenger);
            b.SetDefaultWertFelderInWertListe(*d, true);
            d->CopyFrom(q.Duenger);
            if (neuerDuenger)
                nullFuerNeue(3, *d);
            d->RechneFormeln_DefaultSetzen(ziel->WSG());
        }
        if (!q.Kulturen.empty()) {
            if (!katalog)
                katalog = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(jahr));
            // Der Schlag hat hier keine Kulturen mehr (oben entfernt oder neu): sie werden ab 1 gezählt.
            int naechsteFruchtID = 1;
            for (const TImportKultur &k : q.Kulturen) {
                TFrucht *f = b.Fruechte.Anfuegen();
                const int fruchtID = naechsteFruchtID++;
                const int fruchtNr = k.Werte.GetValueInt(QStringLiteral("FRUCHTNR"));
                const int zeile = katalog->GetZeile(fruchtNr);
                // Eine Kultur, die der Katalog des Jahres nicht kennt, hätte weder Bedarf noch Kulturart.
                if (zeile < 0)
                    throw TFormatFehler(m_datei.Datei, k.Zeile,
                                        QStringLiteral("Spalte \"FruchtNr\": Die Kultur %1 gibt es im Kulturkatalog %2 "
                                                       "nicht; nichts wurde importiert.")
                                            .arg(fruchtNr)
                                            .arg(jahr));
                katalog->NachSchlageWerteLaden(zeile, *f);
                b.SetDefaultWertFelderInWertListe(*f, true);
                f->CopyFrom(k.Werte);
                f->SetSchlag_ID(id);
                f->SetFrucht_ID(fruchtID);
                for (size_t art = 0; art < k.Gaben.size(); ++art) {
                    for (const TWertListe &g : k.Gaben[art]) {
                        TWertListe *neueGabe = nullptr;
                        if (art == 0 || art == 2) {
                            const int dateiDung = g.GetValueInt(QStringLiteral("DUNG_ID"));
                            int dung = -1;
                            if (dungIDs.count(dateiDung))
                                dung = dungIDs[dateiDung];
                            else if (b.OrgDungVerfuegbar.GetDung(dateiDung))
                                dung = dateiDung;
                            if (dung < 0) {
                                ergebnis.Uebergangen[i].append(
                                    QStringLiteral("Zeile %1: Dünger %2 gibt es weder in der Datei noch im Betrieb, die "
                                                   "Gabe wurde nicht übernommen.")
                                        .arg(g.GetValueInt(QStringLiteral("_Zeile")))
                                        .arg(dateiDung));
                                continue;
                            }
                            TWirtschaftsDungZuteilung *zt =
                                (art == 0 ? b.OrgDungZuteilung : b.DokuOrgDungZuteilung).NeueZuteilung();
                            zt->CopyFrom(g);
                            zt->SetDung_ID(dung);
                            neueGabe = zt;
                        } else {
                            TMineralDungZuteilung *zt =
                                (art == 1 ? b.MinDungZuteilung : b.DokuMinDungZuteilung).NeueZuteilung();
                            zt->CopyFrom(g);
                            neueGabe = zt;
                        }
                        neueGabe->RemoveWert(QStringLiteral("_Zeile"));
                        neueGabe->SetValueInt(QStringLiteral("SCHLAG_ID"), id);
                        neueGabe->SetValueInt(QStringLiteral("FRUCHT_ID"), fruchtID);
                        b.SetDefaultWertFelderInWertListe(*neueGabe, true);
                    }
                }
            }
        }
    }
    b.Schlaege.Max_ID = std::max(b.Schlaege.Max_ID, werkbank.Max_ID);
    // Ein Schlag mit Kulturen oder Pflanzenschutz ist aktiv.
    QSet<int> mitKulturOderPsm;
    for (const TFrucht *f : b.Fruechte)
        mitKulturOderPsm.insert(f->Schlag_ID());
    for (const TPflanzenSchutzGabe *p : b.DokuPflanzenschutz)
        mitKulturOderPsm.insert(p->Schlag_ID());
    for (TSchlag *s : angewandt)
        if (mitKulturOderPsm.contains(s->ID()))
            s->SetStatus(0);
    if (meldung.isEmpty())
        return ergebnis;
    b.Schlaege.SetzeSortID();
    b.Schlaege.GenSchlagIdentifier();
    ergebnis.Meldung = meldung;
    return ergebnis;
}
