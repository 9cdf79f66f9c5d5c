// kamvero-cli: Betriebsjahre auflisten, anlegen und löschen auf der Standarddatenbank eines leeren Heimatordners.
#include "cli_hilfe.h"
#include "farm/betriebsliste.h"
#include "storage/dbtesthilfe.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Ergebnis = CliErgebnis;

class Betriebsbefehle : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // Meldungen ohne abschließenden Zeilenumbruch, damit sie sich ganz vergleichen lassen.
    Ergebnis cli(const QStringList &argumente)
    {
        Ergebnis r = starteCli(argumente, home.path());
        r.err = r.err.trimmed();
        return r;
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(Betriebsbefehle, AnlegenAuflistenLoeschen)
{
    Ergebnis r = cli({QStringLiteral("betriebe")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Documents/Velmora/Datenbank/Velmora.fdb"))));

    EXPECT_EQ(cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("12345"), QStringLiteral("20240701"),
                   QStringLiteral("Müller's Hof; GbR")}).rc, 0);
    EXPECT_EQ(cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("12345"), QStringLiteral("20230701"),
                   QStringLiteral("Vorjahr")}).rc, 0);
    EXPECT_EQ(cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("7"), QStringLiteral("20240701"),
                   QStringLiteral("Sieben")}).rc, 0);
    r = cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("12345"), QStringLiteral("20240701"), QStringLiteral("X")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Düngejahr des Betriebes bereits vorhanden."));
    r = cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("0"), QStringLiteral("20240701"), QStringLiteral("X")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Betriebsnummer ist ungültig."));
    // Ein Name, mit dem sich der Betrieb nicht sichern oder exportieren ließe, wird gar nicht erst angelegt.
    struct Fall { QString name; QString meldung; };
    const Fall namen[] = {
        {QStringLiteral("Hof\u0007Nord"), QStringLiteral("Das Feld „Betriebsname“ enthält das Steuerzeichen U+0007.")},
        {QStringLiteral("Łąka"), QStringLiteral("Das Feld „Betriebsname“ enthält das Zeichen „Ł“ (U+0141), das sich in "
                                               "Windows-1252 nicht speichern lässt.")},
        {QStringLiteral("   "), QStringLiteral("Bitte einen Betriebsnamen angeben; er darf nicht nur aus Leerzeichen "
                                              "bestehen.")},
    };
    for (const Fall &f : namen) {
        r = cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("99"), QStringLiteral("20240701"), f.name});
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, f.meldung);
    }

    r = cli({QStringLiteral("betriebe")});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, QStringLiteral("000000000007\t20240701\tSieben\n"
                                    "000000012345\t20230701\tVorjahr\n"
                                    "000000012345\t20240701\tMüller's Hof; GbR\n"));

    EXPECT_EQ(cli({QStringLiteral("betrieb-loeschen"), QStringLiteral("12345"), QStringLiteral("20230701")}).rc, 0);
    EXPECT_EQ(cli({QStringLiteral("betrieb-loeschen"), QStringLiteral("7")}).rc, 0);
    r = cli({QStringLiteral("betrieb-loeschen"), QStringLiteral("7")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, QStringLiteral("Betrieb 000000000007 ist nicht vorhanden."));
    EXPECT_EQ(cli({QStringLiteral("betriebe")}).out, QStringLiteral("000000012345\t20240701\tMüller's Hof; GbR\n"));
}

// Die Regeln des Dialogs "Betrieb anlegen" gelten auch hier, mit denselben Meldungen; nichts wird angelegt.
TEST_F(Betriebsbefehle, AnlegenNachDenRegelnDesDialogs)
{
    const QDate heute = QDate::currentDate();
    const QString bereich = TNeuesDuengejahr::JahrPruefen(TNeuesDuengejahr::JahrMin - 1, heute);
    ASSERT_EQ(bereich, QStringLiteral("Düngejahr muss zwischen 2017 und %1 liegen.").arg(TNeuesDuengejahr::JahrMax(heute)));
    struct Fall { const char *warum; QString wjVon; QString name; QString meldung; };
    const Fall faelle[] = {
        {"vor dem ersten Jahr", QStringLiteral("20160701"), QStringLiteral("Hof"), bereich},
        {"nach dem letzten Jahr", QString::number(TNeuesDuengejahr::JahrMax(heute) + 1) + QStringLiteral("0101"),
         QStringLiteral("Hof"), bereich},
        {"nicht am Ersten", QStringLiteral("20240715"), QStringLiteral("Hof"),
         QStringLiteral("Ein Düngejahr beginnt am Ersten eines Monats.")},
        {"Name zu lang", QStringLiteral("20240701"), QString(76, u'x'),
         QStringLiteral("Der Betriebsname darf höchstens 75 Zeichen lang sein.")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.warum);
        const Ergebnis r = cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("12345"), f.wjVon, f.name});
        EXPECT_EQ(r.rc, 1);
        EXPECT_EQ(r.err, f.meldung);
    }
    // Die Grenzen selbst sind erlaubt.
    for (const int jahr : {TNeuesDuengejahr::JahrMin, TNeuesDuengejahr::JahrMax(heute)}) {
        const Ergebnis r = cli({QStringLiteral("betrieb-anlegen"), QStringLiteral("12345"),
                                QString::number(jahr) + QStringLiteral("0101"), QString(75, u'x')});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    }
    EXPECT_EQ(cli({QStringLiteral("betriebe")}).out.count(u'\n'), 2);
}

