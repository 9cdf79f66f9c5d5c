#include "app/entwicklermodus.h"

#include "config/progini.h"

bool TEntwicklerModus::Aktiv(const TProgIni &ini)
{
    return ini.Ini().ReadBool(QStringLiteral("Programm"), QStringLiteral("Entwickler"), false);
}

bool TEntwicklerModus::Aktiv()
{
    return Aktiv(TProgIni::Oeffnen());
}
