#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Liest eine ";"-getrennte Versorgungstabelle (Phosphat, Kali, Magnesium, Kalk) nach den Regeln der
// Referenzdateien: Byte-Order-Mark erkennen, sonst Windows-1252; Zeilenende CR, LF oder CR LF;
// Felder mit Anführungszeichen. Leere Zeilen bleiben als leere Einträge erhalten, damit die Tabelle
// selbst entscheiden kann, ob sie dort einen Formatfehler sieht. Ein Steuerzeichen (etwa ein NUL-Byte) in
// einer Zeile ist immer ein Formatfehler: eine solche Zeile fiele sonst still aus der Tabelle.
class TVersorgungsDatei
{
public:
    // Wirft TNachschlageFehler, wenn die Datei fehlt oder nicht gelesen werden kann.
    explicit TVersorgungsDatei(const QString &pfad);

    const QString &Pfad() const { return m_pfad; }
    int Count() const { return int(m_zeilen.size()); }
    // Rohtext der Zeile (Zählung ab 0) und ihre Felder.
    const QString &Text(int zeile) const { return m_zeilen[size_t(zeile)].text; }
    const QStringList &Felder(int zeile) const { return m_zeilen[size_t(zeile)].felder; }
    // Feld als Text, leer außerhalb der Zeile.
    QString Feld(int zeile, int spalte) const;

    // Spalte 0 ist eine ganze Zahl in kanonischer Schreibweise ("7", nicht "07", " 7" oder "7,0").
    static bool IstKanonischeGanzeZahl(const QString &text);

    // Ist die Zeile eine Datenzeile (Spalte 0 kanonische ganze Zahl)? Kopf-, Kommentar- und Leerzeilen nicht;
    // beginnt Spalte 0 wie eine Zahl, ohne eine ganze zu sein ("1e999", "07", "1,5"), ist das ein Formatfehler:
    // die Zeile fiele sonst still weg, und eine andere Zeile gälte für ihren Bereich.
    bool IstDatenzeile(int zeile) const;

    // Formatfehler mit Datei und Zeilennummer (ab 1), als TNachschlageFehler geworfen.
    [[noreturn]] void Formatfehler(int zeile, const QString &grund) const;
    // Formatfehler hinter der letzten Zeile: die Datei enthält keine Datenzeilen.
    [[noreturn]] void KeineDatenzeilen() const;
    // Prüft, dass eine Datenzeile mindestens so viele Spalten hat, wie gelesen werden.
    void MindestensSpalten(int zeile, int anzahl) const;
    // Feld einer Datenzeile als ganze Zahl oder als endliche Zahl mit Dezimalkomma; was sich nicht so lesen
    // lässt ("1e999", leer), ist ein Formatfehler, statt still als 0 gerechnet zu werden.
    int GanzeZahl(int zeile, int spalte) const;
    double Zahl(int zeile, int spalte) const;

private:
    struct Zeile
    {
        QString text;
        QStringList felder;
    };
    QString m_pfad;
    std::vector<Zeile> m_zeilen;
};
