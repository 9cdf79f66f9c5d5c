#include "cli/befehle.h"

#include "cli/hilfetexte.h"
#include "core/datumfuncs.h"

#include <QRegularExpression>

#include <cstdio>

namespace Cli {

std::map<QString, BefehlsEintrag> &register_()
{
    static std::map<QString, BefehlsEintrag> r;
    return r;
}

Anmeldung::Anmeldung(const QString &name, const QString &aufruf, Befehl b)
{
    register_()[name] = {aufruf, std::move(b)};
}

int falscherAufruf(Ausgabe &aus, const QString &grund)
{
    if (!grund.isEmpty())
        aus.err << grund << u'\n';
    aus.err << QStringLiteral("Aufruf: kamvero-cli BEFEHL [ARGUMENTE]\nBefehle:\n");
    for (const auto &[name, eintrag] : register_())
        aus.err << QStringLiteral("  kamvero-cli ") << eintrag.aufruf << u'\n';
    aus.err << QStringLiteral("Hilfe: kamvero-cli --help, kamvero-cli BEFEHL --help\n");
    aus.err.flush();
    return 2;
}

QString zeilen(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::optional<TArgumente> argumenteLesen(const QStringList &args, const QStringList &schalter, const QStringList &mitWert,
                                         Ausgabe &aus, int &rc)
{
    TArgumente a;
    for (int i = 0; i < args.size(); ++i) {
        const QString &s = args[i];
        if (schalter.contains(s)) {
            a.Schalter.append(s);
        } else if (mitWert.contains(s)) {
            if (i + 1 >= args.size()) {
                rc = falscherAufruf(aus, s + QStringLiteral(" erwartet einen Wert."));
                return std::nullopt;
            }
            a.Werte[s] = args[++i];
        } else if (s.startsWith(QStringLiteral("--"))) {
            rc = falscherAufruf(aus, QStringLiteral("Unbekannte Option: ") + s);
            return std::nullopt;
        } else {
            a.Positionen.append(s);
        }
    }
    return a;
}

bool schluesselLesen(const QStringList &pos, qint64 &betNr, int &wjVon, Ausgabe &aus, int &rc)
{
    if (!betriebsnummerLesen(pos[0], betNr)) {
        rc = falscherAufruf(aus, QStringLiteral("Die Betriebsnummer muss aus 1 bis 12 Ziffern bestehen: ") + pos[0]);
        return false;
    }
    if (!wjVonLesen(pos[1], wjVon)) {
        rc = falscherAufruf(aus, QStringLiteral("WJVON muss ein Datum in der Form JJJJMMTT sein: ") + pos[1]);
        return false;
    }
    return true;
}

QString sichtbar(const QString &text)
{
    QString r;
    r.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            r += QStringLiteral("\\\\");
        else if (u == u'\t')
            r += QStringLiteral("\\t");
        else if (u == u'\n')
            r += QStringLiteral("\\n");
        else if (u == u'\r')
            r += QStringLiteral("\\r");
        else if (c.category() == QChar::Other_Control)
            r += QStringLiteral("\\x") + QString::number(int(u), 16).rightJustified(2, u'0');
        else if (c.category() == QChar::Other_Format || u == 0x2028 || u == 0x2029)
            r += QStringLiteral("\\u") + QString::number(int(u), 16).rightJustified(4, u'0');
        else
            r += c;
    }
    return r;
}

bool betriebsnummerLesen(const QString &text, qint64 &betNr)
{
    static const QRegularExpression muster(QStringLiteral("^[0-9]{1,12}$"));
    if (!muster.match(text).hasMatch())
        return false;
    betNr = text.toLongLong();
    return true;
}

bool wjVonLesen(const QString &text, int &wjVon)
{
    static const QRegularExpression muster(QStringLiteral("^[0-9]{8}$"));
    if (!muster.match(text).hasMatch())
        return false;
    wjVon = text.toInt();
    return TDatumFuncs::IntDatum2Date(wjVon).isValid();
}

QString BeiseiteOption()
{
    return QStringLiteral("--unbrauchbare-beiseitelegen");
}

bool &unbrauchbareBeiseitelegen()
{
    static bool erlaubt = false;
    return erlaubt;
}

int ausfuehren(const QStringList &alleArgumente)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Ausgabe aus{out, err};
    QStringList argumente = alleArgumente;
    if (!argumente.isEmpty() && argumente.first() == BeiseiteOption()) {
        unbrauchbareBeiseitelegen() = true;
        argumente.removeFirst();
    }
    if (argumente.isEmpty())
        return falscherAufruf(aus);
    if (const std::optional<int> rc = hilfeAusfuehren(argumente, aus)) {
        out.flush();
        return *rc;
    }
    auto it = register_().find(argumente.first());
    if (it == register_().end())
        return falscherAufruf(aus, QStringLiteral("Unbekannter Befehl: ") + argumente.first());
    const int rc = it->second.ausfuehren(argumente.mid(1), aus);
    out.flush();
    err.flush();
    return rc;
}

} // namespace Cli
