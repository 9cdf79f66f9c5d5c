#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class QTreeWidget;

// Meldungsfenster mit Überschrift und einer aufklappbaren Liste: je Gruppe eine Zeile ("312 Bodenproben ohne
// Bodenart"), darunter ihre Einträge (die Schläge), zu Beginn zugeklappt. Für Meldungen, die bei großen
// Betrieben tausende Zeilen hätten.
class TGruppenMeldung : public QDialog
{
    Q_OBJECT
public:
    using TGruppen = std::vector<std::pair<QString, QStringList>>;

    TGruppenMeldung(const QString &titel, const QString &ueberschrift, const TGruppen &gruppen, QWidget *parent = nullptr);

    QTreeWidget *Liste() const { return m_liste; }

private:
    QTreeWidget *m_liste;
};
