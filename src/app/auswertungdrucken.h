#pragma once

#include "core/felddef.h"
#include "reports/lldruck.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TBetrieb;
class TWirtschaftsDungZuteilungsListe;
class TDM;
class TDruckOberflaeche;
class TReportTabelle;
class TWertListe;
struct TGedruckterWert;

// Ein Eintrag der Druckmenüdatei: ein Bericht oder (ohne Reportdatei) eine Überschrift.
struct TReportEintrag
{
    QString Abschnitt;
    QString KurzText;
    QString Beschreibung;
    QString HVGLGrpName;
    QString ReportDatei;   // relativ zum Reportordner; leer = Überschrift, nicht ankreuzbar
};

// Eine Spalte der Zuteilungstabellen, die aus den Datensätzen kopiert werden.
struct TAuswertungsSpalte
{
    QString Name;
    TReportSpaltenTyp Typ = TReportSpaltenTyp::Text;
};

// Sammelt alles, was die Auswertungen eines Betriebsjahrs zeigen können (22 Variablen, 18 Tabellen mit
// Beziehungen und Sortierungen), und druckt Vorlagen damit. Ein Objekt je Druckaktion: die Tabellen sind
// eine Momentaufnahme bei der Erzeugung. Gerechnet wird auf einer Kopie des Betriebsjahrs; das offene
// Betriebsjahr ändert sich durch einen Druck nicht.
class TAuswertungDrucken
{
public:
    // Die Tabellen in ihrer Reihenfolge (Index im Treiber).
    static const QStringList &TabellenNamen();

    // schlagId: nur dieser Schlag in "AlleDaten" (alle anderen Tabellen zeigen das ganze Betriebsjahr).
    // Wirft TNachschlageFehler, wenn "Auswertung.SQL" fehlt, und TDatenbankFehler, wenn eine Abfrage scheitert;
    // dann wird nichts gedruckt.
    TAuswertungDrucken(const TBetrieb &betrieb, TDM &dm, std::optional<int> schlagId = std::nullopt,
                       TDruckOberflaeche *oberflaeche = nullptr);
    ~TAuswertungDrucken();
    TAuswertungDrucken(const TAuswertungDrucken &) = delete;
    TAuswertungDrucken &operator=(const TAuswertungDrucken &) = delete;

    // Druckt eine Vorlage des Reportordners in die Vorschau "Vorschau.ll" und zeigt sie; liefert den
    // Fehlertext, leer bei Erfolg. Leer: "Auswertung.lst" mit Dateiwahl und Optionen.
    QString Drucken(const QString &AuswertungsListe);
    // Druckt eine Vorlage in eine PDF-Datei (Kommandozeile); liefert den Fehlertext.
    QString DruckenNachPdf(const QString &vorlage, const QString &pdfDatei, int *seiten = nullptr);

    // Setzt eine Vorlage wie DruckenNachPdf und liefert jeden Wert, den sie gedruckt hat, mit Tabelle, Spalte,
    // Schlag und Kultur (für Prüfungen, ob Berichte dieselben Zahlen zeigen wie die Formulare). fehler bekommt
    // den Fehlertext des Laufs.
    std::vector<TGedruckterWert> GedruckteWerte(const QString &vorlage, QString &fehler);

    // Die Einträge der Druckmenüdatei in Menüreihenfolge.
    static std::vector<TReportEintrag> DruckMenueLesen(const QString &iniDatei, const QString &einsprungPunkt);
    std::vector<TReportEintrag> DruckMenue() const { return DruckMenueLesen(DruckMenueIniDatei, EinsprungPunkt); }

    // Druckt die Berichte in Reihenfolge in eine gemeinsame Vorschau. Fehler werden je Bericht gesammelt
    // (eine Zeile je Fehler); ohne Fehler wird die gemeinsame Vorschau gezeigt. Liefert die Fehler.
    QString BerichteDrucken(const std::vector<TReportEintrag> &berichte);
    // Name der gemeinsamen Vorschau des letzten BerichteDrucken (leer, wenn nichts gedruckt wurde).
    const QString &GesamtVorschau() const { return m_gesamtVorschau; }

    // Öffnet den Designer für einen Bericht (nullptr: "Auswertung.lst" als neuer Report).
    void Designen(const TReportEintrag *bericht);

    TLLDruck &DruckSteuerung() { return *m_druck; }

    // Das Planraster: je Gruppe (Schlüsselspalten gleich, in Listenreihenfolge) Zeilen mit bis zu fünf
    // Zuteilungen nebeneinander; 20 Gruppen je Paket, weitere Zuteilungen auf den Folgeseiten ("Seite").
    static std::unique_ptr<TReportTabelle> PlanTabelleBauen(const std::vector<const TWertListe *> &liste,
                                                            const QStringList &gruppenSchluessel,
                                                            const QStringList &kopfSpalten,
                                                            const QStringList &zellNamen);

    // Füllt die Tabelle mit einer Zeile je Datensatz (Spalten nach Tabellendefinition).
    static std::unique_ptr<TReportTabelle> TabelleBauen(const TFDFieldDefList &spalten,
                                                        const std::vector<const TWertListe *> &quelle);
    // Wie TabelleBauen, mit festen Spalten und den allgemeinen Lesern der Datensätze.
    static std::unique_ptr<TReportTabelle> WerteUebernehmen(const std::vector<TAuswertungsSpalte> &spalten,
                                                            const std::vector<const TWertListe *> &quelle);

    // Setzt den Schlagfilter an die eine Stelle "%s" der Abfrage (die erste außerhalb von Zeichenketten und
    // Kommentaren; ohne Stelle kein Filter).
    static QString FilterEinsetzen(const QString &sql, std::optional<int> schlagId);
    // Titel eines Ausdrucks, der Betrieb, Jahr und Inhalt nennt: "was – Betriebsname (Betriebsnummer),
    // Düngejahr JJJJ"; Vorschaufenster und Dateivorschläge übernehmen ihn.
    static QString DruckTitel(const TBetrieb &b, const QString &was);
    // Anschrift des Betriebs in einer Zeile ("Vorname Nachname, Straße, PLZ Ort"); leere Teile fehlen.
    static QString AnschriftZeile(const TBetrieb &b);

    QString EinsprungPunkt;
    QString DruckMenueIniDatei;
    QString ReportVerzeichnis;

private:
    void FuelleBetriebsVariablen(const TBetrieb &b, TDM &dm);
    void GeneriereTabellen(TBetrieb &b, TDM &dm);
    void abfrageTabelle(TDM &dm, const TBetrieb &b, const QString &name, const QString &sql);
    QString eindeutig(const QString &name) const;
    QString projektDatei(const QString &vorlage) const;
    TRRepTb &Tabellen(const QString &name);
    // Hängt nach den 22 Variablen den Nachweis der 170-kg-N-Grenze an: "N170_Flaeche", "N170_Grenze" und je
    // Planung und Dokumentation "<praefix>_kgN", "<praefix>_kgN_ha", "<praefix>_eingehalten".
    void n170Variablen(const TWirtschaftsDungZuteilungsListe &zuteilungen, const TBetrieb &b, const QString &praefix);

    std::unique_ptr<TLLDruck> m_druck;
    std::optional<int> m_schlagId;
    QString m_gesamtVorschau;
    QString m_schlagName;   // des Schlagfilters, für den Titel
    QString m_titel;        // Titel der Vorschauen mit "%1" für den Inhalt
};
