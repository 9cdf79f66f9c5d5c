#include "core/csv.h"

namespace Csv {

QString Feld(const QString &text)
{
    if (!text.contains(Trenner) && !text.contains(u'"'))
        return text;
    QString q = text;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString Zeile(const QStringList &felder)
{
    QStringList zellen;
    zellen.reserve(felder.size());
    for (const QString &f : felder)
        zellen.append(Feld(f));
    return zellen.join(Trenner);
}

int KopfzeileFinden(const QStringList &zeilen, const QString &anfang)
{
    for (int i = 0; i < zeilen.size(); ++i)
        if (zeilen[i].startsWith(anfang, Qt::CaseInsensitive))
            return i;
    return -1;
}

QStringList ZerlegeZeile(QStringView zeile)
{
    QStringList felder;
    const qsizetype n = zeile.size();
    qsizetype i = 0;
    while (true) {
        QString feld;
        if (i < n && zeile[i] == u'"') {
            ++i;
            while (i < n) {
                if (zeile[i] == u'"') {
                    if (i + 1 < n && zeile[i + 1] == u'"') {
                        feld.append(u'"');
                        i += 2;
                        continue;
                    }
                    ++i; // schließendes Anführungszeichen
                    break;
                }
                feld.append(zeile[i++]);
            }
            // Was nach dem schließenden Zeichen bis zum Trenner steht, gehört noch zum Feld.
            const qsizetype ende = zeile.indexOf(Trenner, i);
            const qsizetype bis = ende < 0 ? n : ende;
            feld.append(zeile.mid(i, bis - i));
            i = bis;
        } else {
            const qsizetype ende = zeile.indexOf(Trenner, i);
            const qsizetype bis = ende < 0 ? n : ende;
            feld = zeile.mid(i, bis - i).toString();
            i = bis;
        }
        felder.append(std::move(feld));
        if (i >= n)
            break;
        ++i; // Trenner überspringen; steht er am Ende, folgt noch ein leeres Feld
    }
    return felder;
}

} // namespace Csv
