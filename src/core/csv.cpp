#include "core/csv.h"

#include <QRegularExpression>

namespace Csv {

QString Feld(const QString &text)
{
    // Auch ein Zeilenumbruch muss in Anführungszeichen stehen, sonst zerfällt der Datensatz beim Lesen.
    if (!text.contains(Trenner) && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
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

namespace {

bool beginntFormel(QStringView text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Eine negative Zahl, wie die Exporte sie schreiben: "-2,5", "-100000", "-1.234,5678" (auch "-2.5").
bool negativeZahl(const QString &text)
{
    static const QRegularExpression zahl(QStringLiteral("^-[0-9][0-9.]*(,[0-9]+)?$"));
    return zahl.match(text).hasMatch();
}

} // namespace

QString MitFormelschutz(const QString &text)
{
    if (text.startsWith(u'\'') || (beginntFormel(text) && !negativeZahl(text)))
        return u'\'' + text;
    return text;
}

QString OhneFormelschutz(const QString &text)
{
    if (text.size() >= 2 && text.front() == u'\'' && (text[1] == u'\'' || beginntFormel(QStringView(text).mid(1))))
        return text.mid(1);
    return text;
}

QString ExportFeld(const QString &text)
{
    return Feld(MitFormelschutz(text));
}

QString ExportZeile(const QStringList &felder)
{
    QStringList zellen;
    zellen.reserve(felder.size());
    for (const QString &f : felder)
        zellen.append(ExportFeld(f));
    return zellen.join(Trenner);
}

QStringList ZerlegeExportZeile(QStringView zeile)
{
    QStringList zellen = ZerlegeZeile(zeile);
    for (QString &z : zellen)
        z = OhneFormelschutz(z);
    return zellen;
}

int KopfzeileFinden(const QStringList &zeilen, const QString &anfang)
{
    for (int i = 0; i < zeilen.size(); ++i)
        if (zeilen[i].startsWith(anfang, Qt::CaseInsensitive))
            return i;
    return -1;
}

namespace {

QString liesListe(const QString &text, const QString &dateiname, const QString &was, const QStringList &ueberschriften,
                  const std::function<QString(const QStringList &zellen, int zeile)> &datensatz, QStringList *uebergangen)
{
    const QStringList zeilen = text.split(u'\n');
    const auto fehler = [&](qsizetype index, const QString &grund) {
        return QStringLiteral("%1 nicht importiert: Datei %2, Zeile %3: %4")
            .arg(was, dateiname, QString::number(index + 1), grund);
    };
    const auto ohneZeilenende = [](QStringView z) { return z.endsWith(u'\r') ? z.chopped(1) : z; };

    const int kopf = KopfzeileFinden(zeilen, ueberschriften.value(0));
    if (kopf < 0)
        return QStringLiteral("%1 nicht importiert: Datei %2 hat keine Kopfzeile, die mit \"%3\" beginnt.")
            .arg(was, dateiname, ueberschriften.value(0));
    const QStringList kopfZellen = ZerlegeZeile(ohneZeilenende(zeilen[kopf]));
    for (qsizetype s = 0; s < ueberschriften.size(); ++s) {
        if (s >= kopfZellen.size())
            return fehler(kopf, QStringLiteral("Die Spalte \"%1\" fehlt in der Kopfzeile.").arg(ueberschriften[s]));
        if (kopfZellen[s] != ueberschriften[s])
            return fehler(kopf, QStringLiteral("Spalte %1 der Kopfzeile heißt \"%2\" statt \"%3\".")
                                    .arg(QString::number(s + 1), kopfZellen[s], ueberschriften[s]));
    }

    for (qsizetype i = kopf + 1; i < zeilen.size(); ++i) {
        const QStringView zeile = ohneZeilenende(zeilen[i]);
        if (zeile.trimmed().isEmpty())
            continue;
        const QStringList zellen = ZerlegeExportZeile(zeile);
        if (zellen.value(0).startsWith(u'*'))
            continue;
        if (zellen.size() < ueberschriften.size()) {
            const QString grund = QStringLiteral("Die Zeile hat nur %1 von %2 Spalten.")
                                      .arg(QString::number(zellen.size()), QString::number(ueberschriften.size()));
            if (!uebergangen)
                return fehler(i, grund);
            uebergangen->append(QStringLiteral("Zeile %1: %2 Sie wird übergangen.").arg(i + 1).arg(grund));
            continue;
        }
        if (const QString grund = datensatz(zellen, int(i + 1)); !grund.isEmpty())
            return fehler(i, grund);
    }
    return QString();
}

} // namespace

QString LiesListe(const QString &text, const QString &dateiname, const QString &was, const QStringList &ueberschriften,
                  const std::function<QString(const QStringList &zellen)> &datensatz)
{
    return liesListe(text, dateiname, was, ueberschriften,
                     [&datensatz](const QStringList &zellen, int) { return datensatz(zellen); }, nullptr);
}

QString LiesListeNachsichtig(const QString &text, const QString &dateiname, const QString &was,
                             const QStringList &ueberschriften,
                             const std::function<QString(const QStringList &zellen, int zeile)> &datensatz,
                             QStringList &uebergangen)
{
    return liesListe(text, dateiname, was, ueberschriften, datensatz, &uebergangen);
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
