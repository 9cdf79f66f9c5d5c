#pragma once

#include "geo/kartenimport.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class TBetrieb;
class TDM;

// "Feldgrenzen einlesen": Zuordnung der Spalten der Datei zu FLIK, Antragsnummer, Name, Fläche und Nutzung
// (vorgeschlagen nach üblichen Namen), Vorschau jeder Zeile mit ihrer Aktion; gespeichert wird erst mit
// "&Übernehmen".
class TFmKartenImport : public QDialog
{
    Q_OBJECT
public:
    TFmKartenImport(QWidget *parent, TBetrieb &betrieb, TDM &dm, TGrenzDatei datei);

    TKartenImport &Import() { return m_import; }
    QComboBox *Zuordnung(int i) const { return m_zuordnung[size_t(i)]; }
    QTableWidget *Vorschau() const { return m_vorschau; }
    // Speichert wie "&Übernehmen"; liefert die Meldung (leer, wenn nichts übernommen wurde).
    QString Uebernehmen();
    const QString &Meldung() const { return m_meldung; }

private:
    void vorschauAufbauen();

    TKartenImport m_import;
    TDM &m_dm;
    std::array<QComboBox *, 5> m_zuordnung{};
    QCheckBox *m_neue;
    QTableWidget *m_vorschau;
    QLabel *m_info;
    QString m_meldung;
};
