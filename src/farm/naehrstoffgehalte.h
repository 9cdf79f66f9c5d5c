#pragma once

#include "core/wertliste.h"

// Die Nährstoffgehalte eines Mineraldüngers in % (Spalten N, NH4N, P2O5, K2O, MGO, CAO, S), gleich in den
// eigenen Düngern des Betriebs und in ihren Zuteilungen zu Kulturen.
class TNaehrstoffGehalte : public TWertListe
{
public:
    double Inhalt_N() const { return GetValueExt(QStringLiteral("N")); }
    void SetInhalt_N(double w) { SetValueFloat(QStringLiteral("N"), w); }
    double Inhalt_NH4N() const { return GetValueExt(QStringLiteral("NH4N")); }
    void SetInhalt_NH4N(double w) { SetValueFloat(QStringLiteral("NH4N"), w); }
    double Inhalt_P() const { return GetValueExt(QStringLiteral("P2O5")); }
    void SetInhalt_P(double w) { SetValueFloat(QStringLiteral("P2O5"), w); }
    double Inhalt_K() const { return GetValueExt(QStringLiteral("K2O")); }
    void SetInhalt_K(double w) { SetValueFloat(QStringLiteral("K2O"), w); }
    double Inhalt_M() const { return GetValueExt(QStringLiteral("MGO")); }
    void SetInhalt_M(double w) { SetValueFloat(QStringLiteral("MGO"), w); }
    double Inhalt_C() const { return GetValueExt(QStringLiteral("CAO")); }
    void SetInhalt_C(double w) { SetValueFloat(QStringLiteral("CAO"), w); }
    double Inhalt_S() const { return GetValueExt(QStringLiteral("S")); }
    void SetInhalt_S(double w) { SetValueFloat(QStringLiteral("S"), w); }
};
