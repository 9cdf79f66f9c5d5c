#pragma once

#include "geo/kartengeometrie.h"
#include "geo/kartenlegende.h"

#include <QGraphicsView>
#include <QHash>
#include <QSet>

#include <vector>

class QGraphicsPathItem;
class QGraphicsSimpleTextItem;

// Die Schlagkarte ohne Internet und Kacheln: jede Feldgrenze als Fläche in der Farbe des gewählten Maßes mit
// Namen, Legende und Maßstab; Mausrad zoomt, Ziehen verschiebt, Klick wählt, Doppelklick öffnet.
class TKartenAnsicht : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TKartenAnsicht(QWidget *parent = nullptr);

    // Flächen und Namen je SCHLAG_ID; baut die Szene neu auf.
    void SetFlaechen(const std::vector<TKartenFlaeche> &flaechen, const QHash<int, QString> &namen);
    void SetFaerbung(const TKartenFaerbung &faerbung);
    // Nur diese Schläge zeigen (Schlagfilter); leer heißt: alle.
    void SetSichtbar(const QSet<int> &ids, bool alle);
    void AllesZeigen();
    void Waehlen(int schlagID);
    int Gewaehlt() const { return m_gewaehlt; }

    // Für Prüfungen: Füllfarbe und Sichtbarkeit eines Schlags.
    QColor FarbeVon(int schlagID) const;
    bool IstSichtbar(int schlagID) const;
    int AnzahlFlaechen() const { return int(m_flaechen.size()); }
    double MeterJePixel() const;

signals:
    void SchlagGewaehlt(int schlagID);
    void SchlagGeoeffnet(int schlagID);

protected:
    void wheelEvent(QWheelEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void drawForeground(QPainter *p, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int schlagBei(const QPoint &pos) const;
    void stilSetzen(int schlagID);

    struct TEintrag
    {
        QGraphicsPathItem *Flaeche = nullptr;
        QGraphicsSimpleTextItem *Name = nullptr;
    };
    void beschriften(int schlagID);
    // Namen nur, wo die Fläche auf dem Bildschirm groß genug für sie ist (sonst deckt Text die Karte zu).
    void beschriftungenAnpassen();

    QHash<int, TEintrag> m_flaechen;
    QHash<int, QString> m_namen;
    TKartenFaerbung m_faerbung;
    int m_gewaehlt = -1;
    QPoint m_druckPunkt;
    bool m_ersteAnzeige = true;
};
