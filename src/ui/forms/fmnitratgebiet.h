#pragma once

#include "geo/nitratgebiet.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QTableWidget;
class TBetrieb;
class TDM;

// "Nitratgebiet": Anteile der Schläge an einer Gebietskulisse mit Vorschlag des Kennzeichens N-Kulisse ab einer
// Schwelle; der Benutzer kann jeden Vorschlag abwählen. Geändert wird erst mit "&Übernehmen" (über die Prüfung
// der N-Kulisse).
class TFmNitratgebiet : public QDialog
{
    Q_OBJECT
public:
    TFmNitratgebiet(QWidget *parent, TBetrieb &betrieb, TDM &dm, const QString &datei, int epsg);

    QTableWidget *Tabelle() const { return m_tabelle; }
    QDoubleSpinBox *Schwelle() const { return m_schwelle; }
    // Die Anteile mit den Häkchen der Tabelle.
    std::vector<TNitratAnteil> Gewaehlt() const;
    QString Uebernehmen();
    const QString &Meldung() const { return m_meldung; }

private:
    void aufbauen();

    TBetrieb &m_betrieb;
    TDM &m_dm;
    TNitratgebiet m_gebiet;
    QDoubleSpinBox *m_schwelle;
    QTableWidget *m_tabelle;
    QLabel *m_info;
    QString m_meldung;
};
