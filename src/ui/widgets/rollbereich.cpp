#include "ui/widgets/rollbereich.h"

#include "ui/widgets/formplatzierung.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

TRollbereich::TRollbereich(QWidget *parent, int reserve)
    : QScrollArea(parent)
    , m_reserve(reserve)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize TRollbereich::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    const QSize inhalt = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    const QRect bereich = TFormPlatzierung::Arbeitsbereich(*this);
    const int rand = 2 * frameWidth();
    const int hoehe = std::min(inhalt.height() + rand, std::max(150, bereich.height() - m_reserve));
    int breite = inhalt.width() + rand;
    // Rollt der Inhalt senkrecht, braucht die Bildlaufleiste Platz neben ihm.
    if (hoehe < inhalt.height() + rand)
        breite += style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {std::min(breite, std::max(200, bereich.width() - 40)), hoehe};
}

QSize TRollbereich::minimumSizeHint() const
{
    const QSize s = sizeHint();
    return {std::min(s.width(), 200), std::min(s.height(), 150)};
}
