#pragma once

#include "exchange/betriebimport.h"
#include "farm/betriebsliste.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM;
class TImportVorschau;

// Fenster "Betrieb importieren:": Betriebsdatei wählen, Beginn des Düngejahrs, Vorschau jeder Datenzeile (wie
// im Schlagimport), Betriebsjahr anlegen und alle Schläge der Datei hineinlesen; mehrere Dateien nacheinander,
// bis "&Fertig".
class TFmBetriebImport : public QDialog
{
    Q_OBJECT
public:
    explicit TFmBetriebImport(TDM &dm, QWidget *parent = nullptr);

    bool DateiLesen(const QString &pfad);
    void MonatWaehlen(int monat);
    bool Importieren();

    QLabel *Info() const { return m_info; }
    QPushButton *ImportKnopf() const { return m_importieren; }
    TImportVorschau *Vorschau() const { return m_vorschau; }
    QLabel *Meldungen() const { return m_meldungen; }

private:
    void dateiWaehlen();
    void auswerten();
    void vorschauFuellen();
    void zuruecksetzen();
    int monat() const;

    TDM &m_dm;
    TBetriebsListe m_betriebe;
    std::optional<TBetriebImport> m_datei;
    QString m_pfad;
    QLineEdit *m_dateiname = nullptr;
    QLabel *m_info = nullptr;
    QComboBox *m_monat = nullptr;
    QLabel *m_meldungen = nullptr;
    TImportVorschau *m_vorschau = nullptr;
    QPushButton *m_importieren = nullptr;
};
