#pragma once

class TProgIni;

// Entwicklereinstellung in Konfig.ini ([Programm] Entwickler=1). Nur mit ihr bietet das Programm
// Wartungsbefehle an, die Schutzmechanismen aushebeln, etwa das Neusignieren der Aktualisierungsskripte.
class TEntwicklerModus
{
public:
    static bool Aktiv(const TProgIni &ini);
    // Öffnet die Konfiguration wie beim Programmstart und liest die Einstellung.
    static bool Aktiv();
};