TEST_F(Betriebsbefehle, FalscheAufrufe)
{
    const QStringList faelle[] = {
        {QStringLiteral("betrieb-anlegen"), QStringLiteral("1234567890123"), QStringLiteral("20240701"), QStringLiteral("X")},
        {QStringLiteral("betrieb-anlegen"), QStringLiteral("12a"), QStringLiteral("20240701"), QStringLiteral("X")},
        {QStringLiteral("betrieb-anlegen"), QStringLiteral("-5"), QStringLiteral("20240701"), QStringLiteral("X")},
        {QStringLiteral("betrieb-anlegen"), QStringLiteral("12"), QStringLiteral("20241301"), QStringLiteral("X")},
        {QStringLiteral("betrieb-anlegen"), QStringLiteral("12"), QStringLiteral("20240701")},
        {QStringLiteral("betrieb-loeschen")},
        {QStringLiteral("betrieb-loeschen"), QStringLiteral("1 OR 1=1")},
        {QStringLiteral("betriebe"), QStringLiteral("x")},
    };
    for (const QStringList &args : faelle) {
        const Ergebnis r = cli(args);
        EXPECT_EQ(r.rc, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// Eine Datenbank, die sich nicht öffnen lässt: eine deutsche Meldung, Rückgabe 1.
TEST_F(Betriebsbefehle, NichtZuOeffnendeDatenbank)
{
    const QString konfig = home.filePath(QStringLiteral(".config/Velmora"));
    const QString daten = home.filePath(QStringLiteral("Documents/Velmora/Datenbank"));
    QDir().mkpath(konfig);
    QDir().mkpath(daten);
    QFile ini(konfig + QStringLiteral("/Konfig.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Datenbank]\nPROTOCOL=Local\nDatabase=kaputt.fdb\n");
    ini.close();
    QFile kaputt(daten + QStringLiteral("/kaputt.fdb"));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write(QByteArray(16384, 'x'));
    kaputt.close();
    const Ergebnis r = cli({QStringLiteral("betriebe")});
    EXPECT_EQ(r.rc, 1);
    // Ein deutscher Satz vorn, der Text der Engine nur als Einzelheit; die Datei bleibt unverändert.
    EXPECT_EQ(r.err.section(u'\n', 0, 0),
              QStringLiteral("Die Datei \"%1\" ist keine brauchbare Kamvero-Datenbank.").arg(daten + QStringLiteral("/kaputt.fdb")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.section(u'\n', 1, 1).startsWith(QStringLiteral("(Einzelheiten: "))) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(daten + QStringLiteral("/kaputt.fdb")).size(), 16384);
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(Betriebsbefehle, WartungKopiertUndNummeriertUm)
{
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    ASSERT_EQ(cli({s("betrieb-anlegen"), s("12345"), s("20240101"), s("Hof am Bach")}).rc, 0);
    ASSERT_EQ(cli({s("betrieb-anlegen"), s("7"), s("20240101"), s("Sieben")}).rc, 0);

    Ergebnis r = cli({s("betrieb-kopieren"), s("12345"), s("20240101"), s("6"), s("2")});
    EXPECT_EQ(r.rc, 1) << "Nummer 7 ist vergeben";
    EXPECT_TRUE(r.err.startsWith(s("Es gibt bereits einen Betrieb mit dieser Betriebsnummer!"))) << r.err.toStdString();
    r = cli({s("betrieb-kopieren"), s("12345"), s("20240101"), s("900000000"), s("2")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();

    r = cli({s("betriebsnummer-aendern"), s("12345"), s("7")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.err, s("Es gibt bereits einen Betrieb mit dieser Betriebsnummer!"));
    EXPECT_EQ(cli({s("betriebsnummer-aendern"), s("12345"), s("8")}).rc, 0);
    EXPECT_EQ(cli({s("duengejahr-aendern"), s("8"), s("20240101"), s("20230101")}).rc, 0);

    r = cli({s("betriebe")});
    EXPECT_EQ(r.out, s("000000000007\t20240101\tSieben\n"
                       "000000000008\t20230101\tHof am Bach\n"
                       "000900000000\t20240101\tHof am Bach\n"
                       "000900000001\t20240101\tHof am Bach\n"));
    r = cli({s("bereinigen")});
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, s("keine Fehler gefunden\n"));
}
