#pragma once

#include "core/felddef.h"

#include <QString>
#include <QStringList>

#include <vector>

// Ein Eintrag des Tabellenkatalogs, über den alle tabellenübergreifenden Operationen laufen.
struct TTabelle
{
    QString TbName;
    bool QuelleFuerBetNr = false;    // nur BETRIEBE: hier stehen die Betriebsnummern
    bool BlobFelder = false;         // nur NOTIZEN: lange Texte
    bool NurGesamtsicherung = false; // nur NOTIZEN: gehört dem Betrieb, nicht einem Jahr
};

// Der Katalog der 20 Betriebstabellen in fester Reihenfolge (die Reihenfolge jeder Schleife).
const std::vector<TTabelle> &Tabellenkatalog();

// Ein eindeutiger Schlüssel einer Betriebsjahrstabelle: BETRIEBSNUMMER, WJVON und die Nummernspalten.
// Angelegt durch die Aktualisierung 0004 (oder beim Start, sobald keine doppelten Nummern mehr da sind).
struct TEindeutigerSchluessel
{
    QString Tabelle;
    QString Index;
    QStringList Spalten; // ohne BETRIEBSNUMMER und WJVON
};
const std::vector<TEindeutigerSchluessel> &EindeutigeSchluessel();

// Die Spaltendefinitionen jeder Tabelle in der Spaltenreihenfolge der Tabelle (DB.sql).
// Lesen ordnet Definitionen den Ergebnisspalten nach Position zu.
class TTabellenDefinitionen
{
public:
    // Definitionen einer Tabelle; eine leere Liste für unbekannte Namen.
    static const TFDFieldDefList &Felder(const QString &tabelle);
    static bool Bekannt(const QString &tabelle);
    static QStringList Tabellennamen(); // alle Tabellen des Schemas in DB.sql-Reihenfolge

    static const TFDFieldDefList &Betriebe() { return Felder(QStringLiteral("BETRIEBE")); }
    static const TFDFieldDefList &Bodenuntersuchung() { return Felder(QStringLiteral("BODENUNTERSUCHUNG")); }
    static const TFDFieldDefList &DuengerVorjahre() { return Felder(QStringLiteral("DUENGERVORJAHRE")); }
    static const TFDFieldDefList &Fruchtfolge() { return Felder(QStringLiteral("FRUCHTFOLGE")); }
    static const TFDFieldDefList &MineralDungZuteilung() { return Felder(QStringLiteral("MINERAL_DUNG_ZUTEILUNG")); }
    static const TFDFieldDefList &Notizen() { return Felder(QStringLiteral("NOTIZEN")); }
    static const TFDFieldDefList &OrgDung() { return Felder(QStringLiteral("ORG_DUNG")); }
    static const TFDFieldDefList &OrgDungZuteilung() { return Felder(QStringLiteral("ORG_DUNG_ZUTEILUNG")); }
    static const TFDFieldDefList &Schlaege() { return Felder(QStringLiteral("SCHLAEGE")); }
    static const TFDFieldDefList &SchlaegeSchlagworte() { return Felder(QStringLiteral("SCHLAEGE_SCHLAGWORTE")); }
    static const TFDFieldDefList &Vorfruechte() { return Felder(QStringLiteral("VORFRUECHTE")); }
    static const TFDFieldDefList &DokuOrgDungZuteilung() { return Felder(QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG")); }
    static const TFDFieldDefList &DokuMineralDungZuteilung() { return Felder(QStringLiteral("DOKU_MINERAL_DUNG_ZUTEILUNG")); }
    static const TFDFieldDefList &FormularInfo() { return Felder(QStringLiteral("FORMULARINFO")); }
    static const TFDFieldDefList &Vorjahresertraege() { return Felder(QStringLiteral("VORJAHRESERTRAEGE")); }
    static const TFDFieldDefList &DokuWeidetiere() { return Felder(QStringLiteral("DOKU_WEIDETIERE")); }
    static const TFDFieldDefList &DokuPflanzenschutz() { return Felder(QStringLiteral("DOKU_PFLANZENSCHUTZ")); }
    static const TFDFieldDefList &MineralDuenger() { return Felder(QStringLiteral("MINERAL_DUENGER")); }
    static const TFDFieldDefList &TessaroDaten170() { return Felder(QStringLiteral("TESSARO_DATEN_170")); }
    static const TFDFieldDefList &SchlagGrenzen() { return Felder(QStringLiteral("SCHLAG_GRENZEN")); }
    static const TFDFieldDefList &ProgInfo() { return Felder(QStringLiteral("PROGINFO")); }
    static const TFDFieldDefList &DBUpdates() { return Felder(QStringLiteral("DBUPDATES")); }
};
