// Anlegen der Datenbank, Schema aus DB.sql, signierte Aktualisierungsskripte.
#include "storage/dbtesthilfe.h"

#include "config/progini.h"
#include "storage/datenbankfehler.h"
#include "storage/gehashtestringlist.h"
#include "storage/spalten.h"
#include "storage/sqlskript.h"
#include "storage/tabellendefinitionen.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

using namespace Testhilfe;

namespace {

class Schema : public TDatenbankUmgebung
{
};

void skriptSchreiben(const QString &ordner, const QString &name, QStringList zeilen, bool signieren = true)
{
    if (signieren)
        TGehashteStringListTools::Erzeuge(zeilen);
    ASSERT_TRUE(TGehashteStringListTools::Speichern(ordner + QStringLiteral("DBUpdates/") + name, zeilen));
}

QString spaltenArt(int typ, int laenge, int subtyp)
{
    switch (typ) {
    case 8: return QStringLiteral("int");
    case 27: return QStringLiteral("float");
    case 37: return QStringLiteral("text %1").arg(laenge);
    case 261: return subtyp == 1 ? QStringLiteral("memo") : QStringLiteral("blob");
    default: return QStringLiteral("typ %1").arg(typ);
    }
}

QString erwarteteArt(const TFDFieldDef &f)
{
    switch (f.Type_) {
    case TFieldType::ftInteger: return QStringLiteral("int");
    case TFieldType::ftFloat: return QStringLiteral("float");
    case TFieldType::ftMemo: return QStringLiteral("memo");
    default: return QStringLiteral("text %1").arg(f.Size);
    }
}

} // namespace

