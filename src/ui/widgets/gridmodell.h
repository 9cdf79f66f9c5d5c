#pragma once

#include "ui/widgets/gridspalte.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QTableView>

#include <functional>
#include <map>
#include <set>
#include <vector>

class TWertListe;

// Eine Zeile eines Listengitters: die Datensätze, aus denen ihre Zellen kommen (nach Herkunft der
// Spalten), und eine Kennung, an der das Gitter die Zeile nach einem Neuaufbau wiederfindet. In einem
// Baumgitter gibt Ebene die Tiefe an (0 Schlag, 1 Kultur, 2 Eintrag); Unterzeilen folgen ihrer Zeile.
struct TGridZeile
{
    std::map<int, TWertListe *> Quellen{};
    QString Kennung{};
    int Ebene = 0;
    QColor Farbe{};                     // Hintergrund der Zeile (ungültig: Vorgabe)
    std::map<int, QColor> ZellFarben{}; // Hintergrund einzelner Zellen nach Spalte

    // Datensatz zu einer Herkunft; sonst der unter 0 abgelegte; sonst nullptr.
    TWertListe *Quelle(int herkunft) const;
    TWertListe *Quelle(TQuelle herkunft) const { return Quelle(int(herkunft)); }
    TWertListe *Haupt() const { return Quelle(0); }
};

// Tabellenmodell eines Listengitters über den Arbeitskopien eines Formulars: Spalten aus der
// Spaltentabelle, Zelltexte bei Bedarf aus dem Datensatz der Zeile. Ohne Zeilen zeigt es eine leere.
// Als Baumgitter blendet es die Unterzeilen zugeklappter Zeilen aus; der Zustand hängt an der Kennung
// und bleibt über einen Neuaufbau erhalten.
class TRGridModell : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Zusätzliche Zellinhalte des Formulars (berechnete Texte, Farben); ein ungültiges QVariant
    // lässt den Inhalt aus der Spaltentabelle gelten.
    using TZellFunktion = std::function<QVariant(const TGridZeile &zeile, int spalte, int rolle)>;

    explicit TRGridModell(QObject *parent = nullptr);

    void SetSpalten(std::vector<TRGridSpalte> spalten);
    const std::vector<TRGridSpalte> &Spalten() const { return m_spalten; }
    void SetZeilen(std::vector<TGridZeile> zeilen);
    void SetZellFunktion(TZellFunktion f) { m_zelle = std::move(f); }

    // Sichtbare Zeilen (im Baum ohne die zugeklappten Unterzeilen).
    int ZeilenAnzahl() const { return int(m_sichtbar.size()); }
    const TGridZeile *Zeile(int i) const;
    int ZeileMitKennung(const QString &kennung) const;
    QString ZellText(int zeile, int spalte) const;

    // Anzeigesortierung nach einem Spaltenkopf: der erste Klick sortiert aufsteigend, ein weiterer auf
    // dieselbe Spalte absteigend; die vorher gewählten Spalten ordnen gleiche Werte weiter. Nur die
    // Anzeige wird sortiert (auch über einen Neuaufbau hinweg), nie die Listen des Formulars; im Baum
    // bleiben Unterzeilen bei ihrer Zeile und werden unter sich sortiert.
    void NachSpalteSortieren(int spalte);
    void Sortieren(int spalte, Qt::SortOrder richtung);
    void SortierungAufheben();
    struct TSortSchluessel { int Spalte; Qt::SortOrder Richtung; };
    // Sortierung, wichtigste zuerst.
    const std::vector<TSortSchluessel> &Sortierung() const { return m_sortierung; }

    // Baum: hat die sichtbare Zeile Unterzeilen, ist sie aufgeklappt; auf- und zuklappen.
    bool IstBaum() const;
    bool HatUnterzeilen(int zeile) const;
    bool IstAufgeklappt(int zeile) const;
    void SetAufgeklappt(int zeile, bool auf);
    void AllesAufklappen(bool auf);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void sichtbareBestimmen();
    bool hatUnterzeilenIntern(size_t i) const;
    void sortierungAnwenden();
    QString sortText(const TGridZeile &z, int spalte) const;

    std::vector<TRGridSpalte> m_spalten;
    std::vector<TGridZeile> m_zeilen;
    std::vector<size_t> m_sichtbar;
    std::set<QString> m_zugeklappt;
    TZellFunktion m_zelle;
    std::vector<TSortSchluessel> m_sortierung;
};

