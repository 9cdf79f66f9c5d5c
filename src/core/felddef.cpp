#include "core/felddef.h"

#include "core/datenliste.h"
#include "core/wertliste.h"

TDatenArt TDatenTypAllgemein::Art(TFieldType typ)
{
    switch (typ) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftFixedWideChar:
        return TDatenArt::Text;
    case TFieldType::ftMemo:
    case TFieldType::ftWideMemo:
        return TDatenArt::Memo;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
    case TFieldType::ftAutoInc:
    case TFieldType::ftLargeint:
        return TDatenArt::Ganz;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftExtended:
        return TDatenArt::Gleit;
    default:
        return TDatenArt::Sonstige;
    }
}

void TDefaultFeldNamen::LeerWerteSetzen(TWertListe &liste, const TFDFieldDefList &felder)
{
    for (const TFDFieldDef &f : felder) {
        if (f.NULL_Wenn_Leer || liste.FindWert(f.Name) >= 0)
            continue;
        switch (f.Type_) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftBoolean:
        case TFieldType::ftLargeint:
        case TFieldType::ftLongWord:
        case TFieldType::ftShortint:
        case TFieldType::ftByte:
            liste.SetValue(f.Name, QStringLiteral("0"), u'I');
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftExtended:
        case TFieldType::ftSingle:
            liste.SetValue(f.Name, QStringLiteral("0.00"), u'F');
            break;
        default:
            liste.SetValue(f.Name, QString(), u'S');
            break;
        }
    }
}

void TDefaultFeldNamen::LeerWerteSetzen(TDatenListe &liste, const TFDFieldDefList &felder)
{
    for (const auto &l : liste)
        LeerWerteSetzen(*l, felder);
}

int TDefaultFeldNamen::FindFieldDef(const QString &spaltenName, const TFDFieldDefList &felder)
{
    for (int i = int(felder.size()) - 1; i >= 1; --i)
        if (felder[size_t(i)].Name == spaltenName)
            return i;
    return 0;
}

QStringList TDefaultFeldNamen::Spaltennamen(const TFDFieldDefList &felder)
{
    QStringList r;
    r.reserve(qsizetype(felder.size()));
    for (const TFDFieldDef &f : felder)
        r.append(f.Name);
    return r;
}
