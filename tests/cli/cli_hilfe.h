#pragma once

// Startet kamvero-cli für die Befehlstests. Fehlt das Programm, scheitert der Test (test_cli hängt am
// Bauziel kamvero-cli; ein fehlendes Programm ist ein Baufehler, kein Grund zum Überspringen).

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct CliErgebnis
{
    int rc = -1;
    QString out;
    // Fehlerausgabe ohne die Hinweise von Qt selbst ("QStandardPaths: ...").
    QString err;
};

inline QString cliProgramm()
{
    return QStringLiteral(KAMVERO_BIN_DIR "/kamvero-cli");
}

// home: Heimatordner des Laufs (leer: die Umgebung bleibt, wie sie ist); arbeitsordner: leer für den
// aktuellen Ordner.
inline CliErgebnis starteCli(const QStringList &argumente, const QString &home = QString(),
                             const QString &arbeitsordner = QString())
{
    if (!QFileInfo::exists(cliProgramm())) {
        ADD_FAILURE() << "kamvero-cli ist nicht gebaut: " << cliProgramm().toStdString();
        return {};
    }
    QProcess p;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        p.setProcessEnvironment(env);
    }
    if (!arbeitsordner.isEmpty())
        p.setWorkingDirectory(arbeitsordner);
    p.start(cliProgramm(), argumente);
    p.waitForFinished(120000);
    QStringList fehler = QString::fromUtf8(p.readAllStandardError()).split(u'\n');
    fehler.removeIf([](const QString &z) { return z.startsWith(QStringLiteral("QStandardPaths:")); });
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            fehler.join(u'\n')};
}
