#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"
#include "farm/naehrstoffgehalte.h"

#include <vector>

class TMineralDungZuteilung;
class TMineralDungNachSchlagewerte;

// Ein vom Betrieb angelegter Mineraldünger mit Gehalten in % (Tabelle MINERAL_DUENGER).
class TMineralDungEigen : public TNaehrstoffGehalte
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("MINERAL_DUENGER")}; }

    // Bezeichnung und Kürzel haben höchstens so viele Zeichen (Spalten der Tabelle).
    static constexpr int MaxTextLaenge = 75;
    // Gehalte in % der Frischmasse.
    static constexpr double MinGehalt = 0.0;
    static constexpr double MaxGehalt = 100.0;
    static bool GehaltGueltig(double prozent) { return prozent >= MinGehalt && prozent <= MaxGehalt; }

    int ID() const { return GetValueInt(QStringLiteral("LFDNR")); }
    void SetID(int id) { SetValueInt(QStringLiteral("LFDNR"), id); }
    QString MineralDungName() const { return GetValue(QStringLiteral("MINERAL_DUENGER_NAME")); }
    void SetMineralDungName(const QString &name) { SetValue(QStringLiteral("MINERAL_DUENGER_NAME"), name, u'S'); }
    QString MineralDungKuerzel() const { return GetValue(QStringLiteral("KUERZEL")); }
    void SetMineralDungKuerzel(const QString &k) { SetValue(QStringLiteral("KUERZEL"), k, u'S'); }
};

// Die eigenen Mineraldünger eines Betriebsjahrs. Anfuegen (geerbt) hängt schlicht an, wie es Laden und
// Kopieren brauchen; neue Dünger des Benutzers bekommen ihre Nummer über NeuerDuenger.
class TMineralDungEigenListe : public TMyList<TMineralDungEigen>
{
public:
    // Höchste bekannte Nummer; -1, solange keine bekannt ist.
    int MaxID = -1;

    int GetMaxID();
    // Neuer Dünger mit der Nummer GetMaxID() + 1 (der erste bekommt 0).
    TMineralDungEigen *NeuerDuenger();
    TMineralDungEigen *GetFromID(int id) const;
    void Sortieren();
    // Name und Gehalte des Düngers mit der Nummer quellID (Text) in die Zuteilung; false, wenn es ihn nicht gibt.
    bool DatenUebernehmen(const QString &quellID, TMineralDungZuteilung &zuteilung) const;
};

// Eine Zeile der Mineraldüngerauswahl (Katalog oder eigene Dünger).
struct TMineralDungWahlDaten
{
    QString ID, Name, Kuerzel, N, NH4N, P, K, M, C, S;
    int Zeile = -1; // Zeile im Katalog; -1 bei eigenen Düngern

    // Spalten 1 bis 9: Name, Kürzel, N, NH4N, P2O5, K2O, MgO, CaO, S.
    QString getZelleText(int spalte) const;
    bool FilternErfolgreich(const QString &suchstring) const;
    static std::vector<TMineralDungWahlDaten> AusKatalog(const TMineralDungNachSchlagewerte &katalog);
    static std::vector<TMineralDungWahlDaten> AusEigenen(const TMineralDungEigenListe &liste);
};
