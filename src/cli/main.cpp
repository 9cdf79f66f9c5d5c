#include "app/abbruchsignale.h"
#include "cli/befehle.h"
#include "cli/laufzeitordner.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    TAbbruchSignale::Einrichten();
    // Ohne Bildschirm: Schriften und PDF-Ausgabe (vorlage-pdf) brauchen nur die Offscreen-Plattform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Cli::TLaufzeitordner laufzeitordner;
    // Die Argumente gehören allein den Befehlen: Qt bekommt nur den Programmnamen, sonst nähme es
    // Optionen wie "-platform" oder "-reverse" aus einem Betriebsnamen für sich.
    QStringList argumente;
    for (int i = 1; i < argc; ++i)
        argumente.append(QString::fromLocal8Bit(argv[i]));
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("Kamvero"));
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    return Cli::ausfuehren(argumente);
}
