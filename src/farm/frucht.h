#pragma once

#include "core/mylist.h"
#include "core/wertliste.h"

#include <QStringList>

#include <memory>
#include <vector>

class TAbschlagLeguminose;
class TAbschlagVorZwischenfrucht;
class TKulturNachSchlageListe;

// Eine Kultur auf einem Schlag (Hauptfrucht, Zwischenfrucht oder Zweitfrucht), nummeriert je Schlag
// in Anbaufolge: Werte aus dem Kulturkatalog, Eingaben, Bedarfsergebnisse und Salden (Tabelle FRUCHTFOLGE).
class TFrucht : public TWertListe
{
public:
    QStringList Tabellen() const override { return {QStringLiteral("FRUCHTFOLGE")}; }

    // N_KORR_KULISSE: noch nicht gesetzt.
    static constexpr double KulisseNichtGesetzt = -100000.0;

    int Schlag_ID() const { return GetValueInt(QStringLiteral("SCHLAG_ID")); }
    void SetSchlag_ID(int id) { SetValueInt(QStringLiteral("SCHLAG_ID"), id); }
    int Frucht_ID() const { return GetValueInt(QStringLiteral("FRUCHT_ID")); }
    void SetFrucht_ID(int id) { SetValueInt(QStringLiteral("FRUCHT_ID"), id); }
    int FruchtNr() const { return GetValueInt(QStringLiteral("FRUCHTNR")); }
    void SetFruchtNr(int v) { SetValueInt(QStringLiteral("FRUCHTNR"), v); }
    QString FruchtName() const { return GetValue(QStringLiteral("FRUCHTNAME")); }
    QString KulturArt() const { return GetValue(QStringLiteral("KULTURART")); }
    double Erntemenge() const { return GetValueExt(QStringLiteral("ERNTEMENGE")); }
    void SetErntemenge(double v) { SetValueFloat(QStringLiteral("ERNTEMENGE"), v); }
    double ErtragStd() const { return GetValueExt(QStringLiteral("ERTRAG_STD")); }
    void SetErtragStd(double v) { SetValueFloat(QStringLiteral("ERTRAG_STD"), v); }
    bool ErnteVerfruehung() const { return GetValueInt(QStringLiteral("ERNTEVERFRUEHUNG")) != 0; }
    void SetErnteVerfruehung(bool v) { SetValueBool(QStringLiteral("ERNTEVERFRUEHUNG"), v); }
    bool HerbstDuengung() const { return GetValueInt(QStringLiteral("HERBST_DUENGUNG")) != 0; }
    void SetHerbstDuengung(bool v) { SetValueBool(QStringLiteral("HERBST_DUENGUNG"), v); }
    bool ErnterestVerbleibFeld() const { return GetValueInt(QStringLiteral("ERNTEREST_VERBLEIB_FELD")) != 0; }
    void SetErnterestVerbleibFeld(bool v) { SetValueBool(QStringLiteral("ERNTEREST_VERBLEIB_FELD"), v); }
    bool Gemuese_N_MinProbeMind4WochenNachEinarbeitung() const
    {
        return GetValueInt(QStringLiteral("GEMUESE_EINARBEITUNG")) != 0;
    }
    void SetGemuese_N_MinProbeMind4WochenNachEinarbeitung(bool v) { SetValueBool(QStringLiteral("GEMUESE_EINARBEITUNG"), v); }
    int IND_ABSCHLAG_N_ZWISCHENFRUCHT() const { return GetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT")); }
    void SetIND_ABSCHLAG_N_ZWISCHENFRUCHT(int v) { SetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT"), v); }
    double K2O_Ernterest() const { return GetValueExt(QStringLiteral("ERNTEREST_K2O")); }
    void SetK2O_Ernterest(double v) { SetValueFloat(QStringLiteral("ERNTEREST_K2O"), v); }
    double LIEFERUNG_N_ZWISCHENFRUCHT() const { return GetValueExt(QStringLiteral("LIEFERUNG_N_ZWISCHENFRUCHT")); }
    void SetLIEFERUNG_N_ZWISCHENFRUCHT(double v) { SetValueFloat(QStringLiteral("LIEFERUNG_N_ZWISCHENFRUCHT"), v); }
    double N_ABSCHLAG_LEGUMINOSE() const { return GetValueExt(QStringLiteral("N_ABSCHLAG_LEGUMINOSE")); }
    void SetN_ABSCHLAG_LEGUMINOSE(double v) { SetValueFloat(QStringLiteral("N_ABSCHLAG_LEGUMINOSE"), v); }
    double ANTEIL_LEGUMINOSE() const { return GetValueExt(QStringLiteral("ANTEIL_LEGUMINOSE")); }
    void SetANTEIL_LEGUMINOSE(double v) { SetValueFloat(QStringLiteral("ANTEIL_LEGUMINOSE"), v); }
    // Korrigierter N-Bedarf in der N-Kulisse; geschrieben wird der ganzzahlige Teil.
    double N_Bedarf_Kulisse_Korr_kg_ha() const { return GetValueExt(QStringLiteral("N_KORR_KULISSE")); }
    void SetN_Bedarf_Kulisse_Korr_kg_ha(double v);

    // Einordnung
    bool IstAckerbau() const;
    bool IstGemuese() const;
    bool IstGruenland() const;
    bool IstHauptFrucht() const { return GetValue(QStringLiteral("KULTURVERWENDUNG")) == QStringLiteral("HF"); }
    bool IstFutterZwischenFrucht() const { return GetValue(QStringLiteral("KULTURVERWENDUNG")) == QStringLiteral("ZW"); }
    bool IstGruenDuengungsZwischenFrucht() const { return GetValue(QStringLiteral("KULTURVERWENDUNG")) == QStringLiteral("WB"); }
    bool IstErsteHauptFrucht() const { return GetValueInt(QStringLiteral("ERSTE_HAUPTKULTUR")) != 0; }
    bool IstHerbstDuengung() const;
    bool IstImmerHerbstansaat() const;
    bool IstKoernerleguminose() const;
    bool IstNebenKulturOhne_N_ErnterestAufnahme() const;
    bool IstOhneBedarf_Brache() const { return FruchtNr() >= 90 && FruchtNr() <= 92; }
    bool IstOhneErnteMitBedarf() const { return FruchtNr() == 120 || FruchtNr() == 130; }
    bool IstOhneErnte() const;
    bool IstWinterGerste() const { return FruchtNr() == 25; }
    bool IstWinterGersteMitHerbstDuengung() const { return IstWinterGerste() && HerbstDuengung(); }
    static bool KulturIstAckerGras(int fruchtNr) { return fruchtNr >= 80 && fruchtNr <= 84; }
    static bool KulturIstGruenland(const QString &kulturArt);
    bool AnbauNachJuni() const { return GetValueInt(QStringLiteral("ANBAU_AB_JUNI")) != 0; }
    void SetAnbauNachJuni(bool v) { SetValueBool(QStringLiteral("ANBAU_AB_JUNI"), v); }
    bool Fehler_Herbstduengung_Und_Juni() const { return AnbauNachJuni() && HerbstDuengung() && FruchtNr() != 80; }
    static bool AckerGruenlandFolgtAufAckerGruenland(const QString &kulturArt, const QString &vorKulturArt,
                                                     int vorFruchtNr, int fruchtNr);
    static bool DauerhafterAnbauOhneUmbruch(int fruchtNr, int vorFruchtNr);
    bool N_MinEingabeMoeglich() const;

    // Bedarf aus Katalogwerten und Ertrag
    double N_Bedarf() const;
    double P_Bedarf() const;
    double K_Bedarf() const;
    double M_Bedarf() const;
    void Set_P_Abfuhr();
    // "Kulturnummer Name" für Meldungen.
    QString MeldungsBezeichnung() const;

    // N-Kulisse (Formeln über den eigenen Werten)
    bool N_Bedarf_Kulisse_Ausgangswert_Gesetzt() const;
    void Setze_N_Bedarf_Kulisse_Ausgangswert(bool immerSetzen);
    double N_Bedarf_Netto_Wirksam() const;
    double N_Bedarf_Gesamt_Netto() const;
    double N_Bedarf_Kulisse_ha() const;
    double N_Bedarf_Kulisse_Gesamt() const;
    double N_Bedarf_Kulisse_Gesamt_Korr() const;
    double N_Bedarf_Kulisse_Anteil() const;
    double N_Bedarf_Ueber_Unterschuss_Gesamt() const;
    // Im nitratbelasteten Gebiet gelten 80 % des Nettobedarfs (DüV § 13a Abs. 2 Nr. 1).
    static constexpr double KulisseFaktor = 0.8;
    // Zuschlag nach § 3 Abs. 3 DüV: höchstens 10 % des Bedarfs, höchstens 15 kg N/ha.
    static constexpr double Paragraf3Anteil = 0.1;
    static constexpr double Paragraf3Hoechstzuschlag = 15.0;
    // Begrenzt den N-Zuschlag nach § 3; liefert die Meldung, wenn er gekürzt wurde, sonst leer.
    QString CheckParagraf3(bool inNKulisse);

    // Regeln bei der Übernahme von Eingaben des Kulturformulars
    // K2O aus Ernteresten: leichter Boden (oder keine Probe) den Wert für leichte Böden, sonst den übrigen.
    void SetzeErnterestK2O(bool neu, double k2oLeicht, double k2oBesser, bool leichterBodenOderKeineProbe);
    // Abschlag nach Zwischenfrucht aus der Zeile mit diesem Namen, wenn die Kultur ihn zulässt.
    void SetzeAbschlagZwischenfrucht(const TAbschlagVorZwischenfrucht &tabelle, const QString &zeilenName);
    // Leguminosenabschlag im Anbaujahr, wenn die Tabelle die Kultur kennt; sonst Anteil und Abschlag 0.
    void SetzeAbschlagLeguminose(const TAbschlagLeguminose &tabelle, double anteil);
    // Die übrigen Regeln: Zweitfrucht ohne Nmin, GPS nur im Ackerbau, N aus Herbstdüngung nur für
    // Herbstkulturen, Einarbeitung nur für Gemüse.
    void EingabeRegelnAnwenden(bool istZweitfrucht);

private:
    double formelWert(const QString &formel) const;
};

using TFruchtAnsicht = TMyListeAnsicht<TFrucht>;

// Die Kulturen eines Betriebsjahrs.
class TFruchtListe : public TMyList<TFrucht>
{
public:
    using TMyList<TFrucht>::Anfuegen;

    // Neue Kultur des Schlags mit der nächsten Kulturnummer (1 für die erste).
    TFrucht *Anfuegen(int schlagID);
    TFrucht *GetFrucht(int schlagID, int fruchtID) const;
    // Die Kulturen des Schlags, sortiert; die Sicht besitzt sie nicht.
    TFruchtAnsicht GetFruchtlisteFuerSchlag(int schlagID) const;
    // Die Kulturen jedes Schlags wie GetFruchtlisteFuerSchlag, die Schläge in der Reihenfolge ihres
    // ersten Vorkommens; in einem Durchgang über die Liste.
    std::vector<TFruchtAnsicht> FruchtlistenJeSchlag() const;
    TFruchtAnsicht CloneFrom(const TMyListFilterFunc<TFrucht> &filter = nullptr) const;
    int GetMaxFruchtID(int schlagID) const;
    bool HauptKulturVorhanden(int schlagID) const;
    bool IstLetzteKulturAufDemSchlag(const TFrucht &frucht) const;
    void GetFruchtListe(QStringList &ziel) const;
    static bool Vergleich(const TFrucht &a, const TFrucht &b);
    // Nach Schlag, dann Kulturnummer.
    void Sortieren();

    void MarkiereErsteHauptFruechteJeSchlag();
    static void MarkiereErsteHauptfrucht(const TFruchtAnsicht &fruechteDesSchlags);
    void CheckSonderfaelle_N_Abzug_Anbau_Nach_Juni();

    // Summen über Kulturen mit gesetztem N-Kulissenwert und ohne Herbstdüngung.
    double N_Bedarf_Gesamt_Netto() const;
    double Get_N_Bedarf_Kulisse_Gesamt() const;
    double Get_N_Bedarf_Kulisse_Gesamt_Korr() const;
    double Get_N_Bedarf_Ueber_Unterschuss_Gesamt() const;
    void Set_N_Bedarf_Korr_Kulisse(bool immerSetzen);

    // Werte nachtragen, die nach älteren Datenständen hinzukamen; true, wenn sich etwas änderte.
    bool KorrigiereNachSchlageWerte(int duengeJahr);
    // Dasselbe mit gegebenen Tabellen (nullptr: bei Bedarf aus dem Konfigurationsordner).
    bool KorrigiereNachSchlageWerte(const TKulturNachSchlageListe *kulturen, const TAbschlagVorZwischenfrucht *abschlaege,
                                    int duengeJahr);

private:
    template <typename F>
    double summeKulisse(F wert) const;
};

// Kulturverwendung: feste Tabelle aus Schlüssel und Anzeigetext.
class TKulturVerwendung
{
public:
    static void FillCombo(QStringList &ziel);
    static QString GetComboTextFromKey(const QString &key);
    static QString GetKeyFromComboText(const QString &text);
    static int GetIndexFromKey(const QString &key);
};

// Eine Zeile der Kulturauswahl: Name, Fruchtnummer und Standardertrag des Katalogs.
struct TKulturWahl
{
    QString KulturName;
    QString Code_;
    QString Ertrag;
    bool Waehlbar = true;

    // 1 Code, 2 Name, 3 Ertrag
    QString getZelleText(int spalte) const;
    // Name enthält den Suchtext (ohne Groß-/Kleinschreibung) oder der Code beginnt damit.
    bool FilternErfolgreich(const QString &suchstring) const;
};

using TKulturAuswahlListe = std::vector<TKulturWahl>;

// Auswahlliste aus dem Kulturkatalog des Düngejahrs, gefiltert nach dem Anbauumfang des Betriebs.
TKulturAuswahlListe KulturAuswahlListeFuellen(const QString &anbauUmfang, int duengeJahr);
TKulturAuswahlListe KulturAuswahlListeFuellen(const TKulturNachSchlageListe &kulturen, const QString &anbauUmfang);
