#pragma once

// Ein eigener Firebird-Server für Tests: auf einem freien Port der Loopback-Adresse, mit eigener
// Benutzerdatenbank (SYSDBA mit dem gegebenen Kennwort) und eigenem Sperrordner unter einem Testordner.
// Der Destruktor beendet ihn sicher, auch wenn eine Prüfung scheitert.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class TTestServer
{
public:
    TTestServer() = default;
    TTestServer(const TTestServer &) = delete;
    TTestServer &operator=(const TTestServer &) = delete;

    ~TTestServer()
    {
        if (m_prozess.state() == QProcess::NotRunning)
            return;
        m_prozess.terminate();
        if (!m_prozess.waitForFinished(10000)) {
            m_prozess.kill();
            m_prozess.waitForFinished(5000);
        }
    }

    static QString Programm() { return QStringLiteral("/usr/sbin/firebird"); }

    // Leer, wenn Server und isql installiert sind; sonst der Grund für das Überspringen.
    static QString Fehlt()
    {
        if (!QFileInfo(Programm()).isExecutable() || isql().isEmpty())
            return QStringLiteral("Firebird-Server (firebird3.0-server, firebird3.0-utils) ist nicht installiert.");
        return {};
    }

    // Legt Konfiguration und Benutzerdatenbank unter wurzel an und startet den Server; leer bei Erfolg,
    // sonst die Fehlerausgabe.
    QString Starten(const QString &wurzel, const QString &kennwort)
    {
        m_port = freierPort();
        if (m_port <= 0)
            return QStringLiteral("Kein freier Port.");
        QDir().mkpath(wurzel + QStringLiteral("/lock"));
        QFile conf(wurzel + QStringLiteral("/firebird.conf"));
        if (!conf.open(QIODevice::WriteOnly))
            return conf.errorString();
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2/security.fdb\n")
                       .arg(m_port)
                       .arg(wurzel)
                       .toUtf8());
        conf.close();
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("FIREBIRD"), wurzel);
        umgebung.insert(QStringLiteral("FIREBIRD_LOCK"), wurzel + QStringLiteral("/lock"));

        QProcess benutzer;
        benutzer.setProcessEnvironment(umgebung);
        benutzer.start(isql(), {QStringLiteral("-q")});
        if (!benutzer.waitForStarted(10000))
            return QStringLiteral("isql startet nicht.");
        benutzer.write(QStringLiteral("create database '%1/security.fdb' user 'SYSDBA';\n"
                                      "create user SYSDBA password '%2' using plugin Srp;\ncommit;\nquit;\n")
                           .arg(wurzel, kennwort)
                           .toUtf8());
        benutzer.closeWriteChannel();
        if (!benutzer.waitForFinished(30000) || benutzer.exitCode() != 0)
            return QString::fromUtf8(benutzer.readAllStandardError());

        m_prozess.setProcessEnvironment(umgebung);
        m_prozess.start(Programm(), {});
        if (!m_prozess.waitForStarted(10000))
            return QStringLiteral("Der Server startet nicht.");
        const QDeadlineTimer frist(15000);
        while (!portOffen(m_port) && !frist.hasExpired() && m_prozess.state() == QProcess::Running)
            QThread::msleep(100);
        if (!portOffen(m_port))
            return QString::fromUtf8(m_prozess.readAllStandardError());
        return {};
    }

    int Port() const { return m_port; }

private:
    static QString isql() { return QStandardPaths::findExecutable(QStringLiteral("isql-fb")); }

    static int freierPort()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        int port = 0;
        if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) == 0)
            port = ntohs(a.sin_port);
        close(s);
        return port;
    }

    static bool portOffen(int port)
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(port));
        const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        close(s);
        return ok;
    }

    QProcess m_prozess;
    int m_port = 0;
};
