#pragma once

#include "core/mylist.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// Zuteilungsmodi: die Nummern der Menüeinträge, die die Zuteilungsansichten öffnen.
namespace ZuteilungsModus {
inline constexpr int OrgPlanung = 100090;
inline constexpr int MinPlanung = 100100;
inline constexpr int OrgDoku = 100110;
inline constexpr int MinDoku = 100120;

inline bool IstPlanung(int modus) { return modus == OrgPlanung || modus == MinPlanung; }
inline bool IstDoku(int modus) { return !IstPlanung(modus); }
inline bool IstOrganisch(int modus) { return modus == OrgPlanung || modus == OrgDoku; }
} // namespace ZuteilungsModus

// Geplante oder dokumentierte Zuteilungen eines Betriebsjahrs, für Wirtschafts- und Mineraldünger gleich:
// Reihenfolge, Auswahl je Kultur, Summen je Hektar. Was die beiden Düngerarten unterscheidet, sagt die
// Zuteilung selbst:
//   Planungsmodus, Dokumodus         die Zuteilungsmodi ihrer Ansichten,
//   IstAusgebracht()                 dokumentiert ausgebracht (Datum gesetzt),
//   ZaehltFuerN()                    wird beim Stickstoff angerechnet (Herbstregel der Wirtschaftsdünger),
//   GleicherDuenger(andere)          derselbe Dünger wie andere,
//   DuengerReihenfolge(andere)       letzter Schlüssel der Reihenfolge (<0, 0, >0).
template <typename Zuteilung>
class TZuteilungsListe : public TMyList<Zuteilung>
{
public:
    using Ansicht = TMyListeAnsicht<Zuteilung>;
    using Vergleich = std::function<bool(const Zuteilung &, const Zuteilung &)>;

    Zuteilung *NeueZuteilung() { return this->Anfuegen(); }

    // Zuteilungen eines Schlags und einer Kultur (fruchtID -1: alle Kulturen des Schlags), sortiert.
    Ansicht GetZuteilungsListeFuerFrucht(int schlagID, int fruchtID, int modus) const
    {
        Ansicht a;
        a.CloneFrom(*this, [&](const Zuteilung &z) {
            return z.Schlag_ID() == schlagID && (fruchtID == -1 || z.Frucht_ID() == fruchtID);
        });
        a.Sort(Sortierung(modus, false));
        return a;
    }
    // Ausgebrachte Zuteilungen in Dokumentationsreihenfolge.
    Ansicht GetAusgebracht() const
    {
        Ansicht a;
        a.CloneFrom(*this, [](const Zuteilung &z) { return z.IstAusgebracht(); });
        a.Sort(Sortierung(Zuteilung::Dokumodus, false));
        return a;
    }

    // Summen von Fläche und ausgebrachter Menge; true, wenn alle denselben Dünger haben wie die erste.
    bool AlleGleich(double &flaeche, double &zugeteilt) const { return alleGleich(*this, flaeche, zugeteilt); }
    static bool AlleGleich(const Ansicht &auswahl, double &flaeche, double &zugeteilt)
    {
        return alleGleich(auswahl, flaeche, zugeteilt);
    }

    // Kalk eines Schlags in kg CaO je ha.
    double GetCaOGabe(int schlagID) const
    {
        double summe = 0.0;
        for (const Zuteilung *z : *this)
            if (z->Schlag_ID() == schlagID)
                summe += z->Zugeteilt_C();
        return summe;
    }
    // Stickstoff und Ammoniumstickstoff je ha einer Kultur (fruchtID -1: des ganzen Schlags); in der
    // Dokumentation zählt nur Ausgebrachtes.
    double GetNJeHa(int schlagID, int fruchtID, int modus) const
    {
        return summeJeHa(schlagID, fruchtID, modus, [](const Zuteilung &z) { return z.Inhalt_N() * z.Menge(); });
    }
    double GetNH4NJeHa(int schlagID, int fruchtID, int modus) const
    {
        return summeJeHa(schlagID, fruchtID, modus, [](const Zuteilung &z) { return z.Inhalt_NH4N() * z.Menge(); });
    }

    void Sortieren(int modus, bool sortierenNachFrucht) { this->Sort(Sortierung(modus, sortierenNachFrucht)); }

    // Die Zuteilungen jeder Kultur und jedes Schlags in Listenreihenfolge, einmal gebaut für Schleifen über alle
    // Kulturen: die Suche je Kultur in der ganzen Liste machte solche Schleifen quadratisch. Liefert dasselbe wie
    // GetZuteilungsListeFuerFrucht, GetNJeHa und GetNH4NJeHa, solange Liste und Schlüssel unverändert bleiben.
    class TJeKultur
    {
    public:
        explicit TJeKultur(const TZuteilungsListe &liste)
        {
            for (Zuteilung *z : liste) {
                m_jeKultur[schluessel(z->Schlag_ID(), z->Frucht_ID())].push_back(z);
                m_jeSchlag[z->Schlag_ID()].push_back(z);
            }
        }
        Ansicht GetZuteilungsListeFuerFrucht(int schlagID, int fruchtID, int modus) const
        {
            Ansicht a;
            for (Zuteilung *z : gruppe(schlagID, fruchtID))
                a.Add(z);
            a.Sort(Sortierung(modus, false));
            return a;
        }
        // Die Zuteilungen einer Kultur (fruchtID -1: des ganzen Schlags) in Listenreihenfolge.
        const std::vector<Zuteilung *> &Zuteilungen(int schlagID, int fruchtID) const { return gruppe(schlagID, fruchtID); }
        double GetCaOGabe(int schlagID) const
        {
            double summe = 0.0;
            for (const Zuteilung *z : gruppe(schlagID, -1))
                summe += z->Zugeteilt_C();
            return summe;
        }
        double GetNJeHa(int schlagID, int fruchtID, int modus) const
        {
            return summeJeHa(gruppe(schlagID, fruchtID), modus, [](const Zuteilung &z) { return z.Inhalt_N() * z.Menge(); });
        }
        double GetNH4NJeHa(int schlagID, int fruchtID, int modus) const
        {
            return summeJeHa(gruppe(schlagID, fruchtID), modus,
                             [](const Zuteilung &z) { return z.Inhalt_NH4N() * z.Menge(); });
        }

