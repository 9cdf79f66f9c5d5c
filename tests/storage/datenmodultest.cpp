// Die tabellenübergreifenden Operationen des Datenmoduls auf Betrieb und Betriebsjahr.
#include "storage/dbtesthilfe.h"

#include "storage/datenbankfehler.h"
#include "storage/tabellendefinitionen.h"
#include "storage/transaktion.h"

#include <QThread>

#include <optional>
#include <thread>

using namespace Testhilfe;

namespace {

class Datenmodul : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
    }

    // Eine Zeile in jeder Tabelle des Katalogs für dieses Betriebsjahr (Notizen je Betrieb einmal).
    void betriebsjahrFuellen(qint64 betNr, int wj, const QString &name = QStringLiteral("Hof"))
    {
        dm->BetriebsZeileAnlegen(betNr, wj, name);
        for (const TTabelle &t : Tabellenkatalog()) {
            if (t.QuelleFuerBetNr)
                continue;
            if (t.NurGesamtsicherung) {
                if (Zahl(*dm, QStringLiteral("select count(*) from NOTIZEN where BETRIEBSNUMMER = '%1'").arg(betNr)) == 0)
                    Sql(*dm, QStringLiteral("insert into NOTIZEN (BETRIEBSNUMMER, NOTIZ) values ('%1', 'Notiz')").arg(betNr));
                continue;
            }
            Sql(*dm, QStringLiteral("insert into %1 (BETRIEBSNUMMER, WJVON) values ('%2', %3)").arg(t.TbName).arg(betNr).arg(wj));
        }
    }

    // Zeilen je Tabelle für einen Betrieb (alle Jahre, wj = 0) oder ein Betriebsjahr.
    qint64 zeilen(const QString &tabelle, qint64 betNr, int wj = 0)
    {
        QString sql = QStringLiteral("select count(*) from %1 where BETRIEBSNUMMER = '%2'").arg(tabelle).arg(betNr);
        if (wj)
            sql += QStringLiteral(" and WJVON = %1").arg(wj);
        return Zahl(*dm, sql);
    }

    qint64 summeUeberKatalog(qint64 betNr, int wj = 0)
    {
        qint64 s = 0;
        for (const TTabelle &t : Tabellenkatalog())
            s += (wj && t.NurGesamtsicherung) ? 0 : zeilen(t.TbName, betNr, wj);
        return s;
    }

    // Lässt Änderungen an der letzten Katalogtabelle scheitern, damit eine Schleife mitten drin abbricht.
    void letzteTabelleSperren()
    {
        Sql(*dm, QStringLiteral("create exception E_GESPERRT 'gesperrt'"));
        Sql(*dm, QStringLiteral("create trigger T_GESPERRT for TESSARO_DATEN_170 before update or delete as "
                                "begin exception E_GESPERRT; end"));
    }

    std::unique_ptr<TDM> dm;
};

} // namespace

