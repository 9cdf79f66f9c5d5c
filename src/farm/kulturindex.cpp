#include "farm/kulturindex.h"

TKulturIndex::TKulturIndex(const TFruchtListe &liste)
    : m_gruppen(liste.FruchtlistenJeSchlag())
{
    m_gruppeVon.reserve(qsizetype(m_gruppen.size()));
    for (size_t i = 0; i < m_gruppen.size(); ++i)
        m_gruppeVon.insert(m_gruppen[i][0]->Schlag_ID(), i);
    m_frucht.reserve(liste.Count());
    for (TFrucht *f : liste)
        m_frucht.insert(Schluessel(f->Schlag_ID(), f->Frucht_ID()), f);
}

const TFruchtAnsicht &TKulturIndex::Kulturen(int schlagID) const
{
    const auto it = m_gruppeVon.constFind(schlagID);
    return it == m_gruppeVon.constEnd() ? m_leer : m_gruppen[*it];
}

TFrucht *TKulturIndex::Frucht(int schlagID, int fruchtID) const
{
    return m_frucht.value(Schluessel(schlagID, fruchtID), nullptr);
}
