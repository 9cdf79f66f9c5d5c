#include "reports/vorlagenausdruck.h"

#include "calc/bedarfsanzeige.h"
#include "core/zahltext.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Umwandlungszeichen des ersten %-Platzhalters ("%.2f" -> 'f'), 0 wenn keiner.
QChar umwandlung(const QString &muster)
{
    for (qsizetype i = 0; i < muster.size(); ++i) {
        if (muster[i] != u'%')
            continue;
        if (i + 1 < muster.size() && muster[i + 1] == u'%') {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < muster.size() && (muster[j].isDigit() || muster[j] == u'.' || muster[j] == u'-'))
            ++j;
        return j < muster.size() ? muster[j].toLower() : QChar();
    }
    return {};
}

} // namespace

double TVorlagenAusdruck::AlsZahl(const QVariant &wert, TReportSpaltenTyp typ)
{
    if (typ == TReportSpaltenTyp::Text || wert.typeId() == QMetaType::QString)
        return Zahltext::floatFmtOder0(wert.toString().trimmed());
    if (typ == TReportSpaltenTyp::Datum) {
        const QDate d = wert.toDate();
        return d.isValid() ? d.year() * 10000.0 + d.month() * 100 + d.day() : 0;
    }
    return wert.toDouble();
}

QString TVorlagenAusdruck::Zerlegen(const QString &name, const std::function<QString(const QString &)> &istTabelle,
                                    TVorlagenAusdruck &e)
{
    e = TVorlagenAusdruck();
    QString rest = name.trimmed();
    const qsizetype strich = rest.indexOf(u'|');
    if (strich >= 0) {
        e.Format = rest.mid(strich + 1).trimmed();
        rest = rest.left(strich).trimmed();
        if (!FormatGueltig(e.Format))
            return QStringLiteral("Unbekanntes Format „%1“ (erlaubt ist ein %-Muster wie %.2f, %.1n, %d mit höchstens 60 Zeichen Breite und 20 Stellen, „datum“, „bedarf“ oder „prozent:HÖCHSTWERT“).")
                .arg(e.Format);
    }
    static const QRegularExpression funktionRe(QStringLiteral("^([A-Za-zÄÖÜäöüß]+)\\s*:(.*)$"));
    const auto m = funktionRe.match(rest);
    bool funktion = false;
    if (m.hasMatch()) {
        const QString f = m.captured(1).toLower();
        funktion = true;
        if (f == QStringLiteral("summe")) e.Typ = Art::Summe;
        else if (f == QStringLiteral("anzahl")) e.Typ = Art::Anzahl;
        else if (f == QStringLiteral("mittel")) e.Typ = Art::Mittel;
        else if (f == QStringLiteral("min")) e.Typ = Art::Minimum;
        else if (f == QStringLiteral("max")) e.Typ = Art::Maximum;
        else if (f == QStringLiteral("gruppe")) e.Typ = Art::Gruppe;
        else if (f == QStringLiteral("wenn")) e.Typ = Art::Wenn;
        else
            return QStringLiteral("Unbekannte Funktion „%1:“ (bekannt sind summe, anzahl, mittel, min, max, gruppe, wenn).")
                .arg(m.captured(1));
        rest = m.captured(2).trimmed();
    }
    if (e.Typ == Art::Wenn) {
        const qsizetype gl = rest.indexOf(u'=');
        if (gl >= 0) {
            e.Vergleich = true;
            e.Ungleich = gl > 0 && rest[gl - 1] == u'!';
            e.VergleichsWert = rest.mid(gl + 1).trimmed();
            rest = rest.left(e.Ungleich ? gl - 1 : gl).trimmed();
        }
    }
    if (rest.isEmpty())
        return QStringLiteral("Nach „:“ fehlt der Name.");

    const qsizetype punkt = rest.indexOf(u'.');
    const QString tabelle = punkt > 0 ? istTabelle(rest.left(punkt)) : QString();
    if (!tabelle.isEmpty()) {
        e.Tabelle = tabelle;
        e.Spalte = rest.mid(punkt + 1).trimmed();
    } else if (const QString t = istTabelle(rest); !t.isEmpty()) {
        e.Tabelle = t;
        if (!funktion)
            e.Typ = Art::Tabelle;
    } else {
        e.Spalte = rest;
    }

    switch (e.Typ) {
    case Art::Summe: case Art::Mittel: case Art::Minimum: case Art::Maximum: case Art::Gruppe:
        if (e.Tabelle.isEmpty() || e.Spalte.isEmpty())
            return QStringLiteral("„%1:“ erwartet TABELLE.SPALTE.").arg(m.captured(1));
        break;
    case Art::Anzahl:
        if (e.Tabelle.isEmpty() || !e.Spalte.isEmpty())
            return QStringLiteral("„anzahl:“ erwartet den Namen einer Tabelle.");
        break;
    case Art::Wenn:
        if (!e.Tabelle.isEmpty() && e.Spalte.isEmpty() && e.Vergleich)
            return QStringLiteral("„wenn:TABELLE“ prüft nur, ob die Tabelle Zeilen hat; ein Vergleich geht nicht.");
        break;
    case Art::Wert: case Art::Tabelle:
        break;
    }
    return {};
}

