#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class TWertListe;

// Eine Formel, die sich nicht auswerten lässt (etwa zu tief geschachtelt); die Meldung ist deutsch.
class TFormelFehler : public std::runtime_error
{
public:
    explicit TFormelFehler(const QString &meldung)
        : std::runtime_error(meldung.toStdString()), m_meldung(meldung) {}
    const QString &Meldung() const { return m_meldung; }

private:
    QString m_meldung;
};

// Zerlegt und berechnet die kleinen Formeln über den Werten einer Wertliste,
// etwa ".N_BEDARF_NETTO*c0,80". Es gibt keinen Operatorvorrang: ausgewertet wird
// streng von links nach rechts, nur Klammern gruppieren.
class FormelRechner
{
public:
    static const QString FormelDelimiter; // ")(*/+-|"
    // Tiefste erlaubte Klammerschachtelung; tiefere Formeln werden mit TFormelFehler abgewiesen,
    // statt den Stapel der Auswertung zu sprengen.
    static constexpr int MaxTiefe = 200;

    // Zerlegt den Formeltext in Tokens; hängt sie an ziel an.
    static void SplitFormel(const QString &formel, const QString &delimiter, QStringList &ziel);
    // Wertet eine zerlegte Formel über den Werten von daten aus.
    static QString Auswerten(const QStringList &tokens, const TWertListe &daten);
    // Wendet einen Operator auf zwei Operandentexte an.
    static QString Verknuepfe(const QString &a, QChar op, const QString &b);
    // Prüft den Aufbau einer zerlegten Formel: Operanden (.NAME, cKONSTANTE) und Operatoren im
    // Wechsel, Klammern paarweise, höchstens MaxTiefe Ebenen. Liefert den Grund als deutschen Satz,
    // leer bei einer gültigen Formel.
    static QString Pruefe(const QStringList &tokens);
    // Die Meldung, wenn eine Formel tiefer als MaxTiefe geschachtelt ist.
    static QString ZuTiefMeldung();
};
