#include "core/formatfehler.h"

namespace {

QString meldung(const QString &datei, int zeile, const QString &text)
{
    if (zeile > 0)
        return QStringLiteral("Datei %1, Zeile %2: %3").arg(datei, QString::number(zeile), text);
    Q_UNUSED(datei)
    return text;
}

} // namespace

TFormatFehler::TFormatFehler(const QString &datei, int zeile, const QString &text)
    : std::runtime_error(meldung(datei, zeile, text).toStdString())
    , m_datei(datei)
    , m_zeile(zeile)
    , m_text(text)
{
}

QString TFormatFehler::Meldung() const
{
    return meldung(m_datei, m_zeile, m_text);
}