TEST_F(Datenmodul, BetriebslisteUndStammdaten)
{
    dm->BetriebsZeileAnlegen(200, 20240701, QStringLiteral("Zweiter"));
    dm->BetriebsZeileAnlegen(100, 20240701, QStringLiteral("Erster 2024"));
    dm->BetriebsZeileAnlegen(100, 20230701, QStringLiteral("Erster 2023"));
    EXPECT_THROW(dm->BetriebsZeileAnlegen(100, 20230701, QStringLiteral("doppelt")), TDatenbankFehler);
    EXPECT_THROW(dm->BetriebsZeileAnlegen(0, 20230701, QStringLiteral("ohne Nummer")), TDatenbankFehler);

    auto liste = dm->BetriebsListeErstellen();
    ASSERT_EQ(liste.size(), 3u);
    EXPECT_EQ(liste[0].BetNR, 100);
    EXPECT_EQ(liste[0].WJVon, 20230701);
    EXPECT_EQ(liste[0].BetName, QStringLiteral("Erster 2023"));
    EXPECT_EQ(liste[1].WJVon, 20240701);
    EXPECT_EQ(liste[2].BetNR, 200);

    TBetriebsStammdaten b = liste[1];
    b.BetName = QStringLiteral("Müller's Hof; GbR");
    b.Nachname = QStringLiteral("Müller");
    b.Vorname = QStringLiteral("Anna");
    b.Strasse = QStringLiteral("Dorfstr. 1");
    b.PLZ = 12345;
    b.Ort = QStringLiteral("Velmora");
    b.Berater = QStringLiteral("B");
    b.Telefon = QStringLiteral("0123 456");
    b.Mobil = QStringLiteral("0170");
    b.Telefax = QStringLiteral("0124");
    b.EMail = QStringLiteral("a@b.de");
    b.PlanungsUmfang = 1;
    b.AnbauUmfang = QStringLiteral("FG");
    b.Organisation = QStringLiteral("Org");
    b.GewaesserSchutz = true;
    b.Einhaltung_160_80_Durch_Anwender = true;
    b.STD_PSM_Anwender = QStringLiteral("Anwender");
    dm->BetriebsstammdatenSpeichern(b);

    TBetriebsStammdaten gelesen;
    ASSERT_TRUE(dm->BetriebsstammdatenLesen(100, 20240701, gelesen));
    EXPECT_EQ(gelesen.BetName, b.BetName);
    EXPECT_EQ(gelesen.Nachname, b.Nachname);
    EXPECT_EQ(gelesen.PLZ, 12345);
    EXPECT_EQ(gelesen.Telefon, QStringLiteral("0123 456"));
    EXPECT_EQ(gelesen.AnbauUmfang, QStringLiteral("FG"));
    EXPECT_TRUE(gelesen.GewaesserSchutz);
    EXPECT_TRUE(gelesen.Einhaltung_160_80_Durch_Anwender);
    EXPECT_EQ(gelesen.STD_PSM_Anwender, QStringLiteral("Anwender"));
    EXPECT_EQ(gelesen.PlanungsUmfang, 1);
    // Das andere Jahr bleibt unberührt.
    ASSERT_TRUE(dm->BetriebsstammdatenLesen(100, 20230701, gelesen));
    EXPECT_EQ(gelesen.BetName, QStringLiteral("Erster 2023"));
    EXPECT_FALSE(dm->BetriebsstammdatenLesen(100, 20250701, gelesen));

    // Eine Postleitzahl, die keine Zahl ist, liest sich als 0; ein fehlendes Betriebsjahr ist ein Fehler.
    Sql(*dm, QStringLiteral("update BETRIEBE set PLZ = 'A-1010' where BETRIEBSNUMMER = '200'"));
    ASSERT_TRUE(dm->BetriebsstammdatenLesen(200, 20240701, gelesen));
    EXPECT_EQ(gelesen.PLZ, 0);
    b.WJVon = 20990701;
    EXPECT_THROW(dm->BetriebsstammdatenSpeichern(b), TDatenbankFehler);
}

TEST_F(Datenmodul, NichtLesbareBetriebslisteMeldetDenFehler)
{
    Sql(*dm, QStringLiteral("drop table BETRIEBE"));
    try {
        dm->BetriebsListeErstellen();
        ADD_FAILURE() << "kein Fehler";
    } catch (const TDatenbankFehler &e) {
        EXPECT_TRUE(e.Meldung().startsWith(QStringLiteral("Die Liste der Betriebe konnte nicht gelesen werden"))) << e.what();
    }
}

TEST_F(Datenmodul, BetriebLoeschenEntferntAlleJahreUndNotizen)
{
    betriebsjahrFuellen(100, 20230701);
    betriebsjahrFuellen(100, 20240701);
    betriebsjahrFuellen(200, 20240701);
    const qint64 andere = summeUeberKatalog(200);
    dm->BetriebLoeschen(100);
    EXPECT_EQ(summeUeberKatalog(100), 0);
    EXPECT_EQ(summeUeberKatalog(200), andere);
}

// Die Notizen gehen erst mit dem letzten Jahr des Betriebs.
TEST_F(Datenmodul, BetriebsJahrLoeschenUndDieNotizen)
{
    betriebsjahrFuellen(100, 20230701);
    betriebsjahrFuellen(100, 20240701);
    dm->BetriebsJahrLoeschen(100, 20230701);
    EXPECT_EQ(summeUeberKatalog(100, 20230701), 0);
    EXPECT_EQ(summeUeberKatalog(100, 20240701), qint64(Tabellenkatalog().size()) - 1);
    EXPECT_EQ(zeilen(QStringLiteral("NOTIZEN"), 100), 1);

    dm->BetriebsJahrLoeschen(100, 20240701);
    EXPECT_EQ(summeUeberKatalog(100), 0);
}

