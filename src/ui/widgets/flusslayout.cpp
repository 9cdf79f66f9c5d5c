#include "ui/widgets/flusslayout.h"

#include <QStyle>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

TFlussLayout::TFlussLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

TFlussLayout::~TFlussLayout()
{
    while (QLayoutItem *i = takeAt(0))
        delete i;
}

void TFlussLayout::insertWidget(int index, QWidget *widget)
{
    addChildWidget(widget);
    auto *element = new QWidgetItem(widget);
    if (index < 0 || index > m_elemente.size())
        m_elemente.append(element);
    else
        m_elemente.insert(index, element);
    invalidate();
}

void TFlussLayout::addItem(QLayoutItem *item)
{
    m_elemente.append(item);
}

QLayoutItem *TFlussLayout::takeAt(int index)
{
    return index >= 0 && index < m_elemente.size() ? m_elemente.takeAt(index) : nullptr;
}

QSize TFlussLayout::minimumSize() const
{
    QSize s;
    for (const QLayoutItem *i : m_elemente)
        if (!i->isEmpty())
            s = s.expandedTo(i->minimumSize());
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlussLayout::sizeHint() const
{
    // Gewünscht: alles in einer Zeile.
    int breite = 0, hoehe = 0;
    const int abstand = spacing() >= 0 ? spacing() : 6;
    for (const QLayoutItem *i : m_elemente) {
        if (i->isEmpty())
            continue;
        breite += (breite > 0 ? abstand : 0) + i->sizeHint().width();
        hoehe = std::max(hoehe, i->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {breite + m.left() + m.right(), hoehe + m.top() + m.bottom()};
}

void TFlussLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    anordnen(rect, false);
}

int TFlussLayout::anordnen(const QRect &rect, bool nurMessen) const
{
    const QMargins m = contentsMargins();
    const QRect bereich = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int abstand = spacing() >= 0 ? spacing() : 6;
    int x = bereich.x(), y = bereich.y(), zeilenHoehe = 0;
    for (QLayoutItem *i : m_elemente) {
        if (i->isEmpty())
            continue;
        const QSize s = i->sizeHint();
        if (x > bereich.x() && x + s.width() > bereich.right() + 1) {
            x = bereich.x();
            y += zeilenHoehe + abstand;
            zeilenHoehe = 0;
        }
        if (!nurMessen)
            i->setGeometry(QRect(QPoint(x, y), s));
        x += s.width() + abstand;
        zeilenHoehe = std::max(zeilenHoehe, s.height());
    }
    return y + zeilenHoehe - rect.y() + m.bottom();
}
