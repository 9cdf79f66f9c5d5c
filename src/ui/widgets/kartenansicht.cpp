#include "ui/widgets/kartenansicht.h"

#include "geo/kartenzeichner.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

const QColor Grau(0xbd, 0xbd, 0xbd);

} // namespace

TKartenAnsicht::TKartenAnsicht(QWidget *parent)
    : QGraphicsView(parent)
{
    setScene(new QGraphicsScene(this));
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setRenderHint(QPainter::Antialiasing);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setBackgroundBrush(QColor(0xf4, 0xf1, 0xea));
    setMinimumSize(200, 150);
}

void TKartenAnsicht::SetFlaechen(const std::vector<TKartenFlaeche> &flaechen, const QHash<int, QString> &namen)
{
    scene()->clear();
    m_flaechen.clear();
    m_namen = namen;
    // Szene in Metern, y nach unten: Norden oben.
    QTransform spiegel;
    spiegel.scale(1, -1);
    for (const TKartenFlaeche &f : flaechen) {
        TEintrag e;
        e.Flaeche = scene()->addPath(spiegel.map(f.Pfad));
        e.Flaeche->setData(0, f.SchlagID);
        e.Name = scene()->addSimpleText(QString());
        e.Name->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        e.Name->setZValue(1);
        e.Name->setPos(f.Beschriftung.x(), -f.Beschriftung.y());
        m_flaechen.insert(f.SchlagID, e);
        stilSetzen(f.SchlagID);
        beschriften(f.SchlagID);
    }
    // Viele Grenzen mit vielen Ecken: ohne Kantenglättung bleibt das Neuzeichnen flüssig.
    setRenderHint(QPainter::Antialiasing, m_flaechen.size() <= 300);
    const QRectF welt = scene()->itemsBoundingRect();
    // Rand, damit man über den Rand hinaus verschieben kann.
    scene()->setSceneRect(welt.adjusted(-welt.width() - 500, -welt.height() - 500, welt.width() + 500, welt.height() + 500));
    m_ersteAnzeige = true;
    AllesZeigen();
}

void TKartenAnsicht::stilSetzen(int schlagID)
{
    const auto it = m_flaechen.constFind(schlagID);
    if (it == m_flaechen.constEnd())
        return;
    QPen stift(schlagID == m_gewaehlt ? QColor(0x00, 0x4b, 0xc8) : QColor(0x30, 0x30, 0x30), schlagID == m_gewaehlt ? 3 : 1);
    stift.setCosmetic(true);
    it->Flaeche->setPen(stift);
    it->Flaeche->setBrush(m_faerbung.Farbe.value(schlagID, Grau));
    it->Flaeche->setZValue(schlagID == m_gewaehlt ? 0.5 : 0);
}

void TKartenAnsicht::beschriften(int schlagID)
{
    const auto it = m_flaechen.constFind(schlagID);
    if (it == m_flaechen.constEnd())
        return;
    QString text = m_namen.value(schlagID);
    if (const QString w = m_faerbung.Wert.value(schlagID); !w.isEmpty())
        text += u'\n' + w;
    it->Name->setText(text);
    // Mittig über dem Punkt im Inneren der Fläche.
    const QRectF r = it->Name->boundingRect();
    it->Name->setTransform(QTransform::fromTranslate(-r.width() / 2, -r.height() / 2));
}

void TKartenAnsicht::SetFaerbung(const TKartenFaerbung &faerbung)
{
    m_faerbung = faerbung;
    for (auto it = m_flaechen.constBegin(); it != m_flaechen.constEnd(); ++it) {
        stilSetzen(it.key());
        beschriften(it.key());
    }
    viewport()->update();
}

void TKartenAnsicht::SetSichtbar(const QSet<int> &ids, bool alle)
{
    for (auto it = m_flaechen.constBegin(); it != m_flaechen.constEnd(); ++it) {
        const bool sichtbar = alle || ids.contains(it.key());
        it->Flaeche->setVisible(sichtbar);
        it->Name->setVisible(sichtbar);
    }
    beschriftungenAnpassen();
}

