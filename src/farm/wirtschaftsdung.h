#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

#include <vector>

class TWirtschaftsDungNachSchlagewerte;
class TWirtschaftsDung_ORVA;

// Ein im Betrieb verfügbarer Wirtschaftsdünger mit Menge und Inhaltsstoffen (Tabelle ORG_DUNG).
// Gehalte in kg je t oder m³; Zugeteilt, EWA und EWG sind Rechen- und Anzeigewerte, nie gespeichert.
class TWirtschaftsDung : public TSortWertList
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("ORG_DUNG")}; }

    // Düngerarten (DUNG_ART)
    static constexpr int ArtUnbekannt = 0;
    static constexpr int ArtKompost = 1;
    static constexpr int ArtMist = 2;
    static constexpr int ArtGuelleUsw = 3;

    // Anzeigetext einer Düngerart; ab 4 "Unbekannt (n)".
    static QString DungArtText(int art);
    // Die vier Texte der Artenauswahl in ihrer Reihenfolge.
    static QStringList DungArtTexte();

    int ID() const { return GetValueInt(QStringLiteral("ID")); }
    int GetID() const { return ID(); }
    void SetID(int id) { SetValueInt(QStringLiteral("ID"), id); }
    QString GetBezeichnung() const { return GetValue(QStringLiteral("BEZEICHNUNG")); }
    void SetBezeichnung(const QString &name) { SetValue(QStringLiteral("BEZEICHNUNG"), name, u'S'); }
    int DungArt() const { return GetValueInt(QStringLiteral("DUNG_ART")); }
    void SetDungArt(int art) { SetValueInt(QStringLiteral("DUNG_ART"), art); }
    QString ORVA_Bezeichnung() const { return GetValue(QStringLiteral("ORVA_BEZEICHNUNG")); }
    void SetORVA_Bezeichnung(const QString &name) { SetValue(QStringLiteral("ORVA_BEZEICHNUNG"), name, u'S'); }
    double Menge() const { return GetValueExt(QStringLiteral("MENGE")); }
    void SetMenge(double menge) { SetValueFloat(QStringLiteral("MENGE"), menge); }

    double GetZugeteilt() const { return GetValueExt(QStringLiteral("Zugeteilt")); }
    void SetZugeteilt(double menge) { SetValueFloat(QStringLiteral("Zugeteilt"), menge); }
    double GetORVA_Wirksamkeit_Acker() const { return GetValueExt(QStringLiteral("EWA")); }
    void SetORVA_Wirksamkeit_Acker(double w) { SetValueFloat(QStringLiteral("EWA"), w); }
    double GetORVA_Wirksamkeit_GruenLand() const { return GetValueExt(QStringLiteral("EWG")); }
    void SetORVA_Wirksamkeit_GruenLand(double w) { SetValueFloat(QStringLiteral("EWG"), w); }

    bool IstKompost() const { return DungArt() == ArtKompost; }
    bool IstMist() const { return DungArt() == ArtMist; }
    bool IstGuelleUsw() const { return DungArt() == ArtGuelleUsw; }

    // Verfügbare Menge abzüglich der zugeteilten.
    double Rest() const { return Menge() - GetZugeteilt(); }

    // Der Ammoniumanteil hebt die N-Wirksamkeit über den gespeicherten Mindestwert, nie darunter.
    double MindestWirksamkeit_Acker() const;
    double Mindestwirksamkeit_Gruenland() const;
    static double RechneMindestwirksamkeit_N_NH4N(double Gehalt_NH4N, double Gehalt_N);
};

// Die Wirtschaftsdünger eines Betriebsjahrs. Nummern werden nicht wiederverwendet, solange die Liste lebt.
class TWirtschaftsDungListe : public TMyList<TWirtschaftsDung>
{
public:
    // Höchste je vergebene Nummer (bleibt nach dem Löschen des Düngers stehen).
    int LastMaxId = 0;

    // Tiefe Kopie samt Nummernstand: eine Arbeitskopie vergibt keine Nummer eines gelöschten Düngers neu.
    void CopyFrom(const TWirtschaftsDungListe &quelle);

    // Der Dünger mit dieser Nummer (Suche vom Ende), auf Wunsch mit dieser Nummer angehängt.
    TWirtschaftsDung *GetDung(int id) const;
    TWirtschaftsDung *GetDung(int id, bool anlegenWennNichtGefunden);
    int GetMaxID();
    int GetNextID() { return GetMaxID() + 1; }
    // Hängt einen neuen Dünger mit der nächsten freien Nummer an.
    TWirtschaftsDung *NeuerDung();
    // Neuer Dünger aus einer Zeile des Standardkatalogs "Wirtschaftsdünger.csv".
    TWirtschaftsDung *DungAusKatalog(const TWirtschaftsDungNachSchlagewerte &katalog, int zeile);
    void Sortieren();

    // Düngerart 0 aus dem Katalog des Düngejahrs nachtragen; true, wenn sich etwas geändert hat.
    bool CheckDuengerArt(const TWirtschaftsDungNachSchlagewerte &katalog);
    bool CheckDuengerArt(int verNr);
    bool DuengeArtenZugeordnet() const;

    // EWA/EWG aus dem ORVA-Katalog für jeden Dünger mit ORVA-Bezeichnung (nicht gefunden: 0).
    void ORVA_WirksamkeitenSetzen(const TWirtschaftsDung_ORVA &orva);
};

// Eine Zeile des Standardkatalogs der Wirtschaftsdünger, wie die Auswahl beim Anlegen sie zeigt.
struct TWirtschaftsDungWahlDaten
{
    QString ID, Name, TS, Art, ORVA_Name;
    int Zeile = -1; // Zeile im Katalog

    // Spalten 1 bis 4: Name, TS, Art, ORVA_Name.
    QString getZelleText(int spalte) const;
    bool FilternErfolgreich(const QString &suchstring) const;
    static std::vector<TWirtschaftsDungWahlDaten> AusKatalog(const TWirtschaftsDungNachSchlagewerte &katalog);
};

// Eine Zeile des ORVA-Düngerkatalogs in der Auswahl der ORVA-Bezeichnung.
struct TORVA_WirtschaftsDungWahlDaten
{
    QString ORVA_Name, Art, WirksamAcker, WirksamGruenland;
    bool Markiert = false;

    QString getZelleText(int spalte) const;
    bool FilternErfolgreich(const QString &suchstring) const;
    static std::vector<TORVA_WirtschaftsDungWahlDaten> AusKatalog(const TWirtschaftsDung_ORVA &katalog);
    // Markiert die letzte Zeile mit diesem Namen; nichts bei leerem Namen.
    static void MarkiereZuletztGewaehlten(std::vector<TORVA_WirtschaftsDungWahlDaten> &liste,
                                          const QString &orvaBezeichnung);
};
