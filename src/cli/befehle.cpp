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

int ausfuehren(const QStringList &argumente)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Ausgabe aus{out, err};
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
