#pragma once

#include "exchange/schlagimport.h"

#include <QTableWidget>

#include <vector>

// Das Gitter der Importvorschau (Schlagimport und Betriebsimport): je Datenzeile der Datei die Aktion, Zeile,
// Schlag, FLIK, Fläche, Ziel und Info, dazu jede Zelle, die sich ändert (alt → neu), und die Hinweise.
// Hervorgehoben sind doppelte Zuordnungen, schon vergebene FLIK oder Antragsnummern; abgewiesene Zeilen grau.
class TImportVorschau : public QTableWidget
{
    Q_OBJECT
public:
    explicit TImportVorschau(QWidget *parent = nullptr);
    void Fuellen(const std::vector<TImportVorschauZeile> &zeilen);
};
