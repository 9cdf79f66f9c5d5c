#pragma once

#include "ui/forms/fmdokubaum.h"

class TWeideTier;

// "Anbaudaten:" (Formular 100140): die Weidetiere je Kultur als Baum aus Schlägen, Kulturen und Einträgen;
// Hinzufügen je gewählter Kultur, Bearbeiten und Löschen eines oder mehrerer Einträge.
class TFmDokuWeideTiere : public TFmDokuBaum
{
    Q_OBJECT
public:
    TFmDokuWeideTiere(QWidget *owner, const TFormularKontext &kontext);

    void WeideTiereHinzufuegen();
    void WeideTiereLoeschen();

protected:
    std::vector<TWertListe *> Eintraege(int schlagID, int fruchtID) const override;
    int EintragNummer(const TWertListe &eintrag) const override;
    void Bearbeiten(const std::vector<const TGridZeile *> &zeilen) override;
    void Hinzufuegen() override { WeideTiereHinzufuegen(); }
    void Loeschen() override { WeideTiereLoeschen(); }

private:
    QString schlagKontext(std::vector<int> schlagIDs) const;
    double flaecheDerEintraege(const std::vector<TWeideTier *> &eintraege) const;
};
