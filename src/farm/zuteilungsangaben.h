#pragma once

#include <QStringList>

// Angaben von Kultur und Schlag, die die Auswertungslisten in jede Zuteilung übernehmen, damit Berichte
// sie zeigen und nach ihnen sortieren können. Sie sind keine Spalten der Zuteilungstabellen.
namespace Zuteilungsangaben {

inline const QStringList &VonDerKultur()
{
    static const QStringList namen{QStringLiteral("FRUCHTNAME"), QStringLiteral("FRUCHTNR")};
    return namen;
}

inline const QStringList &VomSchlag()
{
    static const QStringList namen{QStringLiteral("SORT_ID"), QStringLiteral("SCHLAG_NR_ANTRAG"), QStringLiteral("SCHLAGNAME"),
                                   QStringLiteral("FLAECHE"), QStringLiteral("WSG")};
    return namen;
}

} // namespace Zuteilungsangaben
