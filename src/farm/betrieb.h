#pragma once

#include "core/datenliste.h"
#include "farm/bodenprobe.h"
#include "farm/durchschnittsertrag.h"
#include "farm/frucht.h"
#include "farm/mineraldungeigen.h"
#include "farm/mineraldungzuteilung.h"
#include "farm/pflanzenschutzgabe.h"
#include "farm/schlag.h"
#include "farm/schlaggrenze.h"
#include "farm/tessaro170kgndaten.h"
#include "farm/vorfrucht.h"
#include "farm/vorjahresduenger.h"
#include "farm/weidetier.h"
#include "farm/wirtschaftsdung.h"
#include "farm/wirtschaftsdungzuteilung.h"
#include "storage/betriebsstammdaten.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TBedarfsBerechnung;
class TBetrieb;
class TDM;

// Die Datenlisten eines Betriebsjahrs; Formulare nennen damit die Listen, die sie bearbeiten.
enum class TBetriebsjahrListe {
    Schlaege,
    BodenProben,
    Fruechte,
    VorFruechte,
    VorjahresDuenger,
    OrgDungVerfuegbar,
    OrgDungZuteilung,
    MinDungZuteilung,
    DokuOrgDungZuteilung,
    DokuMinDungZuteilung,
    DurchschnittsErtraege,
    WeideTiere,
    DokuPflanzenschutz,
    MineralDuengerEigen,
    Tessaro170KgNDaten,
    SchlagGrenzen,
    Bearbeitungsstand,
};

// Eine Zeile der Listentabelle des Betriebsjahrs: Name des Mitglieds, Tabelle und was Laden, Kopieren,
// Leeren, Tauschen und Speichern mit dieser Liste tun.
struct TBetriebsjahrListenEintrag
{
    TBetriebsjahrListe Liste;
    QString Name;
    QString Tabelle;
    std::function<void(TDM &, TBetrieb &)> Lesen;
    std::function<void(TDM &, TBetrieb &)> Speichern;
    std::function<void(TBetrieb &ziel, const TBetrieb &quelle)> Kopieren;
    std::function<void(TBetrieb &)> Leeren;
    std::function<void(TBetrieb &, TBetrieb &)> Tauschen;
};

// Ein Betrieb in einem Düngejahr: Stammdaten (eine Zeile von BETRIEBE) und alle Datenlisten des Jahres.
// Neuberechnung des Bedarfs, Prüfungen, Abgleich mit den Schlägen und Folgejahr kommen mit der
// Bedarfsrechnung, den Prüfungen und dem Jahreswechsel hinzu; Laden liest hier die Tabellen.
class TBetrieb : public TBetriebsStammdaten
{
public:
    TBetrieb() = default;
    TBetrieb(const TBetrieb &) = delete;
    TBetrieb &operator=(const TBetrieb &) = delete;

    // Lebenszyklus und Kopie
    void CopyBetriebsInfoFrom(const TBetrieb &quelle);
    std::unique_ptr<TBetrieb> CreateCopy() const;

    // Datenbank
    void BetriebAnlegen(TDM &dm) const;
    void BetriebStammdatenSpeichern(TDM &dm) const;
    // Das Betriebsjahr mit allen Listen; nullptr, wenn es nicht genau einmal vorhanden ist oder die
    // Stammdaten nicht gelesen werden können. Fehler beim Lesen der Listen werden weitergereicht.
    static std::unique_ptr<TBetrieb> BetriebLaden(TDM &dm, qint64 betNr, int wjVon);
    void BetriebsDatenLaden(TDM &dm);

    // Die Tabelle aller Listen in der Reihenfolge des Ladens.
    static const std::vector<TBetriebsjahrListenEintrag> &Listen();
    static const TBetriebsjahrListenEintrag &Liste(TBetriebsjahrListe liste);
    // Speichert eine Liste in ihre Tabelle (die Zeilen bekommen den Schlüssel dieses Betriebsjahrs).
    void ListeSpeichern(TDM &dm, TBetriebsjahrListe liste);
    // Tauscht eine Liste mit der gleichen Liste eines anderen Betriebsobjekts (ohne Kopie, wirft nicht).
    void ListeTauschen(TBetrieb &anderer, TBetriebsjahrListe liste);
    // Kopiert eine Liste aus einem anderen Betriebsobjekt (tiefe Kopie).
    void ListeKopieren(const TBetrieb &quelle, TBetriebsjahrListe liste);

