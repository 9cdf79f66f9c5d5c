#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Die Meldung der Prüfungen beim Start und nach der Wahl eines Betriebsjahrs, nach Art des Befunds gruppiert
// und gezählt ("312 Bodenproben ohne Bodenart") mit den Schlägen als Einträgen, statt einer Zeile je Schlag.
// Zeilen, die keiner bekannten Befundart angehören (Hinweise, Weidetiere, nicht gerechneter Bedarf), bleiben
// als eigene Gruppe ohne Einträge in ihrer Reihenfolge stehen.
class TStartMeldung
{
public:
    struct TGruppe
    {
        QString Titel;
        QStringList Eintraege;
        bool operator==(const TGruppe &) const = default;
    };

    static std::vector<TGruppe> Gruppieren(const QString &text);
};
