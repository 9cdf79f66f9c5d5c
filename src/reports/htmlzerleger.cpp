#include "reports/htmlzerleger.h"

#include <QHash>

namespace {

bool istLeer(QChar c)
{
    return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r' || c == u'\f';
}

bool istNamenszeichen(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':';
}

const QHash<QString, char16_t> &benannteEntitaeten()
{
    static const QHash<QString, char16_t> e{
        {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},       {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},    {QStringLiteral("nbsp"), u'\u00a0'},
        {QStringLiteral("ndash"), u'\u2013'}, {QStringLiteral("mdash"), u'\u2014'}, {QStringLiteral("minus"), u'\u2212'},
        {QStringLiteral("middot"), u'\u00b7'}, {QStringLiteral("euro"), u'\u20ac'}, {QStringLiteral("deg"), u'\u00b0'},
        {QStringLiteral("auml"), u'\u00e4'}, {QStringLiteral("ouml"), u'\u00f6'}, {QStringLiteral("uuml"), u'\u00fc'},
        {QStringLiteral("Auml"), u'\u00c4'}, {QStringLiteral("Ouml"), u'\u00d6'}, {QStringLiteral("Uuml"), u'\u00dc'},
        {QStringLiteral("szlig"), u'\u00df'}, {QStringLiteral("sup2"), u'\u00b2'}, {QStringLiteral("bull"), u'\u2022'},
        {QStringLiteral("hellip"), u'\u2026'}, {QStringLiteral("times"), u'\u00d7'}, {QStringLiteral("le"), u'\u2264'},
        {QStringLiteral("ge"), u'\u2265'},
    };
    return e;
}

} // namespace

QString THtmlMarke::Attribut(const QString &name) const
{
    for (const auto &[n, w] : Attribute)
        if (n == name)
            return w;
    return {};
}

bool THtmlMarke::HatAttribut(const QString &name) const
{
    for (const auto &a : Attribute)
        if (a.first == name)
            return true;
    return false;
}

QString THtmlZerleger::entitaetenAufloesen(QStringView text)
{
    if (!text.contains(u'&'))
        return text.toString();
    QString r;
    r.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'&') {
            r += c;
            continue;
        }
        const qsizetype semi = text.indexOf(u';', i + 1);
        if (semi < 0 || semi - i > 10) {
            r += c;
            continue;
        }
        const QStringView name = text.mid(i + 1, semi - i - 1);
        bool ok = false;
        if (name.startsWith(u'#')) {
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                       : name.mid(1).toUInt(&ok, 10);
            if (ok && code > 0 && code <= 0x10ffff) {
                r += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                i = semi;
                continue;
            }
        } else {
            const auto it = benannteEntitaeten().constFind(name.toString());
            if (it != benannteEntitaeten().constEnd()) {
                r += QChar(*it);
                i = semi;
                continue;
            }
        }
        r += c;
    }
    return r;
}

std::vector<THtmlMarke> THtmlZerleger::zerlege(const QString &html)
{
    std::vector<THtmlMarke> r;
    const qsizetype n = html.size();
    qsizetype i = 0, textAnfang = 0;
    auto textAbschliessen = [&](qsizetype bis) {
        if (bis > textAnfang) {
            THtmlMarke t;
            t.Typ = THtmlMarke::Art::Text;
            t.Text = entitaetenAufloesen(QStringView(html).mid(textAnfang, bis - textAnfang));
            t.Anfang = textAnfang;
            t.Ende = bis;
            r.push_back(std::move(t));
        }
    };
    while (i < n) {
        if (html[i] != u'<' || i + 1 >= n) {
            ++i;
            continue;
        }
        const QChar folge = html[i + 1];
        if (folge == u'!' || folge == u'?') {
            // Bemerkung oder Doctype: fällt weg.
            textAbschliessen(i);
            const bool bemerkung = html.mid(i, 4) == QStringLiteral("<!--");
            const qsizetype ende = bemerkung ? html.indexOf(QStringLiteral("-->"), i + 4) : html.indexOf(u'>', i + 2);
            i = ende < 0 ? n : ende + (bemerkung ? 3 : 1);
            textAnfang = i;
            continue;
        }
        const bool schliessend = folge == u'/';
        const qsizetype nameAnfang = i + (schliessend ? 2 : 1);
        if (nameAnfang >= n || !html[nameAnfang].isLetter()) {
            ++i;  // ein einzelnes "<" ist Text
            continue;
        }
        textAbschliessen(i);
        THtmlMarke m;
        m.Typ = schliessend ? THtmlMarke::Art::Ende : THtmlMarke::Art::Start;
        m.Anfang = i;
        qsizetype k = nameAnfang;
        while (k < n && istNamenszeichen(html[k]))
            ++k;
        m.Name = html.mid(nameAnfang, k - nameAnfang).toLower();
        // Attribute: name, name=wert, name="wert", name='wert'
        while (k < n && html[k] != u'>') {
            if (istLeer(html[k]) || html[k] == u'/') {
                ++k;
                continue;
            }
            const qsizetype an = k;
            while (k < n && !istLeer(html[k]) && html[k] != u'=' && html[k] != u'>' && html[k] != u'/')
                ++k;
            QString name = html.mid(an, k - an).toLower();
            QString wert;
            while (k < n && istLeer(html[k]))
                ++k;
            if (k < n && html[k] == u'=') {
                ++k;
                while (k < n && istLeer(html[k]))
                    ++k;
                if (k < n && (html[k] == u'"' || html[k] == u'\'')) {
                    const QChar q = html[k];
                    const qsizetype ende = html.indexOf(q, k + 1);
                    const qsizetype bis = ende < 0 ? n : ende;
                    wert = entitaetenAufloesen(QStringView(html).mid(k + 1, bis - k - 1));
                    k = ende < 0 ? n : ende + 1;
                } else {
                    const qsizetype wa = k;
                    while (k < n && !istLeer(html[k]) && html[k] != u'>')
                        ++k;
                    wert = entitaetenAufloesen(QStringView(html).mid(wa, k - wa));
                }
            }
            if (!name.isEmpty())
                m.Attribute.emplace_back(std::move(name), std::move(wert));
        }
        i = k < n ? k + 1 : n;
        m.Ende = i;
        const bool style = m.Typ == THtmlMarke::Art::Start && m.Name == QStringLiteral("style");
        r.push_back(std::move(m));
        textAnfang = i;
        if (style) {
            // Der Inhalt eines Stilblocks ist Text bis </style>, ohne Entitäten.
            const qsizetype ende = html.indexOf(QStringLiteral("</style"), i, Qt::CaseInsensitive);
            const qsizetype bis = ende < 0 ? n : ende;
            THtmlMarke t;
            t.Typ = THtmlMarke::Art::Text;
            t.Text = html.mid(i, bis - i);
            t.Anfang = i;
            t.Ende = bis;
            r.push_back(std::move(t));
            i = textAnfang = bis;
        }
    }
    textAbschliessen(n);
    return r;
}
