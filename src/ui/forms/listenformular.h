#pragma once

#include "farm/schlagfilter.h"
#include "ui/forms/arbeitsformular.h"
#include "ui/widgets/gridmodell.h"

#include <QStringList>

#include <functional>
#include <vector>

class QPlainTextEdit;
class TFlussLayout;

// Listenformular: ein Arbeitsformular mit Gitter über den Arbeitskopien. Abgeleitete Formulare
// deklarieren Spaltentabelle, Tastaturhilfe und Bearbeitungsknöpfe und liefern die Zeilen;
// Aufbau, Wiederfinden der Zeile, Filterknöpfe und Enter/Doppelklick erledigt diese Klasse.
class TFmListenFormular : public TFmArbeitsformular
{
    Q_OBJECT
public:
    TFmListenFormular(QWidget *owner, const TFormularKontext &kontext);

    TRGridModell *Modell() const { return m_modell; }
    TRGridAnsicht *Gitter() const { return m_gitter; }
    QLabel *InfoZeile() const { return m_infoZeile; }

    // Baut das Gitter neu auf: Spalten, Zeilen, erste sichtbare Zeile und Bildlauf bleiben;
    // gewählt wird danach die Zeile mit der Kennung (leer: die zuvor aktuelle).
    void GridNeuAufbauen(const QString &kennungWaehlen = QString());
    // Öffnet die Bearbeitung der gewählten Zeilen (Enter, Doppelklick).
    void GewaehlteBearbeiten();
    // Wählt die Zeile des Eintrags, sonst die der Kultur, sonst die des Schlags (nach den Datensätzen der
    // Zeilen); klappt dazu den Baum auf und hebt einen Filter auf, der sie verbirgt.
    bool ZeileZeigen(const TZeilenZiel &ziel) override;

    // "%d Schläge mit %.2n ha", bei aktivem Filter mit " Filter aktiv!".
    static QString SchlagInfoText(int anzahl, double flaeche, bool filterAktiv);

    // Schlagfilter über die Schläge der Arbeitskopie: ohneDialog wendet die Kriterien ohne Rückfrage an.
    // Liefert true, wenn gefiltert wurde (false bei Abbruch: alles bleibt, wie es war).
    bool FilterAnwenden(bool ohneDialog);
    bool Gefiltert() const { return m_gefiltert; }
    const TSchlagFilterErgebnis &FilterErgebnis() const { return m_filterErgebnis; }
    // Wird der Schlag gezeigt (ohne Filter jeder)?
    bool SchlagSichtbar(const TSchlag *schlag) const;
    bool KulturSichtbar(const TFrucht *kultur) const;

    // Summengitter unter dem Hauptgitter (entsteht beim ersten Aufruf), mit dessen Spaltenbreiten.
    TRGridAnsicht *SummenGitter();
    TRGridModell *SummenModell() const { return m_summenModell; }

protected:
    // Deklaration
    void SetSpalten(std::vector<TRGridSpalte> spalten);
    // Diese Spalten kennzeichnen die Zeile (Schlag, Kultur): sie stehen vorn und beim waagrechten Rollen fest.
    void SetSchluesselSpalten(std::vector<int> spalten);
    void SetTastaturHilfe(const QStringList &zeilen);
    QPushButton *BearbeitungsKnopf(const QString &text, std::function<void()> aktion);
    void SetFilterKnoepfeSichtbar(bool sichtbar);
    // Beim Öffnen: ist "Filter beim Formularwechsel beibehalten" gesetzt, gleich filtern.
    void FilterBeimOeffnen();
    void Neuaufbau() override { GridNeuAufbauen(); }
    void ListenErsetzt() override;
    void keyPressEvent(QKeyEvent *e) override;

    // Zeilen aus den Arbeitskopien, in der Sortierung des Formulars.
    virtual std::vector<TGridZeile> ZeilenErstellen() = 0;
    // Spalten, die das Formular zur Laufzeit ergänzt (Vorgabe: die deklarierte Tabelle).
    virtual std::vector<TRGridSpalte> SpaltenErstellen() const { return m_spalten; }
    // Name, unter dem das Gitter gezogene Breiten und ausgeblendete Spalten merkt (Klasse und Modus).
    virtual QString LageName() const;
    // Text der Infozeile über dem Gitter.
    virtual QString InfoText() const { return {}; }
    // Die Infozeile meldet eine überschrittene Grenze und steht dann rot.
    virtual bool InfoWarnung() const { return false; }
    // Bearbeitung der gewählten Zeilen (eine oder mehrere).
    virtual void Bearbeiten(const std::vector<const TGridZeile *> &zeilen) {}
    // Ziffernblock "+" und "-" im Gitter ohne Baum.
    virtual void Hinzufuegen() {}
    virtual void Loeschen() {}
    // "&Filtern": Filterdialog, dann Neuaufbau; "&Alle zeigen": Filter aufheben.
    virtual void Filtern();
    virtual void AlleZeigen();
    // Summenzeilen (nur mit Summengitter).
    virtual std::vector<TGridZeile> SummenZeilenErstellen() { return {}; }

private:
    std::vector<TRGridSpalte> m_spalten;
    bool m_gefiltert = false;
    TSchlagFilterErgebnis m_filterErgebnis;
    TRGridModell *m_summenModell = nullptr;
    TRGridAnsicht *m_summenGitter = nullptr;
    TRGridModell *m_modell;
    TRGridAnsicht *m_gitter;
    QLabel *m_infoZeile;
    QPlainTextEdit *m_tastaturHilfe;
    QPushButton *m_btFiltern;
    QPushButton *m_btAlleZeigen;
    QPushButton *m_btRueckgaengig;
    TFlussLayout *m_unterGitter;
};
