#pragma once

#include "backup/sicherungscsvleser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class TZipLeser;

// Die Tabellendateien einer Sicherung, jede beliebig oft von vorn lesbar: einmal zum Prüfen, einmal zum
// Schreiben, ohne sie ganz in den Speicher zu holen. Die Quelle hält die Größengrenzen ein.
class TSicherungsQuelle
{
public:
    virtual ~TSicherungsQuelle() = default;
    // Die Namen der Dateien ("<Tabelle>.csv"), wie sie in der Sicherung stehen.
    virtual QStringList Namen() const = 0;
    // Öffnet eine Datei von vorn. Wirft TFormatFehler, wenn sie nicht lesbar ist; die gelieferte Quelle
    // wirft, sobald die Datei größer als die Grenze je Tabelle wird.
    virtual TByteQuelle Oeffnen(const QString &name) = 0;
};

// Eine Tabellendatei einer Sicherung im Speicher: Name ("FRUCHTFOLGE.csv") und Inhalt.
struct TSicherungsDatei
{
    QString Name;
    QByteArray Inhalt;
};
using TSicherungsDateien = std::vector<TSicherungsDatei>;

// Tabellendateien im Speicher (Tests, Prüfen vor dem Schreiben).
class TSpeicherQuelle : public TSicherungsQuelle
{
public:
    explicit TSpeicherQuelle(const TSicherungsDateien &dateien) : m_dateien(dateien) {}
    QStringList Namen() const override;
    TByteQuelle Oeffnen(const QString &name) override;

private:
    const TSicherungsDateien &m_dateien;
};

// Die Tabellendateien eines Ordners (Sicherung als CSV-Dateien).
class TOrdnerQuelle : public TSicherungsQuelle
{
public:
    explicit TOrdnerQuelle(const QString &verzeichnis) : m_verzeichnis(verzeichnis) {}
    QStringList Namen() const override;
    TByteQuelle Oeffnen(const QString &name) override;

private:
    QString m_verzeichnis;
};

// Die Einträge einer geöffneten ZIP-Datei; ausgepackt wird nur in den Speicher und nur Stück für Stück.
// Zusammen dürfen die Einträge nicht größer als MaxSicherungsGroesse werden.
class TZipQuelle : public TSicherungsQuelle
{
public:
    explicit TZipQuelle(TZipLeser &zip);
    QStringList Namen() const override;
    TByteQuelle Oeffnen(const QString &name) override;

private:
    TZipLeser &m_zip;
    std::map<QString, int> m_index;
    std::map<QString, qint64> m_gezaehlt; // je Eintrag die schon zur Summe gezählten Bytes
    qint64 m_summe = 0;
};
