#include "qt_gtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Lauf
{
    int rc = -1;
    QString out;
    QString err;
};

Lauf starte(const QString &programm, const QStringList &argumente, const QString &home = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *n : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "DISPLAY", "WAYLAND_DISPLAY",
                          "QT_QPA_PLATFORM", "DESTDIR"})
        env.remove(QString::fromLatin1(n));
    if (!home.isEmpty())
        env.insert(QStringLiteral("HOME"), home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(programm, argumente);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Ein "cmake --install" des Bauordners in einen temporären Präfix für alle Fälle dieser Gruppe.
class Installation : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        praefix = std::make_unique<QTemporaryDir>();
        installiert = starte(QStringLiteral(KAMVERO_CMAKE_COMMAND),
                             {QStringLiteral("--install"), QStringLiteral(KAMVERO_BUILD_DIR), QStringLiteral("--prefix"),
                              praefix->path()});
    }
    static void TearDownTestSuite() { praefix.reset(); }
    void SetUp() override { ASSERT_EQ(installiert.rc, 0) << installiert.err.toStdString(); }

    static QString pfad(const QString &relativ) { return QDir(praefix->path()).canonicalPath() + u'/' + relativ; }

    static std::unique_ptr<QTemporaryDir> praefix;
    static Lauf installiert;
};

std::unique_ptr<QTemporaryDir> Installation::praefix;
Lauf Installation::installiert;

const QString desktopId = QStringLiteral("de.velmora.kamvero");

TEST_F(Installation, OrdnerUndDateienAmRichtigenPlatz)
{
    const QString erwartet[] = {
        QStringLiteral("bin/kamvero"),
        QStringLiteral("bin/kamvero-cli"),
        QStringLiteral("share/kamvero/DB.sql"),
        QStringLiteral("share/kamvero/Konfig/Bedarf.ini"),
        QStringLiteral("share/kamvero/Konfig/Menübaum.ini"),
        QStringLiteral("share/kamvero/Konfig/Kulturen.csv"),
        QStringLiteral("share/applications/") + desktopId + QStringLiteral(".desktop"),
        QStringLiteral("share/metainfo/") + desktopId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("share/icons/hicolor/scalable/apps/") + desktopId + QStringLiteral(".svg"),
        QStringLiteral("share/icons/hicolor/16x16/apps/") + desktopId + QStringLiteral(".png"),
        QStringLiteral("share/icons/hicolor/48x48/apps/") + desktopId + QStringLiteral(".png"),
        QStringLiteral("share/icons/hicolor/256x256/apps/") + desktopId + QStringLiteral(".png"),
        QStringLiteral("share/man/man1/kamvero-cli.1"),
    };
    for (const QString &datei : erwartet)
        EXPECT_TRUE(QFileInfo(pfad(datei)).isFile()) << datei.toStdString();
    for (const QString &ordner : {QStringLiteral("share/kamvero/Report"), QStringLiteral("share/kamvero/DBUpdates")}) {
        EXPECT_TRUE(QFileInfo(pfad(ordner)).isDir()) << ordner.toStdString();
        EXPECT_FALSE(QDir(pfad(ordner)).isEmpty()) << ordner.toStdString();
    }
    // Nur die beiden Programme, keine Test- oder Messprogramme; keine Daten neben den Programmen.
    EXPECT_EQ(QDir(pfad(QStringLiteral("bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("kamvero"), QStringLiteral("kamvero-cli")}));

    // Der Desktop-Eintrag startet ein installiertes Programm und nennt ein installiertes Symbol.
    QSettings desktop(pfad(QStringLiteral("share/applications/") + desktopId + QStringLiteral(".desktop")),
                      QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    EXPECT_TRUE(QFileInfo(pfad(QStringLiteral("bin/") + desktop.value(QStringLiteral("Exec")).toString())).isExecutable());
    EXPECT_EQ(desktop.value(QStringLiteral("Icon")).toString(), desktopId);
}

TEST_F(Installation, InstallierteKommandozeileArbeitetMitDenDatenDesPraefix)
{
    QTemporaryDir home;
    const QString cli = pfad(QStringLiteral("bin/kamvero-cli"));
    const Lauf p = starte(cli, {QStringLiteral("pfade")}, home.path());
    ASSERT_EQ(p.rc, 0) << p.err.toStdString();
    EXPECT_EQ(p.err, QString());
    EXPECT_TRUE(p.out.contains(QStringLiteral("Programmverzeichnis=") + pfad(QStringLiteral("bin/\n"))))
        << p.out.toStdString();
    EXPECT_TRUE(p.out.contains(QStringLiteral("Datenverzeichnis=") + pfad(QStringLiteral("share/kamvero/\n"))))
        << p.out.toStdString();

    // Der Beispielbetrieb braucht DB.sql, DBUpdates/ und die Nachschlagetabellen aus share/kamvero.
    const Lauf b = starte(cli, {QStringLiteral("beispielbetrieb")}, home.path());
    ASSERT_EQ(b.rc, 0) << b.err.toStdString();
    EXPECT_EQ(b.err, QString());
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("/Documents/Velmora/Datenbank/Velmora.fdb")));
    const Lauf l = starte(cli, {QStringLiteral("betriebe")}, home.path());
    EXPECT_EQ(l.rc, 0) << l.err.toStdString();
    EXPECT_EQ(l.err, QString());
    EXPECT_TRUE(l.out.startsWith(QStringLiteral("276000000001\t"))) << l.out.toStdString();
}

TEST_F(Installation, DesktopEintragUndMetadatenSindGueltig)
{
    struct Pruefung
    {
        QString werkzeug;
        QStringList argumente;
    };
    const Pruefung pruefungen[] = {
        {QStringLiteral("desktop-file-validate"),
         {pfad(QStringLiteral("share/applications/") + desktopId + QStringLiteral(".desktop"))}},
        {QStringLiteral("appstreamcli"),
         {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
          pfad(QStringLiteral("share/metainfo/") + desktopId + QStringLiteral(".metainfo.xml"))}},
        // Metadaten, Desktop-Eintrag und Symbol passen im installierten Baum zusammen.
        {QStringLiteral("appstreamcli"), {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), pfad(QString())}},
    };
    QStringList fehlend;
    for (const Pruefung &p : pruefungen) {
        const QString programm = QStandardPaths::findExecutable(p.werkzeug);
        if (programm.isEmpty()) {
            fehlend.append(p.werkzeug);
            continue;
        }
        const Lauf r = starte(programm, p.argumente);
        EXPECT_EQ(r.rc, 0) << p.werkzeug.toStdString() << ' ' << p.argumente.join(u' ').toStdString() << '\n'
                           << r.out.toStdString() << r.err.toStdString();
    }
    if (!fehlend.isEmpty())
        GTEST_SKIP() << "nicht geprüft, es fehlt: " << fehlend.join(QStringLiteral(", ")).toStdString()
                     << " (scripts/abhaengigkeiten.sh installiert es)";
}

} // namespace
