#pragma once

#include <QString>

// Die Version des laufenden Programms und der Vergleich mit der Version, die eine Sicherung geschrieben hat.
struct TProgrammVersion
{
    int Major = 0;
    int Minor = 0;
    int Release = 0;

    // Die Version dieses Programms (dieselbe Nummer wie die Projektversion des Baus).
    static TProgrammVersion Aktuell();

    // "3.2.1"; eine Release-Nummer 0 entfällt: "3.2".
    QString Text() const;
    // Anzeige mit bis zu vier Stellen (Haupt.Neben.Release.Bau); nur eine vierte Stelle 0 entfällt: "0.1.0".
    QString VierstelligerText(int bau = 0) const;

    // Vergleichsform einer Versionsangabe: ab zwei Punkten entfällt die letzte Nummer (nur Haupt- und
    // Nebennummer zählen), danach wird bei mindestens einem Punkt jede Nummer auf vier Stellen mit
    // führenden Nullen aufgefüllt: "3.2.5" -> "0003.0002".
    static QString Normalisiert(const QString &version);

    // Darf ein Programm der Version programmVersion eine Sicherung der Version sicherungsVersion lesen?
    // Nur wenn die Sicherung nicht aus einer neueren Version stammt.
    static bool SicherungLesbar(const QString &sicherungsVersion, const QString &programmVersion);
};