    private:
        static qint64 schluessel(int schlagID, int fruchtID) { return (qint64(schlagID) << 32) | quint32(fruchtID); }
        const std::vector<Zuteilung *> &gruppe(int schlagID, int fruchtID) const
        {
            static const std::vector<Zuteilung *> leer;
            const auto it = fruchtID == -1 ? m_jeSchlag.constFind(schlagID) : m_jeKultur.constFind(schluessel(schlagID, fruchtID));
            return it == (fruchtID == -1 ? m_jeSchlag.constEnd() : m_jeKultur.constEnd()) ? leer : *it;
        }
        QHash<qint64, std::vector<Zuteilung *>> m_jeKultur;
        QHash<qint64, std::vector<Zuteilung *>> m_jeSchlag;
    };

    // Planung: Fruchtname (auf Wunsch), Sortierschlüssel, Schlag, Kultur, Monat, Gabe. Dokumentation: Schlag,
    // Kultur, Ausbringungsdatum (undatierte zuletzt), Monat, Gabe. Zuletzt entscheidet der Dünger.
    static Vergleich Sortierung(int modus, bool sortierenNachFrucht)
    {
        if (modus == Zuteilung::Planungsmodus) {
            return [sortierenNachFrucht](const Zuteilung &a, const Zuteilung &b) {
                if (sortierenNachFrucht) {
                    const int c = QString::compare(a.GetValue(QStringLiteral("FRUCHTNAME")),
                                                   b.GetValue(QStringLiteral("FRUCHTNAME")), Qt::CaseSensitive);
                    if (c != 0)
                        return c < 0;
                }
                const int sa = a.GetValueInt(QStringLiteral("SORT_ID")), sb = b.GetValueInt(QStringLiteral("SORT_ID"));
                if (sa != sb)
                    return sa < sb;
                if (a.Schlag_ID() != b.Schlag_ID())
                    return a.Schlag_ID() < b.Schlag_ID();
                if (a.Frucht_ID() != b.Frucht_ID())
                    return a.Frucht_ID() < b.Frucht_ID();
                if (a.Monat() != b.Monat())
                    return a.Monat() < b.Monat();
                if (a.Gabe_Nr() != b.Gabe_Nr())
                    return a.Gabe_Nr() < b.Gabe_Nr();
                return a.DuengerReihenfolge(b) < 0;
            };
        }
        return [](const Zuteilung &a, const Zuteilung &b) {
            if (a.Schlag_ID() != b.Schlag_ID())
                return a.Schlag_ID() < b.Schlag_ID();
            if (a.Frucht_ID() != b.Frucht_ID())
                return a.Frucht_ID() < b.Frucht_ID();
            if (a.AusgebrachtAm() != b.AusgebrachtAm())
                return datumVor(a.AusgebrachtAm(), b.AusgebrachtAm());
            if (a.Monat() != b.Monat())
                return a.Monat() < b.Monat();
            if (a.Gabe_Nr() != b.Gabe_Nr())
                return a.Gabe_Nr() < b.Gabe_Nr();
            return a.DuengerReihenfolge(b) < 0;
        };
    }

private:
    // Schlüssel der Dokumentationsreihenfolge: Undatierte nach den datierten.
    static bool datumVor(int a, int b)
    {
        if ((a == 0) != (b == 0))
            return a != 0;
        return a < b;
    }

    template <typename Liste>
    static bool alleGleich(const Liste &liste, double &flaeche, double &zugeteilt)
    {
        flaeche = 0.0;
        zugeteilt = 0.0;
        bool gleich = true;
        const Zuteilung *erste = nullptr;
        for (const Zuteilung *z : liste) {
            flaeche += z->Flaeche();
            zugeteilt += z->ZugeteilteMenge();
            if (!erste)
                erste = z;
            else if (!z->GleicherDuenger(*erste))
                gleich = false;
        }
        return gleich;
    }

    template <typename Wert>
    double summeJeHa(int schlagID, int fruchtID, int modus, Wert wert) const
    {
        std::vector<Zuteilung *> auswahl;
        for (Zuteilung *z : *this)
            if (z->Schlag_ID() == schlagID && (fruchtID == -1 || z->Frucht_ID() == fruchtID))
                auswahl.push_back(z);
        return summeJeHa(auswahl, modus, wert);
    }
    // Die Summe über die Zuteilungen einer Kultur oder eines Schlags in Listenreihenfolge.
    template <typename Wert>
    static double summeJeHa(const std::vector<Zuteilung *> &auswahl, int modus, Wert wert)
    {
        double summe = 0.0;
        for (const Zuteilung *z : auswahl) {
            if (!z->ZaehltFuerN())
                continue;
            if (ZuteilungsModus::IstDoku(modus) && !z->IstAusgebracht())
                continue;
            summe += wert(*z);
        }
        return summe;
    }
};
