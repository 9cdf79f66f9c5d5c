#pragma once

#include <QString>

#include <exception>

// Fehler beim Zugriff auf die Datenbank (Verbindung, Schema, Lesen, Schreiben) mit deutscher Meldung.
class TDatenbankFehler : public std::exception
{
public:
    explicit TDatenbankFehler(const QString &meldung);
    const QString &Meldung() const { return m_meldung; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_meldung;
    QByteArray m_utf8;
};

// Eine Programmdatei (Aktualisierungsskript) ist verändert oder nicht signiert: der Start wird beendet.
class TProgrammdateienFehler : public TDatenbankFehler
{
public:
    TProgrammdateienFehler();
    static QString Text();
};

// Die Datenbankdatei lässt sich öffnen oder lesen, ist aber keine brauchbare Kamvero-Datenbank
// (abgebrochenes Anlegen, beschädigte oder fremde Datei). Datei() ist der Pfad einer lokalen Datei,
// die beiseitegelegt werden kann, leer bei einer Datenbank auf einem Server.
class TDatenbankUnbrauchbar : public TDatenbankFehler
{
public:
    TDatenbankUnbrauchbar(const QString &ziel, const QString &datei, const QString &detail);
    const QString &Datei() const { return m_datei; }

private:
    QString m_datei;
};
