#include "core/eingabetext.h"

#include "core/steuerzeichen.h"
#include "core/textdatei.h"

namespace Eingabetext {

QString Grund(QStringView text, bool mehrzeilig)
{
    if (const QString zeichen = Steuerzeichen::Erstes(text, mehrzeilig); !zeichen.isEmpty())
        return QStringLiteral("enthält das Steuerzeichen %1.").arg(zeichen);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (Textdatei::InWindows1252(text[i]))
            continue;
        // Ein Zeichen außerhalb der Grundebene (Emoji) besteht aus zwei Hälften; gemeldet wird es ganz.
        const bool paar = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = paar ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const QString zeichen = text.mid(i, paar ? 2 : 1).toString();
        return QStringLiteral("enthält das Zeichen „%1“ (U+%2), das sich in Windows-1252 nicht speichern lässt.")
            .arg(zeichen, QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
    }
    return QString();
}

QString Feldname(const QString &beschriftung)
{
    QString n = beschriftung;
    n.remove(u'&');
    n.replace(u'\r', u' ');
    n.replace(u'\n', u' ');
    n = n.trimmed();
    while (n.endsWith(u':'))
        n = n.chopped(1).trimmed();
    return n;
}

QString Pruefe(QStringView text, const QString &feld, bool mehrzeilig)
{
    const QString grund = Grund(text, mehrzeilig);
    return grund.isEmpty() ? QString() : QStringLiteral("Das Feld „%1“ %2").arg(feld, grund);
}

} // namespace Eingabetext
