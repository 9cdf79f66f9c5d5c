#pragma once

#include "ui/forms/arbeitsformular.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

// Adress- und Stammdaten des aktiven Betriebsjahrs (Formular 10020, "Adressdaten").
class TFmBetriebsdaten : public TFmArbeitsformular
{
    Q_OBJECT
public:
    TFmBetriebsdaten(QWidget *owner, const TFormularKontext &kontext);

    // Die Texte aller Eingabefelder, durch ";" verbunden (Vergleich beim Schließen).
    QString DatenText() const;
    const QString &AlteDaten() const { return m_alteDaten; }

    QLineEdit *Feld(const QString &wertName) const;
    QCheckBox *AckerFutterbau() const { return m_ackerFutterbau; }
    QCheckBox *Gemuesebau() const { return m_gemuesebau; }
    QCheckBox *Gewaesserschutz() const { return m_gewaesserschutz; }
    QComboBox *MethodenAuswahl() const { return m_methode; }

    // Buchstaben der Betriebsart: "MF" für Acker- und Futterbau, dahinter "G" für Gemüsebau.
    static QString AnbauUmfangAus(bool ackerFutterbau, bool gemuesebau);

protected:
    void VorDemSchliessen() override;
    void InArbeitskopieUebernehmen() override;
    QString EingabenPruefen() const override;
    void Speichern() override;

private:
    void anzeigen();
    QLineEdit *textFeld(const QString &label, const QString &name);

    std::vector<std::pair<QString, QLineEdit *>> m_felder;
    std::vector<QString> m_feldnamen; // für Meldungen, wie m_felder geordnet
    QCheckBox *m_ackerFutterbau = nullptr;
    QCheckBox *m_gemuesebau = nullptr;
    QCheckBox *m_gewaesserschutz = nullptr;
    QButtonGroup *m_umfang = nullptr;
    QComboBox *m_methode = nullptr;
    QString m_alteDaten;
};
