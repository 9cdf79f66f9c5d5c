#pragma once

#include "app/navigationsbaum.h"
#include "farm/betrieb.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TDM;

// Die Zeile, die ein Arbeitsformular nach einem Sprung aus einem anderen Schritt wählt: ein Schlag, eine
// Kultur des Schlags oder ein Eintrag (Pflanzenschutz: PSM_ID). -1: nicht angegeben.
struct TZeilenZiel
{
    int SchlagID = -1;
    int FruchtID = -1;
    int EintragNr = -1;
};

// Was ein Arbeitsformular beim Anlegen vom Hauptfenster bekommt.
struct TFormularKontext
{
    TBetrieb *Betrieb = nullptr;           // aktives Betriebsjahr (nicht besitzend), nullptr ohne
    TDM *DM = nullptr;                     // Datenmodul zum Speichern der Listen
    QString Info;                          // Info-Text des Navigationsknotens
    int Modus = 0;                         // Formularnummer als Modus (Zuteilungen, Erträge)
    const TBaumEintrag *Eintrag = nullptr; // der Navigationseintrag des Schritts
    // Neuberechnung von Bedarf und Deckung; leer: die des Programms (Bedarfsrechner des Düngejahrs).
    std::function<void(TBetrieb &)> Neuberechnung;
    // Lädt das aktive Betriebsjahr neu, nachdem dieses Formular geschlossen ist (ein anderer Arbeitsplatz
    // hat es inzwischen geändert); leer: das Formular bietet kein Neuladen an.
    std::function<void()> NeuLaden;
    // Wechselt zum Arbeitsschritt mit der Formularnummer und wählt dort die Zeile; leer: kein Sprung möglich.
    std::function<void(int funktion, const TZeilenZiel &ziel)> SchrittOeffnen;
};

// Was ein Arbeitsformular am Betriebsjahr bearbeitet.
struct TBearbeitung
{
    std::vector<TBetriebsjahrListe> Listen{}; // die bearbeiteten Listen
    bool Stammdaten = false;            // die Stammdaten (eine Zeile von BETRIEBE)
    bool NeuRechnen = false;            // nach jeder Änderung Bedarf und Deckung neu rechnen
};

// Passt die Schließnachricht an: nach gespeicherten Änderungen wird aus Zurück 1028, aus Weiter 1029.
class TFormCloseMessages
{
public:
    static int CheckFormCloseMessage(int nachricht, bool geaendert);
};

// Grundlage jedes Arbeitsformulars im Hauptfenster: Arbeitskopie, Kennzeichen Geaendert,
// die Knöpfe "&OK", "&Weiter", "&Zurück", die Frage "Änderungen speichern?" beim Schließen
// und die Nachricht an das Hauptfenster. Abgeleitete Formulare deklarieren mit SetBearbeitung(), was sie
// am Betriebsjahr ändern; die Basis legt die Arbeitskopie an, führt jede Änderung durch
// (bearbeiten, Regeln, Neuberechnung, Neuaufbau) und speichert alle bearbeiteten Listen samt den
// neu gerechneten Kulturen in einer Transaktion. Erst nach dem Festschreiben gehen die Listen in das
// offene Betriebsjahr über; Verwerfen lässt es unberührt.
class TFmArbeitsformular : public QWidget
{
    Q_OBJECT
public:
    TFmArbeitsformular(QWidget *owner, const TFormularKontext &kontext);
    ~TFmArbeitsformular() override;

    TBetrieb *Betrieb() const { return m_kontext.Betrieb; }
    TDM *DM() const { return m_kontext.DM; }
    const QString &Info() const { return m_kontext.Info; }
    const TFormularKontext &Kontext() const { return m_kontext; }

    // Wird bei jeder erfolgreichen Änderung gesetzt; zurückgenommen nur, wenn das Formular vor einem Druck
    // alles gespeichert hat.
    bool Geaendert() const { return m_geaendert; }
    void SetGeaendert() { m_geaendert = true; }
    int FormCloseMessage() const { return m_formCloseMessage; }
    bool IstGeschlossen() const { return m_geschlossen; }

