#include "app/schlagkartenbild.h"

#include "farm/betrieb.h"
#include "geo/kartengeometrie.h"
#include "geo/kartenzeichner.h"
#include "planning/schlagkennzahlen.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

TSchlagkartenBild::TErgebnis TSchlagkartenBild::Schreiben(const TBetrieb &betrieb, TKartenMass mass)
{
    TErgebnis e;
    if (betrieb.SchlagGrenzen.Count() == 0)
        return e;
    const std::vector<TKartenFlaeche> flaechen = TKartenGeometrie::Flaechen(betrieb);
    if (flaechen.empty())
        return e;
    // Die Bilder leben bis zum Programmende (die Vorschau kann sie später noch einmal setzen).
    static QTemporaryDir ordner;
    if (!ordner.isValid())
        return e;
    const TKartenFaerbung faerbung = TKartenLegende::Faerben(TSchlagKennzahlen::Berechnen(betrieb), mass);
    e.LegendeHtml = QStringLiteral("<b>") + faerbung.Titel.toHtmlEscaped() + QStringLiteral(":</b> ");
    for (const TLegendenEintrag &l : faerbung.Legende)
        e.LegendeHtml += QStringLiteral("<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2 &nbsp; ")
                             .arg(l.Farbe.name(), l.Text.toHtmlEscaped());
    QHash<int, QString> namen;
    for (const TSchlag *s : betrieb.Schlaege)
        namen.insert(s->ID(), s->Name());
    // A4 quer mit Rand, etwa 200 dpi.
    QImage bild(2100, 1150, QImage::Format_RGB32);
    bild.fill(Qt::white);
    {
        QPainter p(&bild);
        QFont schrift(QStringLiteral("DejaVu Sans"));
        schrift.setPixelSize(30);
        p.setFont(schrift);
        TKartenZeichner::Zeichnen(p, QRectF(0, 0, bild.width(), bild.height()), flaechen, namen, faerbung);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5, 0.5, bild.width() - 1, bild.height() - 1));
    }
    const QString pfad = ordner.filePath(QStringLiteral("Schlagkarte_%1_%2_%3.png").arg(betrieb.BetNR).arg(betrieb.WJVon).arg(int(mass)));
    if (bild.save(pfad, "PNG"))
        e.Bild = pfad;
    return e;
}
