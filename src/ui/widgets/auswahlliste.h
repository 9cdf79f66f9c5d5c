#pragma once

#include "ui/widgets/gridspalte.h"
#include "ui/widgets/objzeile.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// Optionen einer Auswahlliste (Bits).
enum TListWahlSteu : int {
    OptDoppelKlickMarkiertAlleAusDerGruppe = 1,
    OptNurEinenEintragAuswaehlen = 2,
    OptCheckBoxenLinksAusrichten = 4,
    OptNurEinenProEintragWaehlen = 8,
    OptSuchFensterAnzeigen = 16,
    OptErstenGechecktenAnspringen = 32,
    OptCountChecked = 64,
    OptNurCheckedAnzeigen = 128,
    OptOptionaleAnzeigen = 256,
    OptSchliessenBeiAuswahl = 512
};
inline constexpr int Stw_EinEintrag_Suchen_ErstenGecheckten = 54;

class TFmAuswahlListe;

// Tabellenmodell der angezeigten Zeilen einer Auswahlliste.
class TAuswahlModell : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TAuswahlModell(TFmAuswahlListe &liste);
    void Neu();
    void AllesGeaendert();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Eine nicht wählbare Zeile, deren Zellen zu einer verbunden sind (Überschrift).
    bool verbunden(const TCustomObjZeile &z) const;
    TFmAuswahlListe &m_liste;
};

// Auswahldialog über einer Nachschlagetabelle: Zeilen mit Kästchenspalten, Suche mit 500 ms
// Verzögerung, Ansichten (Standard, nur Ausgewählte, alle), +/-/+- und Zählzeile.
class TFmAuswahlListe : public QDialog
{
    Q_OBJECT
public:
    explicit TFmAuswahlListe(QWidget *parent = nullptr, const QString &titel = QString());
    ~TFmAuswahlListe() override;

    // Die Liste gehört dem Aufrufer; ihre Haken sind nach OK das Ergebnis (Abbruch stellt sie wieder her).
    void initauswahlListe(TCustomListe *objektListe, std::vector<TRGridSpalte> spaltenListe, int ebenen, int steu,
                          int anzCheckBoxen, const QString &countCheckedFormatString,
                          QWidget *zusatzPanel = nullptr);

    // Bedienung (auch für Tests ohne Maus)
    void Klick(int zeile, int spalte);
    void DoppelKlick(int zeile, int spalte);
    void SuchtextSetzen(const QString &text); // startet den 500-ms-Zeitgeber neu
    void SucheAusfuehren();
    void AlleMarkieren();
    void KeineMarkieren();
    void Invertieren();
    void SetNurAusgewaehlte(bool an);
    void SetAlleAnzeigen(bool an);

    const TCustomListeAnsicht &Angezeigt() const { return m_angezeigt; }
    const std::vector<TRGridSpalte> &Spalten() const { return m_spalten; }
    // Index des Kästchens einer Zelle für die Zeile, -1 wenn die Zelle kein Kästchen ist.
    int KaestchenIndex(const TCustomObjZeile &zeile, int spalte) const;
    QString InfoText() const;
    int Steuerung() const { return m_steu; }
    QTimer *SuchZeitgeber() const { return m_suchZeitgeber; }
    QLineEdit *SuchFeld() const { return m_suchFeld; }
    QPushButton *BtOK() const { return m_btOK; }

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override;

private:
    void ansichtAufbauen();
    void aktualisieren();
    int ersterKaestchenSpalte(const TCustomObjZeile &zeile) const;

    TCustomListe *m_liste = nullptr;
    std::vector<TRGridSpalte> m_spalten;
    int m_ebenen = 1;
    int m_steu = 0;
    int m_anzCheckBoxen = 1;
    QString m_countFormat;
    QString m_suchtext;
    TCustomListeAnsicht m_angezeigt;
    std::vector<std::vector<bool>> m_vorher;

    TAuswahlModell *m_modell;
    QTableView *m_gitter;
    QLabel *m_suchLabel;
    QLineEdit *m_suchFeld;
    QCheckBox *m_nurAusgewaehlte;
    QCheckBox *m_alleAnzeigen;
    QLabel *m_info;
    QPushButton *m_btOK;
    QPushButton *m_btAbbruch;
    QTimer *m_suchZeitgeber;
    QWidget *m_zusatzPlatz;
};
