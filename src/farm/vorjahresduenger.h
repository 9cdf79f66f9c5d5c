#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

// Organische Düngung der Vorjahre auf einem Schlag (Wirtschaftsdünger, Kompost, Festmist), deren
// Nachwirkung den N-Bedarf dieses Jahres mindert (Tabelle DUENGERVORJAHRE).
class TVorjahresDuenger : public TSortWertList
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("DUENGERVORJAHRE")}; }

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }

    // Setzt die Nachwirkungsfaktoren (im Wasserschutzgebiet die höheren) und berechnet danach die
    // Formelwerte, die die Bedarfsformeln lesen.
    void RechneFormeln_DefaultSetzen(bool wasserschutzgebiet);

    // Kennzahlen für den ORVA-Export, direkt aus den gespeicherten Werten.
    double Get_N_Gesamt_ORVA() const;
    double Get_N_Mist_Herbst_ORVA() const;
    double Get_N_Vorjahr_Ohne_Beerntung_ORVA() const;
    double Get_N_Kompost_VJ1_ORVA() const;
    double Get_N_Kompost_VJ2_ORVA() const;
    double Get_N_Kompost_VJ3_ORVA() const;

private:
    double produkt(const char16_t *a, const char16_t *b) const;
};

using TVorjahresDuengerAnsicht = TMyListeAnsicht<TVorjahresDuenger>;

// Die Vorjahresdüngung eines Betriebsjahrs, ein Datensatz je Schlag.
class TVorjahresDuengerListe : public TMyList<TVorjahresDuenger>
{
public:
    // Der LETZTE Datensatz des Schlags; mit anlegen ein neuer mit nur SCHLAG_ID.
    TVorjahresDuenger *GetVorjahresDuengerFuerSchlag(int schlagID, bool anlegenWennNichtGefunden);
    TVorjahresDuengerAnsicht CloneFrom(const TMyListFilterFunc<TVorjahresDuenger> &filter = nullptr) const;
    void Sortieren();
};