TEST_F(Datenmodul, BetriebsnummerAendern)
{
    betriebsjahrFuellen(100, 20230701);
    betriebsjahrFuellen(100, 20240701);
    betriebsjahrFuellen(300, 20240701);
    const qint64 vorher = summeUeberKatalog(100);
    dm->BetNrAnpassen(100, 200);
    EXPECT_EQ(summeUeberKatalog(100), 0);
    EXPECT_EQ(summeUeberKatalog(200), vorher);
    // Auf eine vergebene Nummer wird nicht umnummeriert (das würde zwei Betriebe vermischen).
    EXPECT_THROW(dm->BetNrAnpassen(200, 300), TDatenbankFehler);
    EXPECT_EQ(summeUeberKatalog(200), vorher);
}

TEST_F(Datenmodul, DuengejahrVerschieben)
{
    betriebsjahrFuellen(100, 20230701);
    betriebsjahrFuellen(100, 20240701);
    const qint64 jahr = summeUeberKatalog(100, 20230701);
    dm->DuengejahrAnpassen(100, 20230701, 20220701);
    EXPECT_EQ(summeUeberKatalog(100, 20230701), 0);
    EXPECT_EQ(summeUeberKatalog(100, 20220701), jahr);
    EXPECT_EQ(zeilen(QStringLiteral("NOTIZEN"), 100), 1);
    EXPECT_THROW(dm->DuengejahrAnpassen(100, 20220701, 20240701), TDatenbankFehler);
    EXPECT_EQ(summeUeberKatalog(100, 20220701), jahr);
}

// Scheitert eine Schleife über den Katalog an der letzten Tabelle, ist keine Tabelle verändert.
TEST_F(Datenmodul, AllesOderNichts)
{
    betriebsjahrFuellen(100, 20230701);
    betriebsjahrFuellen(100, 20240701);
    const qint64 vorher = summeUeberKatalog(100);
    letzteTabelleSperren();
    EXPECT_THROW(dm->BetriebLoeschen(100), TDatenbankFehler);
    EXPECT_THROW(dm->BetriebsJahrLoeschen(100, 20230701), TDatenbankFehler);
    EXPECT_THROW(dm->BetNrAnpassen(100, 500), TDatenbankFehler);
    EXPECT_THROW(dm->DuengejahrAnpassen(100, 20230701, 20200701), TDatenbankFehler);
    EXPECT_EQ(summeUeberKatalog(100), vorher);
    EXPECT_EQ(summeUeberKatalog(100, 20230701), summeUeberKatalog(100, 20240701));
    EXPECT_EQ(summeUeberKatalog(500), 0);
    EXPECT_EQ(summeUeberKatalog(100, 20200701), 0);
}

TEST_F(Datenmodul, BereinigeTabellen)
{
    betriebsjahrFuellen(100, 20240701);
    EXPECT_EQ(dm->BereinigeTabellen(), QString());
    Sql(*dm, QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON) values ('', 20240701)"));
    Sql(*dm, QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON) values (null, 20240701)"));
    Sql(*dm, QStringLiteral("insert into NOTIZEN (BETRIEBSNUMMER) values ('')"));
    Sql(*dm, QStringLiteral("insert into FRUCHTFOLGE (WJVON) values (20240701)"));
    EXPECT_EQ(dm->BereinigeTabellen(), QStringLiteral("FRUCHTFOLGE: 1 Datensätze\r\nNOTIZEN: 1 Datensätze\r\n"
                                                      "SCHLAEGE: 2 Datensätze\r\n"));
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from SCHLAEGE")), 1);
    EXPECT_EQ(dm->BereinigeTabellen(), QString());
    EXPECT_EQ(summeUeberKatalog(100), qint64(Tabellenkatalog().size()));
}

TEST_F(Datenmodul, ProgInfo)
{
    EXPECT_TRUE(dm->ProgInfoWerte(QStringLiteral("LetztesWJ")).isEmpty());
    dm->ProgInfoSetzen(QString(), QStringLiteral("LetztesWJ"), QStringLiteral("20240701"));
    EXPECT_EQ(dm->ProgInfoWerte(QStringLiteral("LetztesWJ")), QStringList{QStringLiteral("20240701")});
    dm->ProgInfoLoeschen(QStringLiteral("LetztesWJ"));
    EXPECT_TRUE(dm->ProgInfoWerte(QStringLiteral("LetztesWJ")).isEmpty());
    EXPECT_EQ(dm->AnzahlZeilen(QStringLiteral("SCHLAEGE"), 1, 20240701), 0);
    EXPECT_THROW(dm->AnzahlZeilen(QStringLiteral("RDB$DATABASE"), 1, 20240701), TDatenbankFehler);
}

