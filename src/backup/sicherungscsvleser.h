#pragma once

#include "backup/sicherungscsv.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <functional>
#include <vector>

// Eine Datei, die in Stücken gelesen wird: füllt bis zu groesse Bytes in puffer und liefert ihre Zahl,
// 0 am Ende. Wirft TFormatFehler, wenn die Datei nicht lesbar oder zu groß ist.
using TByteQuelle = std::function<qint64(char *puffer, qint64 groesse)>;

// Liest die CSV-Datei einer Tabelle in einer Sicherung Zeile für Zeile (Format wie TSicherungsCsv): im
// Speicher steht nur das gerade gelesene Stück der Datei und die laufende Zeile, nie die ganze Datei.
// Jeder Fehler wirft TFormatFehler mit Datei, Zeile und Grund.
class TSicherungsCsvLeser
{
public:
    // Liest bis hinter die Kopfzeile.
    TSicherungsCsvLeser(TByteQuelle quelle, const QString &dateiname);

    const QString &DateiName() const { return m_datei; }
    // Die Spaltennamen der Kopfzeile; leer bei einer leeren Datei.
    const QStringList &Spalten() const { return m_spalten; }
    // Die nächste Datenzeile mit so vielen Feldern, wie die Kopfzeile Spalten hat; false am Dateiende.
    bool Naechste(TCsvZeile &zeile);

private:
    // Ein Satz bis zum Zeilenende, oder MehrNoetig, wenn der Puffer mitten im Satz endet.
    enum class Satz { Fertig, MehrNoetig };
    Satz satzLesen(std::vector<TCsvFeld> &felder);
    // Liest das nächste Stück der Datei an den Puffer an; false am Dateiende.
    bool nachfuellen();
    // Der nächste nicht leere Satz; false am Dateiende.
    bool naechsterSatz(std::vector<TCsvFeld> &felder, int &beginn);
    [[noreturn]] void fehler(int zeile, const QString &text) const;

    qint64 m_stueck;     // so viele Bytes liest das nächste Stück mindestens
    TByteQuelle m_quelle;
    QString m_datei;
    QStringDecoder m_dekoder;
    QByteArray m_roh;    // Lesepuffer
    QByteArray m_rest;   // angefangene UTF-8-Folge am Ende des letzten Stücks
    QString m_text;      // gelesener, noch nicht verarbeiteter Text
    qsizetype m_pos = 0; // Anfang des nächsten Satzes in m_text
    int m_zeile = 1;     // Zeile der Datei bei m_pos
    bool m_ende = false;
    bool m_anfang = true;
    QStringList m_spalten;
};
