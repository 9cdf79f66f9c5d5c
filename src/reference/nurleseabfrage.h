#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Führt eine frei formulierte Abfrage (Kennwerte) in einer eigenen Nur-Lese-Transaktion der
// Firebird-Verbindung aus: eine Definition kann damit keine Daten ändern. QIBASE kennt keine
// Transaktionsoptionen, darum läuft die Abfrage über die Client-API auf der Verbindung des Treibers.
class TNurLeseAbfrage
{
public:
    struct TErgebnis
    {
        int Zeilen = 0;         // gelesene Zeilen (höchstens so viele wie verlangt)
        QString ErstesFeld;     // erstes Feld der ersten Zeile als Text (NULL: leer)
    };

    // Die benannten Parameter (":NAME") einer Abfrage in der Reihenfolge ihres Auftretens;
    // Zeichenketten, Bezeichner in Anführungszeichen und Kommentare werden übergangen.
    // positionsSql erhält die Abfrage mit "?" an Stelle jedes Parameters.
    static QStringList Parameter(const QString &sql, QString *positionsSql = nullptr);

    // Bereitet die Abfrage vor, setzt jeden Parameter als Text (parameterWert je Name) und liest
    // höchstens hoechstensZeilen Zeilen. Wirft TDatenbankFehler mit der Meldung der Datenbank.
    static TErgebnis Ausfuehren(const QSqlDatabase &db, const QString &sql,
                                const std::function<QString(const QString &)> &parameterWert,
                                int hoechstensZeilen = 2);

    // Eine ganze Ergebnismenge: Spaltennamen, je Spalte die Art ('I' ganze Zahl, 'F' Fließkomma, 'S' Text)
    // und jede Zeile als Texte (Zahlen als deutsche Zahltexte, NULL als Null-Text).
    struct TTabelle
    {
        QStringList Spalten;
        QString Arten;
        std::vector<QStringList> Zeilen;
    };
    // Wie Ausfuehren, liest aber alle Zeilen; abfrage benennt die Abfrage in Fehlermeldungen
    // (z. B. "Abfrage „AlleDaten“").
    static TTabelle Lesen(const QSqlDatabase &db, const QString &sql,
                          const std::function<QString(const QString &)> &parameterWert, const QString &abfrage);
};
