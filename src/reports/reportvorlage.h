#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

// Ein Tag einer Vorlage, wie es im Text steht.
struct TVorlagenTag
{
    enum class Art { Variable, Roh, Abschnitt, Umgekehrt, Ende };
    Art Typ = Art::Variable;
    QString Name;
    int Zeile = 0;
    enum class Ort { Rumpf, Kopfzeile, Fusszeile };
    Ort Stelle = Ort::Rumpf;
};

// Eine Angabe des Vorlagenkopfs mit ihrer Zeile (für Fehlermeldungen).
struct TVorlagenAngabe
{
    QString Name;       // Tabelle, Elterntabelle oder Tabelle der Sortierung
    QString Wert;       // Kindtabelle oder Name der Sortierung
    int Zeile = 0;
};

// Der Kopf einer Vorlage: Seite, Schrift, Kopf- und Fußzeile und die benutzten Tabellen,
// Beziehungen und Sortierungen.
struct TVorlagenKopf
{
    QString Titel;
    QPageSize::PageSizeId Papier = QPageSize::A4;
    QPageLayout::Orientation Ausrichtung = QPageLayout::Portrait;
    QMarginsF RaenderMm{15, 12, 15, 12};
    QString SchriftFamilie;
    double SchriftGroesse = 9;
    QString Kopfzeile;
    int KopfzeileZeile = 0;
    QString Fusszeile;
    int FusszeileZeile = 0;
    std::vector<TVorlagenAngabe> Tabellen;
    std::vector<TVorlagenAngabe> Beziehungen;   // Name = Eltern, Wert = Kind
    std::vector<TVorlagenAngabe> Sortierungen;  // Name = Tabelle, Wert = Sortierung
};

// Eine Reportvorlage (*.lst): HTML mit Mustache-Abschnitten und einem Kopf in einem
// HTML-Kommentar am Anfang. Lesen prüft Kopf und Tag-Syntax; Fehler (TReportFehler) nennen Datei und Zeile.
//
//   <!--
//   Titel: Schlagblatt
//   Seite: A4 quer
//   Tabellen: SCHLAEGE, FRUCHTFOLGE
//   Beziehung: SCHLAEGE -> FRUCHTFOLGE
//   Sortierung: FRUCHTFOLGE = Standardsortierung
//   Fußzeile: Seite {{Seite}} von {{Seiten}}
//   -->
//   <h1>{{BetName}}</h1> {{#SCHLAEGE}} ... {{/SCHLAEGE}}
class TReportVorlage
{
public:
    // Grenzen für Vorlagen, die jemand anderes geschickt hat: tiefer verschachtelte Abschnitte oder Tabellen
    // brauchten beim Füllen und Setzen Speicher und Zeit ohne Ende (oder liefen über den Stapel); der Satz
    // einer Vorlage wird höchstens MaxAusgabeBytes groß. Die Vorlagen des Programms bleiben weit darunter.
    static constexpr int MaxAbschnittTiefe = 24;
    static constexpr int MaxTabellenTiefe = 8;
    static constexpr qint64 MaxVorlagenBytes = 4 * 1024 * 1024;
    static constexpr qint64 MaxAusgabeBytes = 64 * 1024 * 1024;

    // Liest eine Vorlagendatei; wirft TReportFehler, wenn sie fehlt, unlesbar oder fehlerhaft ist.
    static std::unique_ptr<TReportVorlage> lies(const QString &datei);
    // Dieselbe Prüfung über einem Text (Designer); dateiName steht nur in den Meldungen.
    static std::unique_ptr<TReportVorlage> ausText(const QString &text, const QString &dateiName);

    const QString &DateiName() const { return m_dateiName; }
    const TVorlagenKopf &Kopf() const { return m_kopf; }
    // Rumpf als UTF-8; die Kopfzeilen sind durch Leerzeilen ersetzt, damit Zeilen gleich zählen.
    const std::string &RumpfUtf8() const { return m_rumpf; }
    const std::vector<TVorlagenTag> &Tags() const { return m_tags; }

    // "Schlag.lst, Zeile 3: text" (Hinweise)
    QString Meldung(int zeile, const QString &text) const;
    // Wirft den Vorlagenfehler zu dieser Zeile.
    [[noreturn]] void Fehler(int zeile, const QString &text) const;

    // Prüft einen Mustache-Text (ersteZeile = Zeile des Textanfangs); wirft TReportFehler mit der Zeile.
    // Zuerst die Tiefe der Abschnitte und der HTML-Tabellen (PruefeTiefe), dann die Syntax.
    static void PruefeSyntax(const std::string &text, const QString &dateiName, int ersteZeile);
    // Wirft TReportFehler mit der Zeile, an der Abschnitte ({{#...}}, {{^...}}) tiefer als MaxAbschnittTiefe
    // oder Tabellen (<table>) tiefer als MaxTabellenTiefe verschachtelt werden.
    static void PruefeTiefe(const std::string &text, const QString &dateiName, int ersteZeile);
    // Die größte Tiefe verschachtelter <table> in einem HTML-Text (auch für den gefüllten Satz).
    static int TabellenTiefe(const std::string &html);

private:
    TReportVorlage() = default;
    void leseKopf(const QStringList &zeilen, int &rumpfZeile);
    void sammleTags(const std::string &text, int ersteZeile, TVorlagenTag::Ort ort);

    QString m_dateiName;
    TVorlagenKopf m_kopf;
    std::string m_rumpf;
    std::vector<TVorlagenTag> m_tags;
};
