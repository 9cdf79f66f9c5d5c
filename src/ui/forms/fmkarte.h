#pragma once

#include "geo/kartenlegende.h"
#include "ui/forms/listenformular.h"

class QComboBox;
class QPushButton;
class TKartenAnsicht;

// "Karte" (Formular 10045): die Schläge mit Feldgrenze als Karte, gefärbt nach dem gewählten Maß; daneben die
// Schläge ohne Grenze. Klick wählt, Doppelklick öffnet den Schlag zum Bearbeiten; der Schlagfilter gilt für
// beide. Feldgrenzen einlesen und Nitratgebiet verschneiden speichern sofort (nach eigener Vorschau).
class TFmKarte : public TFmListenFormular
{
    Q_OBJECT
public:
    TFmKarte(QWidget *owner, const TFormularKontext &kontext);

    TKartenAnsicht *Karte() const { return m_karte; }
    QComboBox *MassWahl() const { return m_mass; }
    TKartenMass Mass() const;
    void SetMass(TKartenMass m);
    // Doppelklick: den Schlag im Bearbeitungsdialog öffnen.
    void SchlagOeffnen(int schlagID);
    void GrenzenEinlesen();
    void NitratgebietEinlesen();

protected:
    std::vector<TGridZeile> ZeilenErstellen() override;
    QString InfoText() const override;
    void Neuaufbau() override;
    void Bearbeiten(const std::vector<const TGridZeile *> &zeilen) override;
    void Speichern() override;

private:
    void karteAufbauen();
    void faerben();
    void sichtbarkeit();
    // Nach einem Import, der das Betriebsjahr selbst gespeichert hat: die Listen in die Arbeitskopie holen.
    void ausBetriebUebernehmen(const std::vector<TBetriebsjahrListe> &listen);
    bool vorDemEinlesen();

    TKartenAnsicht *m_karte;
    QComboBox *m_mass;
    int m_ohneGrenze = 0;
};
