#pragma once

#include <QByteArray>
#include <QString>

class TLLDruck;

// Liest Reportdaten aus JSON in einen Reporttreiber (Werkzeug für Vorlagenschreiber und Tests):
//   {"variablen": {"BetName": "Hof Sonnental"},
//    "tabellen": {"SCHLAEGE": [{"SCHLAG_ID": 1, "SCHLAGNAME": "Am Bach"}]},
//    "spaltentypen": {"SCHLAEGE": {"FLAECHE": "Gleitkomma"}},
//    "beziehungen": [{"eltern": "SCHLAEGE", "kind": "FRUCHTFOLGE", "schluessel": "SCHLAG_ID"}],
//    "sortierungen": {"FRUCHTFOLGE": {"Standardsortierung": "SCHLAG_ID;FRUCHTNAME"}}}
// Spaltentypen ergeben sich aus den Werten (ganze Zahlen, Zahlen, Texte), wo sie nicht angegeben sind.
class TReportJsonDaten
{
public:
    // Wirft TFormatFehler mit Dateiname (und Zeile bei Syntaxfehlern), wenn die Datei nicht passt.
    static void lies(const QString &datei, TLLDruck &ziel);
    static void ausText(const QByteArray &json, const QString &dateiName, TLLDruck &ziel);
};
