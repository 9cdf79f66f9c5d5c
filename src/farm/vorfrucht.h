#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

#include <QStringList>

class TAbschlagVorZwischenfrucht;
class TFrucht;
class TKulturNachSchlageListe;

// Vorfrucht eines Schlags: die letzte Kultur des Vorjahrs mit den Nährstoffen, die ihre Erntereste
// und eine Zwischenfrucht den neuen Kulturen hinterlassen (Tabelle VORFRUECHTE).
class TVorfrucht : public TSortWertList
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("VORFRUECHTE")}; }

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }
    int FruchtNr() const { return GetValueInt(QStringLiteral("FRUCHTNR")); }
    void SetFruchtNr(int v) { SetValueInt(QStringLiteral("FRUCHTNR"), v); }
    QString FruchtName() const { return GetValue(QStringLiteral("FRUCHTNAME")); }
    void SetFruchtName(const QString &v) { SetValue(QStringLiteral("FRUCHTNAME"), v, u'S'); }
    QString KulturArt() const { return GetValue(QStringLiteral("KULTURART")); }
    void SetKulturArt(const QString &v) { SetValue(QStringLiteral("KULTURART"), v, u'S'); }
    double Erntemenge() const { return GetValueExt(QStringLiteral("ERNTEMENGE")); }
    void SetErntemenge(double v) { SetValueFloat(QStringLiteral("ERNTEMENGE"), v); }
    bool ErnterestAufFeld() const { return GetValueInt(QStringLiteral("ERNTEREST_VERBLEIB_FELD")) != 0; }
    void SetErnterestAufFeld(bool v) { SetValueBool(QStringLiteral("ERNTEREST_VERBLEIB_FELD"), v); }

    // Nachlieferung aus den Ernteresten je ha, wie die Vorfruchtliste sie zeigt: N wie angegeben, P2O5,
    // K2O und MgO auf den Ertrag im Verhältnis zum Basisertrag umgerechnet; nur, wenn der Ernterest auf dem
    // Feld blieb. Die Formel wird von links nach rechts ausgewertet; ein Basisertrag 0 ergibt 0.
    static QString NachlieferungsFormel(const QString &lieferungsWert);
    double Nachlieferung(const QString &lieferungsWert) const;

    // Werte der Katalogzeile übernehmen (Name, Nummer, Nachlieferungen, K2O nach Bodenart).
    void KatalogWerteUebernehmen(const TKulturNachSchlageListe &kulturen, int zeile, bool leichterBoden);
    // Abschlag nach Zwischenfrucht aus der Zeile mit diesem Namen; lässt die Vorfrucht keinen zu,
    // werden Code und beide Abschläge 0.
    void SetzeAbschlagZwischenfrucht(const TAbschlagVorZwischenfrucht &tabelle, const QString &zeilenName);
    // Kein Abschlag nach Zwischenfrucht gewählt: Code und beide Abschläge 0.
    void AbschlagZwischenfruchtLoeschen();
    // Jahreswechsel: Vorfrucht aus der letzten Kultur des alten Jahrs; danach die Katalogwerte,
    // wenn die Kultur im Katalog steht.
    void AusKulturUebernehmen(const TFrucht &kultur, const TKulturNachSchlageListe *kulturen, bool leichterBoden);
};

using TVorfruchtAnsicht = TMyListeAnsicht<TVorfrucht>;

// Die Vorfrüchte eines Betriebsjahrs, eine je Schlag.
class TVorfruchtListe : public TMyList<TVorfrucht>
{
public:
    // Der LETZTE Datensatz des Schlags; mit anlegen ein neuer mit nur SCHLAG_ID.
    TVorfrucht *GetVorfruchtFuerSchlag(int schlagID, bool anlegenWennNichtGefunden);
    TVorfruchtAnsicht CloneFrom(const TMyListFilterFunc<TVorfrucht> &filter = nullptr) const;
    void Sortieren();
    void GetFruchtListe(QStringList &ziel) const;
    // Werte nachtragen, die nach älteren Datenständen hinzukamen; true, wenn sich etwas änderte.
    bool KorrigiereNachSchlageWerte(int duengeJahr);
    bool KorrigiereNachSchlageWerte(const TKulturNachSchlageListe *kulturen, const TAbschlagVorZwischenfrucht *abschlaege,
                                    int duengeJahr);
};
