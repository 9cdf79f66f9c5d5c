#pragma once

#include <QDate>
#include <QHash>

#include <memory>
#include <vector>

#include "planning/duengerdeckung.h"
#include "ui/forms/listenformular.h"

#include <vector>

class QPushButton;
class TDruckOberflaeche;
class TFmZuteilungEditBasis;
class TFrucht;
class TSperrfristen;
class TNumEdit;
class TSchlag;
class TWertListe;

// Gemeinsame Grundlage der Zuteilungsformulare für Wirtschafts- und Mineraldünger, je in Planung oder
// Dokumentation (Modus 100090 bis 100120): das Baumgitter aus Schlag-, Kultur-, Zuteilungs- und Schlusszeilen
// mit allen Spalten, Farben und der Herbstgrenze, der Gabefilter, Löschen, "Zuteilung aus &Planung übernehmen"
// und "Schlag drucken". Nach jeder Änderung rechnet die Planungsschicht Bedarf und Deckung der Arbeitskopie neu;
// das offene Betriebsjahr sieht die Zuteilungen erst nach dem Speichern. Die Art des Düngers (Auswahl,
// Dialog, Nährstoffe einer Zuteilung) liefern die abgeleiteten Formulare.
class TFmZuteilung : public TFmListenFormular
{
    Q_OBJECT
public:
    enum class TZeilenArt { Schlag, Kultur, Zuteilung, Schluss };
    // Die Herbstgrenze überschritten: Farbe der ersten Zelle der Schlusszeile.
    static const QColor HerbstFarbe;
    static const QColor SchlussFarbe;
    // Erklärung des "!" in der P2O5-Spalte einer Schlagzeile (hoher P2O5-Gehalt des Bodens).
    static const QString PHochHinweis;

    ~TFmZuteilung() override;

    int Modus() const { return Kontext().Modus; }
    bool IstPlanung() const;
    static TZeilenArt ZeilenArt(const TGridZeile &zeile);
    // Die bearbeitete Liste des Modus.
    static TBetriebsjahrListe ListeDesModus(int modus);

    TNumEdit *GabeFilter() const { return m_gabeFilter; }
    QPushButton *BtPlanungUebernehmen() const { return m_btPlanung; }
    QPushButton *BtSchlagDrucken() const { return m_btDrucken; }

    // Die gezeigten Schläge: aktive und solche ohne Aufzeichnungspflicht, die der Schlagfilter durchlässt.
    std::vector<TSchlag *> SichtbareSchlaege() const;
    // Kulturen der gewählten Kulturzeilen, Zuteilungen der gewählten Zuteilungszeilen (andere Zeilen zählen nicht).
    std::vector<const TFrucht *> GewaehlteKulturen() const;
    std::vector<TWertListe *> GewaehlteZuteilungen() const;

    void ZuteilungenLoeschen();
    void PlanungUebernehmen();
    void SchlagDrucken();
    // Für Tests: Vorschau ohne Fenster.
    void SetDruckOberflaeche(TDruckOberflaeche *oberflaeche) { m_druckOberflaeche = oberflaeche; }

    // Meldung beim Hinzufügen ohne gewählte Kultur.
    static const QString OhneKulturMeldung;

protected:
    TFmZuteilung(QWidget *owner, const TFormularKontext &kontext, const QString &titel);

    // Am Ende des Konstruktors der Ableitung (nach ihren Hinzufügen-Knöpfen): übrige Knöpfe, Rechnung, Gitter.
    void Oeffnen();

    // Die Zuteilungen einer Kultur in der Reihenfolge des Modus.
    virtual std::vector<TWertListe *> ZuteilungenFuer(int schlagID, int fruchtID) const = 0;
    // Während des Aufbaus der Zeilen die Zuteilungen je Kultur einmal verzeichnen (an) und wieder verwerfen (aus):
    // die Suche je Kultur in der ganzen Liste machte den Aufbau großer Betriebe quadratisch.
    virtual void ZuteilungenVerzeichnen(bool an) const = 0;
    virtual QString DuengerName(const TWertListe &zuteilung) const = 0;
    // Nährstoff einer Zuteilung in kg/ha für die Spalte (Wirtschaftsdünger: N wirksam nach Kulturart).
    virtual double ZuteilungsWert(const TWertListe &zuteilung, TDuengerDeckung::Naehrstoff n,
                                  const TFrucht &kultur) const = 0;
    // Restbedarfssatz der Kulturzeile: "_W" (Wirtschaftsdünger) oder "_M" (Mineraldünger).
    virtual QString KulturSatz() const = 0;
    virtual int AnzahlZuteilungen() const = 0;
    virtual void Entfernen(const std::vector<TWertListe *> &zuteilungen) = 0;
    virtual void PlanungKopieren() = 0;

    std::vector<TGridZeile> ZeilenErstellen() override;
    std::vector<TRGridSpalte> SpaltenErstellen() const override { return spaltenDesModus(); }
    QString InfoText() const override;
    void Neuaufbau() override;
    void Loeschen() override { ZuteilungenLoeschen(); }

    // Anzahl und Fläche der gezeigten Schläge.
    void SichtbareFlaeche(int &anzahl, double &flaeche, double &flaeche170) const;
    // Gibt einem Zuteilungsdialog das Düngejahr und das zuletzt in diesem Formular eingetragene Datum.
    void Datumsrahmen(TFmZuteilungEditBasis &dialog);
    // In der Dokumentation: der Dialog fragt nach, wenn die Ausbringung auf eine der Kulturen mit einem
    // Dünger der Art (Sperrfristen: "N", "FM", leer) in eine Sperrfrist fällt.
    void Sperrfristen(TFmZuteilungEditBasis &dialog, std::vector<const TFrucht *> kulturen, const QString &duengerart);
    // Düngerart einer Zuteilung für die Sperrfristen.
    virtual QString SperrfristArt(const TWertListe &zuteilung) const = 0;

private:
    std::vector<TRGridSpalte> spaltenDesModus() const;
    QVariant zelle(const TGridZeile &z, int spalte, int rolle) const;
    QString zellText(const TGridZeile &z, int schluessel, const TRGridSpalte &spalte) const;
    bool abfuhrVerstoss(const TGridZeile &z) const;
    bool restNegativ(const TGridZeile &z, int schluessel) const;
    // Text der Sperrfrist einer dokumentierten Zuteilungszeile, leer ohne.
    QString sperrfristText(const TGridZeile &z) const;
    const TSperrfristen *sperrfristen() const;
    void spannen();

    TNumEdit *m_gabeFilter;
    QPushButton *m_btPlanung = nullptr;
    QPushButton *m_btDrucken = nullptr;
    TDruckOberflaeche *m_druckOberflaeche = nullptr;
    QDate m_letztesDatum;
    mutable std::unique_ptr<TSperrfristen> m_sperrfristen;
    mutable bool m_sperrfristenGelesen = false;
    // Die Bodenprobe je Schlag der Arbeitskopie, gebaut mit den Zeilen (die Zellen fragen sie je Zeile ab).
    QHash<int, const TBodenProbe *> m_probeVon;
};
