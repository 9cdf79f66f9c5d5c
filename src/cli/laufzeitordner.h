#pragma once

#include <QTemporaryDir>

#include <memory>

namespace Cli {

// Ohne Desktop-Sitzung (Cron, SSH, Dienst) fehlt XDG_RUNTIME_DIR, und Qt meldet das bei jedem Lauf auf der
// Standardfehlerausgabe. Fehlt der Ordner oder gehört er nicht diesem Benutzer, richtet TLaufzeitordner für
// die Dauer des Laufs einen privaten Ordner (Rechte 0700) im temporären Ordner ein und trägt ihn in
// XDG_RUNTIME_DIR ein; beim Ende wird er entfernt. Vor der Qt-Anwendung anlegen.
class TLaufzeitordner
{
public:
    TLaufzeitordner();

private:
    std::unique_ptr<QTemporaryDir> ordner_;
};

} // namespace Cli
