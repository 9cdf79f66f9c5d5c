#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TBetrieb;
class TBetriebsListe;
class TDM;
class TNumEdit;

// Eingabefeld-Gruppe "Neuen Betrieb anlegen:": Betriebsnummer, Name, Beginn und Ende des Düngejahres.
class TBetriebAnlegenDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TBetriebAnlegenDialog(QWidget *parent = nullptr);

    // Leert Nummer und Name; Jahr: vor Juni das laufende, sonst das nächste; Monat "01".
    void Vorbelegen(const QDate &heute);
    qint64 BetNr() const;
    QString BetName() const;
    // Beginn als jjjjmmtt
    int WJVon() const;
    // "01.%s.%d" aus Monat und Jahr
    QString AnfangText() const;
    QString EndeText() const;

    QLineEdit *BetNrFeld() const { return m_betNr; }
    QLineEdit *NameFeld() const { return m_name; }
    QComboBox *MonatFeld() const { return m_monat; }
    TNumEdit *JahrFeld() const { return m_jahr; }
    QLineEdit *EndeFeld() const { return m_ende; }
    QPushButton *BtOK() const { return m_btOK; }

public slots:
    void accept() override;
    void EndeAktualisieren();
    void BetNrFormatieren();

private:
    QLineEdit *m_betNr;
    QLineEdit *m_name;
    QComboBox *m_monat;
    TNumEdit *m_jahr;
    QLineEdit *m_ende;
    QPushButton *m_btOK;
};

// Betriebsverwaltung: Betriebe und Düngejahre wählen, anlegen, löschen, suchen. Arbeitet direkt
// auf der Datenbank; Anlegen und Löschen bleiben auch ohne Wahl bestehen.
class TFmBetriebsverwaltung : public QDialog
{
    Q_OBJECT
public:
    // Mit datenInfo (Entwicklereinstellung) steht hinter jedem Düngejahr seine Datenübersicht.
    TFmBetriebsverwaltung(QWidget *parent, TDM &dm, TBetriebsListe &betriebe, qint64 aktBetNr, int aktWJ,
                          bool datenInfo = false);
    ~TFmBetriebsverwaltung() override;

    // Aufruf aus dem Hauptfenster: gewähltes Betriebsjahr mit allen Listen, sonst nullptr.
    static std::unique_ptr<TBetrieb> Ausfuehren(QWidget *parent, TDM &dm, int aktWJ, qint64 aktBetNr,
                                                bool datenInfo = false);

    void BaumAufbauen();
    void BtZumBetriebWechselnClick();
    void BtBetriebAnlegenClick();
    void BtBetriebeLoeschenClick();
    void BtDuengejahreLoeschenClick();
    void BtFolgejahrAnlegenClick();
    // Legt den Beispielbetrieb des laufenden Düngejahrs an (einmal) und wählt ihn im Baum vor.
    void BtBeispielbetriebAnlegenClick();

    // Das gewählte Betriebsjahr (nach OK), sonst nullptr.
    TBetrieb *Gewaehlt() const;
    qint64 AktBetNr() const { return m_aktBetNr; }
    int AktWJ() const { return m_aktWJ; }

    QTreeWidget *Baum() const { return m_baum; }
    QLineEdit *SuchFeld() const { return m_suche; }
    QTimer *SuchZeitgeber() const { return m_suchZeitgeber; }
    QPushButton *BtFolgejahr() const { return m_btFolgejahr; }
    // Der Eingabedialog für neue Betriebe (Tests füllen ihn über den Dialogdienst).
    TBetriebAnlegenDialog *AnlegenDialog() const { return m_anlegen; }

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    void listeNeuLaden();
    void datenInfoSetzen();
    static qint64 betNrVon(const QTreeWidgetItem *i);
    static int wjVon(const QTreeWidgetItem *i);

    TDM &m_dm;
    TBetriebsListe &m_liste;
    qint64 m_aktBetNr;
    int m_aktWJ;
    bool m_datenInfo = false;
    qint64 m_gewaehltBetNr = 0;
    int m_gewaehltWJ = 0;
    QTreeWidget *m_baum;
    QLineEdit *m_suche;
    QTimer *m_suchZeitgeber;
    QPushButton *m_btFolgejahr;
    TBetriebAnlegenDialog *m_anlegen;
};
