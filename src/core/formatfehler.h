#pragma once

#include <QString>

#include <stdexcept>

// Fehler in einer Datei eines Formats (CSV, Vorlage, Sicherung), beim Lesen wie beim Schreiben: nennt die
// Datei, die Zeile (0, wenn die Datei als Ganzes betroffen ist) und den Grund.
class TFormatFehler : public std::runtime_error
{
public:
    TFormatFehler(const QString &datei, int zeile, const QString &text);

    const QString &Datei() const { return m_datei; }
    int Zeile() const { return m_zeile; }
    const QString &Text() const { return m_text; }
    // "Datei <datei>, Zeile <zeile>: <text>"; betrifft der Fehler die Datei als Ganzes (Zeile 0), nur der
    // Text, der dann selbst sagt, worum es geht.
    QString Meldung() const;

private:
    QString m_datei;
    int m_zeile = 0;
    QString m_text;
};
