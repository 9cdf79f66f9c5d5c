#include "namenspruefung.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char **argv)
{
    // Ohne eigene Vorgabe laufen die Oberflächentests offscreen auf einem Laptopbildschirm von 1366×768.
    QString datei;
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() || qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        datei = QDir::temp().filePath(QStringLiteral("kamvero-test-bildschirm-%1.json").arg(getpid()));
        QFile f(datei);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                        "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + datei.toLocal8Bit());
    }
    QApplication app(argc, argv);
    if (!datei.isEmpty()) {
        // Gelesen beim Start der Plattform; gestartete Programme laufen wieder ohne Bildschirmdatei.
        QFile::remove(datei);
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication::setApplicationName(QStringLiteral("Kamvero"));
    ::testing::InitGoogleTest(&argc, argv);
    NamenspruefungEinschalten();
    return RUN_ALL_TESTS();
}
