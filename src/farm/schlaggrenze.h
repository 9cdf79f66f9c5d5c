#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

// Die Feldgrenze eines Schlags (Tabelle SCHLAG_GRENZEN): Polygon oder Multipolygon als WKB in hexadezimaler
// Schreibweise, in ETRS89/UTM (EPSG 25832 oder 25833), und die daraus berechnete Fläche in ha. Der Inhalt der
// Geometrie ist hier nur Text; gelesen und gerechnet wird er im Kartenteil.
class TSchlagGrenze : public TWertListe
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("SCHLAG_GRENZEN")}; }

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }
    int EPSG() const { return GetValueInt(QStringLiteral("EPSG")); }
    void SetEPSG(int epsg) { SetValueInt(QStringLiteral("EPSG"), epsg); }
    double FlaecheGeometrie() const { return GetValueExt(QStringLiteral("FLAECHE_GEOMETRIE")); }
    void SetFlaecheGeometrie(double ha) { SetValueFloat(QStringLiteral("FLAECHE_GEOMETRIE"), ha); }
    QString GeometrieWkbHex() const { return GetValue(QStringLiteral("GEOMETRIE")); }
    void SetGeometrieWkbHex(const QString &hex) { SetValue(QStringLiteral("GEOMETRIE"), hex, u'S'); }
};

// Die Feldgrenzen eines Betriebsjahrs, höchstens eine je Schlag.
class TSchlagGrenzenListe : public TMyList<TSchlagGrenze>
{
public:
    // Die Grenze des Schlags oder nullptr.
    TSchlagGrenze *Grenze(int schlagID) const;
    // Die Grenze des Schlags, neu angelegt, wenn er noch keine hat.
    TSchlagGrenze *GrenzeAnlegen(int schlagID);
    // Entfernt die Grenze des Schlags (falls vorhanden).
    void GrenzeEntfernen(int schlagID);
};