// Jede Tabelle der Datenbank hat genau die Spalten der Definitionen, in derselben Reihenfolge und Art;
// darauf verlässt sich das Lesen nach Position.
TEST_F(Schema, NeueDatenbankHatDasSchemaDerSpaltendefinitionen)
{
    auto dm = Oeffnen();
    EXPECT_TRUE(dm->NeuAngelegt());
    for (const QString &tabelle : TTabellenDefinitionen::Tabellennamen()) {
        QSqlQuery q(dm->Verbindung());
        ASSERT_TRUE(q.exec(QStringLiteral(
            "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_SUB_TYPE "
            "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "where rf.RDB$RELATION_NAME = '%1' order by rf.RDB$FIELD_POSITION").arg(tabelle)));
        QStringList ist, soll;
        while (q.next())
            ist.append(q.value(0).toString() + u' ' + spaltenArt(q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()));
        for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(tabelle))
            soll.append(f.Name + u' ' + erwarteteArt(f));
        EXPECT_EQ(ist, soll) << tabelle.toStdString();
    }
    EXPECT_EQ(TTabellenDefinitionen::Felder(QStringLiteral("FRUCHTFOLGE")).size(), 98u);
    ASSERT_EQ(Tabellenkatalog().size(), 20u);
    EXPECT_EQ(Tabellenkatalog().front().TbName, QStringLiteral("BETRIEBE"));
    EXPECT_TRUE(Tabellenkatalog().front().QuelleFuerBetNr);
    EXPECT_EQ(Tabellenkatalog()[5].TbName, QStringLiteral("NOTIZEN"));
    EXPECT_TRUE(Tabellenkatalog()[5].NurGesamtsicherung && Tabellenkatalog()[5].BlobFelder);
    EXPECT_EQ(Tabellenkatalog().back().TbName, QStringLiteral("SCHLAG_GRENZEN"));
}

// Das mitgelieferte Skript läuft in einer neuen Datenbank einmal und wird vermerkt; beim nächsten Start nichts.
TEST_F(Schema, MitgelieferteAktualisierungLaeuftGenauEinmal)
{
    {
        auto dm = Oeffnen();
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from DBUPDATES")), TDM::createUpdateSuche().size());
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IX_FRUCHTFOLGE_BJ'")), 1);
    }
    auto dm = Oeffnen();
    EXPECT_FALSE(dm->NeuAngelegt());
    EXPECT_TRUE(dm->UpdatesDurchfuehren().isEmpty());
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from DBUPDATES")), TDM::createUpdateSuche().size());
    // Jedes mitgelieferte Skript trägt eine gültige Signatur.
    for (const QString &name : TDM::createUpdateSuche()) {
        QString text;
        EXPECT_TRUE(TDM::CheckUpdateDatei(TVelmoraPfade::GetDBUpdateDir() + name, text)) << name.toStdString();
    }
}

// Skripte laufen nach Dateinamen geordnet (das zweite braucht die Tabelle des ersten), jedes genau einmal.
TEST_F(Schema, SkripteInNamensfolgeUndNurEinmal)
{
    const QString prog = EigenerProgrammordner();
    skriptSchreiben(prog, QStringLiteral("0002_Daten.sql"),
                    {QStringLiteral("insert into TESTWERTE (TEXT) values ('a;b');"),
                     QStringLiteral("insert into TESTWERTE (TEXT) values ('O''Brien') -- Kommentar; kein Trenner")});
    skriptSchreiben(prog, QStringLiteral("0001_Tabelle.sql"), {QStringLiteral("create table TESTWERTE (TEXT varchar(20));")});
    {
        auto dm = Oeffnen();
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from TESTWERTE")), 2);
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from TESTWERTE where TEXT in ('a;b', 'O''Brien')")), 2);
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from DBUPDATES")), 2);
    }
    skriptSchreiben(prog, QStringLiteral("0003_Mehr.sql"), {QStringLiteral("insert into TESTWERTE (TEXT) values ('c');")});
    auto dm = Oeffnen();
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from TESTWERTE")), 3);
    EXPECT_TRUE(dm->UpdatesDurchfuehren().isEmpty());
}

// Ein verändertes oder unsigniertes neues Skript beendet den Start; nichts davon (und von den anderen neuen)
// wird eingespielt. Ein bereits eingespieltes Skript wird nicht mehr geprüft.
TEST_F(Schema, VeraendertesSkriptBeendetDenStart)
{
    const QString prog = EigenerProgrammordner();
    skriptSchreiben(prog, QStringLiteral("0001_Tabelle.sql"), {QStringLiteral("create table TESTWERTE (TEXT varchar(20));")});
    Oeffnen();

    // Eingespieltes Skript nachträglich verändert: wird übersprungen.
    QFile::remove(prog + QStringLiteral("DBUpdates/0001_Tabelle.sql"));
    skriptSchreiben(prog, QStringLiteral("0001_Tabelle.sql"), {QStringLiteral("drop table TESTWERTE;")}, false);
    EXPECT_NO_THROW(Oeffnen());

    struct Fall { const char *name; QStringList zeilen; bool signieren; bool verfaelschen; };
    const Fall faelle[] = {
        {"unsigniert", {QStringLiteral("insert into TESTWERTE (TEXT) values ('x');")}, false, false},
        {"veraendert", {QStringLiteral("insert into TESTWERTE (TEXT) values ('x');")}, true, true},
        {"leer", {}, false, false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        skriptSchreiben(prog, QStringLiteral("0002_Gut.sql"), {QStringLiteral("insert into TESTWERTE (TEXT) values ('gut');")});
        const QString datei = prog + QStringLiteral("DBUpdates/0003_Test.sql");
        QStringList zeilen = f.zeilen;
        if (f.signieren)
            TGehashteStringListTools::Erzeuge(zeilen);
        if (f.verfaelschen)
            zeilen[0].replace(QStringLiteral("'x'"), QStringLiteral("'y'"));
        ASSERT_TRUE(TGehashteStringListTools::Speichern(datei, zeilen));
        try {
            Oeffnen();
            ADD_FAILURE() << "kein Fehler";
        } catch (const TProgrammdateienFehler &e) {
            EXPECT_EQ(e.Meldung(), QStringLiteral("Fehler in Programmdateien. Programm wird beendet."));
        }
        QFile::remove(datei);
        QFile::remove(prog + QStringLiteral("DBUpdates/0002_Gut.sql"));
    }
    auto dm = Oeffnen();
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from TESTWERTE")), 0);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from DBUPDATES")), 1);
}

