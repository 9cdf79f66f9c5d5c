// SIGKILL zu zufälligen Zeitpunkten, während kamvero-cli die Datenbank anlegt, eine Sicherung einliest, das
// Folgejahr anlegt, den Beispielbetrieb anlegt oder alle Betriebe sichert. Danach besteht die Datenbank die
// Prüfung der Datenbankmaschine (gfix -v -full) und hält ganz den alten oder ganz den neuen Stand; eine
// abgebrochene Sicherung lässt nach dem nächsten Lauf keine Teildatei zurück.
//
// Tötungen je Vorgang: KAMVERO_TOETUNGEN (Vorgabe 2; scripts/toetungstest.sh nimmt 20). Der Zufall ist
// mit KAMVERO_TOETUNG_SAAT wiederholbar; die Saat steht in jeder Fehlermeldung.
#include "cli_hilfe.h"
#include "qt_gtest.h"

#include "backup/zipdatei.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

constexpr const char *Beispiel = "276000000001";

QString datenbank(const QString &home)
{
    return home + QStringLiteral("/Documents/Velmora/Datenbank/Velmora.fdb");
}

QProcessEnvironment umgebung(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // Ein eigener Laufzeitordner: ein getöteter Lauf kann seinen eigenen nicht mehr wegräumen.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
    return env;
}

int anzahlToetungen()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KAMVERO_TOETUNGEN", &ok);
    return ok && n > 0 ? n : 2;
}

quint32 saat()
{
    static const quint32 s = [] {
        bool ok = false;
        const quint32 v = qEnvironmentVariable("KAMVERO_TOETUNG_SAAT").toUInt(&ok);
        return ok ? v : QRandomGenerator::system()->generate();
    }();
    return s;
}

void ordnerKopieren(const QString &von, const QString &nach)
{
    QDir().mkpath(nach);
    QDirIterator it(von, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString pfad = it.next();
        const QString ziel = nach + pfad.mid(von.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(ziel);
        else
            ASSERT_TRUE(QFile::copy(pfad, ziel)) << pfad.toStdString();
    }
}

QString gfix(const QStringList &argumente)
{
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("gfix"));
    if (programm.isEmpty()) {
        ADD_FAILURE() << "gfix fehlt (Paket firebird3.0-utils, scripts/abhaengigkeiten.sh)";
        return QStringLiteral("gfix fehlt");
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programm, QStringList{QStringLiteral("-user"), QStringLiteral("SYSDBA")} + argumente);
    p.waitForFinished(120000);
    const QString ausgabe = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("rc %1: %2").arg(p.exitCode()).arg(ausgabe);
    return ausgabe;
}

// Fehler (nicht Warnungen) in der Zusammenfassung von gfix -v.
bool hatFehler(const QString &ausgabe)
{
    // "Number of index page errors : 2", "Number of database page warnings : 1"
    for (const QString &zeile : ausgabe.split(u'\n'))
        if ((zeile.trimmed().startsWith(QStringLiteral("Number of")) && zeile.contains(QStringLiteral("errors"))) ||
            zeile.startsWith(QStringLiteral("rc ")))
            return true;
    return false;
}

