// Serverbetrieb: ein eigener Firebird-Server auf einem freien Port der Loopback-Adresse mit eigener
// Benutzerdatenbank; das Datenmodul legt die Datenbank über TCP/IP an und liest und schreibt darüber.
#include "storage/dbtesthilfe.h"

#include "storage/datenbankfehler.h"
#include "storage/tabellendefinitionen.h"
#include "storage/tabellenzugriff.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Testhilfe;

namespace {

const QString ServerProgramm = QStringLiteral("/usr/sbin/firebird");

int freierPort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

bool portOffen(int port)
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

// Startet den Server und beendet ihn sicher, auch wenn eine Prüfung scheitert.
struct TTestServer
{
    QProcess prozess;
    ~TTestServer()
    {
        if (prozess.state() == QProcess::NotRunning)
            return;
        prozess.terminate();
        if (!prozess.waitForFinished(10000)) {
            prozess.kill();
            prozess.waitForFinished(5000);
        }
    }
};

class Serverbetrieb : public TDatenbankUmgebung
{
};

} // namespace

TEST_F(Serverbetrieb, RundreiseUeberTcpIp)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (!QFileInfo(ServerProgramm).isExecutable() || isql.isEmpty())
        GTEST_SKIP() << "Firebird-Server (firebird3.0-server, firebird3.0-utils) ist nicht installiert.";

    const int port = freierPort();
    ASSERT_GT(port, 0);
    const QString wurzel = Pfad(QStringLiteral("fbserver"));
    QDir().mkpath(wurzel + QStringLiteral("/lock"));
    {
        QFile conf(wurzel + QStringLiteral("/firebird.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2/security.fdb\n")
                       .arg(port).arg(wurzel).toUtf8());
    }
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QStringLiteral("FIREBIRD"), wurzel);
    umgebung.insert(QStringLiteral("FIREBIRD_LOCK"), wurzel + QStringLiteral("/lock"));

    // Eigene Benutzerdatenbank mit SYSDBA, eingebettet angelegt.
    QProcess benutzer;
    benutzer.setProcessEnvironment(umgebung);
    benutzer.start(isql, {QStringLiteral("-q")});
    ASSERT_TRUE(benutzer.waitForStarted(10000));
    benutzer.write(QStringLiteral("create database '%1/security.fdb' user 'SYSDBA';\n"
                                  "create user SYSDBA password 'geheim' using plugin Srp;\ncommit;\nquit;\n")
                       .arg(wurzel).toUtf8());
    benutzer.closeWriteChannel();
    ASSERT_TRUE(benutzer.waitForFinished(30000));
    ASSERT_EQ(benutzer.exitCode(), 0) << benutzer.readAllStandardError().toStdString();

    TTestServer server;
    server.prozess.setProcessEnvironment(umgebung);
    server.prozess.start(ServerProgramm, {});
    ASSERT_TRUE(server.prozess.waitForStarted(10000));
    const QDeadlineTimer frist(15000);
    while (!portOffen(port) && !frist.hasExpired() && server.prozess.state() == QProcess::Running)
        QThread::msleep(100);
    ASSERT_TRUE(portOffen(port)) << server.prozess.readAllStandardError().toStdString();

    TVerbindungsAngaben a;
    a.Lokal = false;
    a.Protokoll = QStringLiteral("TCPIP");
    a.Server = QStringLiteral("127.0.0.1");
    a.Port = QString::number(port);
    a.Datenbank = Pfad(QStringLiteral("server.fdb"));
    a.Passwort = QStringLiteral("geheim");
    {
        TDM dm(a);
        EXPECT_TRUE(dm.NeuAngelegt());
        EXPECT_TRUE(QFileInfo::exists(a.Datenbank));
        dm.BetriebsZeileAnlegen(4711, 20240701, QStringLiteral("Serverhof"));
        TDatenListe l;
        TWertListe &w = *l.AddWertListe();
        w.SetValue(QStringLiteral("BETRIEBSNUMMER"), QStringLiteral("4711"), u'S');
        w.SetValue(QStringLiteral("WJVON"), QStringLiteral("20240701"), u'S');
        w.SetValue(QStringLiteral("SCHLAGNAME"), QStringLiteral("Große Breite"), u'S');
        w.SetValue(QStringLiteral("FLAECHE"), QStringLiteral("3,25000000"), u'F');
        const TFDFieldDefList &felder = TTabellenDefinitionen::Schlaege();
        TDefaultFeldNamen::LeerWerteSetzen(l, felder);
        TTabellenZugriff::TabelleSchreiben(dm.Verbindung(), QStringLiteral("SCHLAEGE"), felder, l, 4711, 20240701);
    }
    // Zweites Öffnen: vorhandene Datenbank, Schema und Aktualisierungen bleiben.
    TDM dm(a);
    EXPECT_FALSE(dm.NeuAngelegt());
    EXPECT_EQ(dm.BetriebsListeErstellen().size(), 1u);
    TDatenListe r;
    TTabellenZugriff::TabelleLesen(dm.Verbindung(), QStringLiteral("SCHLAEGE"), &TTabellenDefinitionen::Schlaege(), r, 4711,
                                   20240701);
    ASSERT_EQ(r.Count(), 1);
    EXPECT_EQ(r.getWertListe(0)->GetValue(QStringLiteral("SCHLAGNAME")), QStringLiteral("Große Breite"));
    EXPECT_EQ(r.getWertListe(0)->GetValue(QStringLiteral("FLAECHE")), QStringLiteral("3,25"));

    // Falsches Kennwort: eine Meldung, ohne das Kennwort zu nennen.
    a.Passwort = QStringLiteral("falsch");
    try {
        TDM falsch(a);
        ADD_FAILURE();
    } catch (const TDatenbankFehler &e) {
        EXPECT_FALSE(e.Meldung().contains(QStringLiteral("falsch"))) << e.what();
        EXPECT_TRUE(e.Meldung().startsWith(QStringLiteral("Benutzername oder Passwort für die Datenbank"))) << e.what();
    }
}
