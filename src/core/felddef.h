#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TWertListe;
class TDatenListe;

// Feldtypen der Tabellenspalten.
enum class TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftAutoInc, ftBlob, ftMemo, ftFixedChar, ftWideString,
    ftLargeint, ftTimeStamp, ftFixedWideChar, ftWideMemo, ftLongWord, ftShortint, ftByte,
    ftExtended, ftSingle
};

// Eine Spaltendefinition einer Tabelle.
struct TFDFieldDef
{
    QString Name;
    TFieldType Type_ = TFieldType::ftString;
    int Size = 0;
    QString DefaultWennNULL; // Zahlen mit Dezimalpunkt
    bool Required = false;
    bool NULL_Wenn_Leer = false;
    bool ZumAbspeichernBenoetigt = false;
};

using TFDFieldDefList = std::vector<TFDFieldDef>;

// Allgemeine Art eines Feldtyps; danach werden Werte gebunden, gelesen und gesichert.
enum class TDatenArt { Sonstige, Text, Memo, Ganz, Gleit };

struct TDatenTypAllgemein
{
    static TDatenArt Art(TFieldType typ);
    static bool IstText(TFieldType typ) { return Art(typ) == TDatenArt::Text || Art(typ) == TDatenArt::Memo; }
};

// Vorgabewerte nach Spaltendefinitionen.
class TDefaultFeldNamen
{
public:
    static void LeerWerteSetzen(TWertListe &liste, const TFDFieldDefList &felder);
    static void LeerWerteSetzen(TDatenListe &liste, const TFDFieldDefList &felder);
    template <typename Liste>
    static void LeerWerteSetzenAlle(Liste &liste, const TFDFieldDefList &felder)
    {
        for (int i = 0; i < liste.Count(); ++i)
            LeerWerteSetzen(*liste.Items(i), felder);
    }
    // Index der Definition dieses Namens (vom letzten bis zum zweiten Eintrag gesucht), sonst 0.
    static int FindFieldDef(const QString &spaltenName, const TFDFieldDefList &felder);
    static QStringList Spaltennamen(const TFDFieldDefList &felder);
};
