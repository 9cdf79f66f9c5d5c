#include "core/wertliste.h"

#include "core/formelrechner.h"
#include "core/wertnamen.h"
#include "core/zahltext.h"

#include <algorithm>
#include <cmath>

double TWert::AsFloat() const
{
    return Zahltext::floatFmtOder0(Wert);
}

qint64 TWert::AsInt() const
{
    return Zahltext::runde(AsFloat());
}

namespace Wertnamen {

namespace {
TPruefung &pruefung()
{
    static TPruefung p;
    return p;
}
} // namespace

void PruefungSetzen(TPruefung p)
{
    pruefung() = std::move(p);
}

void Fehlt(const QString &name, const TWertListe &liste)
{
    if (pruefung() && !name.startsWith(u'_'))
        pruefung()(name, liste.Tabellen());
}

} // namespace Wertnamen

namespace {

// Der Wert für GetValue*: fehlt er, erfährt es die Prüfung der Wertnamen.
const TWert *gelesen(const TWertListe &liste, const QString &name)
{
    const TWert *w = liste.GetWert(name);
    if (!w)
        Wertnamen::Fehlt(name, liste);
    return w;
}

} // namespace

QString TWert::GetVergleichsstring() const
{
    return QStringLiteral("Name=%1|ParamTyp=%2|Wert=%3").arg(Name, QString(ParamTyp), Wert);
}

int TWertListe::FindWert(const QString &name) const
{
    for (int i = int(m_werte.size()) - 1; i >= 0; --i)
        if (m_werte[size_t(i)].Name == name)
            return i;
    return -1;
}

TWert *TWertListe::GetWert(int index)
{
    return index >= 0 && index < Count() ? &m_werte[size_t(index)] : nullptr;
}

const TWert *TWertListe::GetWert(int index) const
{
    return index >= 0 && index < Count() ? &m_werte[size_t(index)] : nullptr;
}

TWert *TWertListe::GetWert(const QString &name)
{
    return GetWert(FindWert(name));
}

const TWert *TWertListe::GetWert(const QString &name) const
{
    return GetWert(FindWert(name));
}

QChar TWertListe::GetTyp(const QString &name) const
{
    const TWert *w = GetWert(name);
    return w ? w->ParamTyp : QChar(u' ');
}

void TWertListe::RemoveWert(const QString &name)
{
    RemoveWert(FindWert(name));
}

void TWertListe::RemoveWert(int index)
{
    if (index >= 0 && index < Count())
        m_werte.erase(m_werte.begin() + index);
}

void TWertListe::Clear()
{
    m_werte.clear();
}

int TWertListe::SetValue(const QString &name, const QString &wert, QChar wertTyp, bool wertIstFormel, bool debugInfo)
{
    // Formel zuerst auswerten, solange der alte Wert noch gilt.
    const QString text = wertIstFormel ? calc(wert, debugInfo) : wert;
    int i = FindWert(name);
    if (i < 0) {
        m_werte.emplace_back(name, QString(), u'S');
        i = Count() - 1;
    }
    TWert &w = m_werte[size_t(i)];
    if (wertTyp != u' ')
        w.ParamTyp = wertTyp;
    w.Wert = text;
    return i;
}

int TWertListe::SetValueInt64(const QString &name, qint64 wert)
{
    const int i = SetValue(name, QString(), u'I');
    m_werte[size_t(i)].Wert = QString::number(wert);
    return i;
}

int TWertListe::SetValueFloat(const QString &name, double wert, QStringView format)
{
    return SetValue(name, Zahltext::format(format, wert), u'F');
}

bool TWertListe::SetValue(TWert *wert, const QString &name, const QString &text, QChar wertTyp,
                          bool wertIstFormel, bool debugInfo)
{
    if (!wert)
        return false;
    wert->Name = name;
    wert->ParamTyp = wertTyp == u' ' ? QChar(u'S') : wertTyp;
    wert->Wert = wertIstFormel ? calc(text, debugInfo) : text;
    return true;
}

void TWertListe::InitValues(const QStringList &namen, const QString &wert)
{
    for (const QString &n : namen)
        SetValue(n, wert, u'S');
}

void TWertListe::InitValuesInt(const QStringList &namen, qint64 wert)
{
    for (const QString &n : namen)
        SetValueInt64(n, wert);
}

void TWertListe::InitValuesFloat(const QStringList &namen, double wert)
{
    for (const QString &n : namen)
        SetValueFloat(n, wert);
}

int TWertListe::calcAusFormel(const QString &name, const QString &formel, QChar typ)
{
    return SetValue(name, calc(formel), typ);
}

int TWertListe::CalcSub(const QString &n, const QString &wert, QChar typ)
{
    return calcAusFormel(n, u'.' + n + QStringLiteral("-c") + wert, typ);
}

int TWertListe::CalcMul(const QString &n, const QString &wert, QChar typ)
{
    return calcAusFormel(n, u'.' + n + QStringLiteral("*c") + wert, typ);
}

int TWertListe::CalcDiv(const QString &n, const QString &wert, QChar typ)
{
    return calcAusFormel(n, u'.' + n + QStringLiteral("/c") + wert, typ);
}

int TWertListe::CalcAdd(const QString &n, const QString &wert, QChar typ)
{
    if (typ == u'S')
        return calcAusFormel(n, u'.' + n + QStringLiteral("|c") + wert, typ);
    return calcAusFormel(n, u'.' + n + QStringLiteral("+c") + wert, typ);
}

