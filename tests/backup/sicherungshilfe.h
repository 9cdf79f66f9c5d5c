#pragma once

// Ein Betrieb mit vollständig gefüllten Zeilen in jeder Katalogtabelle und Vergleiche des Datenbankinhalts.

#include "storage/dbtesthilfe.h"

#include "backup/dmsicherung.h"
#include "backup/velmorasicherung.h"
#include "backup/zipdatei.h"
#include "core/felddef.h"
#include "storage/tabellendefinitionen.h"

#include <QSqlField>
#include <QSqlRecord>

#include <functional>
#include <map>

namespace Sicherungstest {

using Testhilfe::Sql;
using Testhilfe::Zahl;

// Inhalt einer Tabelle als sortierte Zeilentexte (Typ und Wert jeder Spalte), zum Vergleich vorher/nachher.
using TAbbild = std::map<QString, QStringList>;

inline QString wertText(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("<NULL>");
    switch (v.typeId()) {
    case QMetaType::Double:
        return QStringLiteral("F:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QStringLiteral("I:") + QString::number(v.toLongLong());
    case QMetaType::QByteArray:
        return QStringLiteral("S:") + QString::fromUtf8(v.toByteArray());
    default:
        return QStringLiteral("S:") + v.toString();
    }
}

// Alle Zeilen des Betriebs (wj = 0) oder Betriebsjahrs in jeder Katalogtabelle.
inline TAbbild Abbild(const TDM &dm, qint64 betNr, int wj = 0)
{
    TAbbild r;
    for (const TTabelle &t : Tabellenkatalog()) {
        if (wj && t.NurGesamtsicherung)
            continue;
        QString sql = QStringLiteral("select * from %1 where BETRIEBSNUMMER = ?").arg(t.TbName);
        QVariantList p = {QString::number(betNr)};
        if (wj) {
            sql += QStringLiteral(" and WJVON = ?");
            p.append(wj);
        }
        QSqlQuery q = dm.Ausfuehren(sql, p, t.TbName);
        QStringList zeilen;
        while (q.next()) {
            QStringList werte;
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i)
                // Der Änderungszähler ist Stand dieser Datenbank, kein Inhalt des Betriebs.
                if (rec.fieldName(i) != QStringLiteral("AENDERUNGSZAEHLER"))
                    werte.append(rec.fieldName(i) + u'=' + wertText(q.value(i)));
            zeilen.append(werte.join(u'|'));
        }
        zeilen.sort();
        r[t.TbName] = zeilen;
    }
    return r;
}

inline qint64 ZeilenImAbbild(const TAbbild &a)
{
    qint64 n = 0;
    for (const auto &[t, z] : a)
        n += z.size();
    return n;
}

// Ein Text mit allem, was eine CSV-Datei stören kann und in einer einzeiligen Spalte stehen darf: führende Null
// und Leerzeichen, Anführungszeichen, Trennzeichen, Tabulator, Umlaute, nachgestelltes Leerzeichen. Zeilenumbrüche
// stehen nur in den Notizen (NotizEinfuegen).
inline QString stoerText(int zeile, int spalte, int laenge)
{
    const QString t = QStringLiteral("0%1%2 \"a\";b\tÄö ß, x ").arg(zeile).arg(spalte);
    return laenge > 0 ? t.left(laenge) : t;
}

// Eine Zeile mit Werten für jede Spalte der Definition; einzelne Spalten NULL oder leerer Text.
inline void ZeileEinfuegen(const TDM &dm, const QString &tabelle, qint64 betNr, int wj, int zeile)
{
    const TFDFieldDefList &felder = TTabellenDefinitionen::Felder(tabelle);
    QStringList namen, platzhalter;
    QVariantList werte;
    for (size_t i = 0; i < felder.size(); ++i) {
        const TFDFieldDef &f = felder[i];
        const int c = int(i);
        QVariant v;
        if (f.Name == u"BETRIEBSNUMMER")
            v = QString::number(betNr);
        else if (f.Name == u"WJVON")
            v = wj;
        else if ((zeile + c) % 11 == 0)
            v = QVariant(f.Type_ == TFieldType::ftInteger ? QMetaType::fromType<int>()
                         : f.Type_ == TFieldType::ftFloat ? QMetaType::fromType<double>()
                                                          : QMetaType::fromType<QString>());
        else if (f.Type_ == TFieldType::ftInteger)
            v = (zeile + 1) * 1000 + c - (c % 3 == 0 ? 5000 : 0);
        else if (f.Type_ == TFieldType::ftFloat)
            v = (c % 4 == 0 ? -1.0 : 1.0) * (zeile + 1) * (c + 1) / 7.0 + (c % 5 == 0 ? 1e-12 : 0.0);
        else if ((zeile + c) % 13 == 0)
            v = QString();
        else
            v = stoerText(zeile, c, f.Size);
        namen.append(f.Name);
        platzhalter.append(QStringLiteral("?"));
        werte.append(v);
    }
    dm.Ausfuehren(QStringLiteral("insert into %1 (%2) values (%3)").arg(tabelle, namen.join(u','), platzhalter.join(u',')),
                  werte, tabelle);
}

inline void NotizEinfuegen(const TDM &dm, qint64 betNr, const QString &text)
{
    dm.Ausfuehren(QStringLiteral("insert into NOTIZEN (BETRIEBSNUMMER, NOTIZ, VERTEILUNGSPROTOKOLL, BERATUNGSPROTOKOLL) "
                                 "values (?, ?, ?, ?)"),
                  {QString::number(betNr), text, QVariant(QMetaType::fromType<QString>()),
                   QStringLiteral("Beratung;\r\n\"2024\"\r\n") + QString(5000, u'x')},
                  QStringLiteral("NOTIZEN"));
}

// Ein Betriebsjahr mit zeilen Zeilen in jeder Jahrestabelle (BETRIEBE eine).
inline void BetriebsjahrFuellen(const TDM &dm, qint64 betNr, int wj, int zeilen = 3)
{
    for (const TTabelle &t : Tabellenkatalog()) {
        if (t.NurGesamtsicherung)
            continue;
        const int n = t.QuelleFuerBetNr ? 1 : zeilen;
        for (int z = 0; z < n; ++z)
            ZeileEinfuegen(dm, t.TbName, betNr, wj, z + wj % 7);
    }
}

// Einträge und Kommentar einer ZIP-Datei.
struct TZipInhalt
{
    QString Kommentar;
    std::vector<std::pair<QString, QByteArray>> Eintraege;

