#include "backup/sicherungscsv.h"

#include "storage/datenbankfehler.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <cmath>

namespace {

void textFeld(QByteArray &ziel, const QString &text)
{
    ziel += '"';
    if (text.contains(u'"')) {
        QString t = text;
        t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        ziel += t.toUtf8();
    } else {
        ziel += text.toUtf8();
    }
    ziel += '"';
}

void wertFeld(QByteArray &ziel, const QVariant &wert)
{
    if (wert.isNull())
        return;
    switch (wert.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        ziel += QByteArray::number(wert.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        ziel += TSicherungsCsv::GleitText(wert.toDouble()).toLatin1();
        return;
    case QMetaType::QByteArray:
        // Textblobs (Notizen) kommen je nach Treiber als Bytes im Zeichensatz der Verbindung (UTF-8).
        textFeld(ziel, QString::fromUtf8(wert.toByteArray()));
        return;
    default:
        textFeld(ziel, wert.toString());
        return;
    }
}

QString ort(const QString &datei, int zeile)
{
    return datei + QStringLiteral(", Zeile ") + QString::number(zeile) + QStringLiteral(": ");
}

int zeilenumbrueche(QStringView text)
{
    return int(text.count(u'\n'));
}

} // namespace

QString TSicherungsCsv::GleitText(double wert)
{
    return QString::number(wert, 'g', QLocale::FloatingPointShortest);
}

bool TSicherungsCsv::LiesGleit(const QString &text, double &wert)
{
    QString t = text;
    if (!t.contains(u'.') && t.count(u',') == 1)
        t.replace(u',', u'.');
    bool ok = false;
    // toDouble nimmt immer die C-Locale: Dezimalpunkt, keine Tausendertrenner.
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    wert = d;
    return true;
}

bool TSicherungsCsv::LiesGanz(const QString &text, qint64 &wert)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    if (!ok)
        return false;
    wert = v;
    return true;
}

QString TSicherungsCsv::UnzulaessigesSteuerzeichen(const QString &text)
{
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            return QStringLiteral("U+") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    return QString();
}

QByteArray TSicherungsCsv::Schreibe(QSqlQuery &abfrage)
{
    QByteArray r;
    const QSqlRecord rec = abfrage.record();
    const int n = rec.count();
    for (int i = 0; i < n; ++i) {
        if (i)
            r += ';';
        r += rec.fieldName(i).toUtf8();
    }
    r += "\r\n";
    int zeile = 1;
    while (abfrage.next()) {
        ++zeile;
        for (int i = 0; i < n; ++i) {
            if (i)
                r += ';';
            const QVariant wert = abfrage.value(i);
            // Was geschrieben wird, muss sich zurückspielen lassen: unendlich oder "keine Zahl" nicht.
            if ((wert.typeId() == QMetaType::Double || wert.typeId() == QMetaType::Float) && !wert.isNull()
                && !std::isfinite(wert.toDouble()))
                throw TDatenbankFehler(QStringLiteral("Die Spalte %1 enthält in Zeile %2 keine endliche Zahl (%3); "
                                                      "so ließe sich die Sicherung nicht zurückspielen. Bitte den Wert "
                                                      "korrigieren und erneut sichern.")
                                           .arg(rec.fieldName(i), QString::number(zeile), wert.toString()));
            if (wert.typeId() == QMetaType::QString) {
                const QString zeichen = UnzulaessigesSteuerzeichen(wert.toString());
                if (!zeichen.isEmpty())
                    throw TDatenbankFehler(QStringLiteral("Die Spalte %1 enthält in Zeile %2 das Steuerzeichen %3; "
                                                          "so ließe sich die Sicherung nicht zurückspielen. Bitte den "
                                                          "Text korrigieren und erneut sichern.")
                                               .arg(rec.fieldName(i), QString::number(zeile), zeichen));
            }
            wertFeld(r, wert);
        }
        r += "\r\n";
    }
    if (abfrage.lastError().isValid())
        throw TDatenbankFehler(abfrage.lastError().text());
    return r;
}

bool TSicherungsCsv::Lies(const QByteArray &daten, const QString &dateiname, TCsvTabelle &tabelle, QString &fehler)
{
    tabelle = TCsvTabelle();
    QStringDecoder dekoder(QStringDecoder::Utf8);
    QString s = dekoder(daten);
    if (dekoder.hasError()) {
        fehler = dateiname + QStringLiteral(": Die Datei ist kein gültiger UTF-8-Text.");
        return false;
    }
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);

    const qsizetype n = s.size();
    const QStringView sv(s);
    qsizetype i = 0;
    int zeile = 1;
    bool kopf = true;
    while (i < n) {
        const int beginn = zeile;
        std::vector<TCsvFeld> felder;
        if (!kopf)
            felder.reserve(size_t(tabelle.Spalten.size()));
        for (;;) {
            TCsvFeld f;
            if (i < n && sv[i] == u'"') {
                f.Zitiert = true;
                ++i;
                for (;;) {
                    const qsizetype q = s.indexOf(u'"', i);
                    if (q < 0) {
                        fehler = ort(dateiname, beginn) + QStringLiteral("Ein Text in Anführungszeichen ist nicht abgeschlossen.");
                        return false;
                    }
                    f.Text += sv.mid(i, q - i);
                    zeile += zeilenumbrueche(sv.mid(i, q - i));
                    if (q + 1 < n && sv[q + 1] == u'"') {
                        f.Text += u'"';
                        i = q + 2;
                        continue;
                    }
                    i = q + 1;
                    break;
                }
                if (i < n && sv[i] != u';' && sv[i] != u'\r' && sv[i] != u'\n') {
                    fehler = ort(dateiname, zeile) + QStringLiteral("Nach einem Text in Anführungszeichen fehlt das Trennzeichen \";\".");
                    return false;
                }
            } else {
                const qsizetype a = i;
                while (i < n && sv[i] != u';' && sv[i] != u'\r' && sv[i] != u'\n') {
                    if (sv[i] == u'"') {
                        fehler = ort(dateiname, zeile) + QStringLiteral("Anführungszeichen mitten in einem Feld.");
                        return false;
                    }
                    ++i;
                }
                f.Text = sv.mid(a, i - a).toString();
            }
            felder.push_back(std::move(f));
            if (i < n && sv[i] == u';') {
                ++i;
                continue;
            }
            if (i < n && sv[i] == u'\r')
                ++i;
            if (i < n && sv[i] == u'\n')
                ++i;
            ++zeile;
            break;
        }
        // Leerzeilen (etwa am Dateiende) tragen nichts.
        if (felder.size() == 1 && felder.front().IstNull())
            continue;
        if (kopf) {
            for (const TCsvFeld &f : felder) {
                const QString name = f.Text.trimmed();
                if (name.isEmpty()) {
                    fehler = ort(dateiname, beginn) + QStringLiteral("Die Kopfzeile enthält einen leeren Spaltennamen.");
                    return false;
                }
                if (tabelle.Spalten.contains(name, Qt::CaseInsensitive)) {
                    fehler = ort(dateiname, beginn) + QStringLiteral("Die Spalte \"%1\" steht doppelt in der Kopfzeile.").arg(name);
                    return false;
                }
                tabelle.Spalten.append(name);
            }
            kopf = false;
            continue;
        }
        if (qsizetype(felder.size()) != tabelle.Spalten.size()) {
            fehler = ort(dateiname, beginn) + QStringLiteral("%1 Felder statt %2.").arg(felder.size()).arg(tabelle.Spalten.size());
            return false;
        }
        tabelle.Zeilen.push_back({beginn, std::move(felder)});
    }
    return true;
}
