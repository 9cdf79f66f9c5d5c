#include "core/steuerzeichen.h"

namespace Steuerzeichen {

QString Erstes(QStringView text, bool zeilenumbruchErlaubt)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && (u < 0x7F || u > 0x9F))
            continue;
        if (u == u'\t' || (zeilenumbruchErlaubt && (u == u'\n' || u == u'\r')))
            continue;
        return QStringLiteral("U+") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
    }
    return QString();
}

} // namespace Steuerzeichen
