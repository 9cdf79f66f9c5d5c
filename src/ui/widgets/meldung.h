#pragma once

#include <QString>
#include <QStringList>

#include <exception>

class QDialog;
class QWidget;

// Art einer Meldung: bestimmt das Symbol des Meldungsfensters.
enum class TMeldungsArt { Warnung, Fehler, Information, Bestaetigung };

// Knöpfe eines Meldungsfensters (Bits, kombinierbar); die Antwort ist genau einer davon.
enum TMeldungsKnopf : int {
    KnopfKeiner = 0,
    KnopfJa = 1,
    KnopfNein = 2,
    KnopfOK = 4,
    KnopfAbbrechen = 8,
    KnopfAbbruch = 16,
    KnopfWiederholen = 32,
    KnopfIgnorieren = 64,
    KnopfAlle = 128,
    KnopfNeinAlle = 256,
    KnopfJaAlle = 512
};

// Die eine Tür für alle modalen Rückfragen, Meldungen und Textfenster des Programms.
// Das Programm nutzt die Qt-Umsetzung; Tests setzen eine eigene ein und antworten ohne zu blockieren.
class TDialogDienst
{
public:
    virtual ~TDialogDienst() = default;

    // Meldungsfenster; liefert den gedrückten Knopf.
    virtual int Nachricht(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf) = 0;
    // Meldungsfenster mit einem Kästchen (etwa "nicht mehr fragen"); gesetzt trägt seinen Zustand hinein
    // und heraus. Vorgabe: ohne Kästchen.
    virtual int NachrichtMitHaken(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf,
                                  const QString &haken, bool &gesetzt)
    {
        (void)haken;
        (void)gesetzt;
        return Nachricht(text, art, knoepfe, standardKnopf);
    }
    // Auswahl unter frei beschrifteten Knöpfen; Index des Knopfs, -1 bei Abbruch.
    virtual int Auswahl(const QString &titel, const QString &text, const QStringList &knoepfe) = 0;
    // Informationsfenster mit Überschrift und scrollbarem, schreibgeschütztem Text.
    virtual void TextDialog(const QString &titel, const QString &ueberschrift, const QString &text) = 0;
    // Führt einen modalen Dialog aus (QDialog::exec); liefert dessen Ergebnis.
    virtual int Ausfuehren(QDialog &dialog) = 0;
    // Akustisches Signal bei abgewiesener Eingabe.
    virtual void Piep() = 0;
    // Öffnet ein Dokument mit dem Anzeigeprogramm der Arbeitsumgebung.
    virtual void DokumentOeffnen(const QString &pfad) = 0;
    // Ordnerwahl; leer bei Abbruch.
    virtual QString Verzeichnis(const QString &titel, const QString &start) = 0;
    // Wahl einer oder mehrerer vorhandener Dateien (filter wie "Sicherungen (*.zip)"); leer bei Abbruch.
    virtual QStringList Dateien(const QString &titel, const QString &start, const QString &filter) = 0;
    // Dateiname zum Speichern mit Vorschlag; leer bei Abbruch.
    virtual QString SpeicherDatei(const QString &titel, const QString &vorschlag, const QString &filter) = 0;
};

// Dialogdienst mit Qt-Fenstern (QMessageBox, QDialog::exec, QDesktopServices).
class TQtDialogDienst : public TDialogDienst
{
public:
    int Nachricht(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf) override;
    int NachrichtMitHaken(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf, const QString &haken,
                          bool &gesetzt) override;
    int Auswahl(const QString &titel, const QString &text, const QStringList &knoepfe) override;
    void TextDialog(const QString &titel, const QString &ueberschrift, const QString &text) override;
    int Ausfuehren(QDialog &dialog) override;
    void Piep() override;
    void DokumentOeffnen(const QString &pfad) override;
    QString Verzeichnis(const QString &titel, const QString &start) override;
    QStringList Dateien(const QString &titel, const QString &start, const QString &filter) override;
    QString SpeicherDatei(const QString &titel, const QString &vorschlag, const QString &filter) override;

private:
    int nachricht(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf, const QString *haken,
                  bool *gesetzt);
};

// Bequeme Aufrufe über den eingesetzten Dialogdienst.
namespace Meldung {

TDialogDienst &Dienst();
// Setzt den Dienst (nicht besitzend); nullptr stellt die Qt-Umsetzung wieder her.
void SetzeDienst(TDialogDienst *dienst);

// Eine Antwort gilt als Ja, wenn das Fenster nicht mit Abbrechen, Abbruch, Nein oder Nein-alle schloss.
bool IstJa(int antwort);

int Nachricht(const QString &text, TMeldungsArt art, int knoepfe, int standardKnopf);
// Ja/Nein-Frage; true bei Ja.
bool Frage(const QString &text, bool standardJa = true);
// Ja/Nein-Frage mit einem Kästchen zum Abschalten der Frage (abschalten: sein Zustand danach).
bool FrageAbschaltbar(const QString &text, const QString &haken, bool &abschalten, bool standardJa = false);
void Info(const QString &text);
void Warnung(const QString &text);
void Fehler(const QString &text);
// Die deutsche Meldung einer Ausnahme der Bibliotheken (Datenbank, Referenzdatei, Dateiformat).
QString Fehlertext(const std::exception &e);
// Führt f aus; wirft es, wird die Meldung der Ausnahme als Fehler gezeigt. true, wenn f durchlief.
template <typename F>
bool Versuche(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        Fehler(Fehlertext(e));
    }
    return false;
}
void Text(const QString &titel, const QString &ueberschrift, const QString &text);
void Piep();

// Setzt für die Lebensdauer des Objekts einen anderen Dienst ein (Tests).
class TDienstTausch
{
public:
    explicit TDienstTausch(TDialogDienst &dienst);
    ~TDienstTausch();
    TDienstTausch(const TDienstTausch &) = delete;
    TDienstTausch &operator=(const TDienstTausch &) = delete;

private:
    TDialogDienst *m_alt;
};

} // namespace Meldung
