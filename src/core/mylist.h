#pragma once

#include "core/wertliste.h"
#include "core/zahltext.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <typename T> class TMyListeAnsicht;

template <typename T>
using TMyListFilterFunc = std::function<bool(const T &)>;

// Besitzende Liste von Datensätzen einer Art (Schläge, Bodenproben, Früchte ...).
template <typename T>
class TMyList
{
public:
    TMyList() = default;
    TMyList(const TMyList &) = delete;
    TMyList &operator=(const TMyList &) = delete;
    TMyList(TMyList &&) noexcept = default;
    TMyList &operator=(TMyList &&) noexcept = default;
    virtual ~TMyList() = default;

    int Count() const { return int(m_items.size()); }
    T *Items(int i) const { return i >= 0 && i < Count() ? m_items[size_t(i)].get() : nullptr; }
    T *operator[](int i) const { return Items(i); }
    T *First() const { return Items(0); }
    T *Last() const { return Items(Count() - 1); }

    T *Add(std::unique_ptr<T> t) { m_items.push_back(std::move(t)); return m_items.back().get(); }
    T *Insert(int index, std::unique_ptr<T> t)
    {
        index = std::clamp(index, 0, Count());
        return m_items.insert(m_items.begin() + index, std::move(t))->get();
    }
    // Neuen leeren Datensatz anhängen.
    T *Anfuegen() { return Add(std::make_unique<T>()); }

    int IndexOf(const T *t) const
    {
        for (int i = 0; i < Count(); ++i)
            if (m_items[size_t(i)].get() == t)
                return i;
        return -1;
    }
    void Delete(int i)
    {
        if (i >= 0 && i < Count())
            m_items.erase(m_items.begin() + i);
    }
    bool Remove(const T *t)
    {
        const int i = IndexOf(t);
        Delete(i);
        return i >= 0;
    }
    std::unique_ptr<T> Extract(int i)
    {
        if (i < 0 || i >= Count())
            return nullptr;
        std::unique_ptr<T> r = std::move(m_items[size_t(i)]);
        m_items.erase(m_items.begin() + i);
        return r;
    }
    void Clear() { m_items.clear(); }
    // Entfernt (und gibt frei) jeden Datensatz, für den weg() zutrifft, in einem Durchgang statt einem Delete
    // je Datensatz (das verschiebt jedes Mal den Rest der Liste); die übrigen behalten ihre Reihenfolge.
    template <typename Pruefung>
    void DeleteIf(Pruefung weg)
    {
        std::erase_if(m_items, [&weg](const std::unique_ptr<T> &t) { return weg(*t); });
    }
    void Move(int von, int nach)
    {
        if (von == nach || von < 0 || von >= Count())
            return;
        auto t = Extract(von);
        Insert(nach, std::move(t));
    }

    template <typename Less>
    void Sort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&less](const std::unique_ptr<T> &a, const std::unique_ptr<T> &b) { return less(*a, *b); });
    }

    // Tiefe Kopie: je Quelldatensatz ein neuer Datensatz mit allen Werten; die Liste wird nicht geleert.
    template <typename Quelle>
    void CopyFrom(const Quelle &quelle)
    {
        for (int i = 0; i < quelle.Count(); ++i)
            Anfuegen()->CopyFrom(*quelle.Items(i));
    }

    // Entfernt jeden Datensatz von auswahl aus dieser Liste (und gibt ihn frei) und aus auswahl.
    void RemoveObjects(TMyListeAnsicht<T> *auswahl);

    // Verschiebt Werte in allen Datensätzen (paarweise in Listenreihenfolge) und setzt Schlüssel auf 0.
    void Umkopieren(const QStringList &felderSrc, const QStringList &felderDst, const QStringList &keysAuf0)
    {
        for (const auto &t : m_items) {
            for (qsizetype i = 0; i < felderSrc.size() && i < felderDst.size(); ++i) {
                if (const TWert *w = t->GetWert(felderSrc[i])) {
                    const TWert kopie = *w;
                    t->SetValue(felderDst[i], kopie.Wert, kopie.ParamTyp);
                }
            }
            for (const QString &k : keysAuf0)
                t->SetValueInt(k, 0);
        }
    }

    // Prüfen, ob ein Wert noch dem alten Vorgabewert entspricht.
    static bool KorrekturNotwendig(const TWertListe &w, const QString &feld, bool istText, const QString &vorgabe)
    {
        if (istText)
            return w.GetValue(feld) == vorgabe;
        return Zahltext::gleich(w.GetValueExt(feld), Zahltext::invariantOder0(vorgabe), 1e-5);
    }
    static bool KorrekturWertAndersAlsDefault(const TWertListe &w, const QString &feld, bool istText, const QString &neu)
    {
        if (istText)
            return w.GetValue(feld) != neu;
        return !Zahltext::gleich(w.GetValueExt(feld), Zahltext::invariantOder0(neu), 1e-5);
    }

    struct Iter
    {
        typename std::vector<std::unique_ptr<T>>::const_iterator it;
        T *operator*() const { return it->get(); }
        Iter &operator++() { ++it; return *this; }
        bool operator!=(const Iter &o) const { return it != o.it; }
    };
    Iter begin() const { return {m_items.cbegin()}; }
    Iter end() const { return {m_items.cend()}; }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// Nicht besitzende Auswahl aus einer Liste (Anzeige- und Filterteilmengen).
template <typename T>
class TMyListeAnsicht
{
public:
    int Count() const { return int(m_items.size()); }
    T *Items(int i) const { return i >= 0 && i < Count() ? m_items[size_t(i)] : nullptr; }
    T *operator[](int i) const { return Items(i); }
    void Add(T *t) { m_items.push_back(t); }
    void Delete(int i)
    {
        if (i >= 0 && i < Count())
            m_items.erase(m_items.begin() + i);
    }
    int IndexOf(const T *t) const
    {
        auto it = std::find(m_items.begin(), m_items.end(), t);
        return it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    void Clear() { m_items.clear(); }
    // Nimmt jeden Datensatz, für den weg() zutrifft, in einem Durchgang aus der Auswahl.
    template <typename Pruefung>
    void DeleteIf(Pruefung weg)
    {
        std::erase_if(m_items, [&weg](T *t) { return weg(*t); });
    }

    // Übernimmt dieselben Datensatzobjekte der Quelle, die der Filter durchlässt.
    template <typename Quelle>
    void CloneFrom(const Quelle &quelle, const TMyListFilterFunc<T> &filter = nullptr)
    {
        for (int i = 0; i < quelle.Count(); ++i) {
            T *t = quelle.Items(i);
            if (!filter || filter(*t))
                m_items.push_back(t);
        }
    }
    template <typename Less>
    void Sort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(), [&less](T *a, T *b) { return less(*a, *b); });
    }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T *> m_items;
};

template <typename T>
void TMyList<T>::RemoveObjects(TMyListeAnsicht<T> *auswahl)
{
    if (!auswahl)
        return;
    for (int i = auswahl->Count() - 1; i >= 0; --i) {
        T *t = auswahl->Items(i);
        auswahl->Delete(i);
        Remove(t);
    }
}
