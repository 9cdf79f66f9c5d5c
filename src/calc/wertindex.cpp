#include "calc/wertindex.h"

#include "calc/schnellzahl.h"
#include "core/zahltext.h"

#include <cmath>

namespace {
const QString &leer()
{
    static const QString l;
    return l;
}
} // namespace

TWertLayout::TWertLayout(const TWertListe &werte)
{
    const auto &liste = werte.Werte();
    m_namen.reserve(liste.size());
    m_index.reserve(qsizetype(liste.size()));
    for (size_t i = 0; i < liste.size(); ++i) {
        m_namen.push_back(liste[i].Name);
        m_index.insert(liste[i].Name, int(i)); // spätere Einträge gewinnen
    }
}

bool TWertLayout::Passt(const TWertListe &werte) const
{
    const auto &liste = werte.Werte();
    if (liste.size() != m_namen.size())
        return false;
    for (size_t i = 0; i < liste.size(); ++i)
        if (liste[i].Name != m_namen[i])
            return false;
    return true;
}

std::shared_ptr<const TWertLayout> TWertLayoutCache::Fuer(const TWertListe &werte)
{
    if (!m_letztes || !m_letztes->Passt(werte))
        m_letztes = std::make_shared<const TWertLayout>(werte);
    return m_letztes;
}

TWertIndex::TWertIndex(const TWertListe &werte, TWertLayoutCache *cache)
    : m_werte(&werte), m_layout(cache ? cache->Fuer(werte) : std::make_shared<const TWertLayout>(werte))
{
}

int TWertIndex::Index(const QString &name) const
{
    const int i = m_layout->Index(name);
    if (i >= 0)
        return i;
    for (const auto &[n, index] : m_neu)
        if (n == name)
            return index;
    return -1;
}

const QString &TWertIndex::Text(const QString &name) const
{
    const int i = Index(name);
    return i < 0 ? leer() : m_werte->Werte()[size_t(i)].Wert;
}

double TWertIndex::Zahl(const QString &name) const
{
    return Schnellzahl::floatOder0(Text(name));
}

int TWertIndex::Ganzzahl(const QString &name) const
{
    return Zahltext::intOder0(Text(name));
}

void TWertIndex::SetzeF(TWertListe &ziel, const QString &name, double wert)
{
    Q_ASSERT(&ziel == m_werte);
    // Unendlich oder keine Zahl wird nie gespeichert (die Sicherung könnte es nicht zurückspielen).
    if (!std::isfinite(wert))
        throw TRechenFehler(QStringLiteral("Der Wert %1 der Kultur \"%2\" ist keine endliche Zahl; bitte Ertrag und "
                                           "Eingaben der Kultur prüfen.")
                                .arg(name, ziel.GetValue(QStringLiteral("FRUCHTNAME"))));
    const int i = Index(name);
    if (i >= 0) {
        TWert *w = ziel.GetWert(i);
        Schnellzahl::festkommaSetzen(w->Wert, wert);
        w->ParamTyp = u'F';
        return;
    }
    m_neu.emplace_back(name, ziel.SetValue(name, Zahltext::festkomma(wert), u'F'));
}
