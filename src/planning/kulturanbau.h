#pragma once

#include "farm/frucht.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TBedarfsRechner;
class TBetrieb;
class TKulturNachSchlageListe;
class TSchlag;

// Regeln beim Anfügen, Ersetzen und Löschen von Kulturen der Anbauplanung, ohne Oberfläche: die Vorlage
// einer neuen Kultur aus dem Kulturkatalog, das Anfügen einer Kopie je Schlag mit den Ablehnungsgründen,
// die Auswahl ohne Zweitfrüchte, die Frage vor dem Löschen und die Diagnosezeilen einer Kultur.
class TKulturAnbau
{
public:
    // Neue Kultur aus der Katalogzeile der Fruchtnummer mit dem Schlüssel des Betriebsjahrs und dem
    // Standardertrag als Ertrag; Zweitfrüchte gelten als Anbau ab Juni. nullptr bei unbekannter Nummer.
    static std::unique_ptr<TFrucht> NeueKultur(const TKulturNachSchlageListe &katalog, int fruchtNr,
                                               const TBetrieb &betrieb);

    // Fügt eine Kopie der Vorlage auf dem Schlag an (nächste Kulturnummer, "Fläche", Korrektur in der
    // N-Kulisse nicht gesetzt, K2O nach Bodenart, Juni-Sonderfälle, Prüfung der Herbstdüngung). Wird sie
    // abgelehnt (Herbstdüngung nicht zulässig, Zweitfrucht ohne Hauptkultur), ist sie wieder entfernt und
    // der Text nennt Schlag, Grund und Kultur; sonst ist er leer. rechner darf fehlen (keine Herbstprüfung).
    static QString KulturAnfuegen(TBetrieb &betrieb, const TFrucht &vorlage, const TSchlag &schlag, bool istZweitfrucht,
                                  const TBedarfsRechner *rechner, TFrucht **angefuegt = nullptr);

    // Ersetzt die Werte einer Kultur durch die der Vorlage (Schlag und Kulturnummer bleiben) und wendet die
    // Regeln des Anfügens an; liefert die Meldung der Herbstprüfung (leer ohne).
    static QString KulturErsetzen(TBetrieb &betrieb, TFrucht &kultur, const TFrucht &vorlage,
                                  const TBedarfsRechner *rechner);

    // Die Kulturauswahl: für einen einzelnen Schlag ohne Hauptkultur ohne die Zweitfrüchte des Katalogs.
    static TKulturAuswahlListe Auswahl(const TKulturAuswahlListe &alle, const TKulturNachSchlageListe &katalog,
                                       bool ohneZweitfruechte);

    // Die Frage vor dem Löschen, leer wenn ohne Frage gelöscht wird (eine Kultur ohne Dokumentation).
    static QString LoeschFrage(const TBetrieb &betrieb, const std::vector<const TFrucht *> &kulturen);

    // Diagnosezeilen der Kulturen eines Schlags (";"-getrennt): Wertnamen der ersten Kultur, die Zeile des
    // Schlags, dann eine Zeile je Kultur.
    static QStringList DiagnoseZeilen(const TSchlag &schlag, const std::vector<const TFrucht *> &kulturen);
    // "Kulturen_" + Betriebsnummer + "-" + WJVON + ".csv"
    static QString DiagnoseDateiname(const TBetrieb &betrieb);
};
