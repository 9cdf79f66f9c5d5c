#include "backup/dmsicherung.h"

#include "backup/sicherungscsv.h"
#include "backup/sicherungscsvleser.h"
#include "backup/sicherungstexte.h"
#include "config/pfade.h"
#include "core/felddef.h"
#include "core/formatfehler.h"
#include "core/datumfuncs.h"
#include "core/zahltext.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"
#include "storage/firebird.h"
#include "storage/tabellendefinitionen.h"
#include "storage/tabellenzugriff.h"
#include "storage/transaktion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace {

const QString &betNrSpalte()
{
    static const QString s = QStringLiteral("BETRIEBSNUMMER");
    return s;
}

const QString &wjVonSpalte()
{
    static const QString s = QStringLiteral("WJVON");
    return s;
}

using Spalte = TDMSicherung::TSpalte;

TSpaltenArt artAusFeldTyp(const TFDFieldDef &f)
{
    switch (TDatenTypAllgemein::Art(f.Type_)) {
    case TDatenArt::Ganz: return TSpaltenArt::Ganz;
    case TDatenArt::Gleit: return TSpaltenArt::Gleit;
    default: return TSpaltenArt::Text;
    }
}

TSpaltenArt artAusTreiber(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::Int:
        return TSpaltenArt::Ganz;
    case QMetaType::LongLong:
        return TSpaltenArt::Ganz64;
    case QMetaType::Float:
    case QMetaType::Double:
        return TSpaltenArt::Gleit;
    default:
        return TSpaltenArt::Text;
    }
}

// Die Spalten der Tabelle, wie die Datenbank sie hat; die Art nach den Spaltendefinitionen des
// Programms, für Spalten ohne Definition nach dem Treiber. Leer, wenn die Tabelle fehlt.
std::vector<Spalte> tabellenSpalten(const QSqlDatabase &db, const QString &tabelle)
{
    const QSqlRecord rec = db.record(tabelle);
    const TFDFieldDefList &definitionen = TTabellenDefinitionen::Felder(tabelle);
    std::vector<Spalte> r;
    for (int i = 0; i < rec.count(); ++i) {
        Spalte s{rec.fieldName(i).toUpper(), artAusTreiber(rec.field(i)),
                 rec.field(i).metaType().id() == QMetaType::QString && rec.field(i).length() > 0 ? rec.field(i).length() : -1};
        for (const TFDFieldDef &d : definitionen)
            if (d.Name.compare(s.Name, Qt::CaseInsensitive) == 0) {
                s.Art = artAusFeldTyp(d);
                // Der Treiber nennt bei UTF-8 die Länge in Bytes; die Definition nennt Zeichen.
                if (s.Art == TSpaltenArt::Text && TDatenTypAllgemein::Art(d.Type_) == TDatenArt::Text && d.Size > 0)
                    s.Laenge = d.Size;
            }
        r.push_back(s);
    }
    return r;
}