QString TWertListe::calc(const QString &formel, bool) const
{
    QStringList tokens;
    FormelRechner::SplitFormel(formel, FormelRechner::FormelDelimiter, tokens);
    return FormelRechner::Auswerten(tokens, *this);
}

QString TWertListe::calcTokens(const QStringList &tokens) const
{
    return FormelRechner::Auswerten(tokens, *this);
}

QString TWertListe::GetValue(const QString &name) const
{
    const TWert *w = gelesen(*this, name);
    return w ? w->Wert : QString();
}

int TWertListe::GetValueInt(const QString &name) const
{
    const TWert *w = gelesen(*this, name);
    return w ? Zahltext::intOder0(w->Wert) : 0;
}

qint64 TWertListe::GetValueInt64(const QString &name) const
{
    const TWert *w = gelesen(*this, name);
    return w ? Zahltext::int64Oder0(w->Wert) : 0;
}

int TWertListe::GetValueIntFmt(const QString &name) const
{
    const TWert *w = gelesen(*this, name);
    return w ? Zahltext::intFmtOder0(w->Wert) : 0;
}

double TWertListe::GetValueExt(const QString &name) const
{
    const TWert *w = gelesen(*this, name);
    return w ? Zahltext::floatOder0(w->Wert) : 0.0;
}

double TWertListe::GetValueExtFmt(const QString &name) const
{
    const TWert *w = gelesen(*this, name);
    return w ? Zahltext::floatFmtOder0(w->Wert) : 0.0;
}

QString TWertListe::GetValueFmt(const QString &name, QStringView extFmt, QStringView intFmt, QStringView strFmt) const
{
    const TWert *w = gelesen(*this, name);
    if (!w)
        return QString();
    if (w->ParamTyp == u'F' || w->ParamTyp == u'I')
        return Zahltext::format(w->ParamTyp == u'F' ? extFmt : intFmt, w->AsFloat());
    return Zahltext::format(strFmt, w->Wert);
}

QString TWertListe::GetValueExtDispl(const QString &name, QStringView format, const QString &bei0, double delta) const
{
    const double v = GetValueExtFmt(name);
    if (Zahltext::gleich(v, 0.0, delta))
        return bei0;
    return Zahltext::format(format, v);
}

QString TWertListe::GetValueIntDispl(const QString &name, QStringView format, const QString &bei0) const
{
    const int v = GetValueIntFmt(name);
    return v != 0 ? Zahltext::format(format, v) : bei0;
}

bool TWertListe::ValueNichtGesetzt(const QString &wertName) const
{
    const TWert *w = GetWert(wertName);
    if (!w)
        return true;
    if (w->Wert.contains(u"NAN"))
        return true;
    return w->ParamTyp != u'S' && w->Wert.isEmpty();
}

bool TWertListe::ValuesGesetzt(const QStringList &wertNamen) const
{
    return std::none_of(wertNamen.cbegin(), wertNamen.cend(),
                        [this](const QString &n) { return ValueNichtGesetzt(n); });
}

void TWertListe::getNameList(QStringList &ziel) const
{
    for (const TWert &w : m_werte) ziel.append(w.Name);
}

void TWertListe::getValueList(QStringList &ziel) const
{
    for (const TWert &w : m_werte) ziel.append(w.Wert);
}

void TWertListe::getNameValueList(QStringList &ziel, const QString &delim) const
{
    for (const TWert &w : m_werte) ziel.append(w.Name + delim + w.Wert);
}

void TWertListe::getAlleDaten(QStringList &ziel) const
{
    for (const TWert &w : m_werte) ziel.append(w.GetVergleichsstring());
}

void TWertListe::CopyFrom(const TWertListe &quelle)
{
    if (&quelle == this)
        return;
    for (const TWert &w : quelle.m_werte)
        SetValue(w.Name, w.Wert, w.ParamTyp);
}

void TWertListe::CopyFromKeinePruefungAufDoppelteEintraege(const TWertListe &quelle)
{
    if (&quelle == this)
        return;
    m_werte.reserve(m_werte.size() + quelle.m_werte.size());
    for (const TWert &w : quelle.m_werte)
        m_werte.push_back(w);
}

namespace {
QString sortierteVergleichszeilen(const TWertListe &l)
{
    QStringList zeilen;
    l.getAlleDaten(zeilen);
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return zeilen.join(u'\n');
}
} // namespace

bool TWertListe::WertListeGleich(const TWertListe *vergleich) const
{
    if (!vergleich || vergleich->Count() != Count())
        return false;
    return sortierteVergleichszeilen(*this) == sortierteVergleichszeilen(*vergleich);
}

bool TWertListe::FelderGleich(const TWertListe *vergleich, const QStringList &felder, bool datenTypMussGleichSein) const
{
    if (!vergleich)
        return false;
    for (qsizetype i = felder.size() - 1; i >= 0; --i) {
        const TWert *a = GetWert(felder[i]);
        const TWert *b = vergleich->GetWert(felder[i]);
        if (!a || !b)
            return false;
        if (datenTypMussGleichSein && a->ParamTyp != b->ParamTyp)
            return false;
        bool gleich;
        if (a->ParamTyp == u'F')
            gleich = std::fabs(a->AsFloat() - b->AsFloat()) < 1e-8 || std::isnan(a->AsFloat()) || std::isnan(b->AsFloat());
        else if (a->ParamTyp == u'I')
            gleich = a->AsInt() == b->AsInt();
        else
            gleich = a->Wert == b->Wert;
        if (!gleich)
            return false;
    }
    return true;
}