TEST_F(Datenmodul, NotizenJeBetrieb)
{
    EXPECT_EQ(dm->NotizenLesen(100).Notiz, QString());
    TDM::TNotizen n;
    n.Notiz = QStringLiteral("Gülle; 'früh' ausbringen\r\nZeile 2") + QString(20000, u'x');
    n.Beratungsprotokoll = QStringLiteral("Beratung");
    dm->NotizenSchreiben(100, n);
    n.Notiz = QStringLiteral("neu: ") + n.Notiz;
    dm->NotizenSchreiben(100, n);
    const TDM::TNotizen g = dm->NotizenLesen(100);
    EXPECT_EQ(g.Notiz, n.Notiz);
    EXPECT_EQ(g.Verteilungsprotokoll, QString());
    EXPECT_EQ(g.Beratungsprotokoll, QStringLiteral("Beratung"));
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from NOTIZEN")), 1);
}

// Zwei Schreiber legen gleichzeitig dasselbe Betriebsjahr an: der eindeutige Schlüssel lässt nur einen
// durch, der zweite bekommt nach einer Wiederholung die deutsche Meldung; es bleibt eine Zeile.
TEST_F(Datenmodul, ZweiSchreiberEinBetriebsjahr)
{
    std::optional<TTransaktion> ersterSchreiber(std::in_place, dm->Verbindung());
    dm->Ausfuehren(QStringLiteral("insert into BETRIEBE (BETRIEBSNUMMER, WJVON, BETRIEBSNAME) values (?, ?, ?)"),
                   {QStringLiteral("4711"), 20250101, QStringLiteral("Erster")}, QStringLiteral("Anlegen"));
    QString meldung;
    const TVerbindungsAngaben angaben = Lokal();
    std::thread zweiter([&] {
        try {
            TDM zweiteVerbindung(angaben);
            zweiteVerbindung.BetriebsZeileAnlegen(4711, 20250101, QStringLiteral("Zweiter"));
            meldung = QStringLiteral("angelegt");
        } catch (const TDatenbankFehler &e) {
            meldung = e.Meldung();
        }
    });
    // Der zweite wartet auf den ersten; der legt sein Betriebsjahr fest.
    QThread::msleep(1500);
    ersterSchreiber->Commit();
    ersterSchreiber.reset();
    zweiter.join();
    EXPECT_EQ(meldung, QStringLiteral("Düngejahr des Betriebes bereits vorhanden."));
    EXPECT_EQ(zeilen(QStringLiteral("BETRIEBE"), 4711), 1);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'UX_BETRIEBE_BJ' "
                                        "and RDB$UNIQUE_FLAG = 1")), 1);
}

// Ein doppelter Schlüssel beim Schreiben: ein deutscher Satz, der Text der Engine nur als Einzelheit.
TEST_F(Datenmodul, DoppelterSchluesselDeutschGemeldet)
{
    dm->BetriebsZeileAnlegen(4711, 20250101, QStringLiteral("Hof"));
    try {
        dm->Ausfuehren(QStringLiteral("insert into BETRIEBE (BETRIEBSNUMMER, WJVON) values (?, ?)"),
                       {QStringLiteral("4711"), 20250101}, QStringLiteral("Der Betrieb konnte nicht angelegt werden"));
        ADD_FAILURE();
    } catch (const TDatenbankKonflikt &e) {
        EXPECT_TRUE(e.Meldung().startsWith(QStringLiteral("Der Betrieb konnte nicht angelegt werden: Der Datensatz ist schon vorhanden")))
            << e.what();
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("\n(Einzelheiten: "))) << e.what();
    }
    try {
        dm->Ausfuehren(QStringLiteral("update BETRIEBE set BETRIEBSNAME = ? where BETRIEBSNUMMER = ?"),
                       {QString(200, u'x'), QStringLiteral("4711")}, QStringLiteral("Speichern"));
        ADD_FAILURE();
    } catch (const TDatenbankFehler &e) {
        EXPECT_TRUE(e.Meldung().startsWith(QStringLiteral("Speichern: Ein Text ist länger, als das Feld der Datenbank fassen kann.")))
            << e.what();
    }
}
