#pragma once

#include "exchange/schlagimport.h"
#include "geo/grenzdatei.h"

#include <QString>
#include <QStringList>

#include <vector>

class TBetrieb;
class TDM;

// Welche Spalte der Geodatei welche Angabe des Schlags trägt (leer: keine).
struct TAttributZuordnung
{
    QString FLIK, AntragsNr, Name, Flaeche, Nutzung;

    // Die Schlüssel der Kommandozeile (FLIK=…, SCHLAGNR=…, SCHLAGBEZ=…, FLAECHE=…, NUTZUNG=…) in dieser Reihenfolge.
    static const QStringList &Schluessel();
    QString &Feld(int i);
    const QString &Feld(int i) const { return const_cast<TAttributZuordnung *>(this)->Feld(i); }

    // Vorschlag aus den Spaltennamen der Datei nach üblichen Namen (Groß-/Kleinschreibung egal).
    static TAttributZuordnung Vorschlag(const QStringList &attribute);
    // Ändert den Vorschlag nach "SCHLUESSEL=SPALTE,…"; eine leere Spalte löscht die Zuordnung. Unbekannte Schlüssel
    // oder Spalten: TFormatFehler mit deutschem Text.
    void Anwenden(const QString &text, const QStringList &attribute);
    // "FLIK=FLIK_NR, SCHLAGNR=–, …"
    QString Text() const;
};

// Was mit einem Objekt der Datei geschieht.
enum class TKartenAktion { GrenzeSetzen, GrenzeErsetzen, NeuerSchlag, Ausgelassen, Abgewiesen };

struct TKartenImportZeile
{
    TKartenAktion Aktion = TKartenAktion::Abgewiesen;
    int ZielID = -1;           // Schlag, dem die Grenze zugeordnet wird (-1: neuer Schlag oder keiner)
    QString Zuordnung;         // "FLIK", "Antragsnummer", "Name" oder leer
    double FlaecheGespeichert = -1; // Fläche des Schlags bzw. aus der Datei (ha), -1 unbekannt
    bool FlaecheAbweichend = false; // Geometrie weicht um mehr als 2 % ab
};

// Import der Feldgrenzen aus einer Datei des Flächenantrags: Zuordnung zu den Schlägen über FLIK, dann
// Antragsnummer, dann Namen; nicht zugeordnete Objekte werden neue Schläge oder ausgelassen. Vor dem Speichern
// zeigt die Vorschau jede Zeile mit ihrer Aktion (wie beim Schlagimport).
class TKartenImport
{
public:
    // Abweichung der Geometriefläche von der gespeicherten, ab der eine Zeile markiert wird.
    static constexpr double MaxAbweichung = 0.02;

    TKartenImport(TBetrieb &betrieb, TGrenzDatei datei);

    const TGrenzDatei &Datei() const { return m_datei; }
    const TAttributZuordnung &Zuordnung() const { return m_zuordnung; }
    void SetZuordnung(const TAttributZuordnung &z);
    // Nicht zugeordnete Objekte als neue Schläge anlegen (Vorgabe) oder auslassen.
    void SetNeueAnlegen(bool ja);
    bool NeueAnlegen() const { return m_neueAnlegen; }

    const std::vector<TKartenImportZeile> &Zeilen() const { return m_zeilen; }
    // Die Vorschau: je Objekt eine Zeile wie beim Schlagimport.
    std::vector<TImportVorschauZeile> Vorschau() const;
    // Die Vorschau als Textzeilen ("Objekt 3: neuer Schlag Schlag \"Acker\" FLIK … 2,31 ha: …").
    QStringList VorschauText() const;
    int AnzahlAenderungen() const;

    // Übernimmt alle Zeilen auf einer Kopie des Betriebsjahrs, speichert Schläge, ihre abhängigen Daten und die
    // Grenzen in einer Transaktion und übernimmt sie erst danach ins Betriebsjahr. Liefert die Meldung.
    QString Uebernehmen(TDM &dm);

    static QString AktionText(TKartenAktion a);

private:
    void zuordnen();
    QString wert(const TGrenzObjekt &o, const QString &spalte) const;

    TBetrieb &m_betrieb;
    TGrenzDatei m_datei;
    TAttributZuordnung m_zuordnung;
    bool m_neueAnlegen = true;
    std::vector<TKartenImportZeile> m_zeilen;
};

// Liest eine Zahl aus einer Attributspalte ("2,31", "2.31"); -1, wenn keine.
double KartenZahl(const QString &text);
