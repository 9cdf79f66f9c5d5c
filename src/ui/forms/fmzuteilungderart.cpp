#include "ui/forms/fmzuteilungderart.h"

#include "farm/betrieb.h"
#include "planning/zuteilungspflege.h"

namespace {

// Geplante und dokumentierte Liste einer Düngerart im Betriebsjahr.
template <class Liste>
struct Listen;

template <>
struct Listen<TMineralDungZuteilungsListe>
{
    using Zuteilung = TMineralDungZuteilung;
    static constexpr auto Geplant = &TBetrieb::MinDungZuteilung;
    static constexpr auto Dokumentiert = &TBetrieb::DokuMinDungZuteilung;
};

template <>
struct Listen<TWirtschaftsDungZuteilungsListe>
{
    using Zuteilung = TWirtschaftsDungZuteilung;
    static constexpr auto Geplant = &TBetrieb::OrgDungZuteilung;
    static constexpr auto Dokumentiert = &TBetrieb::DokuOrgDungZuteilung;
};

} // namespace

template <class Liste>
Liste &TFmZuteilungDerArt<Liste>::ZuBearbeiten() const
{
    return Arbeitskopie()->*(IstPlanung() ? Listen<Liste>::Geplant : Listen<Liste>::Dokumentiert);
}

template <class Liste>
std::vector<TWertListe *> TFmZuteilungDerArt<Liste>::ZuteilungenFuer(int schlagID, int fruchtID) const
{
    const auto ansicht = m_jeKultur ? m_jeKultur->GetZuteilungsListeFuerFrucht(schlagID, fruchtID, Modus())
                                    : ZuBearbeiten().GetZuteilungsListeFuerFrucht(schlagID, fruchtID, Modus());
    return {ansicht.begin(), ansicht.end()};
}

template <class Liste>
void TFmZuteilungDerArt<Liste>::ZuteilungenVerzeichnen(bool an) const
{
    m_jeKultur = an ? std::make_unique<typename Liste::TJeKultur>(ZuBearbeiten()) : nullptr;
}

template <class Liste>
int TFmZuteilungDerArt<Liste>::AnzahlZuteilungen() const
{
    return ZuBearbeiten().Count();
}

template <class Liste>
void TFmZuteilungDerArt<Liste>::Entfernen(const std::vector<TWertListe *> &zuteilungen)
{
    for (TWertListe *z : zuteilungen)
        ZuBearbeiten().Remove(static_cast<typename Listen<Liste>::Zuteilung *>(z));
}

template <class Liste>
void TFmZuteilungDerArt<Liste>::PlanungKopieren()
{
    TBetrieb &kopie = *Arbeitskopie();
    TZuteilungsPflege::PlanungUebernehmen(kopie.*Listen<Liste>::Dokumentiert, kopie.*Listen<Liste>::Geplant);
}

template class TFmZuteilungDerArt<TMineralDungZuteilungsListe>;
template class TFmZuteilungDerArt<TWirtschaftsDungZuteilungsListe>;