void TKartenAnsicht::AllesZeigen()
{
    QRectF r;
    for (const TEintrag &e : std::as_const(m_flaechen))
        if (e.Flaeche->isVisible())
            r = r.united(e.Flaeche->sceneBoundingRect());
    if (r.isEmpty())
        return;
    r.adjust(-r.width() * 0.05, -r.height() * 0.05, r.width() * 0.05, r.height() * 0.05);
    fitInView(r, Qt::KeepAspectRatio);
    beschriftungenAnpassen();
    viewport()->update();
}

void TKartenAnsicht::beschriftungenAnpassen()
{
    const double m = std::abs(transform().m11());
    for (const TEintrag &e : std::as_const(m_flaechen)) {
        const QRectF r = e.Flaeche->boundingRect();
        const bool passt = r.width() * m >= e.Name->boundingRect().width() * 0.7 && r.height() * m >= e.Name->boundingRect().height();
        e.Name->setVisible(e.Flaeche->isVisible() && passt);
    }
}

void TKartenAnsicht::Waehlen(int schlagID)
{
    const int alt = m_gewaehlt;
    m_gewaehlt = schlagID;
    stilSetzen(alt);
    stilSetzen(schlagID);
}

QColor TKartenAnsicht::FarbeVon(int schlagID) const
{
    const auto it = m_flaechen.constFind(schlagID);
    return it == m_flaechen.constEnd() ? QColor() : it->Flaeche->brush().color();
}

bool TKartenAnsicht::IstSichtbar(int schlagID) const
{
    const auto it = m_flaechen.constFind(schlagID);
    return it != m_flaechen.constEnd() && it->Flaeche->isVisible();
}

double TKartenAnsicht::MeterJePixel() const
{
    const double m = std::abs(transform().m11());
    return m > 0 ? 1.0 / m : 0;
}

int TKartenAnsicht::schlagBei(const QPoint &pos) const
{
    for (QGraphicsItem *i : items(pos))
        if (auto *p = qgraphicsitem_cast<QGraphicsPathItem *>(i); p && p->isVisible())
            return p->data(0).toInt();
    return -1;
}

void TKartenAnsicht::wheelEvent(QWheelEvent *e)
{
    const double faktor = std::pow(1.0015, e->angleDelta().y());
    scale(faktor, faktor);
    beschriftungenAnpassen();
    e->accept();
}

void TKartenAnsicht::mousePressEvent(QMouseEvent *e)
{
    m_druckPunkt = e->pos();
    QGraphicsView::mousePressEvent(e);
}

void TKartenAnsicht::mouseReleaseEvent(QMouseEvent *e)
{
    QGraphicsView::mouseReleaseEvent(e);
    // Ein Klick ohne Verschieben wählt den Schlag unter der Maus.
    if (e->button() == Qt::LeftButton && (e->pos() - m_druckPunkt).manhattanLength() < 4) {
        const int id = schlagBei(e->pos());
        if (id >= 0) {
            Waehlen(id);
            emit SchlagGewaehlt(id);
        }
    }
}

void TKartenAnsicht::mouseDoubleClickEvent(QMouseEvent *e)
{
    const int id = schlagBei(e->pos());
    if (id >= 0) {
        Waehlen(id);
        emit SchlagGeoeffnet(id);
    }
    e->accept();
}

void TKartenAnsicht::drawForeground(QPainter *p, const QRectF &)
{
    // Legende und Maßstab in Bildschirmkoordinaten.
    p->save();
    p->resetTransform();
    const QRectF feld(QPointF(0, 0), QSizeF(viewport()->size()));
    if (!m_faerbung.Legende.empty())
        TKartenZeichner::LegendeZeichnen(*p, QPointF(8, 8), m_faerbung);
    TKartenZeichner::MassstabZeichnen(*p, feld, MeterJePixel());
    p->restore();
}

void TKartenAnsicht::resizeEvent(QResizeEvent *e)
{
    QGraphicsView::resizeEvent(e);
    if (m_ersteAnzeige && !m_flaechen.isEmpty()) {
        m_ersteAnzeige = false;
        AllesZeigen();
    }
    beschriftungenAnpassen();
}
