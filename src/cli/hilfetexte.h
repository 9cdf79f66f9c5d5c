#pragma once

// Hilfetexte von kamvero-cli: eine Tabelle Befehl -> Beschreibung und Argumente. Aus ihr entstehen
// "kamvero-cli --help", "kamvero-cli BEFEHL --help" und die Handbuchseite kamvero-cli(1).
#include "cli/befehle.h"

#include <QString>
#include <QTextStream>

#include <optional>
#include <utility>
#include <vector>

namespace Cli {

struct Hilfetext
{
    QString kurz;          // eine Zeile für die Befehlsliste
    QString beschreibung;  // Absätze, durch Leerzeilen getrennt
    std::vector<std::pair<QString, QString>> argumente;  // Argument oder Option -> Erklärung
};

// Der Hilfetext eines Befehls; nullptr, wenn für ihn keiner hinterlegt ist.
const Hilfetext *hilfetext(const QString &befehl);

// Allgemeine Hilfe mit allen angemeldeten Befehlen.
void allgemeineHilfe(QTextStream &out);
// Hilfe eines Befehls: Aufruf aus der Anmeldung, dann Beschreibung und Argumente.
void befehlsHilfe(QTextStream &out, const QString &befehl, const BefehlsEintrag &eintrag);
// Die Handbuchseite kamvero-cli(1) als roff-Text (man-Makros, UTF-8).
QString handbuchseite();

// "--help", "-h" oder "hilfe" vorn, "BEFEHL ... --help" und das verborgene "--man [DATEI]" (Handbuchseite für
// den Bau); liefert den Rückgabewert, oder nichts, wenn der Aufruf keine Hilfe verlangt.
std::optional<int> hilfeAusfuehren(const QStringList &argumente, Ausgabe &aus);

} // namespace Cli