    QByteArray *Eintrag(const QString &name)
    {
        for (auto &[n, d] : Eintraege)
            if (n == name)
                return &d;
        return nullptr;
    }
};

inline TZipInhalt ZipLesen(const QString &datei)
{
    TZipInhalt r;
    TZipLeser z;
    if (!z.Oeffnen(datei)) {
        ADD_FAILURE() << "ZIP nicht lesbar: " << datei.toStdString();
        return r;
    }
    r.Kommentar = z.Kommentar();
    for (int i = 0; i < z.Anzahl(); ++i) {
        QByteArray d;
        EXPECT_TRUE(z.Lies(i, 1 << 30, d));
        r.Eintraege.emplace_back(z.Name(i), d);
    }
    return r;
}

inline void ZipSchreiben(const QString &datei, const TZipInhalt &inhalt)
{
    QFile::remove(datei);
    TZipSchreiber z;
    ASSERT_TRUE(z.Oeffnen(datei)) << z.Fehler().toStdString();
    for (const auto &[n, d] : inhalt.Eintraege)
        ASSERT_TRUE(z.Hinzufuegen(n, d)) << z.Fehler().toStdString();
    if (!inhalt.Kommentar.isEmpty())
        ASSERT_TRUE(z.SetzeKommentar(inhalt.Kommentar));
    ASSERT_TRUE(z.Schliessen()) << z.Fehler().toStdString();
}

} // namespace Sicherungstest