    void SchlaegeSpeichern(TDM &dm);
    void BodenuntersuchungSpeichern(TDM &dm);
    void FruechteSpeichern(TDM &dm);
    void VorfruechteSpeichern(TDM &dm);
    void VorJahresDuengerSpeichern(TDM &dm);
    void OrgDungVerfuegbarSpeichern(TDM &dm);
    void OrgDungZuteilungSpeichern(TDM &dm);
    void MinDungZuteilungSpeichern(TDM &dm);
    void DokuOrgDungZuteilungSpeichern(TDM &dm);
    void DokuMinDungZuteilungSpeichern(TDM &dm);
    void DurchschnittsErtraegeSpeichern(TDM &dm);
    void WeideTiereSpeichern(TDM &dm);
    void DokuPflanzenschutzSpeichern(TDM &dm);
    void MineralDuengerEigenSpeichern(TDM &dm);
    void Tessaro170KgNDatenSpeichern(TDM &dm);
    // Löscht die eingelesenen 170-kg-N-Zeilen in der Datenbank; aus dem Betriebsjahr verschwinden sie erst,
    // wenn das gelungen ist.
    void Tessaro170KgNDatenLoeschen(TDM &dm);
    void SchlagGrenzenSpeichern(TDM &dm);
    void BearbeitungsstandSpeichern(TDM &dm);

    // Stempelt einen Datensatz mit dem Schlüssel des Betriebsjahrs (beide Werte als Text).
    void SetDefaultWertFelderInWertListe(TWertListe &liste, bool ueberschreiben) const;

    // Zuletzt gewähltes Betriebsjahr in PROGINFO
    static std::unique_ptr<TBetrieb> ZuletztGewaehltenBetriebLaden(TDM &dm);
    static void ZuletztGewaehltenBetriebMerken(TDM &dm, const TBetrieb &betrieb);
    static void ZuletztGewaehltenBetriebVergessen(TDM &dm);

    // Fragen an das Betriebsjahr
    int GetDuengeJahr() const { return WJVon / 10000; }
    static QString BetNr2String(qint64 betNr);
    QString BetNrAsString() const { return BetNr2String(BetNR); }
    QString WJVonAsString() const;
    // Postleitzahl als Text: fünfstellig mit führenden Nullen ("01067"), 0 als leerer Text.
    static QString PLZ2String(int plz);
    // Umkehrung: leerer Text ergibt 0; nur Ziffern zählen.
    static int String2PLZ(const QString &text);
    bool HatFutterbau() const { return AnbauUmfang.contains(u'F'); }
    bool HatMarktfrucht() const { return AnbauUmfang.contains(u'M'); }
    bool HatGemuesebau() const { return AnbauUmfang.contains(u'G'); }
    bool HatAckerFutterbau() const { return HatFutterbau() || HatMarktfrucht(); }
    bool PasstZumFilter(const QString &filter) const;

    // Dokumentation zu Schlag (und Kultur, wenn angegeben) vorhanden?
    bool DokuVorhanden(int schlagID, std::optional<int> kulturID) const;
    bool DokuVorhanden(const TFrucht &kultur) const { return DokuVorhanden(kultur.Schlag_ID(), kultur.Frucht_ID()); }
    bool DokuVorhanden(const TSchlag &schlag) const { return DokuVorhanden(schlag.ID(), std::nullopt); }
    bool DokuVorhanden(const TWirtschaftsDung &dung) const;
    bool SchlagDeaktivierbar(const TSchlag &schlag) const;
    // Status aus der Auswahl des Schlagdialogs (0 "-", 1 "Aktiv", 2 "Inaktiv", 3 "Nicht Aufzeichnungspflichtig"):
    // "-" ändert nichts, "Aktiv" gilt immer, die anderen nur für deaktivierbare Schläge. Liefert, ob gesetzt wurde.
    bool SchlagStatusWaehlen(TSchlag &schlag, int auswahl) const;
    void Schlagloeschen(const TSchlag &schlag);

