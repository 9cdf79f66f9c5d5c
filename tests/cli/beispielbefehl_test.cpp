// Der Befehl beispielbetrieb von kamvero-cli auf der Standarddatenbank eines leeren Heimatordners.
#include "cli_hilfe.h"
#include "qt_gtest.h"

#include <QDir>

TEST(Beispielbefehl, AnlegenWaehlenUndNichtErsetzen)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("cli"));
    QDir().mkpath(home);
    const CliErgebnis erster = starteCli({QStringLiteral("beispielbetrieb"), QStringLiteral("--waehlen")}, home);
    ASSERT_EQ(erster.rc, 0) << erster.err.toStdString();
    EXPECT_TRUE(erster.out.startsWith(QStringLiteral("Beispielbetrieb 276000000001 (Düngejahr ab 01.01."))) << erster.out.toStdString();
    EXPECT_TRUE(erster.out.contains(QStringLiteral("Der Beispielbetrieb wird beim nächsten Programmstart geöffnet.")));

    const CliErgebnis zweiter = starteCli({QStringLiteral("beispielbetrieb")}, home);
    EXPECT_EQ(zweiter.rc, 0);
    EXPECT_TRUE(zweiter.out.contains(QStringLiteral("ist bereits vorhanden und bleibt unverändert."))) << zweiter.out.toStdString();

    const CliErgebnis liste = starteCli({QStringLiteral("betriebe")}, home);
    EXPECT_EQ(liste.out.count(QStringLiteral("276000000001")), 1) << liste.out.toStdString();

    EXPECT_EQ(starteCli({QStringLiteral("beispielbetrieb"), QStringLiteral("--ersetzen")}, home).rc, 2);
}
