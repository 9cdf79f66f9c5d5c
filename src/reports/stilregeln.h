#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Was eine Stilangabe (style="..." oder eine Regel im <style>-Block) für eine Tabellenzelle festlegt;
// nicht gesetzte Angaben bleiben leer und werden geerbt.
struct TZellenStil
{
    std::optional<QColor> Hintergrund;
    std::optional<QColor> Farbe;
    std::optional<Qt::Alignment> Ausrichtung;   // waagerecht
    std::optional<bool> Fett;
    std::optional<bool> Kursiv;
    std::optional<bool> Unterstrichen;
    std::optional<double> GroessePt;
    bool UmbruchDavor = false;                  // page-break-before: always

    // Übernimmt, was andere setzt.
    void ueberlagere(const TZellenStil &andere);
    // Liest "name: wert; name: wert"; unbekannte Angaben werden übergangen.
    static TZellenStil ausDeklarationen(QStringView text);
};

// Ein Element auf dem Weg zur Zelle: Tag-Name und Klassen.
struct TStilElement
{
    QString Tag;
    QStringList Klassen;
};

// Die Regeln eines <style>-Blocks, soweit sie Tabellen betreffen: Selektoren aus Tag, Tag.Klasse,
// .Klasse und Nachfahren ("tr.summe td"), durch Komma getrennt.
class TStilRegeln
{
public:
    void lies(const QString &css);
    bool leer() const { return m_regeln.empty(); }
    // Stil für das letzte Element des Pfads (äußerstes zuerst), nach Spezifität und Reihenfolge.
    TZellenStil stilFuer(const std::vector<TStilElement> &pfad) const;

private:
    struct Teil
    {
        QString Tag;      // leer = jedes
        QString Klasse;   // leer = jede
    };
    struct Regel
    {
        std::vector<Teil> Teile;   // Nachfahrenkette, das letzte ist das Element selbst
        int Spezifitaet = 0;
        int Reihenfolge = 0;
        TZellenStil Stil;
    };
    static bool passt(const Teil &t, const TStilElement &e);
    std::vector<Regel> m_regeln;
};
