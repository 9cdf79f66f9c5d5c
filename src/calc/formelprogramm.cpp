#include "calc/formelprogramm.h"

#include "calc/schnellzahl.h"
#include "core/zahltext.h"

#include <charconv>
#include <cmath>

TFormelProgramm::TFormelProgramm(const QString &formel)
{
    FormelRechner::SplitFormel(formel, FormelRechner::FormelDelimiter, m_tokens);
    m_schritte.reserve(size_t(m_tokens.size()));
    for (const QString &tok : m_tokens) {
        const QChar c = tok.isEmpty() ? QChar() : tok[0];
        Schritt s{Art::Leer, QChar(), QString()};
        if (c == u'(')
            s.art = Art::Auf;
        else if (c == u')')
            s.art = Art::Zu;
        else if (c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'|')
            s = {Art::Operator, c, QString()};
        else if (c == u'.')
            s = {Art::Name, QChar(), tok.mid(1)};
        else if (c == u'c' || c == u'C')
            s = {Art::Konstante, QChar(), tok.mid(1)};
        m_schritte.push_back(std::move(s));
    }
}

double TFormelProgramm::Gerundet15(double x)
{
    // Der allgemeine Text hat dieselben 15 signifikanten Stellen wie die wissenschaftliche Form;
    // beide lesen sich als derselbe Dezimalwert und damit als dieselbe Zahl.
    if (!std::isfinite(x))
        return x;
    if (x == 0.0)
        return 0.0;
    char puffer[64];
    const auto ende = std::to_chars(puffer, puffer + sizeof puffer, x, std::chars_format::scientific, 14);
    double r = 0;
    std::from_chars(puffer, ende.ptr, r);
    return r;
}

double TFormelProgramm::Zahl(const Operand &o)
{
    return o.istZahl ? o.wert : Schnellzahl::floatFmtOder0(o.text);
}

QString TFormelProgramm::Text(const Operand &o)
{
    return o.istZahl ? Zahltext::allgemein(o.roh) : o.text;
}

void TFormelProgramm::VerknuepfeIn(Operand &a, QChar op, const Operand &b)
{
    if (op != u'|') {
        a = Verknuepfe(a, op, b);
        return;
    }
    if (a.istZahl) {
        a.text = Text(a);
        a.istZahl = false;
    }
    if (b.istZahl)
        a.text += Text(b);
    else
        a.text += b.text;
}

TFormelProgramm::Operand TFormelProgramm::Verknuepfe(const Operand &a, QChar op, const Operand &b)
{
    Operand r;
    if (op == u'|') {
        r.text = Text(a) + Text(b);
        return r;
    }
    const double x = Zahl(a);
    const double y = Zahl(b);
    switch (op.unicode()) {
    case u'*': r.roh = x * y; break;
    case u'+': r.roh = x + y; break;
    case u'-': r.roh = x - y; break;
    case u'/':
        if (std::fabs(y) <= 1e-16) {
            r.text = QStringLiteral("0.0");
            return r;
        }
        r.roh = x / y;
        break;
    default:
        r.text = QStringLiteral("0.0");
        return r;
    }
    r.istZahl = true;
    r.wert = Gerundet15(r.roh);
    return r;
}
