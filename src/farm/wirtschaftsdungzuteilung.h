#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"
#include "farm/zuteilungsliste.h"

#include <functional>

class TWirtschaftsDung;


// Zuteilung eines Wirtschaftsdüngers zu einer Kultur, geplant oder dokumentiert (Tabellen ORG_DUNG_ZUTEILUNG,
// DOKU_ORG_DUNG_ZUTEILUNG). Die Gehalte kommen bei jeder Rechnung neu vom Dünger, gespeichert wird nur die Menge je ha.
class TWirtschaftsDungZuteilung : public TWertListe
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("ORG_DUNG_ZUTEILUNG"), QStringLiteral("DOKU_ORG_DUNG_ZUTEILUNG")}; }

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }
    int Frucht_ID() const { return GetValueInt(QStringLiteral("FRUCHT_ID")); }
    void SetFrucht_ID(int id) { SetValueInt(QStringLiteral("FRUCHT_ID"), id); }
    int Gabe_Nr() const { return GetValueInt(QStringLiteral("GABE_NR")); }
    void SetGabe_Nr(int nr) { SetValueInt(QStringLiteral("GABE_NR"), nr); }
    int Monat() const { return GetValueInt(QStringLiteral("MONAT")); }
    void SetMonat(int monat) { SetValueInt(QStringLiteral("MONAT"), monat); }
    int Dung_ID() const { return GetValueInt(QStringLiteral("DUNG_ID")); }
    void SetDung_ID(int id) { SetValueInt(QStringLiteral("DUNG_ID"), id); }
    // Menge je ha in t oder m³
    double Menge() const { return GetValueExt(QStringLiteral("MENGE")); }
    void SetMenge(double menge) { SetValueFloat(QStringLiteral("MENGE"), menge); }
    bool HerbstDuengung() const { return GetValueBool(QStringLiteral("HERBSTDUENGUNG")); }
    void SetHerbstDuengung(bool wert) { SetValueBool(QStringLiteral("HERBSTDUENGUNG"), wert); }
    bool OhneBeerntung() const { return GetValueBool(QStringLiteral("OHNE_BEERNTUNG")); }
    void SetOhneBeerntung(bool wert) { SetValueBool(QStringLiteral("OHNE_BEERNTUNG"), wert); }
    // Nur dokumentierte Zuteilungen: jjjjmmtt, 0 = noch nicht ausgebracht.
    int AusgebrachtAm() const { return GetValueInt(QStringLiteral("AUSGEBRACHT_AM")); }
    void SetAusgebrachtAm(int datum) { SetValueInt(QStringLiteral("AUSGEBRACHT_AM"), datum); }
    bool istAusgebracht() const { return AusgebrachtAm() != 0; }

    // Für TZuteilungsListe.
    static constexpr int Planungsmodus = ZuteilungsModus::OrgPlanung;
    static constexpr int Dokumodus = ZuteilungsModus::OrgDoku;
    bool IstAusgebracht() const { return istAusgebracht(); }
    bool ZaehltFuerN() const { return Check_N_HerbstAnrechnung(); }
    bool GleicherDuenger(const TWirtschaftsDungZuteilung &andere) const { return Dung_ID() == andere.Dung_ID(); }
    int DuengerReihenfolge(const TWirtschaftsDungZuteilung &) const { return 0; }

    // Rechenwerte der Deckungsrechnung
    double Flaeche() const { return GetValueExt(QStringLiteral("Fläche")); }
    void SetFlaeche(double flaeche) { SetValueFloat(QStringLiteral("Fläche"), flaeche); }
    double Inhalt_N() const { return GetValueExt(QStringLiteral("N")); }
    double Inhalt_NH4N() const { return GetValueExt(QStringLiteral("NH4N")); }
    double Inhalt_P() const { return GetValueExt(QStringLiteral("P2O5")); }
    double Inhalt_K() const { return GetValueExt(QStringLiteral("K2O")); }
    double Inhalt_M() const { return GetValueExt(QStringLiteral("MGO")); }
    double Inhalt_C() const { return GetValueExt(QStringLiteral("CAO")); }
    double Inhalt_S() const { return GetValueExt(QStringLiteral("S")); }
    double WirksamkeitAcker() const { return GetValueExt(QStringLiteral("WirksamkeitAcker")); }
    void SetWirksamkeitAcker(double w) { SetValueFloat(QStringLiteral("WirksamkeitAcker"), w); }
    double WirksamkeitGruenland() const { return GetValueExt(QStringLiteral("WirksamkeitGruenland")); }
    void SetWirksamkeitGruenland(double w) { SetValueFloat(QStringLiteral("WirksamkeitGruenland"), w); }
    double Zugeteilt_N_Gesamt_ha() const { return GetValueExt(QStringLiteral("Zugeteilt_N_Gesamt_ha")); }
    void SetZugeteilt_N_Gesamt_ha(double n) { SetValueFloat(QStringLiteral("Zugeteilt_N_Gesamt_ha"), n); }
    double Zugeteilt_N_Wirksam_ha() const { return GetValueExt(QStringLiteral("Zugeteilt_N_Wirksam_ha")); }
    void SetZugeteilt_N_Wirksam_ha(double n) { SetValueFloat(QStringLiteral("Zugeteilt_N_Wirksam_ha"), n); }
    bool HerbstKultur() const { return GetValueBool(QStringLiteral("HerbstKultur")); }
    void SetHerbstKultur(bool wert) { SetValueBool(QStringLiteral("HerbstKultur"), wert); }
    int DungArt() const { return GetValueInt(QStringLiteral("DungArt")); }
    QString Bezeichnung() const { return GetValue(QStringLiteral("Bezeichnung")); }

    // Gehalte, Wirksamkeiten, Name und Art vom Dünger übernehmen.
    void UebernehmeInhaltsstoffe(const TWirtschaftsDung &dung);

    // Auf dem ganzen Schlag ausgebrachte Menge (t oder m³).
    double ZugeteilteMenge() const { return Flaeche() * Menge(); }
    // Nährstoffe in kg je ha
    double Zugeteilt_P() const { return Inhalt_P() * Menge(); }
    double Zugeteilt_K() const { return Inhalt_K() * Menge(); }
    double Zugeteilt_M() const { return Inhalt_M() * Menge(); }
    double Zugeteilt_C() const { return Inhalt_C() * Menge(); }
    double Zugeteilt_S() const { return Inhalt_S() * Menge(); }
    // Wirksamer Stickstoff in kg je ha
    double Zugeteilt_N_Acker() const { return Inhalt_N() * Menge() * WirksamkeitAcker() / 100.0; }
    double Zugeteilt_N_Gruenland() const { return Inhalt_N() * Menge() * WirksamkeitGruenland() / 100.0; }

    // Zu einer Herbstdüngungskultur zählt im Herbst nur Gülle und Ähnliches (Art 3).
    bool Check_N_HerbstAnrechnung() const;
};

using TWirtschaftsDungZuteilungsAnsicht = TMyListeAnsicht<TWirtschaftsDungZuteilung>;

// Geplante oder dokumentierte Wirtschaftsdüngerzuteilungen eines Betriebsjahrs.
class TWirtschaftsDungZuteilungsListe : public TZuteilungsListe<TWirtschaftsDungZuteilung>
{
public:
    // Organischer Stickstoff aller Zuteilungen in kg (je ha mal Schlagfläche).
    double GetN_Gesamt() const;
};
