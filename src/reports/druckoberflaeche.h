#pragma once

#include <QString>

#include <memory>

class TReportDokument;
class TReportEngine;

// Was der Reporttreiber von der Oberfläche braucht: Dateiwahl, Optionen, Fortschritt mit
// Abbrechen, Vorschau, Drucken und Designer. Die Oberfläche (ui) setzt das mit Fenstern um;
// ohne Oberfläche druckt der Treiber still in die Vorschaudatei.
class TDruckOberflaeche
{
public:
    virtual ~TDruckOberflaeche() = default;

    // Dateiwahl für eine Vorlage; leer, wenn der Benutzer abbricht.
    virtual QString ReportdateiWaehlen(const QString &titel, const QString &vorschlag) = 0;
    // Druckoptionen vor dem Druck; false, wenn der Benutzer abbricht.
    virtual bool OptionenZeigen(const QString &titel) = 0;

    // Fortschrittsanzeige mit Abbrechen-Knopf; Fortschritt liefert false, wenn abgebrochen wurde.
    virtual void FortschrittBeginnen(const QString &titel) = 0;
    virtual bool Fortschritt(const QString &text, int prozent) = 0;
    virtual void FortschrittBeenden() = 0;

    // Zeigt ein fertiges Dokument (datei: die geschriebene Vorschaudatei).
    virtual void VorschauZeigen(std::shared_ptr<const TReportDokument> dokument, const QString &datei) = 0;
    // Druckt auf einen Drucker, den der Benutzer wählt; false, wenn er abbricht. Ein Fehler des Druckers
    // kommt als TReportFehler.
    virtual bool Drucken(const TReportDokument &dokument) = 0;
    // Öffnet den Designer für eine Vorlage mit den Daten, die die Engine gerade kennt.
    virtual void Designen(TReportEngine &engine, const QString &datei, bool mitVorschau) = 0;
};
