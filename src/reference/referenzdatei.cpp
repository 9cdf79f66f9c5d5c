#include "reference/referenzdatei.h"

#include "core/textdatei.h"
#include "reference/nachschlagefehler.h"

#include <QFile>
#include <QFileInfo>

namespace Referenzdatei {

QString Lies(const QString &pfad)
{
    if (!QFileInfo::exists(pfad))
        throw TNachschlageFehler(QStringLiteral("Die Referenzdatei \"%1\" wurde nicht gefunden.").arg(pfad));
    QFile datei(pfad);
    const auto nichtLesbar = [&] {
        return TNachschlageFehler(
            QStringLiteral("Die Referenzdatei \"%1\" kann nicht gelesen werden (%2).").arg(pfad, datei.errorString()));
    };
    if (!datei.open(QIODevice::ReadOnly))
        throw nichtLesbar();
    const QByteArray daten = datei.readAll();
    if (datei.error() != QFileDevice::NoError)
        throw nichtLesbar();
    return Textdatei::dekodiere(daten, Textdatei::Kodierung::Ansi);
}

} // namespace Referenzdatei
