#include "core/zahltext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace Zahltext {

namespace {

bool istZiffer(QChar c) { return c >= u'0' && c <= u'9'; }

// Breite und Genauigkeit eines Format-Musters gelten bis hierher; größere Angaben zählen als diese.
constexpr int MaxStellen = 255;

QStringView getrimmt(QStringView t)
{
    qsizetype a = 0, e = t.size();
    while (a < e && t[a] == u' ') ++a;
    while (e > a && t[e - 1] == u' ') --e;
    return t.mid(a, e - a);
}

// Zerlegt [Vorzeichen] Ziffern [dez Ziffern] [E [Vorzeichen] Ziffern] und baut einen C-Text daraus.
bool leseFloatMit(QStringView text, QChar dezimal, QChar tausender, bool tausenderErlaubt, double &ergebnis,
                  bool *ausserhalb = nullptr)
{
    QStringView t = getrimmt(text);
    if (t.isEmpty())
        return false;
    const QString oben = t.toString().toUpper();
    if (oben == u"NAN") { ergebnis = std::numeric_limits<double>::quiet_NaN(); return true; }
    if (oben == u"INF" || oben == u"+INF") { ergebnis = std::numeric_limits<double>::infinity(); return true; }
    if (oben == u"-INF") { ergebnis = -std::numeric_limits<double>::infinity(); return true; }

    QByteArray c;
    c.reserve(t.size() + 1);
    qsizetype i = 0;
    if (t[i] == u'+' || t[i] == u'-') c.append(char(t[i++].unicode()));
    int ziffern = 0;
    while (i < t.size() && (istZiffer(t[i]) || (tausenderErlaubt && t[i] == tausender))) {
        if (t[i] != tausender) { c.append(char(t[i].unicode())); ++ziffern; }
        ++i;
    }
    if (i < t.size() && t[i] == dezimal) {
        c.append('.');
        ++i;
        while (i < t.size() && istZiffer(t[i])) { c.append(char(t[i++].unicode())); ++ziffern; }
    }
    if (ziffern == 0)
        return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        c.append('e');
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) c.append(char(t[i++].unicode()));
        int exp = 0;
        while (i < t.size() && istZiffer(t[i])) { c.append(char(t[i++].unicode())); ++exp; }
        if (exp == 0)
            return false;
    }
    if (i != t.size())
        return false;
    // from_chars ist unabhängig von der C-Locale des Prozesses.
    const char *anfang = c.constData();
    if (*anfang == '+')
        ++anfang;
    const auto [ende, fehler] = std::from_chars(anfang, c.constData() + c.size(), ergebnis);
    if (ausserhalb)
        *ausserhalb = fehler == std::errc::result_out_of_range;
    return fehler == std::errc() || fehler == std::errc::result_out_of_range;
}

QString ohnePunkte(QStringView t)
{
    QString s = t.toString();
    s.remove(u'.');
    return s;
}

QString tausenderEinfuegen(const QString &ganz)
{
    // ganz: nur Ziffern, eventuell mit Minus vorne
    QString vorz;
    QString z = ganz;
    if (z.startsWith(u'-')) { vorz = QStringLiteral("-"); z = z.mid(1); }
    QString r;
    const qsizetype n = z.size();
    for (qsizetype i = 0; i < n; ++i) {
        r.append(z[i]);
        const qsizetype rest = n - i - 1;
        if (rest > 0 && rest % 3 == 0)
            r.append(u'.');
    }
    return vorz + r;
}

