#pragma once

#include "farm/mineraldungeigen.h"
#include "ui/fmzuteilung.h"

#include <functional>

class TMineralDungZuteilungsListe;

// "Mineraldüngerzuteilung:" (Planung 100100, Dokumentation 100120): Mineraldünger aus dem Katalog oder den
// eigenen Düngern des Betriebs den Kulturen zuteilen; Name und Gehalte gehören danach der Zuteilung.
class TFmZuteilungMineralDung : public TFmZuteilung
{
    Q_OBJECT
public:
    TFmZuteilungMineralDung(QWidget *owner, const TFormularKontext &kontext);

    TMineralDungZuteilungsListe &ZuteilungMineralDungZuBearbeiten() const;
    // "Aus Auswahlliste &anfügen" (Katalog "Düngemittel.csv") und "&ind. Dünger hinzufügen" (eigene Dünger).
    void AusAuswahlliste();
    void EigenenDuengerHinzufuegen();

protected:
    std::vector<TWertListe *> ZuteilungenFuer(int schlagID, int fruchtID) const override;
    QString DuengerName(const TWertListe &zuteilung) const override;
    double ZuteilungsWert(const TWertListe &zuteilung, TDuengerDeckung::Naehrstoff n, const TFrucht &kultur) const override;
    QString KulturSatz() const override { return QStringLiteral("_M"); }
    int AnzahlZuteilungen() const override;
    void Entfernen(const std::vector<TWertListe *> &zuteilungen) override;
    void PlanungKopieren() override;
    void Bearbeiten(const std::vector<const TGridZeile *> &zeilen) override;
    void Hinzufuegen() override { AusAuswahlliste(); }

private:
    // Auswahl aus den Zeilen, Vorlage über vorlageLaden, Dialog, je gewählter Kultur eine Zuteilung.
    void hinzufuegen(std::vector<TMineralDungWahlDaten> zeilen,
                     const std::function<void(const TMineralDungWahlDaten &, TMineralDungZuteilung &)> &vorlageLaden);
};
