#pragma once

#include "planning/grenzbefunde.h"
#include "ui/forms/listenformular.h"

#include <vector>

// "Prüfliste:": alle überschrittenen Grenzen des Betriebsjahrs, gruppiert nach Regel, je Befund mit Schlag,
// Kultur, Wert und Grenze. Doppelklick, Enter oder "Formular &öffnen" wechselt zum Arbeitsschritt, an dem
// sich der Befund beheben lässt, und wählt dort seine Zeile. Das Formular ändert nichts am Betriebsjahr.
class TFmPruefliste : public TFmListenFormular
{
    Q_OBJECT
public:
    TFmPruefliste(QWidget *owner, const TFormularKontext &kontext);

    const std::vector<TBefund> &Befunde() const { return m_befunde; }
    // Kennung der Zeile eines Befunds (Index in Befunde()) und der Überschrift einer Regel.
    static QString BefundKennung(int index);
    static QString RegelKennung(const QString &regel);
    // Springt zum Arbeitsschritt des Befunds und wählt dort seine Zeile; false ohne Sprungziel.
    bool BefundOeffnen(int index);

protected:
    std::vector<TGridZeile> ZeilenErstellen() override;
    QString InfoText() const override;
    bool InfoWarnung() const override { return !m_befunde.empty(); }
    void Bearbeiten(const std::vector<const TGridZeile *> &zeilen) override;
    bool SpeichertBeimSchliessen() const override { return false; }

private:
    QVariant zelle(const TGridZeile &z, int spalte, int rolle) const;
    int befundIndex(const TGridZeile &z) const;

    std::vector<TBefund> m_befunde;
};
