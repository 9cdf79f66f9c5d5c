// Erster Start der Kommandozeile unter widrigen Umständen: Abbruch während des Anlegens, unbrauchbare
// Datenbankdatei, Namen mit Steuerzeichen.
#include "cli_hilfe.h"

#include "qt_gtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <csignal>
#include <vector>

#include <gtest/gtest.h>

namespace {

QString datenbank(const QString &home)
{
    return home + QStringLiteral("/Documents/Velmora/Datenbank/Velmora.fdb");
}

// SIGKILL zu verschiedenen Zeitpunkten des ersten Starts auf einem frischen Ordner: danach startet
// die Kommandozeile normal, und es bleibt keine halbe Datei zurück.
TEST(CliStart, AbbruchBeimErstenStartHinterlaesstKeineHalbeDatenbank)
{
    for (int ms : {20, 80, 200, 400, 700, 1000, 1500, 2500}) {
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        // Ein eigener Laufzeitordner: ein getöteter Lauf kann seinen eigenen nicht mehr wegräumen.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KAMVERO_BIN_DIR "/kamvero-cli"), {QStringLiteral("betriebe")});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(ms);
        p.kill();
        p.waitForFinished();
        const CliErgebnis r = starteCli({QStringLiteral("betriebe")}, home.path());
        EXPECT_EQ(r.rc, 0) << ms << " ms: " << r.err.toStdString();
        EXPECT_TRUE(QFileInfo::exists(datenbank(home.path()))) << ms;
        const QStringList reste = QDir(QFileInfo(datenbank(home.path())).path()).entryList({QStringLiteral("*.neu")}, QDir::Files);
        EXPECT_TRUE(reste.isEmpty()) << ms << " ms: " << reste.join(u' ').toStdString();
    }
}

// SIGTERM und SIGINT zu verschiedenen Zeitpunkten, während die Kommandozeile den Beispielbetrieb anlegt
// oder das Programmfenster läuft: der Prozess endet sofort (143 bzw. 130, mit deutscher Meldung) oder ist
// schon fertig; danach ist die Datenbank frei und hält den ganzen Beispielbetrieb oder keinen.
TEST(CliStart, SignaleBeendenSofortUndLassenDieDatenbankGanz)
{
    struct Fall
    {
        const char *programm;
        int signal;
        int ms;
    };
    const std::vector<Fall> faelle{{"kamvero-cli", SIGTERM, 30},  {"kamvero-cli", SIGINT, 150},
                                   {"kamvero-cli", SIGTERM, 300}, {"kamvero-cli", SIGINT, 500},
                                   {"kamvero", SIGTERM, 2500},    {"kamvero", SIGINT, 2500}};
    for (const Fall &f : faelle) {
        const std::string name = std::string(f.programm) + " " + std::to_string(f.signal) + " nach " + std::to_string(f.ms) + " ms";
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        p.setProcessEnvironment(env);
        const bool cli = QString::fromLatin1(f.programm) == u"kamvero-cli";
        p.start(QStringLiteral(KAMVERO_BIN_DIR "/") + QString::fromLatin1(f.programm),
                cli ? QStringList{QStringLiteral("beispielbetrieb")} : QStringList{});
        ASSERT_TRUE(p.waitForStarted()) << name;
        QThread::msleep(f.ms);
        const bool lief = p.state() == QProcess::Running;
        ::kill(pid_t(p.processId()), f.signal);
        ASSERT_TRUE(p.waitForFinished(10000)) << name << ": der Prozess endet nicht";
        const QString fehler = QString::fromUtf8(p.readAllStandardError());
        // Vor main (Bibliotheken werden noch geladen) beendet die Standardbehandlung den Prozess.
        if (lief && p.exitStatus() == QProcess::NormalExit && p.exitCode() != 0) {
            EXPECT_EQ(p.exitCode(), 128 + f.signal) << name;
            EXPECT_TRUE(fehler.contains(QStringLiteral("nicht gespeicherte Arbeit wurde verworfen"))) << name;
        }
        if (!cli)
            EXPECT_TRUE(lief) << name << ": das Programmfenster lief nicht";

        const CliErgebnis r = starteCli({QStringLiteral("betriebe")}, home.path());
        EXPECT_EQ(r.rc, 0) << name << ": " << r.err.toStdString();
        if (!r.out.isEmpty()) {
            const CliErgebnis b = starteCli({QStringLiteral("berechnen"), QStringLiteral("276000000001"),
                                             r.out.section(u'\t', 1, 1)},
                                            home.path());
            EXPECT_EQ(b.rc, 0) << name << ": " << b.err.toStdString();
            EXPECT_GE(b.out.count(u'\n'), 12) << name << ": der Beispielbetrieb ist unvollständig";
        }
    }
}

// Eine unbrauchbare Datei: deutsche Meldung, Rückgabe 1, die Datei bleibt; nur mit der Option wird sie
// umbenannt und neu angelegt.
TEST(CliStart, UnbrauchbareDatenbankNurMitOptionBeiseitelegen)
{
    QTemporaryDir home;
    const QString datei = datenbank(home.path());
    QDir().mkpath(QFileInfo(datei).path());
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(30000, 'x'));
    }
    const CliErgebnis r = starteCli({QStringLiteral("betriebe")}, home.path());
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ist keine brauchbare Kamvero-Datenbank"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("--unbrauchbare-beiseitelegen"))) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(datei).size(), 30000);

    const CliErgebnis n = starteCli({QStringLiteral("--unbrauchbare-beiseitelegen"), QStringLiteral("betriebe")}, home.path());
    EXPECT_EQ(n.rc, 0) << n.err.toStdString();
    const QStringList beiseite = QDir(QFileInfo(datei).path()).entryList({QStringLiteral("Velmora.fdb.unbrauchbar-*")}, QDir::Files);
    ASSERT_EQ(beiseite.size(), 1);
    EXPECT_EQ(QFileInfo(QFileInfo(datei).path() + u'/' + beiseite.first()).size(), 30000);
    EXPECT_GT(QFileInfo(datei).size(), 30000);
}