    // Schließen wie mit den Knöpfen (1027 OK, 1026 Weiter, 1025 Zurück). Bei Änderungen wird mit OK
    // gespeichert, sonst nach Rückfrage. Liefert false, wenn das Speichern scheiterte (Formular bleibt offen).
    bool Schliessen(int nachricht);
    void BtOKClick() { Schliessen(MSG_OK); }
    void BtWeiterClick() { Schliessen(MSG_WEITER); }
    void BtZurueckClick() { Schliessen(MSG_ZURUECK); }
    // Schließen durch das Hauptfenster (anderer Schritt, Menübefehl, Programmende): fragt bei
    // Änderungen, sendet keine Nachricht.
    bool SchliessenDurchHauptfenster() { return Schliessen(MSG_KEINE); }

    // Die Arbeitskopie des Betriebsjahrs (nullptr ohne Deklaration oder ohne Betriebsjahr).
    TBetrieb *Arbeitskopie() const { return m_kopie.get(); }
    const TBearbeitung &Bearbeitung() const { return m_bearbeitung; }

    // Eine Änderung: bearbeitung liefert true, wenn sie etwas an der Arbeitskopie geändert hat. Dann laufen
    // die Regeln des Formulars (NachAenderung), die Neuberechnung (wenn deklariert) und der Neuaufbau,
    // und das Formular gilt als geändert. Liefert, ob geändert wurde.
    bool Aendern(const std::function<bool()> &bearbeitung);
    // Löschen von Zeilen: fragt vorher (Nein vorgewählt; der Benutzer kann die Frage abschalten), merkt den
    // Stand der Arbeitskopie und führt loeschen als Änderung aus. Bis zum Speichern oder bis zur nächsten
    // anderen Änderung stellt Rueckgaengig() diesen Stand wieder her. Liefert, ob gelöscht wurde.
    bool ZeilenLoeschen(const QString &frage, const std::function<bool()> &loeschen);
    // "Rückgängig" (Strg+Z): die zuletzt gelöschten Zeilen kommen mit allen Werten zurück. false, wenn
    // nichts zurückzunehmen ist.
    bool Rueckgaengig();
    bool KannRueckgaengig() const { return m_vorLoeschen != nullptr; }
    // Rechnet die Arbeitskopie neu, ohne sie als geändert zu kennzeichnen (Anzeige beim Öffnen); ein Fehler
    // der Rechnung wird gemeldet.
    void ArbeitskopieNeuRechnen();

    // Wählt nach einem Sprung die Zeile des Ziels (oder die nächstliegende: Kultur, dann Schlag). Liefert, ob
    // eine Zeile gewählt wurde; Vorgabe: das Formular hat keine Zeilen.
    virtual bool ZeileZeigen(const TZeilenZiel &) { return false; }

    // Nachricht 1030: die Pixeldichte hat sich geändert; das Formular ordnet sich neu an.
    virtual void DpiGeaendert(double alteDichte, double neueDichte);

