#include "reports/reportfehler.h"

#include <QFileInfo>

TReportFehler::TReportFehler(Art art, const QString &datei, int zeile, const QString &text)
    : TFormatFehler(datei, 0, Meldung(datei, zeile, text)), m_art(art), m_zeile(zeile)
{
}

QString TReportFehler::Meldung(const QString &datei, int zeile, const QString &text)
{
    if (datei.isEmpty())
        return text;
    const QString name = QFileInfo(datei).fileName();
    if (zeile <= 0)
        return name + QStringLiteral(": ") + text;
    return name + QStringLiteral(", Zeile ") + QString::number(zeile) + QStringLiteral(": ") + text;
}

const char *TDruckAbbruch::what() const noexcept
{
    return "Druckvorgang abgebrochen!";
}
