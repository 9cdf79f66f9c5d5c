#pragma once

#include "ui/forms/fmzuteilung.h"

#include "farm/mineraldungzuteilung.h"
#include "farm/wirtschaftsdungzuteilung.h"

#include <memory>


// Ein Zuteilungsformular für eine Düngerart (Liste: TMineralDungZuteilungsListe oder
// TWirtschaftsDungZuteilungsListe): die Listenhaken über die geplante und die dokumentierte Liste des
// Betriebsjahrs, je nach Modus.
template <class Liste>
class TFmZuteilungDerArt : public TFmZuteilung
{
public:
    using TFmZuteilung::TFmZuteilung;

    // Die Arbeitskopie der Zuteilungsliste des Modus.
    Liste &ZuBearbeiten() const;

protected:
    std::vector<TWertListe *> ZuteilungenFuer(int schlagID, int fruchtID) const override;
    void ZuteilungenVerzeichnen(bool an) const override;
    int AnzahlZuteilungen() const override;
    void Entfernen(const std::vector<TWertListe *> &zuteilungen) override;
    void PlanungKopieren() override;

private:
    mutable std::unique_ptr<typename Liste::TJeKultur> m_jeKultur;
};

extern template class TFmZuteilungDerArt<TMineralDungZuteilungsListe>;
extern template class TFmZuteilungDerArt<TWirtschaftsDungZuteilungsListe>;