// Ein fehlerhaftes Skript: Fehlermeldung mit Dateiname, nichts davon bleibt, es wird nicht vermerkt.
TEST_F(Schema, FehlerhaftesSkriptBleibtOhneWirkung)
{
    const QString prog = EigenerProgrammordner();
    skriptSchreiben(prog, QStringLiteral("0001_Kaputt.sql"),
                    {QStringLiteral("create table TESTWERTE (TEXT varchar(20));"),
                     QStringLiteral("insert into GIBTESNICHT values (1);")});
    try {
        Oeffnen();
        ADD_FAILURE() << "kein Fehler";
    } catch (const TDatenbankFehler &e) {
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("0001_Kaputt.sql"))) << e.what();
    }
    QFile::remove(prog + QStringLiteral("DBUpdates/0001_Kaputt.sql"));
    auto dm = Oeffnen();
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'TESTWERTE'")), 0);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from DBUPDATES")), 0);
}

// Ohne DB.sql wird keine Datenbank angelegt; ein fehlerhaftes DB.sql hinterlässt keine halbe Datei.
TEST_F(Schema, FehlendesOderFehlerhaftesSchemaSkript)
{
    EigenerProgrammordner(false);
    try {
        Oeffnen();
        ADD_FAILURE() << "kein Fehler";
    } catch (const TDatenbankFehler &e) {
        EXPECT_TRUE(e.Meldung().contains(QStringLiteral("DB.sql"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(Pfad(QStringLiteral("test.fdb"))));

    QFile f(TVelmoraPfade::GetDBSqlFileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE BETRIEBE (BETRIEBSNUMMER VARCHAR(12));\nCREATE TABLE KAPUTT (;\n");
    f.close();
    EXPECT_THROW(Oeffnen(), TDatenbankFehler);
    EXPECT_FALSE(QFileInfo::exists(Pfad(QStringLiteral("test.fdb"))));
}

// Konfigurationsfehler und nicht zu öffnende Dateien: eine deutsche Meldung.
TEST_F(Schema, NichtZuOeffnendeDatenbank)
{
    TVerbindungsAngaben ohneName = Lokal();
    ohneName.Datenbank.clear();
    try {
        TDM dm(ohneName);
        ADD_FAILURE();
    } catch (const TDatenbankFehler &e) {
        EXPECT_EQ(e.Meldung(), QStringLiteral("Keine Datenbank konfiguriert!!"));
    }

    // Ein Verzeichnis an der Stelle der Datei ist keine beschädigte Datenbank, nur nicht zu öffnen.
    QDir().mkpath(Pfad(QStringLiteral("ordner.fdb")));
    try {
        Oeffnen(QStringLiteral("ordner.fdb"));
        ADD_FAILURE();
    } catch (const TDatenbankUnbrauchbar &e) {
        ADD_FAILURE() << e.what();
    } catch (const TDatenbankFehler &e) {
        EXPECT_TRUE(e.Meldung().startsWith(QStringLiteral("Die Datenbank"))) << e.what();
        EXPECT_FALSE(e.Meldung().contains(QStringLiteral("wolmet")));
    }

    TVerbindungsAngaben ohneServer = Lokal();
    ohneServer.Lokal = false;
    ohneServer.Datenbank = QStringLiteral("/daten/velmora.fdb");
    EXPECT_THROW(TDM dm(ohneServer), TDatenbankFehler);
}

// Eine Datei, die keine brauchbare Datenbank ist (abgebrochenes Anlegen, abgeschnitten, fremd), wird
// erkannt und bleibt unverändert liegen; erst nach dem Beiseitelegen entsteht eine neue.
TEST_F(Schema, UnbrauchbareDateiBleibtUnveraendert)
{
    QByteArray echt;
    {
        auto dm = Oeffnen(QStringLiteral("vorlage.fdb"));
    }
    {
        QFile f(Pfad(QStringLiteral("vorlage.fdb")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        echt = f.readAll();
    }
    {
        // Eine gültige Firebird-Datenbank mit fremden Tabellen.
        TVerbindungsAngaben a = Lokal(QStringLiteral("fremd.fdb"));
        TFirebird::DatenbankAnlegen(a);
        QSqlDatabase db = TFirebird::Oeffnen(a, QStringLiteral("fremd"));
        QSqlQuery(db).exec(QStringLiteral("create table KUNDEN (NAME varchar(20))"));
        db = QSqlDatabase();
        TFirebird::Schliessen(QStringLiteral("fremd"));
    }
    QByteArray zufall(200000, '\0');
    for (qsizetype i = 0; i < zufall.size(); ++i)
        zufall[i] = char((i * 7919 + 13) % 251);
    const std::pair<const char *, QByteArray> faelle[] = {
        {"leer.fdb", QByteArray()},
        {"text.fdb", QByteArray(20000, 'x')},
        {"kopf.fdb", echt.left(8192)},
        {"haelfte.fdb", echt.left(echt.size() / 2)},
        {"zufall.fdb", zufall},
        {"fremd.fdb", QByteArray()},
    };
    for (const auto &[name, inhalt] : faelle) {
        const QString datei = Pfad(QString::fromLatin1(name));
        if (QString::fromLatin1(name) != u"fremd.fdb") {
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        const qint64 groesse = QFileInfo(datei).size();
        try {
            Oeffnen(QString::fromLatin1(name));
            ADD_FAILURE() << name;
        } catch (const TDatenbankUnbrauchbar &e) {
            EXPECT_EQ(e.Datei(), datei);
            EXPECT_TRUE(e.Meldung().startsWith(QStringLiteral("Die Datei \"%1\" ist keine brauchbare").arg(datei)))
                << e.what();
            EXPECT_FALSE(e.Meldung().contains(QStringLiteral("wolmet")));
        } catch (const TDatenbankFehler &e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
        EXPECT_EQ(QFileInfo(datei).size(), groesse) << name;
        const QString beiseite = TDM::BeiseiteName(datei);
        TDM::Beiseitelegen(datei, beiseite);
        EXPECT_EQ(QFileInfo(beiseite).size(), groesse) << name;
        auto dm = Oeffnen(QString::fromLatin1(name));
        EXPECT_TRUE(dm->NeuAngelegt()) << name;
    }
}

// Angelegt wird unter einem vorläufigen Namen: danach liegt nur die fertige Datei im Ordner; vorläufige
// Dateien beendeter Prozesse werden entfernt, die laufender bleiben.
TEST_F(Schema, AnlegenUeberVorlaeufigenNamen)
{
    const QString verwaist = Pfad(QStringLiteral("test.fdb.999999999.neu"));
    const QString eigene = Pfad(QStringLiteral("test.fdb.%1.neu").arg(QCoreApplication::applicationPid()));
    const QString fremdLaufend = Pfad(QStringLiteral("test.fdb.1.neu"));
    for (const QString &d : {verwaist, eigene, fremdLaufend}) {
        QFile f(d);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("halb");
    }
    {
        auto dm = Oeffnen();
        EXPECT_TRUE(dm->NeuAngelegt());
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from BETRIEBE")), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(verwaist));
    // Die eigene vorläufige Datei wurde für das Anlegen ersetzt und danach umbenannt.
    EXPECT_FALSE(QFileInfo::exists(eigene));
    EXPECT_EQ(QDir(Pfad(QString())).entryList({QStringLiteral("test.fdb*")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("test.fdb"), QStringLiteral("test.fdb.1.neu")}));
}

// Der Weg des Programmstarts: Konfig.ini ohne [Datenbank] ergibt Velmora.fdb im Datenbankverzeichnis.
TEST_F(Schema, StandardkonfigurationLegtVelmoraFdbAn)
{
    TProgIni ini = TProgIni::Oeffnen();
    const TVerbindungsAngaben a = TDM::VerbindungsAngaben(ini);
    EXPECT_TRUE(a.Lokal);
    EXPECT_EQ(a.Benutzer, QStringLiteral("SYSDBA"));
    EXPECT_EQ(a.Passwort, QStringLiteral("wolmet"));
    EXPECT_EQ(a.Datenbank, TVelmoraPfade::DatenbankVerzeichnis() + QStringLiteral("Velmora.fdb"));
    EXPECT_TRUE(a.Datenbank.startsWith(Pfad(QStringLiteral("home"))));
    TDM dm(ini);
    EXPECT_TRUE(QFileInfo::exists(a.Datenbank));

    ini.Ini().WriteString(QStringLiteral("Datenbank"), QStringLiteral("PROTOCOL"), QStringLiteral("TCPIP"));
    ini.Ini().WriteString(QStringLiteral("Datenbank"), QStringLiteral("SERVER"), QStringLiteral("dbhost"));
    ini.Ini().WriteString(QStringLiteral("Datenbank"), QStringLiteral("Database"), QStringLiteral("/srv/velmora.fdb"));
    EXPECT_EQ(TDM::VerbindungsAngaben(ini).Ziel(), QStringLiteral("dbhost/13051:/srv/velmora.fdb"));
}

TEST(Signatur, PruefenUndErzeugen)
{
    QStringList zeilen{QStringLiteral("create index X on T (A);"), QStringLiteral("-- Düngejahr")};
    QStringList signiert = zeilen;
    TGehashteStringListTools::Erzeuge(signiert);
    ASSERT_EQ(signiert.size(), 3);
    EXPECT_TRUE(signiert.last().startsWith(QStringLiteral("Version:")));
    EXPECT_EQ(signiert.last().size(), 8 + 32);
    // Erneutes Signieren ersetzt die Zeile, statt eine zweite anzuhängen.
    QStringList nochmal = signiert;
    TGehashteStringListTools::Erzeuge(nochmal);
    EXPECT_EQ(nochmal, signiert);
    QStringList geprueft = signiert;
    EXPECT_TRUE(TGehashteStringListTools::Pruefen_Und_Extrahieren(geprueft));
    EXPECT_EQ(geprueft, zeilen);

    QStringList veraendert = signiert;
    veraendert[1] = QStringLiteral("-- Duengejahr");
    EXPECT_FALSE(TGehashteStringListTools::Pruefen_Und_Extrahieren(veraendert));
    EXPECT_EQ(veraendert.size(), 3);
    QStringList leer;
    EXPECT_FALSE(TGehashteStringListTools::Pruefen_Und_Extrahieren(leer));
}

TEST_F(Schema, HasheDBUpdatesSigniertJedesSkript)
{
    const QString prog = EigenerProgrammordner();
    skriptSchreiben(prog, QStringLiteral("a.sql"), {QStringLiteral("select 1 from RDB$DATABASE;")}, false);
    skriptSchreiben(prog, QStringLiteral("b.sql"), {QStringLiteral("select 2 from RDB$DATABASE;"), QStringLiteral("Version:alt")}, false);
    QString text;
    EXPECT_FALSE(TDM::CheckUpdateDatei(prog + QStringLiteral("DBUpdates/a.sql"), text));
    EXPECT_EQ(TDM::HasheDBUpdates(), (QStringList{QStringLiteral("a.sql"), QStringLiteral("b.sql")}));
    EXPECT_TRUE(TDM::CheckUpdateDatei(prog + QStringLiteral("DBUpdates/a.sql"), text));
    EXPECT_EQ(text, QStringLiteral("select 1 from RDB$DATABASE;"));
    EXPECT_TRUE(TDM::CheckUpdateDatei(prog + QStringLiteral("DBUpdates/b.sql"), text));
    EXPECT_EQ(text, QStringLiteral("select 2 from RDB$DATABASE;"));
    EXPECT_FALSE(TDM::CheckUpdateDatei(prog + QStringLiteral("DBUpdates/fehlt.sql"), text));
}

TEST(SqlSkript, TrenntNurAnEchtenSemikolons)
{
    const QStringList a = TSqlSkript::Anweisungen(QStringLiteral(
        "-- Kopf; mit Semikolon\ncreate table A (X varchar(5));\n"
        "insert into A values ('x;y');  /* Block; Kommentar */ insert into \"A\" values ('it''s;');\n;\n  "));
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0], QStringLiteral("create table A (X varchar(5))"));
    EXPECT_EQ(a[1], QStringLiteral("insert into A values ('x;y')"));
    EXPECT_EQ(a[2], QStringLiteral("insert into \"A\" values ('it''s;')"));
}

// "SET TERM" wie in isql: ein Block mit Semikolons bleibt eine Anweisung; danach trennt wieder ";".
TEST(SqlSkript, SetTermFuerBloecke)
{
    const QStringList a = TSqlSkript::Anweisungen(QStringLiteral(
        "select 1 from RDB$DATABASE;\nSET TERM ^ ;\nEXECUTE BLOCK AS\nBEGIN\n  IF (1 = 1) THEN EXECUTE STATEMENT 'a;b';\nEND^\n"
        "set term ; ^\nselect 2 from RDB$DATABASE;"));
    ASSERT_EQ(a.size(), 3);
    EXPECT_EQ(a[0], QStringLiteral("select 1 from RDB$DATABASE"));
    EXPECT_EQ(a[1], QStringLiteral("EXECUTE BLOCK AS\nBEGIN\n  IF (1 = 1) THEN EXECUTE STATEMENT 'a;b';\nEND"));
    EXPECT_EQ(a[2], QStringLiteral("select 2 from RDB$DATABASE"));
}

// Eine ältere Datenbank ohne die Spalten der Untersuchungsmethode bekommt sie durch das mitgelieferte
// Skript; eine neue hat sie aus DB.sql, dort läuft das Skript ohne Fehler durch.
TEST_F(Schema, UntersuchungsmethodeFuerAeltereDatenbanken)
{
    const auto spalten = [](TDM &dm) {
        return Zahl(dm, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                       "(RDB$RELATION_NAME = 'BODENUNTERSUCHUNG' and RDB$FIELD_NAME = 'UNTERSUCHUNGSMETHODE') or "
                                       "(RDB$RELATION_NAME = 'BETRIEBE' and RDB$FIELD_NAME = 'STD_UNTERSUCHUNGSMETHODE')"));
    };
    {
        auto dm = Oeffnen();
        EXPECT_EQ(spalten(*dm), 2);
        // Zurück auf den Stand vor dem Skript.
        QSqlQuery q(dm->Verbindung());
        ASSERT_TRUE(q.exec(QStringLiteral("alter table BODENUNTERSUCHUNG drop UNTERSUCHUNGSMETHODE")));
        ASSERT_TRUE(q.exec(QStringLiteral("alter table BETRIEBE drop STD_UNTERSUCHUNGSMETHODE")));
        ASSERT_TRUE(q.exec(QStringLiteral("delete from DBUPDATES where DATEINAME = '0005_Untersuchungsmethode.sql'")));
        EXPECT_EQ(spalten(*dm), 0);
    }
    auto dm = Oeffnen();
    EXPECT_EQ(spalten(*dm), 2);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from DBUPDATES where DATEINAME = '0005_Untersuchungsmethode.sql'")), 1);
}

// Eine ältere Datenbank ohne die Tabelle der Feldgrenzen bekommt sie (mit Index) durch das mitgelieferte Skript.
TEST_F(Schema, FeldgrenzenFuerAeltereDatenbanken)
{
    const auto tabelle = [](TDM &dm) {
        return Zahl(dm, QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'SCHLAG_GRENZEN'"));
    };
    {
        auto dm = Oeffnen();
        EXPECT_EQ(tabelle(*dm), 1);
        QSqlQuery q(dm->Verbindung());
        ASSERT_TRUE(q.exec(QStringLiteral("drop table SCHLAG_GRENZEN")));
        ASSERT_TRUE(q.exec(QStringLiteral("delete from DBUPDATES where DATEINAME = '0006_Schlaggrenzen.sql'")));
        EXPECT_EQ(tabelle(*dm), 0);
    }
    auto dm = Oeffnen();
    EXPECT_EQ(tabelle(*dm), 1);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IX_SCHLAG_GRENZEN_BJ'")), 1);
    EXPECT_EQ(dm->AnzahlZeilen(QStringLiteral("SCHLAG_GRENZEN"), 1, 20240701), 0);
}

// Ein EXECUTE BLOCK ist eine Anweisung mit allen Semikolons seines Rumpfs, auch verschachtelt.
TEST(SqlSkript, ExecuteBlockBleibtGanz)
{
    const QString block = QStringLiteral(
        "EXECUTE BLOCK AS\nDECLARE X INTEGER;\nBEGIN\n  IF (1 = 1) THEN\n  BEGIN\n    X = CASE WHEN 1 = 1 THEN 1 ELSE 2 END;\n"
        "    EXECUTE STATEMENT 'select 1; from RDB$DATABASE';\n  END\nEND");
    const QStringList a = TSqlSkript::Anweisungen(QStringLiteral("create table B (BEGINN integer);\n") + block +
                                                  QStringLiteral(";\ninsert into B values (1);"));
    ASSERT_EQ(a.size(), 3) << a.join(u'|').toStdString();
    EXPECT_EQ(a[0], QStringLiteral("create table B (BEGINN integer)"));
    EXPECT_EQ(a[1], block);
    EXPECT_EQ(a[2], QStringLiteral("insert into B values (1)"));
}

// Jeder Spaltenname, den der Code als Sp::… benutzt, ist eine Spalte des Schemas.
TEST(Spaltennamen, GibtEsImSchema)
{
    QSet<QString> schema;
    for (const QString &tabelle : TTabellenDefinitionen::Tabellennamen())
        for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(tabelle))
            schema.insert(f.Name);
    ASSERT_FALSE(Sp::Alle().isEmpty());
    for (const QString &name : Sp::Alle())
        EXPECT_TRUE(schema.contains(name)) << name.toStdString();
}

// Doppelte Nummern einer älteren Datenbank lassen den Start nicht scheitern: die Aktualisierung legt den
// Schlüssel dieser Tabelle nicht an, der Start nennt die doppelten Nummern; sind sie bereinigt, entsteht
// der Schlüssel beim nächsten Start, und doppelte Nummern sind danach unmöglich.
TEST_F(Schema, DoppelteNummernWerdenGemeldetStattDenStartScheiternZuLassen)
{
    const auto ausfuehren = [](TDM &dm, const QString &sql) {
        QSqlQuery q(dm.Verbindung());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    };
    {
        auto dm = Oeffnen();
        EXPECT_TRUE(dm->SchluesselBericht().isEmpty());
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME starting with 'UX_' "
                                           "and RDB$INDEX_NAME <> 'UX_BETRIEBE_BJ'")),
                  qint64(EindeutigeSchluessel().size()));
        // Zustand vor der Aktualisierung: keine Schlüssel, doppelte Schläge und Mineraldünger.
        for (const TEindeutigerSchluessel &k : EindeutigeSchluessel())
            ausfuehren(*dm, QStringLiteral("drop index ") + k.Index);
        ausfuehren(*dm, QStringLiteral("delete from DBUPDATES where DATEINAME starting with '0004'"));
        for (int i = 0; i < 2; ++i) {
            ausfuehren(*dm, QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON, SCHLAG_ID, SCHLAGNAME) "
                                           "values ('4711', 20240701, 3, 'Am Kirchweg')"));
            ausfuehren(*dm, QStringLiteral("insert into MINERAL_DUENGER (BETRIEBSNUMMER, WJVON, LFDNR) values ('4711', 20240701, 1)"));
        }
    }
    {
        auto dm = Oeffnen();
        const QString bericht = dm->SchluesselBericht();
        EXPECT_TRUE(bericht.contains(QStringLiteral("SCHLAEGE"))) << bericht.toStdString();
        EXPECT_TRUE(bericht.contains(QStringLiteral("Betrieb 4711, Düngejahr 2024: SCHLAG_ID 3 kommt 2-mal vor")))
            << bericht.toStdString();
        EXPECT_TRUE(bericht.contains(QStringLiteral("MINERAL_DUENGER"))) << bericht.toStdString();
        EXPECT_FALSE(bericht.contains(QStringLiteral("FRUCHTFOLGE"))) << bericht.toStdString();
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'UX_SCHLAEGE_SCHLUESSEL'")), 0);
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'UX_FRUCHTFOLGE_SCHLUESSEL'")), 1);
        EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from SCHLAEGE")), 2);
        ausfuehren(*dm, QStringLiteral("delete from SCHLAEGE"));
        ausfuehren(*dm, QStringLiteral("delete from MINERAL_DUENGER"));
    }
    auto dm = Oeffnen();
    EXPECT_TRUE(dm->SchluesselBericht().isEmpty()) << dm->SchluesselBericht().toStdString();
    ausfuehren(*dm, QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON, SCHLAG_ID) values ('4711', 20240701, 3)"));
    QSqlQuery q(dm->Verbindung());
    EXPECT_FALSE(q.exec(QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON, SCHLAG_ID) values ('4711', 20240701, 3)")));
    // Dieselbe Nummer in einem anderen Betriebsjahr ist erlaubt.
    ausfuehren(*dm, QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON, SCHLAG_ID) values ('4711', 20250701, 3)"));
}
