#pragma once

#include "core/wertliste.h"
#include "reference/nachschlagefehler.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// Eine Rechnung ergäbe eine nicht endliche Zahl (etwa aus einem absurd großen Ertrag). Gemeldet wie ein
// Fehler der Referenzdateien: die Rechnung bricht ab, gespeichert wird nichts.
class TRechenFehler : public TNachschlageFehler
{
public:
    using TNachschlageFehler::TNachschlageFehler;
};

// Namensindex für Wertlisten mit derselben Anordnung der Namen (etwa alle Kulturen, die aus der
// Tabelle geladen wurden): wird einmal gebaut und von allen passenden Wertlisten geteilt.
class TWertLayout
{
public:
    explicit TWertLayout(const TWertListe &werte);
    // Gleiche Namen in gleicher Reihenfolge?
    bool Passt(const TWertListe &werte) const;
    // Index des letzten Eintrags des Namens, -1 wenn es ihn nicht gibt.
    int Index(const QString &name) const { return m_index.value(name, -1); }

private:
    std::vector<QString> m_namen;
    QHash<QString, int> m_index;
};

// Merkt sich die zuletzt gebaute Anordnung, damit Wertlisten gleicher Anordnung sie teilen.
class TWertLayoutCache
{
public:
    std::shared_ptr<const TWertLayout> Fuer(const TWertListe &werte);

private:
    std::shared_ptr<const TWertLayout> m_letztes;
};

// Namenszugriff auf eine Wertliste während der Rechnung: jeder Name führt auf seinen letzten Eintrag
// (wie die Suche der Wertliste vom Ende her). Schreiben über den Index hält ihn aktuell; die
// Wertliste darf in dieser Zeit nicht auf anderem Weg Werte verlieren oder erhalten.
class TWertIndex
{
public:
    explicit TWertIndex(const TWertListe &werte, TWertLayoutCache *cache = nullptr);

    const TWertListe &Werte() const { return *m_werte; }
    int Index(const QString &name) const;
    // Text des Werts, leer wenn es ihn nicht gibt.
    const QString &Text(const QString &name) const;
    double Zahl(const QString &name) const;
    int Ganzzahl(const QString &name) const;
    bool Flag(const QString &name) const { return Ganzzahl(name) != 0; }
    // Für TFormelProgramm::Auswerten.
    const QString &operator()(const QString &name) const { return Text(name); }

    // Schreibt eine Zahl im Festkommaformat "%.8f" mit Typ F in die (veränderbare) Wertliste.
    void SetzeF(TWertListe &ziel, const QString &name, double wert);

private:
    const TWertListe *m_werte;
    std::shared_ptr<const TWertLayout> m_layout;
    // Während der Rechnung angehängte Namen (nicht in der Anordnung).
    std::vector<std::pair<QString, int>> m_neu;
};
