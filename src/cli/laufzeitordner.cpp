#include "cli/laufzeitordner.h"

#include "app/abbruchsignale.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace Cli {

namespace {

// Ein brauchbarer Laufzeitordner ist ein Ordner dieses Benutzers, den nur er lesen und schreiben kann.
bool brauchbar(const QByteArray &pfad)
{
    if (pfad.isEmpty())
        return false;
    struct stat st {};
    return ::stat(pfad.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & 0777) == 0700;
}

} // namespace

TLaufzeitordner::TLaufzeitordner()
{
    if (brauchbar(qgetenv("XDG_RUNTIME_DIR")))
        return;
    // QTemporaryDir legt den Ordner mit mkdtemp an: neuer Name, Rechte 0700.
    auto ordner = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kamvero-laufzeit-XXXXXX"));
    if (!ordner->isValid())
        return;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ordner->path()));
    TAbbruchSignale::BeimAbbruchEntfernen(TAbbruchSignale::TAufraeumen::Laufzeitordner, ordner->path());
    ordner_ = std::move(ordner);
}

} // namespace Cli
