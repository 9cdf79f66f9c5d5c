// Serverbetrieb: ein eigener Firebird-Server auf einem freien Port der Loopback-Adresse mit eigener
// Benutzerdatenbank; das Datenmodul legt die Datenbank über TCP/IP an und liest und schreibt darüber.
#include "storage/dbtesthilfe.h"

#include "storage/datenbankfehler.h"
#include "storage/tabellendefinitionen.h"
#include "storage/tabellenzugriff.h"

#include "testserver.h"

using namespace Testhilfe;

namespace {

class Serverbetrieb : public TDatenbankUmgebung
{
};

} // namespace

TEST_F(Serverbetrieb, RundreiseUeberTcpIp)
{
    if (const QString fehlt = TTestServer::Fehlt(); !fehlt.isEmpty())
        GTEST_SKIP() << fehlt.toStdString();
    TTestServer server;
    const QString fehler = server.Starten(Pfad(QStringLiteral("fbserver")), QStringLiteral("geheim"));
    ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();

    TVerbindungsAngaben a;
    a.Lokal = false;
    a.Protokoll = QStringLiteral("TCPIP");
    a.Server = QStringLiteral("127.0.0.1");
    a.Port = QString::number(server.Port());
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