// Die Prüfung der Datenbankmaschine über den eingebetteten Zugang, ohne etwas zu ändern (gfix -v -full -n):
// leer, wenn die Datei gesund ist, sonst die Ausgabe. Verwaiste Seiten (Warnungen) bleiben nach jedem
// Abbruch eines Schreibers zurück und sind keine Beschädigung. Fehlende Indexeinträge zu Zeilen der
// abgebrochenen Transaktion meldet diese Version der Maschine als Fehler, obwohl die Zeilen nur Müll sind;
// sie verschwinden mit der Müllabfuhr (gfix -sweep). Was danach noch ein Fehler ist, ist eine Beschädigung.
QString validieren(const QString &datei, int *muellGefunden = nullptr)
{
    const QStringList pruefen{QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-n"), datei};
    const QString vorher = gfix(pruefen);
    if (!hatFehler(vorher))
        return QString();
    if (muellGefunden)
        ++*muellGefunden;
    const QString sweep = gfix({QStringLiteral("-sweep"), datei});
    const QString nachher = gfix(pruefen);
    if (!hatFehler(nachher))
        return QString();
    return vorher + QStringLiteral("\nnach gfix -sweep: ") + sweep + u'\n' + nachher;
}

// Ein Abbild aller Betriebsdaten über die Kommandozeile: die Liste der Betriebsjahre und der Inhalt der
// Gesamtsicherungen aller Betriebe (ohne den Zeitstempel im Kopf).
QByteArray abbild(const QString &home, const QString &arbeit)
{
    const CliErgebnis liste = starteCli({QStringLiteral("betriebe")}, home);
    EXPECT_EQ(liste.rc, 0) << liste.err.toStdString();
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(liste.out.toUtf8());
    const QString ordner = arbeit + QStringLiteral("/abbild");
    QDir(ordner).removeRecursively();
    const CliErgebnis s = starteCli({QStringLiteral("sichern"), QStringLiteral("--alle"), QStringLiteral("--ziel"), ordner}, home);
    EXPECT_EQ(s.rc, 0) << s.err.toStdString();
    const QDir dir(ordner);
    for (const QString &name : dir.entryList({QStringLiteral("*.zip")}, QDir::Files, QDir::Name)) {
        TZipLeser zip;
        EXPECT_TRUE(zip.Oeffnen(dir.filePath(name))) << name.toStdString();
        std::map<QString, QByteArray> eintraege;
        for (int i = 0; i < zip.Anzahl(); ++i)
            EXPECT_TRUE(zip.Lies(i, qint64(1) << 30, eintraege[zip.Name(i)]));
        h.addData(name.toUtf8());
        for (const auto &[eintrag, inhalt] : eintraege) {
            h.addData(eintrag.toUtf8());
            h.addData(inhalt);
        }
    }
    QDir(ordner).removeRecursively();
    return h.result().toHex();
}

struct Vorgang
{
    const char *name;
    // Baut den alten Stand im Heimatordner auf (leer lassen: erster Start).
    std::function<void(const QString &home, const QString &arbeit)> vorbereiten;
    // Die Argumente des getöteten Laufs.
    std::function<QStringList(const QString &arbeit, int lauf)> argumente;
    // Nach der Prüfung des Stands: was sonst noch gelten muss.
    std::function<void(const QString &home, const QString &arbeit, int lauf, const std::string &was)> danach;
};

// Der Vorgang einmal ganz (neuer Stand, Dauer) und dann anzahl-mal mit SIGKILL nach zufälliger Zeit.
void toeten(const Vorgang &v, int anzahl)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString arbeit = tmp.path();
    const QString vorlage = arbeit + QStringLiteral("/vorlage");
    QDir().mkpath(vorlage);
    if (v.vorbereiten)
        v.vorbereiten(vorlage, arbeit);
    const bool ersterStart = !QFileInfo::exists(datenbank(vorlage));

    // Der alte Stand: bei einem ersten Start der einer frisch angelegten, leeren Datenbank.
    const QString alt = arbeit + QStringLiteral("/alt");
    ordnerKopieren(vorlage, alt);
    const QByteArray abbildAlt = abbild(alt, arbeit);

    const QString voll = arbeit + QStringLiteral("/voll");
    ordnerKopieren(vorlage, voll);
    QElapsedTimer uhr;
    uhr.start();
    const CliErgebnis ganz = starteCli(v.argumente(arbeit, -1), voll);
    const qint64 dauer = uhr.elapsed();
    ASSERT_EQ(ganz.rc, 0) << v.name << ": " << ganz.err.toStdString();
    const QByteArray abbildNeu = abbild(voll, arbeit);

    QRandomGenerator zufall(saat() ^ qHash(QByteArray(v.name)));
    int alterStand = 0, neuerStand = 0, muell = 0;
    for (int lauf = 0; lauf < anzahl; ++lauf) {
        const QString home = arbeit + QStringLiteral("/lauf-") + QString::number(lauf);
        ordnerKopieren(vorlage, home);
        // Auch kurz nach dem Ende, dann gilt der neue Stand.
        const int ms = int(zufall.bounded(qint64(dauer * 11 / 10 + 1)));
        const std::string was = std::string(v.name) + ", Tötung nach " + std::to_string(ms) + " von " +
                                std::to_string(dauer) + " ms (KAMVERO_TOETUNG_SAAT=" + std::to_string(saat()) + ")";
        QProcess p;
        p.setProcessEnvironment(umgebung(home));
        p.start(cliProgramm(), v.argumente(arbeit, lauf));
        ASSERT_TRUE(p.waitForStarted()) << was;
        QThread::msleep(ms);
        p.kill();
        p.waitForFinished();

        // Die Datei am endgültigen Ort ist nie halb: wo es sie gibt, besteht sie die Prüfung schon vor dem
        // nächsten Start.
        if (QFileInfo::exists(datenbank(home)))
            EXPECT_EQ(validieren(datenbank(home), &muell), QString()) << was;
        const QByteArray jetzt = abbild(home, arbeit);
        EXPECT_TRUE(jetzt == abbildAlt || jetzt == abbildNeu) << was << ": weder der alte noch der neue Stand";
        alterStand += jetzt == abbildAlt;
        neuerStand += jetzt != abbildAlt && jetzt == abbildNeu;
        EXPECT_EQ(validieren(datenbank(home)), QString()) << was;
        if (ersterStart)
            EXPECT_TRUE(QDir(QFileInfo(datenbank(home)).path()).entryList({QStringLiteral("*.neu")}, QDir::Files).isEmpty()) << was;
        if (v.danach)
            v.danach(home, arbeit, lauf, was);
        QDir(home).removeRecursively();
    }
    // Für das Protokoll des Tötungstests: wie oft welcher Stand blieb (bei gleichem altem und neuem Stand
    // zählt alles als alt) und wie oft erst die Müllabfuhr die Prüfung bestehen ließ.
    std::printf("%s: %d Tötungen, %d alter Stand, %d neuer Stand, %d mal Indexmüll der abgebrochenen Transaktion "
                "(nach gfix -sweep gesund), Dauer des ganzen Laufs %lld ms\n",
                v.name, anzahl, alterStand, neuerStand, muell, static_cast<long long>(dauer));
}

