#include "reports/vorlagenkontext.h"

#include "core/zahltext.h"

#include <QDate>

#include <algorithm>
#include <cmath>

int TVorlagenDaten::TabellenIndex(const QString &name) const
{
    int ohneGross = -1;
    for (size_t i = 0; i < Tabellen.size(); ++i) {
        if (Tabellen[i].Name == name)
            return int(i);
        if (ohneGross < 0 && Tabellen[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            ohneGross = int(i);
    }
    return ohneGross;
}

QString TVorlagenDaten::TabellenName(const QString &name) const
{
    const int i = TabellenIndex(name.trimmed());
    return i < 0 ? QString() : Tabellen[size_t(i)].Name;
}

namespace {

const TVorlagenKontext::Daten &wahr()
{
    static const TVorlagenKontext::Daten d(true);
    return d;
}

const TVorlagenKontext::Daten &falsch()
{
    static const TVorlagenKontext::Daten d(false);
    return d;
}

// Schlüsseltext eines Werts für den Vergleich von Eltern- und Kindzeilen.
QString schluesselText(const QVariant &v, TReportSpaltenTyp typ)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\x01");
    switch (typ) {
    case TReportSpaltenTyp::Ganzzahl:
    case TReportSpaltenTyp::Gleitkomma:
        return QString::number(v.toDouble(), 'g', 15);
    case TReportSpaltenTyp::Datum:
        return v.toDate().toString(Qt::ISODate);
    case TReportSpaltenTyp::Text:
        break;
    }
    const QString t = v.toString().trimmed();
    double x = 0;
    if (Zahltext::leseFloat(t, x))
        return QString::number(x, 'g', 15);
    return t;
}

QString zeilenSchluessel(const TReportTabelle &t, int zeile, const QStringList &spalten)
{
    QString s;
    for (const QString &name : spalten) {
        const int i = t.SpaltenIndex(name);
        s += (i < 0 ? QStringLiteral("\x01") : schluesselText(t.Wert(zeile, i), t.Spalte(i).Typ)) + u'\x1f';
    }
    return s;
}

} // namespace

TVorlagenKontext::TVorlagenKontext(const TVorlagenDaten &daten, std::function<bool(int)> fortschritt)
    : m_daten(daten), m_fortschritt(std::move(fortschritt))
{
    m_kindIndex.resize(daten.Beziehungen.size());
}

const TVorlagenKontext::Rahmen *TVorlagenKontext::rahmen(const Daten *d) const
{
    const auto it = m_rahmen.find(d);
    return it == m_rahmen.end() ? nullptr : &it->second;
}

void TVorlagenKontext::push(const Daten *d)
{
    m_stapel.push_back(d);
    const Rahmen *r = rahmen(d);
    if (!r || r->Wurzel < 0 || !m_fortschritt || m_daten.Wurzeln.isEmpty())
        return;
    const double anteil = r->Anzahl > 0 ? double(r->Nr) / r->Anzahl : 0;
    const int prozent = std::clamp(int((r->Wurzel + anteil) * 100 / m_daten.Wurzeln.size()), 0, 100);
    if (!m_fortschritt(prozent))
        throw TDruckAbbruch{};
}

void TVorlagenKontext::pop()
{
    if (!m_stapel.empty())
        m_stapel.pop_back();
}

int TVorlagenKontext::deklarierteSpalte(int tabelle, const QString &spalte) const
{
    if (tabelle < 0 || tabelle >= int(m_daten.Tabellen.size()))
        return -1;
    const auto &t = m_daten.Tabellen[size_t(tabelle)];
    if (!t.Daten)
        return -1;
    const int i = t.Daten->SpaltenIndex(spalte);
    return i >= 0 && t.Deklariert.contains(i) ? i : -1;
}

const std::vector<int> &TVorlagenKontext::kindZeilen(size_t b, int elternZeile) const
{
    static const std::vector<int> keine;
    const auto &bez = m_daten.Beziehungen[b];
    const TReportTabelle *eltern = m_daten.Tabellen[size_t(bez.Eltern)].Daten;
    const TReportTabelle *kind = m_daten.Tabellen[size_t(bez.Kind)].Daten;
    if (!eltern || !kind)
        return keine;
    auto &index = m_kindIndex[b];
    if (!index) {
        index = std::make_unique<QHash<QString, std::vector<int>>>();
        for (int z = 0; z < kind->ZeilenAnzahl(); ++z)
            (*index)[zeilenSchluessel(*kind, z, bez.Schluessel)].push_back(z);
    }
    const auto it = index->constFind(zeilenSchluessel(*eltern, elternZeile, bez.Schluessel));
    return it == index->constEnd() ? keine : it.value();
}

std::vector<int> TVorlagenKontext::aktuelleZeilen(int tabelle) const
{
    for (auto it = m_stapel.rbegin(); it != m_stapel.rend(); ++it) {
        const Rahmen *r = rahmen(*it);
        if (!r)
            continue;
        if (r->Tabelle == tabelle) {
            if (r->IstGruppe)
                return r->Gruppe;
            continue;
        }
        for (size_t b = 0; b < m_daten.Beziehungen.size(); ++b) {
            const auto &bez = m_daten.Beziehungen[b];
            if (bez.Eltern == r->Tabelle && bez.Kind == tabelle)
                return kindZeilen(b, r->Zeile);
        }
    }
    std::vector<int> alle;
    const TReportTabelle *t = m_daten.Tabellen[size_t(tabelle)].Daten;
    const int n = t ? t->ZeilenAnzahl() : 0;
    alle.reserve(size_t(n));
    for (int z = 0; z < n; ++z)
        alle.push_back(z);
    return alle;
}

bool TVorlagenKontext::findeWert(const TVorlagenAusdruck &a, QVariant &wert, TReportSpaltenTyp &typ, int *tabelle,
                                 int *zeile) const
{
    auto herkunft = [&](int t, int z) {
        if (tabelle)
            *tabelle = t;
        if (zeile)
            *zeile = z;
    };
    if (!a.Tabelle.isEmpty()) {
        const int t = m_daten.TabellenIndex(a.Tabelle);
        const int s = deklarierteSpalte(t, a.Spalte);
        if (s < 0)
            return false;
        const TReportTabelle &daten = *m_daten.Tabellen[size_t(t)].Daten;
        typ = daten.Spalte(s).Typ;
        for (auto it = m_stapel.rbegin(); it != m_stapel.rend(); ++it) {
            const Rahmen *r = rahmen(*it);
            if (r && r->Tabelle == t) {
                wert = daten.Wert(r->Zeile, s);
                herkunft(t, r->Zeile);
                return true;
            }
        }
        // Außerhalb ihres Abschnitts zeigt eine Spalte die erste passende Zeile.
        const std::vector<int> zeilen = aktuelleZeilen(t);
        wert = zeilen.empty() ? QVariant() : daten.Wert(zeilen.front(), s);
        herkunft(t, zeilen.empty() ? -1 : zeilen.front());
        return true;
    }
    for (auto it = m_stapel.rbegin(); it != m_stapel.rend(); ++it) {
        const Rahmen *r = rahmen(*it);
        if (!r)
            continue;
        const int s = deklarierteSpalte(r->Tabelle, a.Spalte);
        if (s >= 0) {
            const TReportTabelle &daten = *m_daten.Tabellen[size_t(r->Tabelle)].Daten;
            typ = daten.Spalte(s).Typ;
            wert = daten.Wert(r->Zeile, s);
            herkunft(r->Tabelle, r->Zeile);
            return true;
        }
    }
    herkunft(-1, -1);
    typ = TReportSpaltenTyp::Text;
    if (const auto z = m_zusatz.constFind(a.Spalte); z != m_zusatz.constEnd()) {
        wert = z.value();
        return true;
    }
    if (const auto v = m_daten.Variablen.constFind(a.Spalte); v != m_daten.Variablen.constEnd()) {
        wert = v.value();
        return true;
    }
    return false;
}

void TVorlagenKontext::mitschreiben(const TVorlagenAusdruck &a, int tabelle, int zeile, const QVariant &wert,
                                    const QString &text) const
{
    TGedruckterWert g;
    g.Spalte = a.Spalte;
    g.Format = a.Format;
    g.Text = text;
    g.Wert = wert;
    if (tabelle >= 0 && zeile >= 0) {
        // Schlag und Kultur gleich hier lesen: die Zeilennummer gilt nur in der Sortierung dieses Laufs.
        const TReportTabelle &daten = *m_daten.Tabellen[size_t(tabelle)].Daten;
        g.Tabelle = m_daten.Tabellen[size_t(tabelle)].Name;
        const int s = daten.SpaltenIndex(QStringLiteral("SCHLAG_ID")), f = daten.SpaltenIndex(QStringLiteral("FRUCHT_ID"));
        bool ok = false;
        if (s >= 0) {
            const int id = daten.Wert(zeile, s).toInt(&ok);
            g.SchlagId = ok ? id : -1;
        }
        if (f >= 0) {
            const int id = daten.Wert(zeile, f).toInt(&ok);
            g.FruchtId = ok && !daten.Wert(zeile, f).isNull() ? id : -1;
        }
    }
    m_mitschrift->push_back(std::move(g));
}

const TVorlagenKontext::Daten *TVorlagenKontext::text(const QString &t) const
{
    std::string s = t.toStdString();
    auto it = m_texte.find(s);
    if (it == m_texte.end())
        it = m_texte.emplace(s, Daten(s)).first;
    return &it->second;
}

const TVorlagenKontext::Daten *TVorlagenKontext::liste(int tabelle, std::vector<std::vector<int>> gruppen,
                                                       bool istGruppe) const
{
    int wurzel = -1;
    if (std::none_of(m_stapel.begin(), m_stapel.end(), [this](const Daten *d) { return rahmen(d) != nullptr; }))
        wurzel = int(m_daten.Wurzeln.indexOf(m_daten.Tabellen[size_t(tabelle)].Name));
    m_abschnittZeilen += gruppen.size();
    if (m_abschnittZeilen > MaxAbschnittZeilen)
        throw ZuVieleZeilen();
    Daten l(Daten::type::list);
    for (size_t i = 0; i < gruppen.size(); ++i)
        l.push_back(Daten());
    m_ablage.push_back(std::move(l));
    const auto &eintraege = m_ablage.back().list_value();
    for (size_t i = 0; i < gruppen.size(); ++i) {
        Rahmen r;
        r.Tabelle = tabelle;
        r.Zeile = gruppen[i].front();
        r.IstGruppe = istGruppe;
        if (istGruppe)
            r.Gruppe = std::move(gruppen[i]);
        r.Wurzel = wurzel;
        r.Nr = int(i);
        r.Anzahl = int(gruppen.size());
        m_rahmen.emplace(&eintraege[i], std::move(r));
    }
    return &m_ablage.back();
}

const TVorlagenAusdruck *TVorlagenKontext::ausdruck(const std::string &name) const
{
    auto it = m_ausdruecke.find(name);
    if (it == m_ausdruecke.end()) {
        auto a = std::make_unique<TVorlagenAusdruck>();
        const QString fehler = TVorlagenAusdruck::Zerlegen(
            QString::fromStdString(name), [this](const QString &n) { return m_daten.TabellenName(n); }, *a);
        it = m_ausdruecke.emplace(name, fehler.isEmpty() ? std::move(a) : nullptr).first;
    }
    return it->second.get();
}

QString TVorlagenKontext::aggregat(const TVorlagenAusdruck &a) const
{
    const int t = m_daten.TabellenIndex(a.Tabelle);
    if (t < 0 || !m_daten.Tabellen[size_t(t)].Daten)
        return {};
    const std::vector<int> zeilen = aktuelleZeilen(t);
    if (a.Typ == TVorlagenAusdruck::Art::Anzahl)
        return TVorlagenAusdruck::Formatiere(qint64(zeilen.size()), TReportSpaltenTyp::Ganzzahl, a.Format);
    const int s = deklarierteSpalte(t, a.Spalte);
    if (s < 0)
        return {};
    const TReportTabelle &daten = *m_daten.Tabellen[size_t(t)].Daten;
    const TReportSpaltenTyp typ = daten.Spalte(s).Typ;
    double summe = 0;
    int anzahl = 0;
    QVariant extrem;
    for (int z : zeilen) {
        const QVariant v = daten.Wert(z, s);
        if (v.isNull())
            continue;
        summe += TVorlagenAusdruck::AlsZahl(v, typ);
        ++anzahl;
        if (a.Typ == TVorlagenAusdruck::Art::Minimum || a.Typ == TVorlagenAusdruck::Art::Maximum) {
            const int c = extrem.isNull() ? 0 : TReportTabelle::Vergleiche(v, extrem, typ);
            if (extrem.isNull() || (a.Typ == TVorlagenAusdruck::Art::Minimum ? c < 0 : c > 0))
                extrem = v;
        }
    }
    switch (a.Typ) {
    case TVorlagenAusdruck::Art::Summe:
        if (typ == TReportSpaltenTyp::Ganzzahl)
            return TVorlagenAusdruck::Formatiere(qint64(std::llround(summe)), typ, a.Format);
        return TVorlagenAusdruck::Formatiere(summe, TReportSpaltenTyp::Gleitkomma, a.Format);
    case TVorlagenAusdruck::Art::Mittel:
        return anzahl == 0 ? QString()
                           : TVorlagenAusdruck::Formatiere(summe / anzahl, TReportSpaltenTyp::Gleitkomma, a.Format);
    case TVorlagenAusdruck::Art::Minimum:
    case TVorlagenAusdruck::Art::Maximum:
        return TVorlagenAusdruck::Formatiere(extrem, typ, a.Format);
    default:
        return {};
    }
}

const TVorlagenKontext::Daten *TVorlagenKontext::get(const std::string &name) const
{
    if (name == ".")
        return m_stapel.empty() ? nullptr : m_stapel.back();
    const TVorlagenAusdruck *a = ausdruck(name);
    if (!a)
        return nullptr;
    switch (a->Typ) {
    case TVorlagenAusdruck::Art::Tabelle: {
        const int t = m_daten.TabellenIndex(a->Tabelle);
        if (t < 0)
            return nullptr;
        std::vector<std::vector<int>> zeilen;
        for (int z : aktuelleZeilen(t))
            zeilen.push_back({z});
        return liste(t, std::move(zeilen), false);
    }
    case TVorlagenAusdruck::Art::Gruppe: {
        const int t = m_daten.TabellenIndex(a->Tabelle);
        const int s = deklarierteSpalte(t, a->Spalte);
        if (s < 0)
            return nullptr;
        const TReportTabelle &daten = *m_daten.Tabellen[size_t(t)].Daten;
        // Eine Gruppe endet, wo sich der Wert ändert (Gruppenwechsel in der aktuellen Sortierung).
        std::vector<std::vector<int>> gruppen;
        QVariant vorher;
        for (int z : aktuelleZeilen(t)) {
            const QVariant v = daten.Wert(z, s);
            if (gruppen.empty() || TReportTabelle::Vergleiche(v, vorher, daten.Spalte(s).Typ) != 0)
                gruppen.emplace_back();
            gruppen.back().push_back(z);
            vorher = v;
        }
        return liste(t, std::move(gruppen), true);
    }
    case TVorlagenAusdruck::Art::Summe:
    case TVorlagenAusdruck::Art::Anzahl:
    case TVorlagenAusdruck::Art::Mittel:
    case TVorlagenAusdruck::Art::Minimum:
    case TVorlagenAusdruck::Art::Maximum:
        return text(aggregat(*a));
    case TVorlagenAusdruck::Art::Wenn: {
        QVariant w;
        TReportSpaltenTyp typ = TReportSpaltenTyp::Text;
        const bool gefunden = !a->Spalte.isEmpty() && findeWert(*a, w, typ);
        bool ja = false;
        if (!a->Tabelle.isEmpty() && a->Spalte.isEmpty()) {
            const int t = m_daten.TabellenIndex(a->Tabelle);
            ja = t >= 0 && !aktuelleZeilen(t).empty();
        } else if (a->Vergleich) {
            const QString t = TVorlagenAusdruck::Formatiere(w, typ, a->Format).trimmed();
            double x = 0, y = 0;
            if (typ != TReportSpaltenTyp::Text && !w.isNull() && Zahltext::leseFloat(a->VergleichsWert, y))
                ja = Zahltext::gleich(TVorlagenAusdruck::AlsZahl(w, typ), y);
            else if (Zahltext::leseFloat(t, x) && Zahltext::leseFloat(a->VergleichsWert, y))
                ja = Zahltext::gleich(x, y);
            else
                ja = t == a->VergleichsWert;
            if (a->Ungleich)
                ja = !ja;
        } else {
            ja = gefunden && TVorlagenAusdruck::IstWahr(w, typ);
        }
        return ja ? &wahr() : &falsch();
    }
    case TVorlagenAusdruck::Art::Wert: {
        QVariant w;
        TReportSpaltenTyp typ = TReportSpaltenTyp::Text;
        int tabelle = -1, zeile = -1;
        if (!findeWert(*a, w, typ, &tabelle, &zeile))
            return nullptr;
        const QString t = TVorlagenAusdruck::Formatiere(w, typ, a->Format);
        if (m_mitschrift)
            mitschreiben(*a, tabelle, zeile, w, t);
        return text(t);
    }
    }
    return nullptr;
}
