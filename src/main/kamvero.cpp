#include "app/qtuebersetzung.h"
#include "ui/hauptfenster.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kamvero"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    // Qts Standarddialoge und Kontextmenüs auf Deutsch; fehlt die Übersetzung, bleibt es bei Englisch.
    TQtUebersetzung::Laden(app);
    THauptfensterStart start;
    return start.ausfuehren();
}
