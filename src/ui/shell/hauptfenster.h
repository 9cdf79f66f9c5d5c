#pragma once

#include "ui/forms/arbeitsformular.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <utility>

class QAction;
class QLabel;
class QLocalServer;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QVBoxLayout;
class TBetrieb;
class TDM;
class TProgramm;
class TVMenueBaum;

// Arbeitsfläche rechts im Hauptfenster: nimmt das offene Arbeitsformular in einem Rollbereich auf
// (kleine Fenster rollen, statt Gruppen zu quetschen) und zeigt sonst das Hintergrundbild zentriert
// und seitengerecht verkleinert. Ohne Betriebsjahr steht oben ein Hinweis mit den ersten Schritten.
class TArbeitsflaeche : public QWidget
{
    Q_OBJECT
public:
    explicit TArbeitsflaeche(QWidget *parent = nullptr);
    void SetHintergrund(const QPixmap &bild) { m_bild = bild; update(); }
    // Setzt das Formular in den Rollbereich (nullptr: keines).
    void FormularSetzen(QWidget *form);
    QScrollArea *Rollbereich() const { return m_rollbereich; }
    QWidget *Hinweis() const { return m_hinweis; }
    QPushButton *BtBetriebsverwaltung() const { return m_btVerwaltung; }
    QPushButton *BtBeispielbetrieb() const { return m_btBeispiel; }
    void HinweisZeigen(bool zeigen);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap m_bild;
    QWidget *m_hinweis;
    QPushButton *m_btVerwaltung;
    QPushButton *m_btBeispiel;
    QScrollArea *m_rollbereich;
};

// Das Hauptfenster: Menü, Navigationsbaum der Arbeitsschritte, höchstens ein offenes Arbeitsformular.
// Besitzt das Programm (Konfiguration, Datenmodul, aktives Betriebsjahr).
class TFmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFmMain(QWidget *parent = nullptr);
    ~TFmMain() override;

    // Startfolge; bei einem Fehler die eine Meldung und false (das Programm endet dann).
    bool Starten();

    TProgramm &Programm() const { return *m_programm; }
    TBetrieb *AktBetrieb() const;
    TDM *DM() const;
    TVMenueBaum *MenueBaum() const { return m_baum; }
    TFmArbeitsformular *lastForm() const { return m_lastForm.data(); }
    TArbeitsflaeche *Arbeitsflaeche() const { return m_arbeitsflaeche; }
    QSplitter *Teiler() const { return m_teiler; }
    const QStringList &HilfePdfs() const { return m_hilfePdfs; }
    bool RecalcBaum() const { return m_recalcBaum; }
    bool InRecalcBaum() const { return m_inRecalcBaum; }
    // Menüeintrag nach seiner Beschriftung (ohne "&").
    QAction *Aktion(const QString &beschriftung) const;

    void BaumAufbauen();
    void BaumStatusAnzeigen();
    // Warnzeichen im Baum für Schritte, deren Ergebnis eine Grenze überschreitet.
    void BaumWarnungenSetzen();
    // "Grenzen prüfen": die Liste aller überschrittenen Grenzen des Betriebsjahrs.
    void GrenzenPruefen();
    // Fenstertitel nach dem aktiven Betriebsjahr (Nummer, Name, Beginn des Düngejahres).
    void TitelAnzeigen();
    void FormularOeffnen();
    // Wechselt zum Arbeitsschritt mit der Formularnummer und wählt im Formular die Zeile des Ziels; false, wenn
    // der Schritt fehlt oder das offene Formular nicht schließt.
    bool SchrittOeffnen(int funktion, const TZeilenZiel &ziel);
    // Schließt das offene Arbeitsformular (mit Rückfrage bei Änderungen); false, wenn es offen blieb.
    bool FormularSchliessen();
    void AktBetriebSetzen(std::unique_ptr<TBetrieb> neu);
    // Lädt das aktive Betriebsjahr aus der Datenbank neu (nach einer Änderung von einem anderen Arbeitsplatz).
    void BetriebsjahrNeuLaden();
    // Öffnet ein Hilfedokument des Konfigurationsordners; fehlt es, sagt eine Meldung das.
    void HilfePdfOeffnen(const QString &name);
    // Die Hilfedokumente des Menüs "Hilfe" (Beschriftung ohne "&", Dateiname).
    static const QList<std::pair<QString, QString>> &HilfeMenueDokumente();
    // Holt das laufende Programmfenster auf dieser Datenbank nach vorn (Kanal von TDatenbankBelegung);
    // false, wenn keines antwortet.
    static bool LaufendesFensterNachVorn(const QString &kanal);
    int NachVornGeholt() const { return m_nachVornGeholt; }
    // Datei der gemerkten Fensterlage (Größe, Lage, Breite des Baums) neben Konfig.ini.
    QString FensterlageDatei() const;
    // F1: Eintrag n der Hilfedokumente des Schritts, sonst n-1 ... 1.
    void HilfeAnzeigen(int hilfeNummer);

public slots:
    void NavigationsNachricht(int code);
    void MiBetriebsverwaltungClick();
    void MiBeendenClick();
    void MiAnsprechpartnerClick();
    void MiTessaroDatenLoeschenClick();
    void MiImportSchlaegeClick();
    void MiImportBetriebClick();
    void MiSichernClick(bool gesamtSicherung);
    void MiAlleSichernClick();
    void MiSicherungEinlesenClick();
    void MiToolsClick();
    void MiHashenDbClick();
    // Legt den Beispielbetrieb an (falls nötig) und macht ihn zum aktiven Betriebsjahr.
    void BeispielbetriebOeffnen();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    void menueAnlegen();
    QAction *aktion(QMenu *menu, const QString &text, bool gebaut, bool brauchtBetrieb = false);
    void verfuegbarkeitSetzen();
    void startMeldungZeigen();
    void pruefmeldungZeigen(const TBetrieb &b, const QString &text);
    void clientUpdateSperren();
    void clientUpdateFreigeben();
    void bildschirmGeaendert();
    void fensterlageLaden();
    void fensterlageSpeichern();
    void menueleisteAktivieren();
    void kanalOeffnen();
    void nachVorn();
    QString startFehler(const QString &grund) const;

    std::unique_ptr<TProgramm> m_programm;
    TVMenueBaum *m_baum;
    TArbeitsflaeche *m_arbeitsflaeche;
    QSplitter *m_teiler;
    QAction *m_hashen = nullptr;
    bool m_entwickler = false;
    QLocalServer *m_kanal = nullptr;
    int m_nachVornGeholt = 0;
    bool m_baumBreiteGemerkt = false;
    QPointer<TFmArbeitsformular> m_lastForm;
    int m_formPosition = -1;
    int m_lockClientUpdateCount = 0;
    bool m_recalcBaum = false;
    bool m_inRecalcBaum = false;
    bool m_ersteAnzeige = true;
    double m_dichte = 0.0;
    QStringList m_hilfePdfs;
    struct Verfuegbarkeit { bool gebaut; bool brauchtBetrieb; };
    QHash<QAction *, Verfuegbarkeit> m_verfuegbarkeit;
    QHash<QString, QAction *> m_aktionen;
};

// Startet das Programm mit dem Hauptfenster (Einstieg von main).
class THauptfensterStart
{
public:
    int ausfuehren();
};