    QPushButton *BtOK() const { return m_btOK; }
    QPushButton *BtWeiter() const { return m_btWeiter; }
    QPushButton *BtZurueck() const { return m_btZurueck; }
    QPushButton *BtDesign() const { return m_btDesign; }
    QPushButton *BtDruck() const { return m_btDruck; }
    // Der rollende Inhalt; Bearbeitungs- und Schließknöpfe stehen außerhalb.
    QScrollArea *Rollbereich() const { return m_rollbereich; }

signals:
    // Schließnachricht an das Hauptfenster (1025 bis 1029); das Hauptfenster verbindet sie verzögert.
    void Nachricht(int code);

protected:
    // Deklaration: was das Formular am Betriebsjahr bearbeitet; legt die Arbeitskopie an.
    void SetBearbeitung(TBearbeitung bearbeitung);
    // Fachliche Regeln nach jeder Änderung (aus farm/planning), auf der Arbeitskopie.
    virtual void NachAenderung(TBetrieb &) {}
    // Anzeige nach einer Änderung neu aufbauen.
    virtual void Neuaufbau() {}
    // Rückgängig hat die Listen der Arbeitskopie ersetzt: Zeiger auf ihre Datensätze sind ungültig.
    virtual void ListenErsetzt() {}
    // Eingaben des Formulars in die Arbeitskopie übernehmen (vor dem Speichern, schon in dessen Transaktion).
    virtual void InArbeitskopieUebernehmen() {}
    // Prüft die Eingaben des Formulars vor dem Speichern; ein nicht leerer Text wird gemeldet, und das
    // Formular bleibt mit seinen Änderungen offen.
    virtual QString EingabenPruefen() const { return {}; }
    // Übernimmt die Eingaben, rechnet neu und schreibt die deklarierten Listen (und die neu gerechneten
    // Kulturen) der Arbeitskopie in einer Transaktion in die Datenbank und danach in das offene Betriebsjahr. Wirft bei einem Fehler;
    // Datenbank und Betriebsjahr bleiben dann wie zuvor.
    void ArbeitskopieSpeichern();
    // Rechnet Bedarf und Deckung der Arbeitskopie neu wie nach einer Änderung (etwa beim Öffnen); wirft bei
    // fehlenden Referenzdateien.
    void Neuberechnen();
    // Vor einem Druck aus dem Formular, der den gespeicherten Stand zeigt: mit Änderungen erst die Frage
    // "Zum Drucken müssen gemachte Änderungen gespeichert werden.", dann Speichern() und Neuaufbau(); danach
    // gilt das Formular als ungeändert. false, wenn der Benutzer ablehnt oder das Speichern scheitert
    // (gemeldet; die Eingaben bleiben).
    bool FuerDenDruckSpeichern();

    // Vor der Entscheidung beim Schließen: Formulare, die Änderungen durch Vergleich erkennen,
    // setzen hier Geaendert.
    virtual void VorDemSchliessen() {}
    // Arbeitskopien zurückschreiben und die betroffenen Tabellen speichern; Ausnahmen werden gemeldet.
    // Vorgabe: ArbeitskopieSpeichern().
    virtual void Speichern();
    // Ob das Formular mit Änderungen beim Schließen fragt und speichert.
    virtual bool SpeichertBeimSchliessen() const { return true; }

    // Inhalt des Formulars; er rollt, wenn das Fenster zu klein ist.
    QVBoxLayout *Inhalt() const { return m_inhalt; }
    // Zeilen unter dem Inhalt, die nie mitrollen (Bearbeitungsknöpfe), über der Knopfzeile.
    QVBoxLayout *Fuss() const { return m_fuss; }
    QHBoxLayout *KnopfLeiste() const { return m_knopfLeiste; }
    QLabel *InfoLabel() const { return m_infoLabel; }

private:
    void neuRechnen(TBetrieb &betrieb);

    TFormularKontext m_kontext;
    TBearbeitung m_bearbeitung;
    std::unique_ptr<TBetrieb> m_kopie;
    std::unique_ptr<TBetrieb> m_vorLoeschen; // Stand vor dem letzten Löschen (für Rückgängig)
    bool m_loescht = false;
    bool m_geaendert = false;
    bool m_geschlossen = false;
    int m_formCloseMessage = MSG_KEINE;
    QVBoxLayout *m_inhalt;
    QScrollArea *m_rollbereich;
    QVBoxLayout *m_fuss;
    QHBoxLayout *m_knopfLeiste;
    QLabel *m_infoLabel;
    QPushButton *m_btOK;
    QPushButton *m_btWeiter;
    QPushButton *m_btZurueck;
    QPushButton *m_btDesign;
    QPushButton *m_btDruck;
};
