#include "geo/kartenzeichner.h"

#include "core/zahltext.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

double TKartenZeichner::MassstabLaenge(double meterJePixel, double maxPixel)
{
    if (meterJePixel <= 0)
        return 0;
    const double roh = meterJePixel * maxPixel;
    const double zehner = std::pow(10.0, std::floor(std::log10(roh)));
    for (double f : {5.0, 2.0, 1.0})
        if (f * zehner <= roh)
            return f * zehner;
    return zehner;
}

void TKartenZeichner::MassstabZeichnen(QPainter &p, const QRectF &ziel, double meterJePixel)
{
    const double laenge = MassstabLaenge(meterJePixel, std::min(200.0, ziel.width() / 3));
    if (laenge <= 0)
        return;
    const double px = laenge / meterJePixel;
    const QFontMetricsF fm(p.font());
    const double h = fm.height();
    const QPointF links(ziel.left() + 10, ziel.bottom() - 10);
    p.save();
    p.setPen(QPen(Qt::black, 1));
    p.fillRect(QRectF(links.x() - 4, links.y() - h - 10, px + 8 + fm.horizontalAdvance(QStringLiteral("00000 m")), h + 14),
               QColor(255, 255, 255, 200));
    p.fillRect(QRectF(links.x(), links.y() - 5, px / 2, 5), Qt::black);
    p.drawRect(QRectF(links.x(), links.y() - 5, px, 5));
    const QString text = laenge >= 1000 ? Zahltext::format(u"%.0f", laenge / 1000) + QStringLiteral(" km")
                                        : Zahltext::format(u"%.0f", laenge) + QStringLiteral(" m");
    p.drawText(QPointF(links.x(), links.y() - 8), QStringLiteral("0"));
    p.drawText(QPointF(links.x() + px - fm.horizontalAdvance(text) / 2, links.y() - 8), text);
    p.restore();
}

QRectF TKartenZeichner::LegendeZeichnen(QPainter &p, const QPointF &oben, const TKartenFaerbung &faerbung)
{
    const QFontMetricsF fm(p.font());
    const double zeile = fm.height() + 2, kasten = fm.height() * 0.8;
    double breite = fm.horizontalAdvance(faerbung.Titel);
    for (const TLegendenEintrag &e : faerbung.Legende)
        breite = std::max(breite, kasten + 6 + fm.horizontalAdvance(e.Text));
    const QRectF rahmen(oben, QSizeF(breite + 12, zeile * double(faerbung.Legende.size() + 1) + 8));
    p.save();
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1));
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(rahmen);
    double y = oben.y() + 4;
    QFont fett = p.font();
    fett.setBold(true);
    p.setFont(fett);
    p.setPen(Qt::black);
    p.drawText(QPointF(oben.x() + 6, y + fm.ascent()), faerbung.Titel);
    fett.setBold(false);
    p.setFont(fett);
    y += zeile;
    for (const TLegendenEintrag &e : faerbung.Legende) {
        p.setPen(QPen(Qt::black, 0.5));
        p.setBrush(e.Farbe);
        p.drawRect(QRectF(oben.x() + 6, y + (zeile - kasten) / 2 - 1, kasten, kasten));
        p.drawText(QPointF(oben.x() + 12 + kasten, y + fm.ascent()), e.Text);
        y += zeile;
    }
    p.restore();
    return rahmen;
}

void TKartenZeichner::Zeichnen(QPainter &p, const QRectF &ziel, const std::vector<TKartenFlaeche> &flaechen,
                               const QHash<int, QString> &namen, const TKartenFaerbung &faerbung)
{
    QRectF welt;
    for (const TKartenFlaeche &f : flaechen)
        welt = welt.united(f.Umring);
    if (welt.isEmpty())
        return;
    const double rand = 0.05;
    welt.adjust(-welt.width() * rand, -welt.height() * rand, welt.width() * rand, welt.height() * rand);
    // Gleicher Maßstab in beiden Richtungen; Norden oben.
    const double m = std::min(ziel.width() / welt.width(), ziel.height() / welt.height());
    const QPointF mitte = ziel.center();
    QTransform t;
    t.translate(mitte.x(), mitte.y());
    t.scale(m, -m);
    t.translate(-welt.center().x(), -welt.center().y());
    p.save();
    p.setClipRect(ziel);
    p.setRenderHint(QPainter::Antialiasing);
    for (const TKartenFlaeche &f : flaechen) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.8));
        p.setBrush(faerbung.Farbe.value(f.SchlagID, QColor(0xbd, 0xbd, 0xbd)));
        p.drawPath(t.map(f.Pfad));
    }
    p.setPen(Qt::black);
    const QFontMetricsF fm(p.font());
    for (const TKartenFlaeche &f : flaechen) {
        QString text = namen.value(f.SchlagID);
        if (const QString w = faerbung.Wert.value(f.SchlagID); !w.isEmpty())
            text += u'\n' + w;
        const QPointF punkt = t.map(f.Beschriftung);
        const QRectF r(punkt.x() - 150, punkt.y() - fm.height(), 300, fm.height() * 2);
        p.drawText(r, Qt::AlignCenter, text);
    }
    p.restore();
    LegendeZeichnen(p, ziel.topLeft() + QPointF(4, 4), faerbung);
    MassstabZeichnen(p, ziel, 1.0 / m);
}