    // Bedarf (und Bedarfsdeckung) aller Kulturen neu rechnen und die Kulturen speichern, weil die
    // Ergebnisse Spalten von FRUCHTFOLGE sind.
    void RechneBedarfswerteNeu(TDM &dm, TBedarfsBerechnung &berechnung);

    // Gleicht die Listen mit den Schlägen ab: fehlende Datensätze je Schlag anlegen, verwaiste
    // entfernen; gespeichert wird (in einer Transaktion) nur auf Wunsch oder nach einer Korrektur
    // von Katalogwerten (betriebabgleich.cpp).
    void GleicheSchlaegeUndDatenAb(TDM &dm, bool Aenderungen_Speichern);
    // _In170 jedes Schlags aus "KeineAufzeichnung.csv".
    void NutzungscodesIn170Setzen();

    // Kopien der aus dem Vorjahr übernommenen Pflanzenschutzmaßnahmen an die erste Kultur jedes Schlags hängen.
    void UebernahmePSM_In_Kultur();

    // Prüfungen (betriebspruefung.cpp): ein Text für den Benutzer, leer wenn alles in Ordnung ist.
    // Ohne Liste werden die des Betriebsjahrs geprüft; die Bodenprobenprüfung setzt die Marken EHG und EBA.
    QString CheckBodenProben(TBodenProbenListe *bodenProben = nullptr);
    QString CheckKulturen(const TFruchtListe *kulturen = nullptr, const TSchlagListe *schlaege = nullptr) const;
    QString CheckWeideTiere() const;

    // Düngung (dungauswertung.cpp): Zuteilungslisten für Auswertungen mit Kultur- und Schlagangaben, sortiert
    // nach dem Modus; der Aufrufer besitzt die Liste.
    std::unique_ptr<TWirtschaftsDungZuteilungsListe> ErzeugeDungAuswertungsListe(int modus, bool sortierenNachFrucht) const;
    std::unique_ptr<TMineralDungZuteilungsListe> ErzeugeMinDungAuswertungsListe(int modus, bool sortierenNachFrucht) const;
    // Hat ein Schlag eine andere zulässige N-Menge als 170 kg?
    bool HatDungWeideEinschraenkung() const;
    // Hat ein Schlag organische Düngung der Vorjahre mit Stickstoff für die ORVA-Meldung?
    bool Hat_Andere_Duenger_Ausgebracht() const;

    QString TmpInfo;
    bool BeiNaechsterGelegenheitSichern = false;

    TSchlagListe Schlaege;
    TBodenProbenListe BodenProben;
    TFruchtListe Fruechte;
    TVorfruchtListe VorFruechte;
    TVorjahresDuengerListe VorjahresDuengerListe;
    TWirtschaftsDungListe OrgDungVerfuegbar;
    TWirtschaftsDungZuteilungsListe OrgDungZuteilung;
    TMineralDungZuteilungsListe MinDungZuteilung;
    TWirtschaftsDungZuteilungsListe DokuOrgDungZuteilung;
    TMineralDungZuteilungsListe DokuMinDungZuteilung;
    TDurchschnittsertragsListe DurchschnittsErtraege;
    TWeideTierListe WeideTiere;
    TPflanzenSchutzGaben DokuPflanzenschutz;
    TDatenListe Bearbeitungsstand;
    TMineralDungEigenListe MineralDuengerEigen;
    TTessaro170KgNDaten Tessaro170KgNDaten;
    TSchlagGrenzenListe SchlagGrenzen;

private:
    template <typename ListenTyp>
    void listeSpeichern(TDM &dm, const QString &tabelle, ListenTyp &liste);
    void listenLeeren();
    void bearbeitungsstandSchreiben(TDM &dm);
    // Zeile der Listentabelle für ein Mitglied, das über die Felddefinitionen seiner Tabelle gelesen und
    // geschrieben wird.
    template <auto Mitglied>
    static TBetriebsjahrListenEintrag listenEintrag(TBetriebsjahrListe liste, const QString &name, const QString &tabelle,
                                                std::function<void(TBetrieb &)> nachDemLesen = {});
};