bool TVorlagenAusdruck::FormatGueltig(const QString &format)
{
    if (format.isEmpty() || format == QStringLiteral("datum") || format == QStringLiteral("bedarf"))
        return true;
    if (format.startsWith(QStringLiteral("prozent:")) || format.startsWith(QStringLiteral("prozentrest:"))) {
        bool ok = false;
        const double max = format.mid(format.indexOf(u':') + 1).trimmed().toDouble(&ok);
        return ok && max > 0;
    }
    // Genau ein Platzhalter mit bekannter Umwandlung, Breite höchstens 60 und höchstens 20 Stellen; davor und
    // dahinter Text, "%%" für ein Prozentzeichen. Mehr braucht kein Bericht, und eine Vorlage von anderswo soll
    // keine riesigen Felder anfordern.
    static const QRegularExpression muster(QStringLiteral("^(?:[^%]|%%)*%-?([0-9]{1,2})?(?:\\.([0-9]{1,2}))?[fndxegsFNDXEGS]"
                                                          "(?:[^%]|%%)*$"));
    const QRegularExpressionMatch m = muster.match(format);
    if (!m.hasMatch())
        return false;
    return m.captured(1).toInt() <= 60 && m.captured(2).toInt() <= 20;
}

QString TVorlagenAusdruck::Formatiere(const QVariant &wert, TReportSpaltenTyp typ, const QString &format)
{
    if (!wert.isValid() || wert.isNull())
        return {};
    if (format.isEmpty())
        return TReportTabelle::AlsText(wert, typ);
    if (format == QStringLiteral("datum")) {
        const QVariant d = TReportTabelle::Wandeln(wert, TReportSpaltenTyp::Datum);
        return d.isNull() ? QString() : d.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (format == QStringLiteral("bedarf")) {
        // Nettobedarf in ganzen kg/ha; ein negativer ist ein Überschuss: "0 (Überschuss 23)".
        const double x = AlsZahl(wert, typ);
        return Bedarfsanzeige::Text(std::isfinite(x) ? x : 0);
    }
    if (format.startsWith(QStringLiteral("prozent:")) || format.startsWith(QStringLiteral("prozentrest:"))) {
        // Anteil an einem Höchstwert in ganzen Prozent (0 bis 100), etwa als Breite eines Balkens;
        // "prozentrest" ist der Rest bis 100 (Breite der leeren Zelle neben dem Balken).
        const bool rest = format.startsWith(QStringLiteral("prozentrest:"));
        const double max = format.mid(format.indexOf(u':') + 1).trimmed().toDouble();
        const double x = AlsZahl(wert, typ);
        const qint64 p = !std::isfinite(x) || max <= 0 ? 0 : qint64(std::clamp(std::round(x * 100.0 / max), 0.0, 100.0));
        return QString::number(rest ? 100 - p : p);
    }
    const QChar c = umwandlung(format);
    QVariant arg;
    if (c == u's') {
        arg = TReportTabelle::AlsText(wert, typ);
    } else if (c == u'd' || c == u'x') {
        const double x = AlsZahl(wert, typ);
        arg = qint64(std::isfinite(x) ? Zahltext::runde(x) : 0);
    } else {
        arg = AlsZahl(wert, typ);
    }
    return Zahltext::format(format, arg);
}

bool TVorlagenAusdruck::IstWahr(const QVariant &wert, TReportSpaltenTyp typ)
{
    if (!wert.isValid() || wert.isNull())
        return false;
    switch (typ) {
    case TReportSpaltenTyp::Ganzzahl:
        return wert.toLongLong() != 0;
    case TReportSpaltenTyp::Gleitkomma:
        return !Zahltext::gleich(wert.toDouble(), 0);
    case TReportSpaltenTyp::Datum:
        return wert.toDate().isValid();
    case TReportSpaltenTyp::Text:
        break;
    }
    const QString t = wert.toString().trimmed();
    if (t.isEmpty())
        return false;
    double x = 0;
    if (Zahltext::leseFloat(t, x))
        return !Zahltext::gleich(x, 0);
    return true;
}