// Kopf eines Listengitters: über Spalten mit gleicher Gruppe steht eine zweite, gemeinsame Kopfzeile.
class TRGridKopf : public QHeaderView
{
    Q_OBJECT
public:
    explicit TRGridKopf(QWidget *parent = nullptr);
    // Die Spalten der Gruppe, zu der die Spalte gehört (erste und letzte), oder {-1, -1}.
    std::pair<int, int> GruppenBereich(int spalte) const;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    bool hatGruppen() const;
    QString gruppe(int spalte) const;
    // Höhe der Gruppenzeile: so viele Textzeilen, wie die längste Gruppe (";" bricht) hat.
    int gruppenHoehe() const;
};

// Das Gitter der Listenformulare: ganze Zeilen, Mehrfachauswahl, silberne Linien;
// Enter und Doppelklick fordern die Bearbeitung der gewählten Zeilen an. Die Tasten "+" und "-" des
// Ziffernblocks klappen im Baumgitter die aktuelle Zeile auf und zu, sonst melden sie Hinzufügen und Löschen.
// Ein Klick auf einen Spaltenkopf sortiert die Anzeige. Die ersten Schlüsselspalten (Schlag, Kultur)
// stehen fest, während der Rest waagrecht rollt. Breiten, die der Benutzer zieht, und Spalten, die er
// über das Kontextmenü des Kopfes ausblendet, merkt sich das Gitter je Formular (TGitterLage).
class TRGridAnsicht : public QTableView
{
    Q_OBJECT
public:
    explicit TRGridAnsicht(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Rollt eine Zelle ins Bild, ohne dass sie unter den festen Schlüsselspalten verschwindet.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Diese Spalten (aufsteigend) kennzeichnen die Zeile: sie rücken nach vorn und stehen beim waagrechten
    // Rollen fest. Die Reihenfolge im Modell bleibt.
    void SetSchluesselSpalten(std::vector<int> spalten);
    const std::vector<int> &SchluesselSpalten() const { return m_schluessel; }
    bool IstSchluessel(int spalte) const;
    // Stehen die Schlüsselspalten gerade fest? (Bei sehr schmalem Gitter rollen sie mit.)
    bool SchluesselFest() const;
    // Name, unter dem Breiten und ausgeblendete Spalten gemerkt werden (leer: nichts merken).
    void SetLageName(const QString &name) { m_lageName = name; }
    const QString &LageName() const { return m_lageName; }
    // Blendet eine Spalte aus oder ein und merkt es (Schlüsselspalten bleiben immer sichtbar).
    void SpalteAusblenden(int spalte, bool aus);
    // Vergisst gezogene Breiten und ausgeblendete Spalten und passt die Spalten neu an.
    void LageZuruecksetzen();

    // Gewählte Zeilen mit Datensatz, aufsteigend.
    std::vector<int> AusgewaehlteZeilen() const;
    void ZeileWaehlen(int zeile);
    // Spalten auf ihren Inhalt, nie schmaler als SpaltenBreitenText, nie breiter als MaxSpaltenBreitenText.
    void SpaltenAnpassen();
    // Ein Summengitter unter diesem: es übernimmt Spaltenbreiten und waagrechten Bildlauf.
    void SummenGitterAnbinden(TRGridAnsicht *summen);
    // "+" und "-" des Ziffernblocks melden auch im Baumgitter Hinzufügen und Löschen (statt auf- und zuklappen).
    void SetPlusMinusBearbeitet(bool an) { m_plusMinusBearbeitet = an; }

signals:
    void BearbeitenAngefordert();
    void HinzufuegenAngefordert();
    void LoeschenAngefordert();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    QModelIndex moveCursor(CursorAction aktion, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;

private:
    void kopfGeklickt(int spalte);
    void kopfMenue(const QPoint &pos);
    void festAufbauen();
    void festAnordnen();
    void schluesselNachVorn();
    int festBreite() const;
    QString spaltenName(int spalte) const;

    bool m_plusMinusBearbeitet = false;
    std::vector<int> m_schluessel;
    QTableView *m_fest = nullptr;
    QString m_lageName;
    bool m_passtAn = false; // Breiten setzt gerade das Programm, nicht der Benutzer
};