QString nichtEndlich(double x)
{
    if (std::isnan(x)) return QStringLiteral("NAN");
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

bool leseFloat(QStringView text, double &ergebnis)
{
    return leseFloatMit(text, u',', u'.', false, ergebnis);
}

bool leseEndlicheZahl(QStringView text, double &ergebnis)
{
    double d = 0;
    bool ausserhalb = false;
    if (!leseFloatMit(text, u',', u'.', false, d, &ausserhalb) || ausserhalb || !std::isfinite(d))
        return false;
    ergebnis = d;
    return true;
}

double floatOder0(QStringView text)
{
    double d = 0;
    return leseFloat(text, d) ? d : 0.0;
}

double floatFmtOder0(QStringView text)
{
    if (!text.contains(u'.'))
        return floatOder0(text);
    return floatOder0(ohnePunkte(text));
}

namespace {

// Entfernt die Tausendertrenner einer Importzelle, wenn sie alle an gültiger Stelle stehen; sonst false.
bool ohneTausenderTrenner(QStringView text, QString &ergebnis)
{
    const QStringView t = text.trimmed();
    const qsizetype komma = t.indexOf(u',');
    const QStringView ganz = komma < 0 ? t : t.left(komma);
    const QStringView rest = komma < 0 ? QStringView() : t.mid(komma);
    if (rest.contains(u'.'))
        return false;
    if (!ganz.contains(u'.')) {
        ergebnis = t.toString();
        return true;
    }
    qsizetype i = 0;
    if (!ganz.isEmpty() && (ganz[0] == u'+' || ganz[0] == u'-'))
        i = 1;
    QString r = ganz.left(i).toString();
    const QList<QStringView> gruppen = ganz.mid(i).split(u'.');
    for (qsizetype g = 0; g < gruppen.size(); ++g) {
        const QStringView gruppe = gruppen[g];
        const bool laengeOk = g == 0 ? gruppe.size() >= 1 && gruppe.size() <= 3 : gruppe.size() == 3;
        if (!laengeOk || !std::all_of(gruppe.begin(), gruppe.end(), istZiffer))
            return false;
        // "0.500" ist eher ein halber Wert mit Dezimalpunkt als fünfhundert.
        if (g == 0 && gruppe[0] == u'0')
            return false;
        r += gruppe;
    }
    ergebnis = r + rest.toString();
    return true;
}

} // namespace

bool leseImportZahl(QStringView text, double &ergebnis)
{
    QString t;
    double v = 0;
    if (!ohneTausenderTrenner(text, t) || !leseFloat(t, v) || !std::isfinite(v))
        return false;
    ergebnis = v;
    return true;
}

bool leseImportGanzzahl(QStringView text, qint64 &ergebnis)
{
    QString t;
    if (!ohneTausenderTrenner(text, t))
        return false;
    if (const qsizetype komma = t.indexOf(u','); komma >= 0) {
        const QStringView nachkomma = QStringView(t).mid(komma + 1);
        if (nachkomma.isEmpty() || !std::all_of(nachkomma.begin(), nachkomma.end(), [](QChar c) { return c == u'0'; }))
            return false;
        t.truncate(komma);
    }
    return leseInt64(t, ergebnis);
}

bool leseInt64(QStringView text, qint64 &ergebnis)
{
    QStringView t = getrimmt(text);
    if (t.isEmpty())
        return false;
    qsizetype i = 0;
    bool negativ = false;
    if (t[0] == u'+' || t[0] == u'-') { negativ = t[0] == u'-'; ++i; }
    if (i >= t.size())
        return false;
    quint64 wert = 0;
    for (; i < t.size(); ++i) {
        if (!istZiffer(t[i]))
            return false;
        const quint64 z = t[i].unicode() - u'0';
        if (wert > (quint64(std::numeric_limits<qint64>::max()) + 1 - z) / 10)
            return false;
        wert = wert * 10 + z;
    }
    if (!negativ && wert > quint64(std::numeric_limits<qint64>::max()))
        return false;
    ergebnis = negativ ? qint64(0 - wert) : qint64(wert);
    return true;
}

qint64 int64Oder0(QStringView text)
{
    qint64 v = 0;
    return leseInt64(text, v) ? v : 0;
}

int intOder0(QStringView text)
{
    qint64 v = 0;
    if (!leseInt64(text, v) || v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
        return 0;
    return int(v);
}

int intFmtOder0(QStringView text)
{
    return intOder0(ohnePunkte(text));
}

double invariantOder0(QStringView text)
{
    double d = 0;
    return leseFloatMit(text, u'.', u',', true, d) ? d : 0.0;
}

QString festkomma(double x, int nachkommastellen)
{
    if (!std::isfinite(x))
        return nichtEndlich(x);
    char puffer[400];
    const auto r = std::to_chars(puffer, puffer + sizeof puffer, x, std::chars_format::fixed, qBound(0, nachkommastellen, 30));
    QString s = QString::fromLatin1(puffer, r.ptr - puffer);
    s.replace(u'.', u',');
    return s;
}

QString allgemein(double x)
{
    if (!std::isfinite(x))
        return nichtEndlich(x);
    if (x == 0.0)
        return QStringLiteral("0");
    // Auf 15 signifikante Stellen runden und Mantisse/Exponent bestimmen.
    char puffer[64];
    const auto ende = std::to_chars(puffer, puffer + sizeof puffer, x, std::chars_format::scientific, 14);
    QString s = QString::fromLatin1(puffer, ende.ptr - puffer);
    const qsizetype ePos = s.indexOf(u'e');
    const int exponent = s.mid(ePos + 1).toInt();
    QString mantisse = s.left(ePos);
    const bool negativ = mantisse.startsWith(u'-');
    if (negativ) mantisse.remove(0, 1);
    QString ziffern = mantisse;
    ziffern.remove(u'.');
    while (ziffern.size() > 1 && ziffern.endsWith(u'0'))
        ziffern.chop(1);
    QString r;
    const double betrag = std::fabs(x);
    if (betrag < 0.00001 || exponent >= 15) {
        r = ziffern.left(1);
        if (ziffern.size() > 1)
            r += u',' + ziffern.mid(1);
        r += u'E' + QString::number(exponent);
    } else if (exponent < 0) {
        r = QStringLiteral("0,") + QString(-exponent - 1, u'0') + ziffern;
    } else {
        const int ganz = exponent + 1;
        if (ziffern.size() <= ganz) {
            r = ziffern + QString(ganz - ziffern.size(), u'0');
        } else {
            r = ziffern.left(ganz) + u',' + ziffern.mid(ganz);
        }
    }
    return negativ ? u'-' + r : r;
}

bool gleich(double a, double b, double toleranz)
{
    if (std::isnan(a) || std::isnan(b))
        return true;
    return std::fabs(a - b) < toleranz;
}

qint64 runde(double x)
{
    // Außerhalb des Bereichs von qint64 (und für NaN) wäre die Umwandlung undefiniert: begrenzen.
    constexpr double grenze = 9223372036854774784.0; // größtes double unter 2^63
    if (std::isnan(x))
        return 0;
    if (x >= grenze)
        return std::numeric_limits<qint64>::max();
    if (x <= -grenze)
        return std::numeric_limits<qint64>::min();
    if (x >= 0)
        return qint64(std::floor(x + 0.5));
    return qint64(std::trunc(x - 0.5));
}

QString format(QStringView muster, const QVariantList &argumente)
{
    QString r;
    qsizetype argNr = 0;
    for (qsizetype i = 0; i < muster.size(); ++i) {
        const QChar c = muster[i];
        if (c != u'%') { r.append(c); continue; }
        if (i + 1 < muster.size() && muster[i + 1] == u'%') { r.append(u'%'); ++i; continue; }
        qsizetype j = i + 1;
        bool links = false;
        if (j < muster.size() && muster[j] == u'-') { links = true; ++j; }
        // Breite und Genauigkeit kommen auch aus Berichtsvorlagen: höchstens MaxStellen, wie viele Ziffern auch
        // dastehen ("%1073741824d" forderte sonst 2 GB an).
        const auto stellen = [&](qsizetype von, qsizetype bis) {
            int v = 0;
            for (qsizetype z = von; z < bis; ++z)
                v = std::min(MaxStellen, v * 10 + (muster[z].unicode() - u'0'));
            return v;
        };
        int breite = -1, genau = -1;
        qsizetype k = j;
        while (k < muster.size() && istZiffer(muster[k])) ++k;
        if (k > j) breite = stellen(j, k);
        j = k;
        if (j < muster.size() && muster[j] == u'.') {
            ++j;
            k = j;
            while (k < muster.size() && istZiffer(muster[k])) ++k;
            genau = stellen(j, k);
            j = k;
        }
        if (j >= muster.size()) { r.append(muster.mid(i)); break; }
        const QChar art = muster[j].toLower();
        const QVariant arg = argNr < argumente.size() ? argumente[argNr] : QVariant();
        ++argNr;
        QString teil;
        switch (art.unicode()) {
        case u'f':
            teil = festkomma(arg.toDouble(), genau < 0 ? 2 : genau);
            break;
        case u'n': {
            const double x = arg.toDouble();
            teil = festkomma(x, genau < 0 ? 2 : genau);
            if (std::isfinite(x)) {
                const qsizetype komma = teil.indexOf(u',');
                teil = tausenderEinfuegen(komma < 0 ? teil : teil.left(komma)) + (komma < 0 ? QString() : teil.mid(komma));
            }
            break;
        }
        case u'd': {
            const qint64 v = arg.toLongLong();
            QString z = QString::number(v < 0 ? -v : v);
            if (genau > z.size()) z = QString(genau - z.size(), u'0') + z;
            teil = v < 0 ? u'-' + z : z;
            break;
        }
        case u'x': {
            QString z = QString::number(arg.toULongLong(), 16).toUpper();
            if (genau > z.size()) z = QString(genau - z.size(), u'0') + z;
            teil = z;
            break;
        }
        case u'e': {
            // Mehr als 30 Stellen trägt ein double nicht; so passt jede Zahl in den Puffer, und es wird nur
            // gelesen, was to_chars geschrieben hat.
            char puffer[64];
            const auto ende = std::to_chars(puffer, puffer + sizeof puffer, arg.toDouble(), std::chars_format::scientific,
                                            genau < 0 ? 15 : qBound(0, genau - 1, 30));
            teil = ende.ec == std::errc() ? QString::fromLatin1(puffer, ende.ptr - puffer).toUpper().replace(u'.', u',')
                                          : QString();
            break;
        }
        case u'g':
            teil = allgemein(arg.toDouble());
            break;
        case u's':
        default:
            teil = arg.toString();
            if (genau >= 0 && teil.size() > genau) teil.truncate(genau);
            break;
        }
        if (breite > teil.size())
            teil = links ? teil + QString(breite - teil.size(), u' ') : QString(breite - teil.size(), u' ') + teil;
        r.append(teil);
        i = j;
    }
    return r;
}

} // namespace Zahltext
