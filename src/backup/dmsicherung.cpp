#include "backup/dmsicherung.h"

#include "backup/sicherungscsv.h"
#include "backup/sicherungstexte.h"
#include "config/pfade.h"
#include "core/felddef.h"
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

// Eine Spalte der Datenbanktabelle mit der Art, in der ihre Werte gebunden werden.
struct Spalte
{
    QString Name;
    TSpaltenArt Art = TSpaltenArt::Text;
    int Laenge = -1; // Zeichen eines Textfelds, -1 unbegrenzt oder unbekannt
};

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

// Eine geprüfte Tabellendatei, bereit zum Einfügen.
struct GepruefteTabelle
{
    const TTabelle *Tabelle = nullptr;
    QString DateiName;
    QStringList Spalten;
    std::vector<QVariantList> Zeilen;
    std::vector<int> ZeilenNr; // Zeile der Datei je Datenzeile (für Meldungen beim Einfügen)
};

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

QString ort(const QString &datei, int zeile)
{
    return datei + QStringLiteral(", Zeile ") + QString::number(zeile) + QStringLiteral(": ");
}

int spaltenIndex(const QStringList &spalten, const QString &name)
{
    for (int i = 0; i < spalten.size(); ++i)
        if (spalten.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Liest und prüft eine Tabellendatei: Spalten der Tabelle, jede Zeile mit der Betriebsnummer der Sicherung
// und bei einem Betriebsjahr mit dessen WJVON, jeder Wert nach der Art seiner Spalte.
bool tabellePruefen(const QSqlDatabase &db, const TTabelle &t, const QString &dateiName, const QByteArray &inhalt,
                    qint64 betNr, bool jahrPruefen, int wjVon, GepruefteTabelle &ziel, QString &grund)
{
    ziel.Tabelle = &t;
    ziel.DateiName = dateiName;
    TCsvTabelle csv;
    if (!TSicherungsCsv::Lies(inhalt, dateiName, csv, grund))
        return false;
    // Die Kopfzeile wird immer geprüft, auch ohne Datenzeilen: eine Zeile Unsinn ist keine leere Tabelle.
    if (csv.Spalten.isEmpty()) {
        grund = dateiName + QStringLiteral(": Die Kopfzeile fehlt.");
        return false;
    }

    const std::vector<Spalte> spalten = tabellenSpalten(db, t.TbName);
    if (spalten.empty() && csv.Zeilen.empty())
        return true; // eine Tabelle, die es hier (noch) nicht gibt, ohne Daten
    if (spalten.empty()) {
        grund = dateiName + QStringLiteral(": Die Tabelle %1 gibt es in der Datenbank nicht.").arg(t.TbName);
        return false;
    }
    std::vector<Spalte> csvSpalten;
    for (const QString &name : csv.Spalten) {
        const Spalte *s = nullptr;
        for (const Spalte &k : spalten)
            if (k.Name.compare(name, Qt::CaseInsensitive) == 0)
                s = &k;
        if (!s) {
            grund = dateiName + QStringLiteral(": Die Spalte \"%1\" gibt es in der Tabelle %2 nicht.").arg(name, t.TbName);
            return false;
        }
        csvSpalten.push_back(*s);
        ziel.Spalten.append(s->Name);
    }
    const int iBetNr = spaltenIndex(ziel.Spalten, betNrSpalte());
    if (iBetNr < 0) {
        grund = dateiName + QStringLiteral(": Die Spalte BETRIEBSNUMMER fehlt.");
        return false;
    }
    const bool hatJahr = !t.NurGesamtsicherung;
    const int iWjVon = hatJahr ? spaltenIndex(ziel.Spalten, wjVonSpalte()) : -1;
    if (hatJahr && iWjVon < 0) {
        grund = dateiName + QStringLiteral(": Die Spalte WJVON fehlt.");
        return false;
    }
    for (const QString &schluessel : weitereSchluessel()) {
        const bool inTabelle = std::any_of(spalten.begin(), spalten.end(), [&](const Spalte &k) { return k.Name == schluessel; });
        if (inTabelle && spaltenIndex(ziel.Spalten, schluessel) < 0) {
            grund = dateiName + QStringLiteral(": Die Schlüsselspalte %1 fehlt.").arg(schluessel);
            return false;
        }
    }

    const QString betNrText = TTabellenZugriff::BetNrText(betNr);
    ziel.Zeilen.reserve(csv.Zeilen.size());
    ziel.ZeilenNr.reserve(csv.Zeilen.size());
    for (TCsvZeile &gelesen : csv.Zeilen) {
        // Zeile für Zeile umwandeln und die gelesene gleich freigeben: im Speicher steht jede Zeile nur einmal.
        const TCsvZeile z = std::move(gelesen);
        QVariantList werte;
        werte.reserve(qsizetype(z.Felder.size()));
        for (size_t i = 0; i < z.Felder.size(); ++i) {
            QVariant w;
            QString f;
            if (!TDMSicherung::FDBMRueckSichernWriteValue(z.Felder[i], csvSpalten[i].Art, w, f)) {
                grund = ort(dateiName, z.ZeilenNr) + QStringLiteral("Spalte %1: ").arg(csvSpalten[i].Name) + f;
                return false;
            }
            if (csvSpalten[i].Art == TSpaltenArt::Text && csvSpalten[i].Laenge > 0 && !w.isNull()
                && w.toString().size() > csvSpalten[i].Laenge) {
                grund = ort(dateiName, z.ZeilenNr) +
                        QStringLiteral("Spalte %1: Der Text ist länger als die %2 Zeichen, die die Spalte fasst.")
                            .arg(csvSpalten[i].Name)
                            .arg(csvSpalten[i].Laenge);
                return false;
            }
            werte.append(std::move(w));
        }
        qint64 zeilenBetNr = 0;
        if (!TSicherungsCsv::LiesGanz(z.Felder[size_t(iBetNr)].Text.trimmed(), zeilenBetNr) || zeilenBetNr != betNr) {
            grund = ort(dateiName, z.ZeilenNr) +
                    QStringLiteral("Die Betriebsnummer \"%1\" gehört nicht zum gesicherten Betrieb %2.")
                        .arg(z.Felder[size_t(iBetNr)].Text, betNrText);
            return false;
        }
        // Betriebsnummern stehen einheitlich als Dezimaltext ohne führende Nullen in der Datenbank.
        werte[iBetNr] = betNrText;
        if (hatJahr) {
            const QVariant &jahr = werte.at(iWjVon);
            if (jahr.isNull()) {
                grund = ort(dateiName, z.ZeilenNr) + QStringLiteral("Das Düngejahr (WJVON) fehlt.");
                return false;
            }
            if (!gueltigesDuengejahr(jahr.toLongLong())) {
                grund = ort(dateiName, z.ZeilenNr) +
                        QStringLiteral("Das Düngejahr %1 ist kein gültiges Datum (JJJJMMTT).").arg(jahr.toLongLong());
                return false;
            }
            if (jahrPruefen && jahr.toLongLong() != wjVon) {
                grund = ort(dateiName, z.ZeilenNr) +
                        QStringLiteral("Das Düngejahr %1 gehört nicht zum gesicherten Düngejahr %2.")
                            .arg(jahr.toLongLong()).arg(wjVon);
                return false;
            }
        }
        ziel.Zeilen.push_back(std::move(werte));
        ziel.ZeilenNr.push_back(z.ZeilenNr);
    }
    return true;
}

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

void einfuegen(TDM &dm, const GepruefteTabelle &g)
{
    if (g.Zeilen.empty())
        return;
    const QString was = QStringLiteral("Die Zeilen der Tabelle %1 konnten nicht eingefügt werden").arg(g.Tabelle->TbName);
    QStringList platzhalter;
    for (qsizetype i = 0; i < g.Spalten.size(); ++i)
        platzhalter.append(QStringLiteral("?"));
    // Tabellen- und Spaltennamen stammen aus Katalog und Datenbank, nie aus der Datei.
    const QString sql = QStringLiteral("insert into ") + g.Tabelle->TbName + QStringLiteral(" (") +
                        g.Spalten.join(u',') + QStringLiteral(") values (") + platzhalter.join(u',') + u')';
    QSqlQuery q(dm.Verbindung());
    if (!q.prepare(sql))
        throw TDatenbankFehler(was + QStringLiteral(": ") + q.lastError().text());
    for (size_t k = 0; k < g.Zeilen.size(); ++k) {
        const QVariantList &zeile = g.Zeilen[k];
        for (qsizetype i = 0; i < zeile.size(); ++i)
            q.bindValue(int(i), zeile.at(i));
        if (!q.exec())
            TFirebird::SchreibfehlerWerfen(was + QStringLiteral(" (%1, Zeile %2)").arg(g.DateiName).arg(g.ZeilenNr[k]),
                                           q.lastError().text());
    }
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

bool TDMSicherung::TabellenSichern(qint64 betNr, int wjVon, bool gesamtSicherung, TSicherungsDateien &dateien,
                                   QString &fehler) const
{
    dateien.clear();
    for (const TTabelle &t : Tabellenkatalog()) {
        if (!GehoertZurSicherung(t, gesamtSicherung))
            continue;
        try {
            QString sql = QStringLiteral("select * from ") + t.TbName + QStringLiteral(" where BETRIEBSNUMMER = ?");
            QVariantList parameter = {TTabellenZugriff::BetNrText(betNr)};
            if (!gesamtSicherung) {
                sql += QStringLiteral(" and WJVON = ?");
                parameter.append(wjVon);
            }
            QSqlQuery q = m_dm.Ausfuehren(sql, parameter, t.TbName);
            dateien.push_back({DateiName(t), TSicherungsCsv::Schreibe(q)});
        } catch (const TDatenbankFehler &e) {
            fehler = Sicherungstexte::FehlerBeimSichern() + DateiName(t) + QStringLiteral(" (") + e.Meldung() + u')';
            return false;
        }
    }
    return true;
}

QString TDMSicherung::BetriebSichern(qint64 betNr, int wjVon, const QString &verzeichnis, bool gesamtSicherung) const
{
    const QString ordner = verzeichnis.isEmpty()
                               ? TVelmoraPfade::GetBackupDir() + Zahltext::format(u"%.12d", betNr) + u'/'
                               : TSystempfade::MitSchraegstrich(verzeichnis);
    QDir dir(ordner);
    if (!dir.exists())
        QDir().mkpath(ordner);
    else
        for (const TTabelle &t : Tabellenkatalog())
            QFile::remove(dir.filePath(DateiName(t)));
    if (!dir.exists() || !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return Sicherungstexte::VerzeichnisNichtErstellt(QDir::toNativeSeparators(ordner));

    TSicherungsDateien dateien;
    QString fehler;
    const bool ok = TabellenSichern(betNr, wjVon, gesamtSicherung, dateien, fehler);
    // Was bis zum ersten Fehler gelesen wurde, wird geschrieben.
    for (const TSicherungsDatei &d : dateien) {
        QSaveFile f(ordner + d.Name);
        if (!f.open(QIODevice::WriteOnly) || f.write(d.Inhalt) != d.Inhalt.size() || !f.commit())
            return Sicherungstexte::FehlerBeimSichern() + QDir::toNativeSeparators(ordner + d.Name);
    }
    return ok ? QString() : fehler;
}

bool TDMSicherung::FDBMRueckSichernWriteValue(const TCsvFeld &feld, TSpaltenArt art, QVariant &wert, QString &fehler)
{
    if (feld.IstNull()) {
        wert = nullWert(art);
        return true;
    }
    switch (art) {
    case TSpaltenArt::Text: {
        const QString zeichen = TSicherungsCsv::UnzulaessigesSteuerzeichen(feld.Text);
        if (!zeichen.isEmpty()) {
            fehler = QStringLiteral("Der Text enthält das unzulässige Steuerzeichen %1.").arg(zeichen);
            return false;
        }
        wert = feld.Text;
        return true;
    }
    case TSpaltenArt::Ganz:
    case TSpaltenArt::Ganz64: {
        qint64 v = 0;
        if (!TSicherungsCsv::LiesGanz(feld.Text, v)) {
            fehler = QStringLiteral("\"%1\" ist keine ganze Zahl.").arg(feld.Text);
            return false;
        }
        if (art == TSpaltenArt::Ganz) {
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                fehler = QStringLiteral("%1 ist zu groß für die Spalte.").arg(feld.Text);
                return false;
            }
            wert = int(v);
        } else {
            wert = qlonglong(v);
        }
        return true;
    }
    case TSpaltenArt::Gleit: {
        double d = 0;
        if (!TSicherungsCsv::LiesGleit(feld.Text, d)) {
            fehler = QStringLiteral("\"%1\" ist keine Zahl.").arg(feld.Text);
            return false;
        }
        wert = d;
        return true;
    }
    }
    return false;
}

qint64 TDMSicherung::Ruecksichern(const TSicherungsDateien &dateien, bool gesamtSicherung, QString &grund)
{
    grund.clear();
    std::map<const TTabelle *, const QByteArray *> inhalte;
    for (const TSicherungsDatei &d : dateien) {
        const TTabelle *t = TabelleZuDatei(d.Name);
        if (!t)
            continue;
        if (!inhalte.emplace(t, &d.Inhalt).second) {
            grund = QStringLiteral("Die Datei %1 steht mehrfach in der Sicherung.").arg(d.Name);
            return 0;
        }
    }

    // Betrieb und Düngejahr stehen in der ersten Datenzeile von BETRIEBE.csv.
    const TTabelle &betriebe = Tabellenkatalog().front();
    const QString betriebeDatei = DateiName(betriebe);
    const auto itBetriebe = inhalte.find(&betriebe);
    if (itBetriebe == inhalte.end()) {
        grund = QStringLiteral("Die Datei %1 fehlt.").arg(betriebeDatei);
        return 0;
    }
    TCsvTabelle kopf;
    if (!TSicherungsCsv::Lies(*itBetriebe->second, betriebeDatei, kopf, grund))
        return 0;
    const int iBetNr = spaltenIndex(kopf.Spalten, betNrSpalte());
    const int iWjVon = spaltenIndex(kopf.Spalten, wjVonSpalte());
    if (kopf.Zeilen.empty() || iBetNr < 0) {
        grund = QStringLiteral("%1 enthält keinen Betrieb.").arg(betriebeDatei);
        return 0;
    }
    const TCsvZeile &erste = kopf.Zeilen.front();
    qint64 betNr = 0;
    if (!TSicherungsCsv::LiesGanz(erste.Felder[size_t(iBetNr)].Text.trimmed(), betNr) || betNr <= 0) {
        grund = ort(betriebeDatei, erste.ZeilenNr) +
                QStringLiteral("\"%1\" ist keine gültige Betriebsnummer.").arg(erste.Felder[size_t(iBetNr)].Text);
        return 0;
    }
    qint64 wjVon = 0;
    if (iWjVon < 0 || !TSicherungsCsv::LiesGanz(erste.Felder[size_t(iWjVon)].Text.trimmed(), wjVon) ||
        !gueltigesDuengejahr(wjVon)) {
        grund = ort(betriebeDatei, erste.ZeilenNr) + QStringLiteral("Das Düngejahr (WJVON) fehlt oder ist kein gültiges Datum (JJJJMMTT).");
        return 0;
    }

    // Erst alles lesen und prüfen ...
    const QSqlDatabase db = m_dm.Verbindung();
    std::vector<GepruefteTabelle> geprueft;
    for (const TTabelle &t : Tabellenkatalog()) {
        if (!GehoertZurSicherung(t, gesamtSicherung))
            continue;
        GepruefteTabelle g;
        g.Tabelle = &t;
        const auto it = inhalte.find(&t);
        if (it != inhalte.end() &&
            !tabellePruefen(db, t, DateiName(t), *it->second, betNr, !gesamtSicherung, int(wjVon), g, grund))
            return 0;
        geprueft.push_back(std::move(g));
    }

    // ... dann in einer Transaktion die alten Zeilen löschen und die neuen einfügen.
    const QStringList vorhanden = TFirebird::Benutzertabellen(db);
    TTransaktion transaktion(db);
    for (const GepruefteTabelle &g : geprueft) {
        if (g.Zeilen.empty() && !vorhanden.contains(g.Tabelle->TbName, Qt::CaseInsensitive))
            continue;
        loeschen(m_dm, *g.Tabelle, betNr, gesamtSicherung, int(wjVon));
        einfuegen(m_dm, g);
    }
    transaktion.Commit();
    return betNr;
}

qint64 TDMSicherung::Ruecksichern(const QString &verzeichnis, bool gesamtSicherung, QString &grund)
{
    const QDir dir(verzeichnis);
    TSicherungsDateien dateien;
    for (const TTabelle &t : Tabellenkatalog()) {
        const QFileInfo info(dir.filePath(DateiName(t)));
        if (!info.isFile())
            continue;
        if (info.size() > MaxDateiGroesse) {
            grund = QStringLiteral("Die Datei %1 ist zu groß.").arg(DateiName(t));
            return 0;
        }
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            grund = QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(DateiName(t));
            return 0;
        }
        dateien.push_back({DateiName(t), f.read(MaxDateiGroesse + 1)});
    }
    return Ruecksichern(dateien, gesamtSicherung, grund);
}
