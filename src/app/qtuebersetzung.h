#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Deutsche Texte für Qts eigene Dialoge und Kontextmenüs (Knöpfe der Meldungsfenster, Dateiauswahl,
// "Ausschneiden"/"Kopieren" in Eingabefeldern): lädt qtbase_de aus dem Übersetzungsordner von Qt.
class TQtUebersetzung
{
public:
    // Installiert die Übersetzung in der Anwendung (sie gehört der Anwendung); nullptr, wenn die Datei
    // fehlt (dann bleibt Englisch).
    static QTranslator *Laden(QCoreApplication &app);
    // Der Ordner, in dem die Übersetzungen von Qt liegen.
    static QString Ordner();
};
