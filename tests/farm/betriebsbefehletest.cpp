// kamvero-cli: Betriebsjahre auflisten, anlegen und löschen auf der Standarddatenbank eines leeren Heimatordners.
#include "storage/dbtesthilfe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Ergebnis
{
    int rc = -1;
    QString out;
    QString err;
};

class Betriebsbefehle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QFileInfo::exists(programm()))
            GTEST_SKIP() << "kamvero-cli ist nicht gebaut.";
        ASSERT_TRUE(home.isValid());
    }

    static QString programm() { return QStringLiteral(KAMVERO_BIN_DIR "/kamvero-cli"); }

    Ergebnis cli(const QStringList &argumente)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        p.setProcessEnvironment(env);
        p.start(programm(), argumente);
        p.waitForFinished(120000);
        QString err = QString::fromUtf8(p.readAllStandardError());
        // Hinweise von Qt selbst gehören nicht zu den Meldungen des Programms.
        QStringList zeilen = err.split(u'\n', Qt::SkipEmptyParts);
        zeilen.removeIf([](const QString &z) { return z.startsWith(QStringLiteral("QStandardPaths:")); });
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
                zeilen.join(u'\n')};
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
