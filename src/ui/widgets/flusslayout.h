#pragma once

#include <QLayout>
#include <QList>

// Knopfzeile, die umbricht: passen die Knöpfe nicht nebeneinander, stehen die übrigen in einer weiteren
// Zeile darunter. So zwingt eine lange Zeile von Bearbeitungsknöpfen dem Formular keine Mindestbreite auf,
// und auf einem schmalen Bildschirm bleibt jeder Knopf sichtbar.
class TFlussLayout : public QLayout
{
public:
    explicit TFlussLayout(QWidget *parent = nullptr);
    ~TFlussLayout() override;

    // Fügt ein Element an der Stelle index ein (wie QBoxLayout::insertWidget; -1: am Ende).
    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_elemente.size()); }
    QLayoutItem *itemAt(int index) const override { return m_elemente.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int breite) const override { return anordnen(QRect(0, 0, breite, 0), true); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int anordnen(const QRect &rect, bool nurMessen) const;

    QList<QLayoutItem *> m_elemente;
};
