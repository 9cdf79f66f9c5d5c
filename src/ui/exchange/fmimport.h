#pragma once

#include "exchange/schlagimport.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TBetrieb;
class TDM;
class TImportVorschau;

// Fenster "Schläge, Bodenproben, Vorjahreskulturen, Düngung Vorjahr importieren:": Datei wählen, Vorschau mit
// der Aktion je Zeile, Importieren nach der Frage nach einer Sicherung.
class TFmImport : public QDialog
{
    Q_OBJECT
public:
    // sichern erstellt eine Sicherung des Betriebsjahrs und liefert bei Misserfolg die Meldung (leer: gelungen).
    TFmImport(TDM &dm, TBetrieb &betrieb, std::function<QString()> sichern, QWidget *parent = nullptr);
    ~TFmImport() override;

    // Liest die Datei in die Vorschau; eine kaputte Datei wird gemeldet und ändert die Vorschau nicht.
    bool DateiLesen(const QString &pfad);
    // Dateiwahl einer Schlagliste, beginnend bei start (leer: der zuletzt benutzte Importordner), der
    // gewählte Ordner wird gemerkt; leer bei Abbruch. Auch für den Betriebsimport.
    static QString SchlaglisteWaehlen(const QString &start);
    // Fragt nach der Sicherung, importiert und zeigt die Meldungen; true, wenn importiert wurde.
    bool Importieren();

    QTableWidget *Vorschau() const;
    QLabel *Meldungen() const { return m_meldungen; }
    QPushButton *ImportKnopf() const { return m_importieren; }
    QCheckBox *DoppelteKnopf() const { return m_doppelte; }

private:
    void dateiWaehlen();
    void vorschauFuellen();

    TDM &m_dm;
    TBetrieb &m_betrieb;
    std::function<QString()> m_sichern;
    std::unique_ptr<TSchlagImport> m_import;
    QString m_pfad;
    QLineEdit *m_datei = nullptr;
    QLabel *m_meldungen = nullptr;
    TImportVorschau *m_vorschau = nullptr;
    QPushButton *m_importieren = nullptr;
    QCheckBox *m_doppelte = nullptr;
};
