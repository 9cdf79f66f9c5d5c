#include "ui/hauptfenster.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kamvero"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // Verbindet die Fenster mit dem installierten Desktop-Eintrag (Symbol, Name in der Taskleiste).
    QGuiApplication::setDesktopFileName(QStringLiteral("de.velmora.kamvero"));
    THauptfensterStart start;
    return start.ausfuehren();
}
