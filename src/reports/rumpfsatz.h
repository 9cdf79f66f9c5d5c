#pragma once

#include "reports/stilregeln.h"
#include "reports/tabellensatz.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QFont;
class QPainter;
class QTextDocument;

// Der Rumpf eines Reports, in Seiten gesetzt: Tabellen setzt der eigene Tabellensatz (schnell auch bei
// Tausenden Zeilen, Kopfzeilen auf jeder Seite), der Text dazwischen (Überschriften, Absätze, Linien)
// bleibt HTML und wird zeilenweise auf die Seiten verteilt. Seitenumbrüche aus
// "page-break-before: always" gelten, außer vor dem ersten Inhalt.
class TRumpfSatz
{
public:
    // Macht aus einem HTML-Stück ein gesetztes Dokument in Satzbreite (mit den Stilregeln der Vorlage).
    using TextSetzer = std::function<std::unique_ptr<QTextDocument>(const QString &html)>;

    ~TRumpfSatz();
    // Zerlegt den HTML-Rumpf; nullptr, wenn eine Tabelle etwas braucht, das nur der HTML-Weg kann
    // (verschachtelte Tabellen, rowspan, Bilder in Zellen).
    static std::unique_ptr<TRumpfSatz> aufbauen(const QString &html, const QString &schriftFamilie, double schriftPt,
                                                double breite, const TextSetzer &textSetzer);
    // Verteilt den Inhalt auf Seiten dieser Höhe (Satzpunkte).
    void umbrechen(double seitenHoehe);

    int Seiten() const { return std::max(1, int(m_seiten.size())); }
    // Zeichnet eine Seite (ab 0), Ursprung links oben im Rumpf.
    void zeichne(QPainter &p, int seite) const;
    QString KlarText() const;
    // Der Text einer Seite in Lesefolge (Fortsetzungszeilen, Tabellenköpfe und -zeilen, Textzeilen).
    QString SeitenText(int seite) const;
    // true, wenn das Letzte auf der Seite eine Überschrift ist (sie gehört zu dem, was folgt).
    bool EndetMitUeberschrift(int seite) const;

private:
    struct Stueck
    {
        std::unique_ptr<QTextDocument> Text;
        std::unique_ptr<TTabellenSatz> Tabelle;
        // Text: Anfang der Überschrift(en), mit denen das Stück endet (-1: endet nicht mit einer); sie
        // bleiben beim Anfang des folgenden Stücks.
        double UeberschriftAmEnde = -1;
        // Tabelle: wozu sie gehört (die Überschriften der Ebenen 1 und 2 davor), für die Zeile über ihrer
        // Fortsetzung.
        QStringList Zugehoerigkeit;
    };
    struct Platz
    {
        int Stueck = 0;
        double Y = 0;               // auf der Seite
        double Von = 0, Bis = 0;    // Text: Bereich im Dokument
        int ZeileVon = 0, ZeileBis = 0;
        bool MitKopf = false;
        bool Fortsetzung = false;   // Tabelle, die auf einer früheren Seite begann
    };
    double fortsetzungsHoehe() const;
    QString fortsetzungsText(const Stueck &st) const;
    // Die Zeile über der Fortsetzung in der Satzbreite: passt sie nicht, wird die äußere Überschrift (etwa der
    // Titel des Berichts) gekürzt, bevor die innere (etwa der Schlag) gekürzt wird.
    QString fortsetzungsZeile(const Stueck &st, const QFont &schrift) const;

    TRumpfSatz() = default;
    std::unique_ptr<TSchriftformate> m_formate;
    std::vector<Stueck> m_stuecke;
    std::vector<std::vector<Platz>> m_seiten;
    double m_breite = 0;
    double m_hoehe = 0;
};
