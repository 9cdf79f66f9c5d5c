#include "reports/reportjsondaten.h"

#include "core/formatfehler.h"
#include "reports/lldruck.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// "d.json: text" (die Zeile steht, wo es eine gibt, im Text).
[[noreturn]] void fehler(const QString &datei, const QString &text)
{
    const QString name = QFileInfo(datei).fileName();
    throw TFormatFehler(name, 0, name + QStringLiteral(": ") + text);
}

bool typAusText(const QString &t, TReportSpaltenTyp &typ)
{
    const QString s = t.trimmed().toLower();
    if (s == QStringLiteral("text")) typ = TReportSpaltenTyp::Text;
    else if (s == QStringLiteral("ganzzahl") || s == QStringLiteral("int")) typ = TReportSpaltenTyp::Ganzzahl;
    else if (s == QStringLiteral("gleitkomma") || s == QStringLiteral("float")) typ = TReportSpaltenTyp::Gleitkomma;
    else if (s == QStringLiteral("datum") || s == QStringLiteral("date")) typ = TReportSpaltenTyp::Datum;
    else return false;
    return true;
}

QVariant alsVariant(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool: return qint64(v.toBool() ? 1 : 0);
    case QJsonValue::Double: {
        const double x = v.toDouble();
        if (std::floor(x) == x && std::fabs(x) < 9.0e15)
            return qint64(x);
        return x;
    }
    case QJsonValue::String: return v.toString();
    default: return {};
    }
}

} // namespace

void TReportJsonDaten::lies(const QString &datei, TLLDruck &ziel)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        fehler(datei, QStringLiteral("Die Datei lässt sich nicht lesen: ") + f.errorString());
    ausText(f.readAll(), datei, ziel);
}

void TReportJsonDaten::ausText(const QByteArray &json, const QString &dateiName, TLLDruck &ziel)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        const int zeile = int(json.left(pe.offset).count('\n')) + 1;
        fehler(dateiName, QStringLiteral("Zeile %1: Kein gültiges JSON (%2).").arg(zeile).arg(pe.errorString()));
    }
    if (!doc.isObject())
        fehler(dateiName, QStringLiteral("Erwartet wird ein JSON-Objekt mit „variablen“ und „tabellen“."));
    const QJsonObject wurzel = doc.object();
    static const QStringList bekannt{QStringLiteral("variablen"), QStringLiteral("tabellen"), QStringLiteral("beziehungen"),
                                     QStringLiteral("sortierungen"), QStringLiteral("spaltentypen")};
    for (const QString &k : wurzel.keys())
        if (!bekannt.contains(k))
            fehler(dateiName, QStringLiteral("Unbekannter Eintrag „%1“ (erlaubt: %2).").arg(k, bekannt.join(QStringLiteral(", "))));

    const QJsonObject variablen = wurzel.value(QStringLiteral("variablen")).toObject();
    for (auto it = variablen.begin(); it != variablen.end(); ++it) {
        const QVariant v = alsVariant(it.value());
        ziel.Variablen.Set(it.key(), v.typeId() == QMetaType::Double ? TReportTabelle::AlsText(v, TReportSpaltenTyp::Gleitkomma)
                                                                     : v.toString());
    }

    const QJsonObject typen = wurzel.value(QStringLiteral("spaltentypen")).toObject();
    const QJsonObject tabellen = wurzel.value(QStringLiteral("tabellen")).toObject();
    for (auto it = tabellen.begin(); it != tabellen.end(); ++it) {
        if (!it.value().isArray())
            fehler(dateiName, QStringLiteral("Die Tabelle „%1“ muss eine Liste von Zeilen sein.").arg(it.key()));
        const QJsonArray zeilen = it.value().toArray();
        // Spalten in der Reihenfolge ihres ersten Auftretens, Typ aus allen Werten.
        QStringList spalten;
        QHash<QString, TReportSpaltenTyp> typ;
        QHash<QString, bool> nurGanz, nurZahl;
        for (const QJsonValue &z : zeilen) {
            if (!z.isObject())
                fehler(dateiName, QStringLiteral("Jede Zeile der Tabelle „%1“ muss ein Objekt sein.").arg(it.key()));
            const QJsonObject o = z.toObject();
            for (auto s = o.begin(); s != o.end(); ++s) {
                if (!spalten.contains(s.key())) {
                    spalten << s.key();
                    nurGanz[s.key()] = true;
                    nurZahl[s.key()] = true;
                }
                const QVariant v = alsVariant(s.value());
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::QString)
                    nurZahl[s.key()] = nurGanz[s.key()] = false;
                else if (v.typeId() == QMetaType::Double)
                    nurGanz[s.key()] = false;
            }
        }
        const QJsonObject tabTypen = typen.value(it.key()).toObject();
        auto tabelle = std::make_unique<TReportTabelle>();
        for (const QString &s : spalten) {
            TReportSpaltenTyp t = nurGanz[s] ? TReportSpaltenTyp::Ganzzahl
                                             : (nurZahl[s] ? TReportSpaltenTyp::Gleitkomma : TReportSpaltenTyp::Text);
            if (tabTypen.contains(s) && !typAusText(tabTypen.value(s).toString(), t))
                fehler(dateiName, QStringLiteral("Unbekannter Spaltentyp „%1“ bei %2.%3 (Text, Ganzzahl, Gleitkomma, Datum).")
                                              .arg(tabTypen.value(s).toString(), it.key(), s));
            tabelle->SpalteHinzufuegen(s, t);
        }
        for (auto s = tabTypen.begin(); s != tabTypen.end(); ++s) {
            TReportSpaltenTyp t;
            if (!spalten.contains(s.key()) && typAusText(s.value().toString(), t))
                tabelle->SpalteHinzufuegen(s.key(), t);
        }
        for (const QJsonValue &z : zeilen) {
            const QJsonObject o = z.toObject();
            const int zeile = tabelle->ZeileAnfuegen();
            for (auto s = o.begin(); s != o.end(); ++s)
                tabelle->SetWert(zeile, s.key(), alsVariant(s.value()));
        }
        tabelle->Erste();
        ziel.TabelleAnlegen(it.key(), std::move(tabelle));
    }

    const QJsonValue bez = wurzel.value(QStringLiteral("beziehungen"));
    if (!bez.isUndefined() && !bez.isArray())
        fehler(dateiName, QStringLiteral("„beziehungen“ muss eine Liste sein."));
    for (const QJsonValue &b : bez.toArray()) {
        const QJsonObject o = b.toObject();
        const QString eltern = o.value(QStringLiteral("eltern")).toString();
        const QString kind = o.value(QStringLiteral("kind")).toString();
        const QString schluessel = o.value(QStringLiteral("schluessel")).toString();
        TRRepTb *tb = ziel.FindeTabelle(eltern);
        if (!tb || kind.isEmpty() || schluessel.isEmpty())
            fehler(dateiName, QStringLiteral("Eine Beziehung braucht „eltern“ (eine Tabelle), „kind“ und „schluessel“."));
        tb->Beziehungen.Set(kind, schluessel);
    }

    const QJsonObject sortierungen = wurzel.value(QStringLiteral("sortierungen")).toObject();
    for (auto it = sortierungen.begin(); it != sortierungen.end(); ++it) {
        TRRepTb *tb = ziel.FindeTabelle(it.key());
        if (!tb)
            fehler(dateiName, QStringLiteral("Sortierungen für die unbekannte Tabelle „%1“.").arg(it.key()));
        const QJsonObject s = it.value().toObject();
        for (auto e = s.begin(); e != s.end(); ++e)
            tb->Sortierung.Set(e.key(), e.value().toString());
    }
}