QVariant nullWert(TSpaltenArt art)
{
    switch (art) {
    case TSpaltenArt::Ganz: return QVariant(QMetaType::fromType<int>());
    case TSpaltenArt::Ganz64: return QVariant(QMetaType::fromType<qlonglong>());
    case TSpaltenArt::Gleit: return QVariant(QMetaType::fromType<double>());
    case TSpaltenArt::Text: break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

// Ein Düngejahr beginnt mit einem gültigen Datum jjjjmmtt.
bool gueltigesDuengejahr(qint64 wjVon)
{
    return wjVon >= 10000101 && wjVon <= 99991231 && TDatumFuncs::IntDatum2Date(int(wjVon)).isValid();
}

// Schlüsselspalten, die eine Tabellendatei haben muss, wenn die Tabelle sie hat.
const QStringList &weitereSchluessel()
{
    static const QStringList s{QStringLiteral("SCHLAG_ID"), QStringLiteral("FRUCHT_ID")};
    return s;
}

int spaltenIndex(const QStringList &spalten, const QString &name)
{
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Liest eine Tabellendatei einer Sicherung Zeile für Zeile und prüft dabei alles: die Spalten der Tabelle,
// die Schlüsselspalten, jede Zeile mit der Betriebsnummer der Sicherung und einem gültigen Düngejahr (bei
// einem Betriebsjahr dessen WJVON), jeden Wert nach der Art und Länge seiner Spalte. Dieselbe Prüfung läuft
// vor dem Schreiben und beim Schreiben; im Speicher steht immer nur eine Zeile. Wirft TFormatFehler.
class TabellenLeser
{
public:
    TabellenLeser(const std::vector<Spalte> &spalten, const TTabelle &t, const QString &dateiName, TByteQuelle quelle,
                  qint64 betNr, bool jahrPruefen, int wjVon)
        : m_datei(dateiName)
        , m_csv(std::move(quelle), dateiName)
        , m_betNr(betNr)
        , m_betNrText(TTabellenZugriff::BetNrText(betNr))
        , m_jahrPruefen(jahrPruefen)
        , m_wjVon(wjVon)
    {
        // Die Kopfzeile wird immer geprüft, auch ohne Datenzeilen: eine Zeile Unsinn ist keine leere Tabelle.
        if (m_csv.Spalten().isEmpty())
            throw TFormatFehler(dateiName, 0, QStringLiteral("Die Kopfzeile fehlt."));
        if (spalten.empty()) {
            TCsvZeile z;
            if (m_csv.Naechste(z))
                throw TFormatFehler(dateiName, 0, QStringLiteral("Die Tabelle %1 gibt es in der Datenbank nicht.").arg(t.TbName));
            m_leer = true; // eine Tabelle, die es hier (noch) nicht gibt, ohne Daten
            return;
        }
        for (const QString &name : m_csv.Spalten()) {
            const Spalte *s = nullptr;
            for (const Spalte &k : spalten)
                if (k.Name.compare(name, Qt::CaseInsensitive) == 0)
                    s = &k;
            if (!s)
                throw TFormatFehler(dateiName, 0,
                                    QStringLiteral("Die Spalte \"%1\" gibt es in der Tabelle %2 nicht.").arg(name, t.TbName));
            m_spalten.push_back(*s);
            m_namen.append(s->Name);
        }
        m_iBetNr = spaltenIndex(m_namen, betNrSpalte());
        if (m_iBetNr < 0)
            throw TFormatFehler(dateiName, 0, QStringLiteral("Die Spalte BETRIEBSNUMMER fehlt."));
        m_hatJahr = !t.NurGesamtsicherung;
        m_iWjVon = m_hatJahr ? spaltenIndex(m_namen, wjVonSpalte()) : -1;
        if (m_hatJahr && m_iWjVon < 0)
            throw TFormatFehler(dateiName, 0, QStringLiteral("Die Spalte WJVON fehlt."));
        for (const QString &schluessel : weitereSchluessel()) {
            const bool inTabelle = std::any_of(spalten.begin(), spalten.end(), [&](const Spalte &k) { return k.Name == schluessel; });
            if (inTabelle && spaltenIndex(m_namen, schluessel) < 0)
                throw TFormatFehler(dateiName, 0, QStringLiteral("Die Schlüsselspalte %1 fehlt.").arg(schluessel));
        }
    }

    // Die Spalten der Datei mit den Namen der Datenbank (nie aus der Datei übernommen).
    const QStringList &Spalten() const { return m_namen; }
    const QString &DateiName() const { return m_datei; }
    // Die nächste Zeile, geprüft und in die Werte zum Binden umgewandelt; false am Dateiende.
    bool Naechste(QVariantList &werte, int &zeilenNr)
    {
        if (m_leer || !m_csv.Naechste(m_zeile))
            return false;
        zeilenNr = m_zeile.ZeilenNr;
        const std::vector<TCsvFeld> &felder = m_zeile.Felder;
        werte.clear();
        werte.reserve(qsizetype(felder.size()));
        for (size_t i = 0; i < felder.size(); ++i) {
            const Spalte &s = m_spalten[i];
            try {
                werte.append(TDMSicherung::FDBMRueckSichernWriteValue(felder[i], s.Art));
            } catch (const TFormatFehler &e) {
                throw TFormatFehler(m_datei, zeilenNr, QStringLiteral("Spalte %1: ").arg(s.Name) + e.Text());
            }
            if (s.Art == TSpaltenArt::Text && s.Laenge > 0 && !felder[i].IstNull() && felder[i].Text.size() > s.Laenge)
                throw TFormatFehler(m_datei, zeilenNr,
                                    QStringLiteral("Spalte %1: Der Text ist länger als die %2 Zeichen, die die Spalte fasst.")
                                        .arg(s.Name)
                                        .arg(s.Laenge));
            // Nur lange Texte (Notizen) sind mehrzeilig; ein Zeilenumbruch in einem Namen zerlegte später
            // jede Liste, die ihn schreibt.
            if (s.Art == TSpaltenArt::Text && s.Laenge > 0 && !felder[i].IstNull()
                && (felder[i].Text.contains(u'\n') || felder[i].Text.contains(u'\r')))
                throw TFormatFehler(m_datei, zeilenNr,
                                    QStringLiteral("Spalte %1: Der Text enthält einen Zeilenumbruch; die Spalte ist "
                                                   "einzeilig.")
                                        .arg(s.Name));
        }
        const QString &betNrFeld = felder[size_t(m_iBetNr)].Text;
        qint64 zeilenBetNr = 0;
        if (!TSicherungsCsv::LiesGanz(betNrFeld.trimmed(), zeilenBetNr) || zeilenBetNr != m_betNr)
            throw TFormatFehler(m_datei, zeilenNr,
                                QStringLiteral("Die Betriebsnummer \"%1\" gehört nicht zum gesicherten Betrieb %2.")
                                    .arg(betNrFeld, m_betNrText));
        // Betriebsnummern stehen einheitlich als Dezimaltext ohne führende Nullen in der Datenbank.
        werte[m_iBetNr] = m_betNrText;
        if (m_hatJahr) {
            const QVariant &jahr = werte.at(m_iWjVon);
            if (jahr.isNull())
                throw TFormatFehler(m_datei, zeilenNr, QStringLiteral("Das Düngejahr (WJVON) fehlt."));
            if (!gueltigesDuengejahr(jahr.toLongLong()))
                throw TFormatFehler(m_datei, zeilenNr,
                                    QStringLiteral("Das Düngejahr %1 ist kein gültiges Datum (JJJJMMTT).").arg(jahr.toLongLong()));
            if (m_jahrPruefen && jahr.toLongLong() != m_wjVon)
                throw TFormatFehler(m_datei, zeilenNr,
                                    QStringLiteral("Das Düngejahr %1 gehört nicht zum gesicherten Düngejahr %2.")
                                        .arg(jahr.toLongLong())
                                        .arg(m_wjVon));
        }
        return true;
    }

private:
    QString m_datei;
    TSicherungsCsvLeser m_csv;
    qint64 m_betNr = 0;
    QString m_betNrText;
    bool m_jahrPruefen = false;
    int m_wjVon = 0;
    bool m_leer = false;
    std::vector<Spalte> m_spalten;
    QStringList m_namen;
    int m_iBetNr = -1;
    int m_iWjVon = -1;
    bool m_hatJahr = false;
    TCsvZeile m_zeile;
};

void loeschen(TDM &dm, const TTabelle &t, qint64 betNr, bool gesamt, int wjVon)
{
    const QString was = QStringLiteral("Die Zeilen der Tabelle %1 konnten nicht gelöscht werden").arg(t.TbName);
    if (gesamt)
        dm.Ausfuehren(QStringLiteral("delete from ") + t.TbName + QStringLiteral(" where BETRIEBSNUMMER = ?"),
                      {TTabellenZugriff::BetNrText(betNr)}, was);
    else
        dm.Ausfuehren(QStringLiteral("delete from ") + t.TbName + QStringLiteral(" where BETRIEBSNUMMER = ? and WJVON = ?"),
                      {TTabellenZugriff::BetNrText(betNr), wjVon}, was);
}

// Die Tabelle lässt sich nicht über die Client-API schreiben (Spaltentyp); der Weg über Qt übernimmt.
struct TNichtDirekt
{
};

QString einfuegeText(const TTabelle &t, const TabellenLeser &leser)
{
    QStringList platzhalter;
    for (qsizetype i = 0; i < leser.Spalten().size(); ++i)
        platzhalter.append(QStringLiteral("?"));
    // Tabellen- und Spaltennamen stammen aus Katalog und Datenbank, nie aus der Datei.
    return QStringLiteral("insert into ") + t.TbName + QStringLiteral(" (") + leser.Spalten().join(u',') +
           QStringLiteral(") values (") + platzhalter.join(u',') + u')';
}

const QString DirektFehler = QStringLiteral("Zurücksichern");

// Ein Fehler des direkten Wegs mit dem, was nicht ging, vorn; ein Konflikt bleibt ein Konflikt.
[[noreturn]] void direktFehlerWerfen(const QString &was, const TDatenbankFehler &e)
{
    QString rest = e.Meldung();
    if (rest.startsWith(DirektFehler + QStringLiteral(": ")))
        rest = rest.mid(DirektFehler.size() + 2);
    if (dynamic_cast<const TDatenbankKonflikt *>(&e))
        throw TDatenbankKonflikt(was + QStringLiteral(": ") + rest);
    throw TDatenbankFehler(was + QStringLiteral(": ") + rest);
}

// Wie einfuegen, über die Client-API in der Transaktion von direkt (so schnell wie das Speichern der Listen).
void einfuegenDirekt(TFirebird::TDirektSchreiben &direkt, const TTabelle &t, TabellenLeser &leser)
{
    QVariantList zeile;
    int zeilenNr = 0;
    if (!leser.Naechste(zeile, zeilenNr))
        return;
    if (!direkt.Vorbereiten(einfuegeText(t, leser)))
        throw TNichtDirekt();
    const QString was = QStringLiteral("Die Zeilen der Tabelle %1 konnten nicht eingefügt werden").arg(t.TbName);
    do {
        try {
            for (qsizetype i = 0; i < zeile.size(); ++i)
                direkt.Binden(int(i), zeile.at(i));
            direkt.Ausfuehren();
        } catch (const TDatenbankFehler &e) {
            direktFehlerWerfen(was + QStringLiteral(" (%1, Zeile %2)").arg(leser.DateiName()).arg(zeilenNr), e);
        }
    } while (leser.Naechste(zeile, zeilenNr));
}

// Fügt die Zeilen der Datei ein, eine nach der anderen, wie der Leser sie liefert.
void einfuegen(TDM &dm, const TTabelle &t, TabellenLeser &leser)
{
    QVariantList zeile;
    int zeilenNr = 0;
    if (!leser.Naechste(zeile, zeilenNr))
        return;
    const QString was = QStringLiteral("Die Zeilen der Tabelle %1 konnten nicht eingefügt werden").arg(t.TbName);
    const QString sql = einfuegeText(t, leser);
    QSqlQuery q(dm.Verbindung());
    if (!q.prepare(sql))
        throw TDatenbankFehler(was + QStringLiteral(": ") + q.lastError().text());
    do {
        for (qsizetype i = 0; i < zeile.size(); ++i)
            q.bindValue(int(i), zeile.at(i));
        if (!q.exec())
            TFirebird::SchreibfehlerWerfen(was + QStringLiteral(" (%1, Zeile %2)").arg(leser.DateiName()).arg(zeilenNr),
                                           q.lastError().text());
    } while (leser.Naechste(zeile, zeilenNr));
}

} // namespace

namespace {

// Die Spalten, die eine Sicherung schreibt: alle, nur von BETRIEBE nicht den Änderungszähler, der zum
// Stand dieser Datenbank gehört und nicht zu den Daten des Betriebs.
QString sicherungsSpalten(const QString &tabelle)
{
    if (tabelle != QStringLiteral("BETRIEBE"))
        return QStringLiteral("*");
    QStringList namen;
    for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(tabelle))
        if (f.Name != QStringLiteral("AENDERUNGSZAEHLER"))
            namen.append(f.Name);
    return namen.join(u',');
}

} // namespace

TDMSicherung::TDMSicherung(TDM &dm)
    : m_dm(dm)
{
}

QString TDMSicherung::DateiName(const TTabelle &tabelle)
{
    return tabelle.TbName + QStringLiteral(".csv");
}

bool TDMSicherung::GehoertZurSicherung(const TTabelle &tabelle, bool gesamtSicherung)
{
    return gesamtSicherung || !tabelle.NurGesamtsicherung;
}

const TTabelle *TDMSicherung::TabelleZuDatei(const QString &dateiName)
{
    for (const TTabelle &t : Tabellenkatalog())
        if (dateiName == DateiName(t))
            return &t;
    return nullptr;
}

TSicherungsDateien TDMSicherung::TabellenSichern(qint64 betNr, int wjVon, bool gesamtSicherung) const
{
    TSicherungsDateien dateien;
    for (const TTabelle &t : Tabellenkatalog()) {
        if (!GehoertZurSicherung(t, gesamtSicherung))
            continue;
        try {
            QString sql = QStringLiteral("select ") + sicherungsSpalten(t.TbName) + QStringLiteral(" from ") + t.TbName +
                          QStringLiteral(" where BETRIEBSNUMMER = ?");
            QVariantList parameter = {TTabellenZugriff::BetNrText(betNr)};
            if (!gesamtSicherung) {
                sql += QStringLiteral(" and WJVON = ?");
                parameter.append(wjVon);
            }
            QSqlQuery q = m_dm.Ausfuehren(sql, parameter, t.TbName);
            QSet<QString> einzeilig;
            for (const TFDFieldDef &d : TTabellenDefinitionen::Felder(t.TbName))
                if (TDatenTypAllgemein::Art(d.Type_) == TDatenArt::Text && d.Size > 0)
                    einzeilig.insert(d.Name.toUpper());
            dateien.push_back({DateiName(t), TSicherungsCsv::Schreibe(q, einzeilig)});
        } catch (const TDatenbankFehler &e) {
            throw TDatenbankFehler(Sicherungstexte::FehlerBeimSichern() + DateiName(t) + QStringLiteral(" (") + e.Meldung() + u')');
        }
    }
    return dateien;
}

void TDMSicherung::BetriebSichern(qint64 betNr, int wjVon, const QString &verzeichnis, bool gesamtSicherung) const
{
    const QString ordner = verzeichnis.isEmpty()
                               ? TVelmoraPfade::GetBackupDir() + Zahltext::format(u"%.12d", betNr) + u'/'
                               : TSystempfade::MitSchraegstrich(verzeichnis);
    // Erst lesen: scheitert das, bleibt eine frühere Sicherung im Ordner, wie sie war.
    const TSicherungsDateien dateien = TabellenSichern(betNr, wjVon, gesamtSicherung);
    QDir dir(ordner);
    if (!dir.exists())
        QDir().mkpath(ordner);
    else
        for (const TTabelle &t : Tabellenkatalog())
            QFile::remove(dir.filePath(DateiName(t)));
    if (!dir.exists() || !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        throw TFormatFehler(QString(), 0, Sicherungstexte::VerzeichnisNichtErstellt(QDir::toNativeSeparators(ordner)));
    for (const TSicherungsDatei &d : dateien) {
        QSaveFile f(ordner + d.Name);
        if (!f.open(QIODevice::WriteOnly) || f.write(d.Inhalt) != d.Inhalt.size() || !f.commit())
            throw TFormatFehler(QString(), 0, Sicherungstexte::FehlerBeimSichern() + QDir::toNativeSeparators(ordner + d.Name));
    }
}

QVariant TDMSicherung::FDBMRueckSichernWriteValue(const TCsvFeld &feld, TSpaltenArt art)
{
    const auto falsch = [](const QString &grund) { return TFormatFehler(QString(), 0, grund); };
    if (feld.IstNull())
        return nullWert(art);
    switch (art) {
    case TSpaltenArt::Text: {
        const QString zeichen = TSicherungsCsv::UnzulaessigesSteuerzeichen(feld.Text);
        if (!zeichen.isEmpty())
            throw falsch(QStringLiteral("Der Text enthält das unzulässige Steuerzeichen %1.").arg(zeichen));
        return feld.Text;
    }
    case TSpaltenArt::Ganz:
    case TSpaltenArt::Ganz64: {
        qint64 v = 0;
        if (!TSicherungsCsv::LiesGanz(feld.Text, v))
            throw falsch(QStringLiteral("\"%1\" ist keine ganze Zahl.").arg(feld.Text));
        if (art == TSpaltenArt::Ganz64)
            return qlonglong(v);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw falsch(QStringLiteral("%1 ist zu groß für die Spalte.").arg(feld.Text));
        return int(v);
    }
    case TSpaltenArt::Gleit: {
        double d = 0;
        if (!TSicherungsCsv::LiesGleit(feld.Text, d))
            throw falsch(QStringLiteral("\"%1\" ist keine Zahl.").arg(feld.Text));
        return d;
    }
    }
    throw falsch(QStringLiteral("Unbekannte Spaltenart."));
}

TDMSicherung::TGepruefteSicherung TDMSicherung::Pruefen(TSicherungsQuelle &quelle, bool gesamtSicherung) const
{
    const QSqlDatabase db = m_dm.Verbindung();
    return Pruefen(quelle, gesamtSicherung, [&db](const QString &tabelle) { return tabellenSpalten(db, tabelle); });
}

std::vector<TDMSicherung::TSpalte> TDMSicherung::SpaltenNachDefinition(const QString &tabelle)
{
    std::vector<TSpalte> r;
    for (const TFDFieldDef &d : TTabellenDefinitionen::Felder(tabelle)) {
        TSpalte s{d.Name.toUpper(), artAusFeldTyp(d), -1};
        if (s.Art == TSpaltenArt::Text && TDatenTypAllgemein::Art(d.Type_) == TDatenArt::Text && d.Size > 0)
            s.Laenge = d.Size;
        r.push_back(s);
    }
    return r;
}

TDMSicherung::TGepruefteSicherung TDMSicherung::Schluessel(TSicherungsQuelle &quelle)
{
    TGepruefteSicherung r;
    for (const QString &name : quelle.Namen()) {
        const TTabelle *t = TabelleZuDatei(name);
        if (!t)
            continue;
        if (!r.Dateien.emplace(t, name).second)
            throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 steht mehrfach in der Sicherung.").arg(name));
    }

    // Betrieb und Düngejahr stehen in der ersten Datenzeile von BETRIEBE.csv.
    const TTabelle &betriebe = Tabellenkatalog().front();
    const QString betriebeDatei = DateiName(betriebe);
    if (!r.Dateien.count(&betriebe))
        throw TFormatFehler(QString(), 0, QStringLiteral("Die Datei %1 fehlt.").arg(betriebeDatei));
    {
        TSicherungsCsvLeser kopf(quelle.Oeffnen(betriebeDatei), betriebeDatei);
        const int iBetNr = spaltenIndex(kopf.Spalten(), betNrSpalte());
        const int iWjVon = spaltenIndex(kopf.Spalten(), wjVonSpalte());
        TCsvZeile erste;
        if (iBetNr < 0 || !kopf.Naechste(erste))
            throw TFormatFehler(QString(), 0, QStringLiteral("%1 enthält keinen Betrieb.").arg(betriebeDatei));
        const QString &betNrText = erste.Felder[size_t(iBetNr)].Text;
        if (!TSicherungsCsv::LiesGanz(betNrText.trimmed(), r.BetNr) || r.BetNr <= 0)
            throw TFormatFehler(betriebeDatei, erste.ZeilenNr, QStringLiteral("\"%1\" ist keine gültige Betriebsnummer.").arg(betNrText));
        qint64 wjVon = 0;
        if (iWjVon < 0 || !TSicherungsCsv::LiesGanz(erste.Felder[size_t(iWjVon)].Text.trimmed(), wjVon) ||
            !gueltigesDuengejahr(wjVon))
            throw TFormatFehler(betriebeDatei, erste.ZeilenNr,
                                QStringLiteral("Das Düngejahr (WJVON) fehlt oder ist kein gültiges Datum (JJJJMMTT)."));
        r.WJVon = int(wjVon);
    }
    return r;
}

TDMSicherung::TGepruefteSicherung TDMSicherung::Pruefen(TSicherungsQuelle &quelle, bool gesamtSicherung,
                                                         const TSpaltenQuelle &spaltenQuelle)
{
    TGepruefteSicherung r = Schluessel(quelle);
    const TTabelle &betriebe = Tabellenkatalog().front();
    const QString betriebeDatei = DateiName(betriebe);

    // Die Art der Sicherung muss zu ihrem Inhalt passen, bevor etwas gelöscht wird: eine Gesamtsicherung
    // ersetzt alle Jahre des Betriebs und enthält deshalb immer auch die Tabellen des ganzen Betriebs.
    if (gesamtSicherung)
        for (const TTabelle &t : Tabellenkatalog())
            if (t.NurGesamtsicherung && !r.Dateien.count(&t))
                throw TFormatFehler(QString(), 0,
                                    QStringLiteral("Die Sicherung ist als Gesamtsicherung gekennzeichnet, die Datei %1 "
                                                   "fehlt aber; es wird nichts ersetzt.")
                                        .arg(DateiName(t)));

    // Jede Datei ganz lesen und prüfen; behalten werden nur die Düngejahre von BETRIEBE.csv und die
    // Schlüssel der laufenden Datei.
    std::set<qint64> jahre;
    for (const TTabelle &t : Tabellenkatalog()) {
        if (!GehoertZurSicherung(t, gesamtSicherung))
            continue;
        const auto it = r.Dateien.find(&t);
        if (it == r.Dateien.end())
            continue;
        TabellenLeser leser(spaltenQuelle(t.TbName), t, it->second, quelle.Oeffnen(it->second), r.BetNr,
                            !gesamtSicherung, r.WJVon);
        const bool istBetriebe = &t == &betriebe;
        const int iWjVon = t.NurGesamtsicherung ? -1 : spaltenIndex(leser.Spalten(), wjVonSpalte());
        // Die Nummernspalten, die im Betriebsjahr eindeutig sein müssen (BETRIEBE: das Jahr selbst).
        std::vector<int> schluessel;
        QStringList schluesselNamen;
        for (const TEindeutigerSchluessel &k : EindeutigeSchluessel())
            if (k.Tabelle == t.TbName)
                for (const QString &spalte : k.Spalten)
                    if (const int i = spaltenIndex(leser.Spalten(), spalte); i >= 0) {
                        schluessel.push_back(i);
                        schluesselNamen.append(spalte);
                    }
        std::set<std::vector<qint64>> gesehen;
        QVariantList zeile;
        int zeilenNr = 0;
        while (leser.Naechste(zeile, zeilenNr)) {
            if (iWjVon < 0)
                continue;
            const qint64 jahr = zeile.at(iWjVon).toLongLong();
            if (istBetriebe) {
                if (!jahre.insert(jahr).second)
                    throw TFormatFehler(it->second, zeilenNr,
                                        QStringLiteral("Das Düngejahr %1 steht mehrfach in der Datei.").arg(jahr));
                continue;
            }
            if (!jahre.count(jahr))
                throw TFormatFehler(it->second, zeilenNr,
                                    QStringLiteral("Die Zeile gehört zum Düngejahr %1, das in %2 fehlt.").arg(jahr).arg(betriebeDatei));
            if (schluessel.empty())
                continue;
            std::vector<qint64> wert{jahr};
            QStringList text;
            for (size_t i = 0; i < schluessel.size(); ++i) {
                const QVariant &v = zeile.at(schluessel[i]);
                wert.push_back(v.isNull() ? std::numeric_limits<qint64>::min() : v.toLongLong());
                text.append(schluesselNamen[qsizetype(i)] + u' ' + (v.isNull() ? QStringLiteral("leer") : v.toString()));
            }
            if (!gesehen.insert(wert).second)
                throw TFormatFehler(it->second, zeilenNr,
                                    QStringLiteral("%1 steht im Düngejahr %2 mehrfach.").arg(text.join(QStringLiteral(", "))).arg(jahr));
        }
    }
    return r;
}

qint64 TDMSicherung::Ruecksichern(TSicherungsQuelle &quelle, bool gesamtSicherung)
{
    // Erst alles lesen und prüfen ...
    const TGepruefteSicherung g = Pruefen(quelle, gesamtSicherung);

    // ... dann in einer Transaktion die alten Zeilen löschen und die neuen einfügen, Datei für Datei noch
    // einmal gelesen und dabei gleich geprüft (ändert sich eine Datei dazwischen, wird alles zurückgenommen).
    const QSqlDatabase db = m_dm.Verbindung();
    const QStringList vorhanden = TFirebird::Benutzertabellen(db);
    // Über die Client-API wie das Speichern der Listen, in einer eigenen Transaktion; geht eine Tabelle so nicht
    // (ein Spaltentyp), wird alles zurückgenommen und über Qt wiederholt.
    if (TFirebird::TDirektSchreiben::Moeglich(db)) {
        try {
            TFirebird::TDirektSchreiben direkt(db, DirektFehler);
            for (const TTabelle &t : Tabellenkatalog()) {
                if (!GehoertZurSicherung(t, gesamtSicherung) || !vorhanden.contains(t.TbName, Qt::CaseInsensitive))
                    continue;
                const QString was = QStringLiteral("Die Zeilen der Tabelle %1 konnten nicht gelöscht werden").arg(t.TbName);
                try {
                    if (gesamtSicherung)
                        direkt.Ausfuehren(QStringLiteral("delete from ") + t.TbName + QStringLiteral(" where BETRIEBSNUMMER = ?"),
                                          {TTabellenZugriff::BetNrText(g.BetNr)});
                    else
                        direkt.Ausfuehren(QStringLiteral("delete from ") + t.TbName +
                                              QStringLiteral(" where BETRIEBSNUMMER = ? and WJVON = ?"),
                                          {TTabellenZugriff::BetNrText(g.BetNr), g.WJVon});
                } catch (const TDatenbankFehler &e) {
                    direktFehlerWerfen(was, e);
                }
                const auto it = g.Dateien.find(&t);
                if (it == g.Dateien.end())
                    continue;
                TabellenLeser leser(tabellenSpalten(db, t.TbName), t, it->second, quelle.Oeffnen(it->second), g.BetNr,
                                    !gesamtSicherung, g.WJVon);
                einfuegenDirekt(direkt, t, leser);
            }
            direkt.Commit();
            return g.BetNr;
        } catch (const TNichtDirekt &) {
            // zurückgenommen; weiter über Qt
        }
    }
    TTransaktion transaktion(db);
    for (const TTabelle &t : Tabellenkatalog()) {
        if (!GehoertZurSicherung(t, gesamtSicherung) || !vorhanden.contains(t.TbName, Qt::CaseInsensitive))
            continue;
        loeschen(m_dm, t, g.BetNr, gesamtSicherung, g.WJVon);
        const auto it = g.Dateien.find(&t);
        if (it == g.Dateien.end())
            continue;
        TabellenLeser leser(tabellenSpalten(db, t.TbName), t, it->second, quelle.Oeffnen(it->second), g.BetNr,
                            !gesamtSicherung, g.WJVon);
        einfuegen(m_dm, t, leser);
    }
    transaktion.Commit();
    return g.BetNr;
}

qint64 TDMSicherung::Ruecksichern(const TSicherungsDateien &dateien, bool gesamtSicherung)
{
    TSpeicherQuelle quelle(dateien);
    return Ruecksichern(quelle, gesamtSicherung);
}

qint64 TDMSicherung::Ruecksichern(const QString &verzeichnis, bool gesamtSicherung)
{
    TOrdnerQuelle quelle(verzeichnis);
    return Ruecksichern(quelle, gesamtSicherung);
}
