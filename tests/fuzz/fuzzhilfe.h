#pragma once

// Gemeinsames der Fuzz-Ziele: Eingabe als Bytes oder Text, Prüfen mit Abbruch und ein Arbeitsordner für
// Leser, die nur Dateien nehmen.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Fuzz {

inline QByteArray Bytes(const uint8_t *daten, size_t groesse)
{
    return QByteArray(reinterpret_cast<const char *>(daten), qsizetype(groesse));
}

// Eine verletzte Zusage ist ein Befund: Meldung und abort(), damit libFuzzer (und der Treiber) die
// Eingabe festhalten.
inline void Pruefe(bool bedingung, const char *was, const QString &einzelheiten = QString())
{
    if (bedingung)
        return;
    std::fprintf(stderr, "Zusage verletzt: %s\n%s\n", was, einzelheiten.toUtf8().constData());
    std::abort();
}

// Bitgleich oder beide NaN.
inline bool GleicheZahl(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

// Ein Ordner für die Dauer des Laufs; das Ziel schreibt nur dort hinein.
inline const QString &Arbeitsordner()
{
    static const std::unique_ptr<QTemporaryDir> ordner = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kamvero-fuzz-XXXXXX"));
        if (!d->isValid()) {
            std::fprintf(stderr, "Kein temporärer Ordner.\n");
            std::abort();
        }
        return d;
    }();
    static const QString pfad = ordner->path();
    return pfad;
}

// Schreibt die Eingabe unter name in den Arbeitsordner und liefert den Pfad.
inline QString AlsDatei(const QString &name, const QByteArray &inhalt)
{
    const QString pfad = Arbeitsordner() + u'/' + name;
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size()) {
        std::fprintf(stderr, "Kann %s nicht schreiben.\n", pfad.toUtf8().constData());
        std::abort();
    }
    return pfad;
}

} // namespace Fuzz
