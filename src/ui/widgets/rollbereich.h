#pragma once

#include <QScrollArea>

// Rollbereich für den Inhalt eines Dialogs: so groß wie der Inhalt, aber nie höher als der Arbeitsbereich
// des Bildschirms abzüglich des Platzes für Titelleiste und Knopfzeile. Was nicht passt, rollt im Bereich;
// die Knöpfe des Dialogs stehen außerhalb und bleiben sichtbar.
class TRollbereich : public QScrollArea
{
    Q_OBJECT
public:
    // reserve: Höhe, die der Dialog außerhalb des Bereichs braucht (Titelleiste, Knöpfe, Ränder).
    explicit TRollbereich(QWidget *parent = nullptr, int reserve = 140);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_reserve;
};