// Namen, die wie Optionen von Qt aussehen, kommen unverändert in die Datenbank; betriebe zeigt Tabulator und
// Rückstrich sichtbar. Steuerzeichen und Zeichen außerhalb von Windows-1252 nimmt schon betrieb-anlegen nicht
// an (der Betrieb ließe sich sonst nicht sichern oder exportieren). Ein Düngejahr im Jahr 9999 wird nicht angelegt.
TEST(CliStart, NamenUndGrenzjahr)
{
    QTemporaryDir home;
    struct Fall
    {
        const char *nummer;
        const char *wjVon;
        QString name;
        QString ausgabe;
    };
    const Fall faelle[] = {
        {"1", "20250101", QStringLiteral("-platform xyz"), QStringLiteral("-platform xyz")},
        {"2", "20250101", QStringLiteral("-reverse"), QStringLiteral("-reverse")},
        {"3", "20250101", QStringLiteral("A\tB[31mC\\D"), QStringLiteral("A\\tB[31mC\\\\D")},
        {"4", "20250101", QStringLiteral("Ende"), QStringLiteral("Ende")},
    };
    for (const Fall &f : faelle) {
        const CliErgebnis r = starteCli({QStringLiteral("betrieb-anlegen"), QString::fromLatin1(f.nummer),
                                         QString::fromLatin1(f.wjVon), f.name}, home.path());
        ASSERT_EQ(r.rc, 0) << f.nummer << ": " << r.err.toStdString();
    }
    const CliErgebnis liste = starteCli({QStringLiteral("betriebe")}, home.path());
    ASSERT_EQ(liste.rc, 0) << liste.err.toStdString();
    const QStringList zeilen = liste.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 4) << liste.out.toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(zeilen[i].section(u'\t', 2), faelle[i].ausgabe) << zeilen[i].toStdString();

    for (const QString &name : {QStringLiteral("A\x1b[31mC"), QStringLiteral("D\u202e")}) {
        const CliErgebnis r = starteCli({QStringLiteral("betrieb-anlegen"), QStringLiteral("6"), QStringLiteral("20250101"), name},
                                        home.path());
        EXPECT_EQ(r.rc, 1) << name.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Das Feld „Betriebsname“ enthält das "))) << r.err.toStdString();
    }

    // Ein Düngejahr im Jahr 9999 nimmt schon betrieb-anlegen nicht an (erlaubte Jahre wie im Dialog).
    const CliErgebnis spaet = starteCli({QStringLiteral("betrieb-anlegen"), QStringLiteral("5"), QStringLiteral("99990701"),
                                         QStringLiteral("Spät")}, home.path());
    EXPECT_EQ(spaet.rc, 1);
    const CliErgebnis danach = starteCli({QStringLiteral("betriebe")}, home.path());
    EXPECT_EQ(danach.out, liste.out);
}

} // namespace
