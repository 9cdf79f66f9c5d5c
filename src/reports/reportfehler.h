#pragma once

#include "core/formatfehler.h"

#include <QString>

#include <exception>

// Ein Fehler beim Lesen einer Vorlage, beim Setzen oder bei der Ausgabe eines Reports. Die Meldung nennt
// die Vorlage und, wo es eine gibt, die Zeile ("Schlag.lst, Zeile 3: …"); die Art gibt die Fehlernummer,
// mit der der Treiber den Fehler meldet.
class TReportFehler : public TFormatFehler
{
public:
    enum class Art { Vorlage = 1, Satz = 2, Ausgabe = 3 };

    // datei darf leer sein (dann steht nur der Text in der Meldung).
    TReportFehler(Art art, const QString &datei, int zeile, const QString &text);

    Art Typ() const { return m_art; }
    int Nummer() const { return int(m_art); }
    // Zeile in der Vorlage, 0 wenn der Fehler die Vorlage als Ganzes betrifft.
    int VorlagenZeile() const { return m_zeile; }

    // "Schlag.lst, Zeile 3: text", ohne Zeile "Schlag.lst: text", ohne Datei nur der Text.
    static QString Meldung(const QString &datei, int zeile, const QString &text);
    using TFormatFehler::Meldung;

private:
    Art m_art;
    int m_zeile;
};

// Der Benutzer hat den Druck abgebrochen (Fortschritt, Ausgabe).
class TDruckAbbruch : public std::exception
{
public:
    const char *what() const noexcept override;
};
