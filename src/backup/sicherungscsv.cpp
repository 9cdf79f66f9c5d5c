#include "backup/sicherungscsv.h"

#include "backup/sicherungscsvleser.h"
#include "core/formatfehler.h"
#include "core/steuerzeichen.h"
#include "storage/datenbankfehler.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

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

// Eine Zahl aus Ziffern mit höchstens einem Minus vorn (mit gleit auch Dezimalpunkt, ein einzelnes
// Dezimalkomma und Exponent), ganz gelesen; sonst nichts, und die Prüfung von Qt entscheidet.
template <typename T>
std::optional<T> schlichteZahl(const QString &text, bool gleit)
{
    char puffer[40];
    const qsizetype n = text.size();
    if (n == 0 || n > qsizetype(sizeof puffer))
        return std::nullopt;
    bool punkt = false;
    int kommas = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        const bool ziffer = c >= u'0' && c <= u'9';
        const bool erlaubt = ziffer || (c == u'-' && i == 0) ||
                             (gleit && (c == u'.' || c == u',' || c == u'e' || c == u'E' || c == u'-' || c == u'+'));
        if (!erlaubt)
            return std::nullopt;
        punkt = punkt || c == u'.';
        kommas += c == u',';
        puffer[i] = char(c);
    }
    if (kommas > 1 || (kommas == 1 && punkt))
        return std::nullopt;
    if (kommas == 1)
        std::replace(puffer, puffer + n, ',', '.');
    T wert{};
    const auto [ende, fehler] = std::from_chars(puffer, puffer + n, wert);
    if (fehler != std::errc() || ende != puffer + n)
        return std::nullopt;
    return wert;
}

} // namespace

QString TSicherungsCsv::GleitText(double wert)
{
    return QString::number(wert, 'g', QLocale::FloatingPointShortest);
}

bool TSicherungsCsv::LiesGleit(const QString &text, double &wert)
{
    // Der häufige Fall, eine schlichte Dezimalzahl, ohne den Umweg über QString::toDouble.
    const std::optional<double> schnell = schlichteZahl<double>(text, true);
    if (schnell) {
        if (!std::isfinite(*schnell))
            return false;
        wert = *schnell;
        return true;
    }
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
    if (const std::optional<qint64> schnell = schlichteZahl<qint64>(text, false)) {
        wert = *schnell;
        return true;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    if (!ok)
        return false;
    wert = v;
    return true;
}

QString TSicherungsCsv::UnzulaessigesSteuerzeichen(const QString &text)
{
    return Steuerzeichen::Erstes(text, true);
}

QByteArray TSicherungsCsv::Schreibe(QSqlQuery &abfrage, const QSet<QString> &einzeilig)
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
                QString zeichen = UnzulaessigesSteuerzeichen(wert.toString());
                if (zeichen.isEmpty() && einzeilig.contains(rec.fieldName(i).toUpper()))
                    zeichen = Steuerzeichen::Erstes(wert.toString());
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

TCsvTabelle TSicherungsCsv::Lies(const QByteArray &daten, const QString &dateiname)
{
    qsizetype pos = 0;
    TSicherungsCsvLeser leser(
        [&](char *puffer, qint64 groesse) {
            const qsizetype n = qMin(qsizetype(groesse), daten.size() - pos);
            std::copy_n(daten.constData() + pos, n, puffer);
            pos += n;
            return qint64(n);
        },
        dateiname);
    TCsvTabelle tabelle;
    tabelle.Spalten = leser.Spalten();
    TCsvZeile zeile;
    while (leser.Naechste(zeile))
        tabelle.Zeilen.push_back(zeile);
    return tabelle;
}

QString TSicherungsCsv::Meldung(const TFormatFehler &fehler)
{
    if (fehler.Datei().isEmpty())
        return fehler.Text();
    if (fehler.Zeile() > 0)
        return ort(fehler.Datei(), fehler.Zeile()) + fehler.Text();
    return fehler.Datei() + QStringLiteral(": ") + fehler.Text();
}
