#include "reference/kennwert.h"

#include "config/inidatei.h"
#include "core/zahltext.h"
#include "reference/nachschlagefehler.h"
#include "reference/nurleseabfrage.h"

namespace {

const QString &schluesselName()
{
    static const QString s = QStringLiteral("KWName");
    return s;
}
const QString &schluesselBeschreibung()
{
    static const QString s = QStringLiteral("Beschreibung");
    return s;
}
const QString &schluesselSql()
{
    static const QString s = QStringLiteral("SQL");
    return s;
}

} // namespace

QString TKennwert::Rechne(const QSqlDatabase &Connection, const TWertListe &ParamList) const
{
    const TNurLeseAbfrage::TErgebnis e = TNurLeseAbfrage::Ausfuehren(
        Connection, Abfrage, [&ParamList](const QString &name) {
            // Ein Parameter, den die Liste nicht hat, ist leerer Text.
            const TWert *w = ParamList.GetWert(name);
            return w ? w->Wert : QString();
        }, 2);
    return e.Zeilen == 1 ? e.ErstesFeld : QString();
}

bool TKennwertListe::IstKennwertAbschnitt(const QString &abschnitt, int *nummer)
{
    const int nr = Zahltext::intOder0(abschnitt);
    if (nummer)
        *nummer = nr;
    return nr != 0;
}

QString TKennwertListe::SqlFuerIni(const QString &sql)
{
    QString r;
    r.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\\') {
            r += QStringLiteral("\\\\");
        } else if (c == u'\r') {
            if (i + 1 < sql.size() && sql[i + 1] == u'\n')
                ++i;
            r += QStringLiteral("\\n");
        } else if (c == u'\n') {
            r += QStringLiteral("\\n");
        } else {
            r += c;
        }
    }
    return r;
}

QString TKennwertListe::SqlAusIni(const QString &wert)
{
    QString r;
    r.reserve(wert.size());
    for (qsizetype i = 0; i < wert.size(); ++i) {
        if (wert[i] == u'\\' && i + 1 < wert.size()) {
            if (wert[i + 1] == u'n') {
                r += u'\n';
                ++i;
                continue;
            }
            if (wert[i + 1] == u'\\') {
                r += u'\\';
                ++i;
                continue;
            }
        }
        r += wert[i];
    }
    return r;
}

TKennwertListe::TKennwertListe(const QString &IniFileName)
{
    const TIniDatei ini(IniFileName);
    for (const QString &abschnitt : ini.ReadSections()) {
        int nr = 0;
        if (!IstKennwertAbschnitt(abschnitt, &nr))
            continue;
        auto kw = std::make_unique<TKennwert>();
        kw->KwNr = nr;
        kw->Name = ini.ReadString(abschnitt, schluesselName(), abschnitt);
        kw->Beschreibung = ini.ReadString(abschnitt, schluesselBeschreibung());
        kw->Abfrage = SqlAusIni(ini.ReadString(abschnitt, schluesselSql()));
        Add(std::move(kw));
    }
}

void TKennwertListe::Save2IniFile(const QString &IniFileName) const
{
    TIniDatei ini(IniFileName);
    for (const QString &abschnitt : ini.ReadSections())
        if (IstKennwertAbschnitt(abschnitt))
            ini.EraseSection(abschnitt);
    for (int i = 0; i < Count(); ++i) {
        const TKennwert &kw = *Items(i);
        const QString abschnitt = QString::number(kw.KwNr);
        ini.WriteString(abschnitt, schluesselName(), kw.Name);
        ini.WriteString(abschnitt, schluesselBeschreibung(), kw.Beschreibung);
        ini.WriteString(abschnitt, schluesselSql(), SqlFuerIni(kw.Abfrage));
    }
    if (!ini.UpdateFile())
        throw TNachschlageFehler(
            QStringLiteral("Die Kennwerte konnten nicht in die Datei \"%1\" geschrieben werden.").arg(IniFileName));
}

void TKennwertListe::Sort()
{
    TMyList<TKennwert>::Sort([](const TKennwert &a, const TKennwert &b) { return a.KwNr < b.KwNr; });
}

int TKennwertListe::FindKennwert(int AKWNr) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->KwNr == AKWNr)
            return i;
    return -1;
}

int TKennwertListe::SuchenNach(const QString &Suchtext, int AbPosition) const
{
    for (int i = std::max(AbPosition, 0); i < Count(); ++i) {
        const TKennwert &kw = *Items(i);
        if (kw.Name.contains(Suchtext, Qt::CaseInsensitive)
            || QString::number(kw.KwNr).contains(Suchtext, Qt::CaseInsensitive)
            || kw.Abfrage.contains(Suchtext, Qt::CaseInsensitive)
            || kw.Beschreibung.contains(Suchtext, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void TKennwertListe::RechneKennwerte(const QSqlDatabase &Connection, TWertListe &Ziel,
                                     const TWertListe &Paramlist) const
{
    for (int i = 0; i < Count(); ++i) {
        const TKennwert &kw = *Items(i);
        Ziel.SetValue(QString::number(kw.KwNr), kw.Rechne(Connection, Paramlist), u'S');
    }
}