void beispielbetrieb(const QString &home)
{
    const CliErgebnis r = starteCli({QStringLiteral("beispielbetrieb")}, home);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
}

QString wjVonDesBeispiels(const QString &home)
{
    const CliErgebnis r = starteCli({QStringLiteral("betriebe")}, home);
    return r.out.section(u'\n', 0, 0).section(u'\t', 1, 1);
}

TEST(Toetung, ErsterStart)
{
    toeten({"erster Start", {}, [](const QString &, int) { return QStringList{QStringLiteral("betriebe")}; }, {}},
           anzahlToetungen());
}

TEST(Toetung, Beispielbetrieb)
{
    toeten({"Beispielbetrieb",
            [](const QString &home, const QString &) {
                ASSERT_EQ(starteCli({QStringLiteral("betriebe")}, home).rc, 0);
            },
            [](const QString &, int) { return QStringList{QStringLiteral("beispielbetrieb")}; },
            {}},
           anzahlToetungen());
}

TEST(Toetung, Ruecksicherung)
{
    // Die Sicherung hält den Beispielbetrieb mit Folgejahr; der alte Stand hat nur das erste Jahr, dazu
    // einen zweiten Betrieb, der bleiben muss.
    toeten({"Rücksicherung",
            [](const QString &home, const QString &arbeit) {
                beispielbetrieb(home);
                const QString wj = wjVonDesBeispiels(home);
                ASSERT_EQ(starteCli({QStringLiteral("folgejahr"), QString::fromLatin1(Beispiel), wj}, home).rc, 0);
                const CliErgebnis s = starteCli({QStringLiteral("sichern"), QString::fromLatin1(Beispiel), QStringLiteral("--ziel"),
                                                 arbeit + QStringLiteral("/sicherung")}, home);
                ASSERT_EQ(s.rc, 0) << s.err.toStdString();
                ASSERT_TRUE(QFile::rename(s.out.trimmed(), arbeit + QStringLiteral("/sicherung.zip")));
                ASSERT_EQ(starteCli({QStringLiteral("betrieb-loeschen"), QString::fromLatin1(Beispiel)}, home).rc, 0);
                beispielbetrieb(home);
                ASSERT_EQ(starteCli({QStringLiteral("betrieb-anlegen"), QStringLiteral("4711"), wj, QStringLiteral("Nachbar")}, home).rc, 0);
            },
            [](const QString &arbeit, int) {
                return QStringList{QStringLiteral("zuruecksichern"), arbeit + QStringLiteral("/sicherung.zip")};
            },
            {}},
           anzahlToetungen());
}

TEST(Toetung, Folgejahr)
{
    QString wj;
    toeten({"Folgejahr anlegen",
            [&](const QString &home, const QString &) {
                beispielbetrieb(home);
                wj = wjVonDesBeispiels(home);
            },
            [&](const QString &, int) { return QStringList{QStringLiteral("folgejahr"), QString::fromLatin1(Beispiel), wj}; },
            {}},
           anzahlToetungen());
}

TEST(Toetung, AlleBetriebeSichern)
{
    const auto ziel = [](const QString &arbeit, int lauf) { return arbeit + QStringLiteral("/ziel-") + QString::number(lauf); };
    toeten({"alle Betriebe sichern",
            [](const QString &home, const QString &) {
                beispielbetrieb(home);
                ASSERT_EQ(starteCli({QStringLiteral("betrieb-kopieren"), QString::fromLatin1(Beispiel), wjVonDesBeispiels(home),
                                     QStringLiteral("4711"), QStringLiteral("4")}, home).rc, 0);
            },
            [=](const QString &arbeit, int lauf) {
                return QStringList{QStringLiteral("sichern"), QStringLiteral("--alle"), QStringLiteral("--ziel"), ziel(arbeit, lauf)};
            },
            [=](const QString &home, const QString &arbeit, int lauf, const std::string &was) {
                // Jede ZIP-Datei, die es gibt, ist ganz; der nächste Lauf räumt die Teildateien weg.
                const QDir dir(ziel(arbeit, lauf));
                for (const QString &name : dir.entryList({QStringLiteral("*.zip")}, QDir::Files)) {
                    TZipLeser zip;
                    EXPECT_TRUE(zip.Oeffnen(dir.filePath(name)) && !zip.Kommentar().isEmpty()) << was << ": " << name.toStdString();
                }
                const CliErgebnis r = starteCli({QStringLiteral("sichern"), QStringLiteral("--alle"), QStringLiteral("--ziel"),
                                                 ziel(arbeit, lauf)}, home);
                EXPECT_EQ(r.rc, 0) << was << ": " << r.err.toStdString();
                const QStringList rest = dir.entryList(QDir::Files | QDir::Hidden);
                for (const QString &name : rest)
                    EXPECT_TRUE(name.endsWith(QStringLiteral(".zip"))) << was << ": " << name.toStdString();
            }},
           anzahlToetungen());
}

} // namespace
