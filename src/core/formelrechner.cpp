#include "core/formelrechner.h"

#include "core/wertliste.h"
#include "core/zahltext.h"

#include <cmath>

const QString FormelRechner::FormelDelimiter = QStringLiteral(")(*/+-|");

void FormelRechner::SplitFormel(const QString &formel, const QString &delimiter, QStringList &ziel)
{
    QStringList tokens;
    QStringView rest(formel);
    while (!rest.isEmpty()) {
        qsizetype p = rest.size() - 1;
        while (p >= 0 && !delimiter.contains(rest[p]))
            --p;
        if (p < 0) {
            tokens.prepend(rest.toString());
            break;
        }
        if (p + 1 < rest.size())
            tokens.prepend(rest.mid(p + 1).toString());
        tokens.prepend(QString(rest[p]));
        rest = rest.left(p);
    }

    auto istEinzelnerDelimiter = [&delimiter](const QString &t) {
        return t.size() == 1 && delimiter.contains(t[0]);
    };
    // Konstanten, die mit einem Trennzeichen beginnen (c-5), wieder zusammenfügen. Von hinten nach
    // vorn: ein "c" nimmt das folgende (schon zusammengefügte) Token und alle weiteren bis zum
    // nächsten einzelnen Trennzeichen. Der Stapel hält die Folge umgekehrt, damit nichts aus der
    // Mitte einer Liste entfernt werden muss.
    QStringList umgekehrt;
    umgekehrt.reserve(tokens.size());
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        if ((tokens[i] != u"c" && tokens[i] != u"C") || umgekehrt.isEmpty()) {
            umgekehrt.append(std::move(tokens[i]));
            continue;
        }
        QString t = std::move(tokens[i]);
        t += umgekehrt.takeLast();
        while (!umgekehrt.isEmpty() && !istEinzelnerDelimiter(umgekehrt.last()))
            t += umgekehrt.takeLast();
        umgekehrt.append(std::move(t));
    }
    tokens.clear();
    for (qsizetype i = umgekehrt.size() - 1; i >= 0; --i)
        tokens.append(std::move(umgekehrt[i]));
    ziel.append(tokens);
}

QString FormelRechner::Verknuepfe(const QString &a, QChar op, const QString &b)
{
    if (op == u'|')
        return a + b;
    const double x = Zahltext::floatFmtOder0(a);
    const double y = Zahltext::floatFmtOder0(b);
    double r;
    switch (op.unicode()) {
    case u'*': r = x * y; break;
    case u'+': r = x + y; break;
    case u'-': r = x - y; break;
    case u'/':
        if (std::fabs(y) <= 1e-16)
            return QStringLiteral("0.0");
        r = x / y;
        break;
    default:
        return QStringLiteral("0.0");
    }
    return Zahltext::allgemein(r);
}

QString FormelRechner::ZuTiefMeldung()
{
    return QStringLiteral("Die Formel ist zu tief geschachtelt (mehr als %1 Klammerebenen).").arg(MaxTiefe);
}

QString FormelRechner::Pruefe(const QStringList &tokens)
{
    if (tokens.isEmpty())
        return QStringLiteral("Die Formel ist leer.");
    int tiefe = 0;
    bool operandErwartet = true;
    for (const QString &tok : tokens) {
        const QChar c = tok.isEmpty() ? QChar() : tok[0];
        if (c == u'(') {
            if (!operandErwartet)
                return QStringLiteral("Vor \"(\" fehlt ein Operator.");
            if (++tiefe > MaxTiefe)
                return ZuTiefMeldung();
        } else if (c == u')') {
            if (operandErwartet)
                return QStringLiteral("Vor \")\" fehlt ein Wert.");
            if (--tiefe < 0)
                return QStringLiteral("Zu \")\" gibt es keine öffnende Klammer.");
        } else if (tok.size() == 1 && (c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'|')) {
            if (operandErwartet)
                return QStringLiteral("Vor \"%1\" fehlt ein Wert.").arg(c);
            operandErwartet = true;
            continue;
        } else if ((c == u'.' && tok.size() > 1) || c == u'c' || c == u'C') {
            if (!operandErwartet)
                return QStringLiteral("Vor \"%1\" fehlt ein Operator.").arg(tok);
        } else {
            return QStringLiteral("\"%1\" ist weder ein Wert (.NAME), eine Konstante (cZAHL) noch ein Operator.").arg(tok);
        }
        operandErwartet = c == u'(';
    }
    if (operandErwartet)
        return QStringLiteral("Die Formel endet ohne Wert.");
    if (tiefe > 0)
        return QStringLiteral("Es fehlen %1 schließende Klammern.").arg(tiefe);
    return QString();
}

namespace {

struct Auswertung
{
    const QStringList &tokens;
    const TWertListe &daten;
    qsizetype pos = 0;
    int tiefe = 0;

    QString ebene()
    {
        QString operand[2];
        bool hat[2] = {false, false};
        QChar op;
        // Das Ergebnis der Ebene ist operand[0], sobald es einmal festgehalten wurde: danach ändert
        // sich operand[0] nur noch durch Verknüpfen, das es erneut festhält. Wurde es festgehalten,
        // bevor es einen ersten Operanden gab, bleibt das Ergebnis leer. So muss kein Zwischenergebnis
        // kopiert werden, und eine lange Textverkettung wächst an Ort und Stelle.
        bool ergebnisGilt = false;
        bool beendet = false;
        const qsizetype n = tokens.size();
        while (pos < n && !beendet) {
            const QString &tok = tokens[pos];
            const QChar c = tok.isEmpty() ? QChar() : tok[0];
            bool neuerOperand = false;
            QString wert;
            if (c == u'(') {
                if (++tiefe > FormelRechner::MaxTiefe)
                    throw TFormelFehler(FormelRechner::ZuTiefMeldung());
                ++pos;
                wert = ebene();
                neuerOperand = true;
            } else {
                if (c == u')') {
                    --tiefe;
                    beendet = true;
                } else if (c == u'*' || c == u'+' || c == u'-' || c == u'/' || c == u'|') {
                    op = c;
                } else {
                    neuerOperand = true;
                    if (c == u'.')
                        wert = daten.GetValue(tok.mid(1));
                    else if (c == u'c' || c == u'C')
                        wert = tok.mid(1);
                }
                ++pos;
            }
            if (neuerOperand) {
                const int i = hat[0] ? 1 : 0;
                operand[i] = std::move(wert);
                hat[i] = true;
            }
            if (hat[0] && hat[1]) {
                if (op == u'|')
                    operand[0].append(operand[1]);
                else
                    operand[0] = FormelRechner::Verknuepfe(operand[0], op, operand[1]);
                ergebnisGilt = true;
                operand[1].clear();
                hat[1] = false;
                op = QChar();
            } else if (beendet || tiefe == 0) {
                ergebnisGilt = hat[0];
            }
        }
        return ergebnisGilt ? std::move(operand[0]) : QString();
    }
};

} // namespace

QString FormelRechner::Auswerten(const QStringList &tokens, const TWertListe &daten)
{
    Auswertung a{tokens, daten};
    return a.ebene();
}
