#pragma once

#include "farm/frucht.h"

#include <QHash>

#include <vector>

// Die Kulturen eines Betriebsjahrs nach Schlag und nach Schlag und Kulturnummer, einmal gebaut für Schleifen
// über alle Schläge oder Zuteilungen: die Suche je Schlag in der ganzen Liste (GetFruchtlisteFuerSchlag,
// GetFrucht) machte solche Schleifen quadratisch. Liefert dasselbe wie diese Suchen (bei doppelten Schlüsseln
// gilt der letzte Eintrag), solange die Liste und die Schlüssel ihrer Kulturen unverändert bleiben.
class TKulturIndex
{
public:
    explicit TKulturIndex(const TFruchtListe &liste);

    // Die Kulturen des Schlags, sortiert wie GetFruchtlisteFuerSchlag; leer, wenn er keine hat.
    const TFruchtAnsicht &Kulturen(int schlagID) const;
    TFrucht *Frucht(int schlagID, int fruchtID) const;

    static qint64 Schluessel(int schlagID, int fruchtID) { return (qint64(schlagID) << 32) | quint32(fruchtID); }

private:
    std::vector<TFruchtAnsicht> m_gruppen;
    QHash<int, size_t> m_gruppeVon;
    QHash<qint64, TFrucht *> m_frucht;
    TFruchtAnsicht m_leer;
};
