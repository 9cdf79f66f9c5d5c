#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class TDateEdit;
class TRollbereich;
class TNumEdit;
class TWertListe;
struct TWertebereich;

// Zuordnung eines Zahlenfelds zu einem Wertnamen im Datensatz.
struct TEditFelderZuordnung
{
    TNumEdit *NumEdit = nullptr;
    QString VariablenName;
};
using TEditFelderZuordnungen = std::vector<TEditFelderZuordnung>;

// Die drei Operationen über allen Zuordnungen eines Dialogs.
namespace EditFelder {
// Jedes Feld zeigt den Wert seines Namens aus dem Datensatz.
void Anzeigen(const TEditFelderZuordnungen &felder, const TWertListe &datensatz);
// Jedes Feld, das die Prüfung annimmt, schreibt seinen Wert als "%.8f" in den Datensatz.
void Uebernehmen(const TEditFelderZuordnungen &felder, TWertListe &datensatz,
                 const std::function<bool(const TNumEdit &)> &nimmt);
// Alle Felder erhalten denselben Wert.
void AlleSetzen(const TEditFelderZuordnungen &felder, double wert);
} // namespace EditFelder

// Bearbeitungsdialog für einen oder mehrere Datensätze. Abgeleitete Dialoge deklarieren ihre Felder
// mit Wertnamen; Anzeigen und Übernehmen folgen den Regeln für Einzel- und Mehrfachbearbeitung:
// mehrfach beginnen Zahlen bei -1 und werden nur ab 0 übernommen, Kästchen beginnen unbestimmt und
// zählen nur gesetzt oder gelöscht, Listen und Texte nur, wenn sie nicht leer (und kein "-") sind.
class TFmEditDialog : public QDialog
{
    Q_OBJECT
public:
    TFmEditDialog(QWidget *parent, const QString &titel);
    ~TFmEditDialog() override;

    // Deklaration der Felder (in der Reihenfolge des Formulars).
    TNumEdit *NumFeld(const QString &label, const QString &wertName, const QString &maske,
                      std::optional<double> min = {}, std::optional<double> max = {}, const QString &einheit = {});
    QCheckBox *CheckFeld(const QString &text, const QString &wertName);
    QComboBox *ListFeld(const QString &label, const QString &wertName, const QStringList &eintraege);
    QLineEdit *TextFeld(const QString &label, const QString &wertName, int maxLaenge = 75);
    TDateEdit *DatumFeld(const QString &label, const QString &wertName);
    // Bindet ein Zahlenfeld an einen Wertebereich des Kerns: außerhalb der harten Grenzen wird
    // abgewiesen, über der weichen einmal je Wert gefragt. Mehrfach gilt -1 als unverändert.
    void Bereich(TNumEdit *feld, std::function<TWertebereich()> bereich);
    // Ein Datumsfeld liegt im Düngejahr ab wjVon: in der Planung hart, in der Dokumentation mit Rückfrage.
    void DatumImJahr(TDateEdit *feld, int wjVon, bool dokumentation);
    void Ueberschrift(const QString &text);
    // Das Formular, in das die nächsten Felder kommen (anfangs das einzige).
    QFormLayout *Formular() const { return m_ziel; }
    // Ein neuer Reiter; die folgenden Felder stehen auf ihm.
    QFormLayout *Reiter(const QString &titel);
    QTabWidget *Reiterleiste() const { return m_reiter; }
    // Der rollende Inhalt (Kontext, Felder, Hinweis); die Knopfzeile steht außerhalb.
    QVBoxLayout *InhaltLayout() const { return m_inhalt; }
    TRollbereich *Rollbereich() const { return m_rollbereich; }

    // Kontextzeile oben ("Schlag : ..." bzw. "Mehrere Schläge!") und Hinweis bei Mehrfachbearbeitung.
    void SetKontext(const QString &text);
    void SetMehrfachHinweis(const QStringList &zeilen);

    // Zeigt die Datensätze: einer mit seinen Werten, mehrere mit -1, unbestimmt und leer.
    void Anzeigen(const std::vector<TWertListe *> &datensaetze);
    bool IstMehrfach() const { return m_datensaetze.size() > 1; }
    const std::vector<TWertListe *> &Datensaetze() const { return m_datensaetze; }
    const TEditFelderZuordnungen &Zuordnung() const { return m_zahlen; }

    // Prüft alle Felder und die Regeln des Dialogs und übernimmt die Werte; false bei Fehler.
    bool Uebernehmen();
    // Modal ausführen (über den Dialogdienst); true bei OK.
    bool Ausfuehren();

    QPushButton *BtOK() const { return m_btOK; }
    QPushButton *BtAbbrechen() const { return m_btAbbrechen; }

public slots:
    void accept() override;

protected:
    // Regeln des Dialogs beim OK; ein nicht leerer Text wird gemeldet und verhindert die Übernahme.
    virtual QString Pruefen() { return {}; }
    // Nach der Übernahme in einen Datensatz (abgeleitete Werte).
    virtual void NachUebernahme(TWertListe &datensatz) {}

private:
    struct CheckZuordnung { QCheckBox *feld; QString name; };
    struct ListZuordnung { QComboBox *feld; QString name; };
    struct TextZuordnung { QLineEdit *feld; QString name; QString bezeichnung; };
    struct DatumZuordnung { TDateEdit *feld; QString name; QString bezeichnung; int wjVon = 0; bool dokumentation = false; };

    void uebernehmenIn(TWertListe &d) const;

    std::vector<TWertListe *> m_datensaetze;
    TEditFelderZuordnungen m_zahlen;
    std::vector<CheckZuordnung> m_checks;
    std::vector<ListZuordnung> m_listen;
    std::vector<TextZuordnung> m_texte;
    std::vector<DatumZuordnung> m_daten;
    // Angezeigte Werte im Einzelfall: nur geänderte Felder werden übernommen.
    std::vector<Qt::CheckState> m_checkVorher;
    std::vector<QString> m_listeVorher;
    std::vector<QString> m_textVorher;

    TRollbereich *m_rollbereich;
    QVBoxLayout *m_inhalt;
    QLabel *m_kontext;
    QFormLayout *m_formular;
    QFormLayout *m_ziel;
    QTabWidget *m_reiter = nullptr;
    QPlainTextEdit *m_hinweis;
    QPushButton *m_btOK;
    QPushButton *m_btAbbrechen;
};
