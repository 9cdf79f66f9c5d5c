#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

#include <vector>

class TBetrieb;
class TFrucht;
class TSchlagListe;

// Eine dokumentierte Pflanzenschutzmaßnahme; FRUCHT_ID -1 kennzeichnet eine aus dem Vorjahr übernommene
// (Tabelle DOKU_PFLANZENSCHUTZ).
class TPflanzenSchutzGabe : public TWertListe
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("DOKU_PFLANZENSCHUTZ")}; }

    // Herkunft (AUS_LISTE)
    static constexpr int AusZugelassen = 0;
    static constexpr int AusAbgelaufen = 1;
    static constexpr int AusParallelImport = 2;
    static constexpr int AusZusatzstoff = 3;
    static constexpr int AusIndividuell = -1;

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }
    int Frucht_ID() const { return GetValueInt(QStringLiteral("FRUCHT_ID")); }
    void SetFrucht_ID(int id) { SetValueInt(QStringLiteral("FRUCHT_ID"), id); }
    int PSM_ID() const { return GetValueInt(QStringLiteral("PSM_ID")); }
    void SetPSM_ID(int id) { SetValueInt(QStringLiteral("PSM_ID"), id); }
    // 0 eigene Maßnahme des Jahres; n > 0 Herbstmaßnahme des Vorjahrs; -n Maßnahme einer übergegangenen Herbstkultur
    int PSM_LfdNr() const { return GetValueInt(QStringLiteral("PSM_LFDNR")); }
    void SetPSM_LfdNr(int nr) { SetValueInt(QStringLiteral("PSM_LFDNR"), nr); }
    QString Bezeichnung() const { return GetValue(QStringLiteral("PRODUKT")); }
    void SetBezeichnung(const QString &name) { SetValue(QStringLiteral("PRODUKT"), name, u'S'); }
    QString ZulassungsNr() const { return GetValue(QStringLiteral("ZULASSUNGS_NR")); }
    void SetZulassungsNr(const QString &nr) { SetValue(QStringLiteral("ZULASSUNGS_NR"), nr, u'S'); }
    double BearbeiteteFlaeche() const { return GetValueExt(QStringLiteral("FLAECHE")); }
    void SetBearbeiteteFlaeche(double ha) { SetValueFloat(QStringLiteral("FLAECHE"), ha); }
    double SchlagFlaeche() const { return GetValueExt(QStringLiteral("SchlagFlaeche")); }
    void SetSchlagFlaeche(double ha) { SetValueFloat(QStringLiteral("SchlagFlaeche"), ha); }
    QString Bemerkung() const { return GetValue(QStringLiteral("BEMERKUNG")); }
    void SetBemerkung(const QString &text) { SetValue(QStringLiteral("BEMERKUNG"), text, u'S'); }
    bool HerbstMassnahme() const { return GetValueBool(QStringLiteral("HERBSTANWENDUNG")); }
    void SetHerbstMassnahme(bool wert) { SetValueBool(QStringLiteral("HERBSTANWENDUNG"), wert); }
    int AusListe() const { return GetValueInt(QStringLiteral("AUS_LISTE")); }
    void SetAusListe(int quelle) { SetValueInt(QStringLiteral("AUS_LISTE"), quelle); }
    int DatumAusbringung() const { return GetValueInt(QStringLiteral("DATUM_AUSBRINGUNG")); }

    bool UebertragVorjahr() const { return Frucht_ID() == -1; }
    // true macht die Maßnahme zur übernommenen; false ändert nichts.
    void SetUebertragVorjahr(bool wert)
    {
        if (wert)
            SetFrucht_ID(-1);
    }
    bool Individuell() const { return AusListe() < 0 || AusListe() > 3; }
    // Eine eigene Eingabe ohne Mittelliste: Produkt "Individuell", Herkunft -1.
    void SetIndividuell()
    {
        SetBezeichnung(QStringLiteral("Individuell"));
        SetAusListe(AusIndividuell);
    }
    // Die Einheit ist nur bei Mitteln der Zulassungsliste fest vorgegeben.
    bool EinheitOffen() const { return AusListe() != AusZugelassen; }

    // Gültige Uhrzeit "hh:mm" (Sekunden werden abgeschnitten) oder gar keine.
    static bool UhrzeitGueltig(const QString &uhrzeit);
    bool UhrzeitenGueltig() const;
};

using TPflanzenSchutzAnsicht = TMyListeAnsicht<TPflanzenSchutzGabe>;

// Die Pflanzenschutzmaßnahmen eines Betriebsjahrs; Nummern (PSM_ID) wachsen und werden nicht wiederverwendet.
class TPflanzenSchutzGaben : public TMyList<TPflanzenSchutzGabe>
{
public:
    int GetMax_Nr();
    TPflanzenSchutzGabe *GetPSMNeu();
    // Maßnahmen genau dieses Schlags und dieser Kultur (-1: die übernommenen), sortiert.
    TPflanzenSchutzAnsicht GetPSMListe(int schlagID, int fruchtID) const;
    void Sortieren();
    static bool Vergleich(const TPflanzenSchutzGabe &a, const TPflanzenSchutzGabe &b);
    // true, wenn alle dieselbe Zulassungsnummer wie die erste haben; flaeche = Summe der Schlagflächen.
    bool AlleGleich(double &flaeche) const;
    static bool AlleGleich(const TPflanzenSchutzAnsicht &auswahl, double &flaeche);
    // Prüft Beginn und Ende jeder Maßnahme; ungültige bekommen den Kommentar einmal vorangestellt.
    bool CheckUhrzeiten(const QString &kommentar);
    // Je Kultur eine neue Maßnahme mit den Werten der Vorlage, Schlag und Kultur; die behandelte Fläche bleibt,
    // wenn sie über 0 und nicht größer als der Schlag ist, sonst wird es die Schlagfläche.
    std::vector<TPflanzenSchutzGabe *> VorlageAnwenden(const TPflanzenSchutzGabe &vorlage,
                                                       const std::vector<const TFrucht *> &kulturen,
                                                       const TSchlagListe &schlaege, const TBetrieb &betrieb);

private:
    int m_maxNr = -1;
};
