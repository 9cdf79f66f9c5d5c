#pragma once

#include <QString>

class TBetrieb;

// Schreibt die Schläge mit Feldgrenze und ihren Zahlen (Name, FLIK, Kultur, N-Bedarf brutto/netto/korrigiert,
// geplanter und dokumentierter N, Restbedarf, P2O5, K2O) als GeoJSON (WGS 84, .geojson/.json) oder GeoPackage
// (ETRS89/UTM, .gpkg), etwa als Applikationskarte für ein Terminal. Die Zahlen kommen aus TSchlagKennzahlen wie
// bei Karte und Kartendruck. Liefert die Zahl der geschriebenen Schläge; TFormatFehler, wenn die Datei nicht
// geschrieben werden kann (eine vorhandene wird ersetzt).
class TKartenExport
{
public:
    static int Schreiben(const TBetrieb &betrieb, const QString &datei);
};
