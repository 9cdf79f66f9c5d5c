#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"
#include "farm/naehrstoffgehalte.h"
#include "farm/wirtschaftsdungzuteilung.h"

#include <functional>

// Zuteilung eines Mineraldüngers zu einer Kultur, geplant oder dokumentiert (Tabellen MINERAL_DUNG_ZUTEILUNG,
// DOKU_MINERAL_DUNG_ZUTEILUNG). Name und Gehalte (in %) gehören der Zuteilung selbst; Menge in dt je ha.
class TMineralDungZuteilung : public TNaehrstoffGehalte
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("MINERAL_DUNG_ZUTEILUNG"), QStringLiteral("DOKU_MINERAL_DUNG_ZUTEILUNG")}; }

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }
    int Frucht_ID() const { return GetValueInt(QStringLiteral("FRUCHT_ID")); }
    void SetFrucht_ID(int id) { SetValueInt(QStringLiteral("FRUCHT_ID"), id); }
    int Gabe_Nr() const { return GetValueInt(QStringLiteral("GABE_NR")); }
    void SetGabe_Nr(int nr) { SetValueInt(QStringLiteral("GABE_NR"), nr); }
    int Monat() const { return GetValueInt(QStringLiteral("MONAT")); }
    void SetMonat(int monat) { SetValueInt(QStringLiteral("MONAT"), monat); }
    double Menge() const { return GetValueExt(QStringLiteral("MENGE")); }
    void SetMenge(double menge) { SetValueFloat(QStringLiteral("MENGE"), menge); }
    QString MineralDungName() const { return GetValue(QStringLiteral("BEZEICHNUNG")); }
    void SetMineralDungName(const QString &name) { SetValue(QStringLiteral("BEZEICHNUNG"), name, u'S'); }
    int AusgebrachtAm() const { return GetValueInt(QStringLiteral("AUSGEBRACHT_AM")); }
    void SetAusgebrachtAm(int datum) { SetValueInt(QStringLiteral("AUSGEBRACHT_AM"), datum); }
    bool Ausgebracht() const { return AusgebrachtAm() != 0; }

    // Für TZuteilungsListe.
    static constexpr int Planungsmodus = ZuteilungsModus::MinPlanung;
    static constexpr int Dokumodus = ZuteilungsModus::MinDoku;
    bool IstAusgebracht() const { return Ausgebracht(); }
    bool ZaehltFuerN() const { return true; }
    bool GleicherDuenger(const TMineralDungZuteilung &andere) const { return MineralDungName() == andere.MineralDungName(); }
    int DuengerReihenfolge(const TMineralDungZuteilung &andere) const
    {
        return QString::compare(MineralDungName(), andere.MineralDungName(), Qt::CaseSensitive);
    }

    // Fläche des Schlags in ha (Rechenwert)
    double Flaeche() const { return GetValueExt(QStringLiteral("Fläche")); }
    void SetFlaeche(double flaeche) { SetValueFloat(QStringLiteral("Fläche"), flaeche); }

    // Auf dem ganzen Schlag ausgebrachte Menge in dt.
    double ZugeteilteMenge() const { return Flaeche() * Menge(); }
    // Gehalt in % mal dt je ha ergibt kg je ha.
    double Zugeteilt_N() const { return Inhalt_N() * Menge(); }
    double Zugeteilt_NH4N() const { return Inhalt_NH4N() * Menge(); }
    double Zugeteilt_P() const { return Inhalt_P() * Menge(); }
    double Zugeteilt_K() const { return Inhalt_K() * Menge(); }
    double Zugeteilt_M() const { return Inhalt_M() * Menge(); }
    double Zugeteilt_C() const { return Inhalt_C() * Menge(); }
    double Zugeteilt_S() const { return Inhalt_S() * Menge(); }
};

using TMineralDungZuteilungsAnsicht = TMyListeAnsicht<TMineralDungZuteilung>;

// Geplante oder dokumentierte Mineraldüngerzuteilungen eines Betriebsjahrs.
class TMineralDungZuteilungsListe : public TZuteilungsListe<TMineralDungZuteilung>
{
};
