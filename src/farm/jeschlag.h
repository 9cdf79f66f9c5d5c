#pragma once

#include <QHash>

#include <type_traits>
#include <utility>

// Datensätze einer Liste nach Schlag, einmal gebaut statt einer Suche je Schlag (wie die Suchfunktionen
// der Listen: der letzte Eintrag eines Schlags gilt, angelegt wird am Ende der Liste). Gilt, solange die Liste
// nur über FindeOderAnlegen wächst und die Schlüssel ihrer Einträge bleiben.
template <typename Liste>
class TJeSchlag
{
    using T = std::remove_pointer_t<decltype(std::declval<Liste &>().Items(0))>;

public:
    explicit TJeSchlag(Liste &liste)
        : m_liste(liste)
    {
        m_index.reserve(liste.Count());
        for (T *t : liste)
            m_index.insert(t->Schlag_ID(), t);
    }
    T *Finde(int id) const { return m_index.value(id, nullptr); }
    T *FindeOderAnlegen(int id, bool &angelegt)
    {
        angelegt = false;
        if (T *t = Finde(id))
            return t;
        T *neu = m_liste.Anfuegen();
        neu->SetSchlag_ID(id);
        m_index.insert(id, neu);
        angelegt = true;
        return neu;
    }

private:
    Liste &m_liste;
    QHash<int, T *> m_index;
};
