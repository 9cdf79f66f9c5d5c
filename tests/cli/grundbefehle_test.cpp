#include "cli_hilfe.h"

#include "qt_gtest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(Cli, FormelRechnetVonLinksNachRechts)
{
    QTemporaryDir home;
    const CliErgebnis r = starteCli({QStringLiteral("formel"), QStringLiteral(".A+.B*.C"), QStringLiteral("A=1"),
                                     QStringLiteral("B=2"), QStringLiteral("C=3")}, home.path());
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.out, QStringLiteral("9\n"));
    const CliErgebnis t = starteCli({QStringLiteral("formel"), QStringLiteral(".X*c0,5"), QStringLiteral("X=3")}, home.path());
    EXPECT_EQ(t.out, QStringLiteral("1,5\n"));
}

// Argumente, die Qt als eigene Optionen deuten würde, und Formeln, die der Rechner abweisen muss.
TEST(Cli, FormelNimmtJedesArgumentUndWeistZuTiefeSchachtelungAb)
{
    QTemporaryDir home;
    struct Fall
    {
        QString formel;
        QStringList werte;
        int rc;
        QString out;
        QString errEnthaelt;
    };
    const QString tief = QString(35000, u'(') + QStringLiteral(".A") + QString(35000, u')');
    const Fall faelle[] = {
        {QStringLiteral(".A|.B"), {QStringLiteral("A=-platform"), QStringLiteral("B=xyz")}, 0, QStringLiteral("-platformxyz\n"), {}},
        {QStringLiteral(".A"), {QStringLiteral("A=-reverse")}, 0, QStringLiteral("-reverse\n"), {}},
        {QStringLiteral("-platform"), {QStringLiteral("A=xyz")}, 0, QStringLiteral("\n"), {}},
        {tief, {QStringLiteral("A=1")}, 1, QString(), QStringLiteral("zu tief geschachtelt")},
    };
    for (const Fall &f : faelle) {
        const CliErgebnis r = starteCli(QStringList{QStringLiteral("formel"), f.formel} + f.werte, home.path());
        EXPECT_EQ(r.rc, f.rc) << f.formel.left(40).toStdString() << r.err.toStdString();
        EXPECT_EQ(r.out, f.out) << f.formel.left(40).toStdString();
        if (!f.errEnthaelt.isEmpty())
            EXPECT_TRUE(r.err.contains(f.errEnthaelt)) << r.err.toStdString();
    }
}

TEST(Cli, FalscherAufrufGibtZwei)
{
    QTemporaryDir home;
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("gibtsnicht")},
                                    QStringList{QStringLiteral("formel")},
                                    QStringList{QStringLiteral("formel"), QStringLiteral(".A"), QStringLiteral("ohneGleich")},
                                    QStringList{QStringLiteral("pfade"), QStringLiteral("zuviel")}}) {
        const CliErgebnis r = starteCli(args, home.path());
        EXPECT_EQ(r.rc, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Aufruf"))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST(Cli, PfadeLegtKonfigurationAn)
{
    QTemporaryDir home;
    const CliErgebnis r = starteCli({QStringLiteral("pfade")}, home.path());
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QString konfig = home.path() + QStringLiteral("/.config/Velmora/Konfig.ini");
    const QStringList zeilen = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 5);
    const QString bin = QDir(QStringLiteral(KAMVERO_BIN_DIR)).canonicalPath() + u'/';
    EXPECT_EQ(zeilen[0], QStringLiteral("Programmverzeichnis=") + bin);
    // Im Bauordner liegen die Daten neben dem Programm.
    EXPECT_EQ(zeilen[1], QStringLiteral("Datenverzeichnis=") + bin);
    EXPECT_EQ(zeilen[2], QStringLiteral("Konfigurationsdatei=") + konfig);
    EXPECT_EQ(zeilen[3], QStringLiteral("Datenbankverzeichnis=") + home.path() + QStringLiteral("/Documents/Velmora/Datenbank/"));
    EXPECT_EQ(zeilen[4], QStringLiteral("Sicherungsverzeichnis=") + home.path() + QStringLiteral("/Documents/Velmora/Backup/"));
    QFile f(konfig);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(inhalt.contains(QStringLiteral("[Datenbank]\nPROTOCOL=Local\nDatabase=Velmora.fdb\n")));
    EXPECT_TRUE(inhalt.contains(QStringLiteral("[Programm]\nVorschauDatei=Vorschau.lst\n")));
}

TEST(Cli, UpdatesSignierenNurMitEntwicklereinstellung)
{
    QTemporaryDir home;
    const QString skripte = QStringLiteral(KAMVERO_BIN_DIR "/DBUpdates/");
    const auto inhalte = [&skripte] {
        QStringList r;
        for (const QString &datei : QDir(skripte).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile f(skripte + datei);
            r.append(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
        }
        return r;
    };
    const QStringList vorher = inhalte();
    const CliErgebnis r = starteCli({QStringLiteral("updates-signieren")}, home.path());
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("updates-signieren ist nur mit der Entwicklereinstellung möglich "
                                              "([Programm] Entwickler=1 in Konfig.ini).\n")))
        << r.err.toStdString();
    EXPECT_EQ(inhalte(), vorher) << "kein Skript neu signiert";
}

} // namespace
