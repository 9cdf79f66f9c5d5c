#include "cli/befehle.h"
#include "cli/laufzeitordner.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    // Ohne Bildschirm: Schriften und PDF-Ausgabe (vorlage-pdf) brauchen nur die Offscreen-Plattform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Cli::TLaufzeitordner laufzeitordner;
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kamvero"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    return Cli::ausfuehren(QCoreApplication::arguments().mid(1));
}
