// Der Befehl folgejahr von kamvero-cli auf der Standarddatenbank eines leeren Heimatordners.
#include "cli_hilfe.h"
#include "qt_gtest.h"

#include <QDir>

TEST(FolgejahrBefehl, FolgejahrAnlegenUndErsetzen)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    const auto cli = [&](const QStringList &args) { return starteCli(args, home); };
    const QString nr = QStringLiteral("12345");
    ASSERT_EQ(cli({QStringLiteral("betrieb-anlegen"), nr, QStringLiteral("20240701"), QStringLiteral("Hof")}).rc, 0);

    CliErgebnis r = cli({QStringLiteral("folgejahr"), nr, QStringLiteral("20240701")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Betrieb Hof 01.07.2025 erstellt.\nBitte die Erntemengen der letzten Ernte in "
                                    "Ertragsangaben erfassen.\n"));

    r = cli({QStringLiteral("folgejahr"), nr, QStringLiteral("20240701")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.endsWith(QStringLiteral("Folgejahr nicht angelegt:\nDüngejahr des Betriebes bereits vorhanden.\n")))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());

    r = cli({QStringLiteral("folgejahr"), nr, QStringLiteral("20240701"), QStringLiteral("--ersetzen")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Betrieb Hof 01.07.2025 erstellt."))) << r.out.toStdString();

    // Vom Folgejahr aus weiter: 01.07.2026
    r = cli({QStringLiteral("folgejahr"), nr, QStringLiteral("20250701")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(cli({QStringLiteral("betriebe")}).out.contains(QStringLiteral("20260701")));

    r = cli({QStringLiteral("folgejahr"), nr, QStringLiteral("20230701")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ist nicht vorhanden"))) << r.err.toStdString();
    EXPECT_EQ(cli({QStringLiteral("folgejahr"), nr}).rc, 2);
    EXPECT_EQ(cli({QStringLiteral("folgejahr"), nr, QStringLiteral("2024")}).rc, 2);
    EXPECT_EQ(cli({QStringLiteral("folgejahr"), nr, QStringLiteral("20240701"), QStringLiteral("--ja")}).rc, 2);
}
