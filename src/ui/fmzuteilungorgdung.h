#pragma once

#include "ui/fmzuteilung.h"

class TWirtschaftsDungZuteilungsListe;

// "Wirtschaftsdüngerzuteilung:" (Planung 100090, Dokumentation 100110): die verfügbaren Wirtschaftsdünger des
// Betriebsjahrs den Kulturen zuteilen, mit der Spalte "170 kg N" und dem Betriebsdurchschnitt in der Infozeile.
class TFmZuteilungOrgDung : public TFmZuteilung
{
    Q_OBJECT
public:
    TFmZuteilungOrgDung(QWidget *owner, const TFormularKontext &kontext);

    // Die Arbeitskopie der Zuteilungsliste des Modus.
    TWirtschaftsDungZuteilungsListe &ZuteilungDungZuBearbeiten() const;
    // "Dünger &hinzufügen": Auswahl des Düngers, Dialog für die Vorlage, je gewählter Kultur eine Zuteilung.
    void DuengerHinzufuegen();

protected:
    std::vector<TWertListe *> ZuteilungenFuer(int schlagID, int fruchtID) const override;
    QString DuengerName(const TWertListe &zuteilung) const override;
    double ZuteilungsWert(const TWertListe &zuteilung, TDuengerDeckung::Naehrstoff n, const TFrucht &kultur) const override;
    QString KulturSatz() const override { return QStringLiteral("_W"); }
    int AnzahlZuteilungen() const override;
    void Entfernen(const std::vector<TWertListe *> &zuteilungen) override;
    void PlanungKopieren() override;
    QString InfoText() const override;
    void Bearbeiten(const std::vector<const TGridZeile *> &zeilen) override;
    void Hinzufuegen() override { DuengerHinzufuegen(); }
};
