#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

// Ein Weideeintrag: Tierart, Weidetage und Tierzahl auf einer Kultur (Tabelle DOKU_WEIDETIERE).
class TWeideTier : public TWertListe
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("DOKU_WEIDETIERE")}; }

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }
    int Frucht_ID() const { return GetValueInt(QStringLiteral("FRUCHT_ID")); }
    void SetFrucht_ID(int id) { SetValueInt(QStringLiteral("FRUCHT_ID"), id); }
    int WeideTier_ID() const { return GetValueInt(QStringLiteral("WEIDE_TIER_NR")); }
    void SetWeideTier_ID(int nr) { SetValueInt(QStringLiteral("WEIDE_TIER_NR"), nr); }
    QString Bezeichnung() const { return GetValue(QStringLiteral("TIER_BEZEICHNUNG")); }
    void SetBezeichnung(const QString &name) { SetValue(QStringLiteral("TIER_BEZEICHNUNG"), name, u'S'); }
    int WeideTage() const { return GetValueInt(QStringLiteral("WEIDETAGE")); }
    void SetWeideTage(int tage) { SetValueInt(QStringLiteral("WEIDETAGE"), tage); }
    int TierZahl() const { return GetValueInt(QStringLiteral("TIERZAHL")); }
    void SetTierZahl(int zahl) { SetValueInt(QStringLiteral("TIERZAHL"), zahl); }
    QString Bemerkung() const { return GetValue(QStringLiteral("BEMERKUNG")); }
    void SetBemerkung(const QString &text) { SetValue(QStringLiteral("BEMERKUNG"), text, u'S'); }
};

using TWeideTierAnsicht = TMyListeAnsicht<TWeideTier>;

// Die Weideeinträge eines Betriebsjahrs; Nummern (WEIDE_TIER_NR) wachsen und werden nicht wiederverwendet.
class TWeideTierListe : public TMyList<TWeideTier>
{
public:
    int GetMax_Nr();
    TWeideTier *GetWeideTierNeu();
    // Einträge des Schlags mit dieser Kultur; fruchtID < 0: alle Einträge des Schlags. Sortiert.
    TWeideTierAnsicht GetWeideTierListe(int schlagID, int fruchtID) const;
    void Sortieren();
    static bool Vergleich(const TWeideTier &a, const TWeideTier &b);

private:
    int m_maxNr = -1;
};
