#include "backup/programmversion.h"

#include <QStringList>

namespace {
// Muss zur Projektversion in CMakeLists.txt passen.
constexpr int VersionMajor = 0;
constexpr int VersionMinor = 1;
constexpr int VersionRelease = 0;
} // namespace

TProgrammVersion TProgrammVersion::Aktuell()
{
    return {VersionMajor, VersionMinor, VersionRelease};
}

QString TProgrammVersion::Text() const
{
    QString t = QString::number(Major) + u'.' + QString::number(Minor);
    if (Release != 0)
        t += u'.' + QString::number(Release);
    return t;
}

QString TProgrammVersion::VierstelligerText(int bau) const
{
    QString t = QString::number(Major) + u'.' + QString::number(Minor) + u'.' + QString::number(Release);
    if (bau != 0)
        t += u'.' + QString::number(bau);
    return t;
}

QString TProgrammVersion::Normalisiert(const QString &version)
{
    QStringList teile = version.split(u'.');
    if (teile.size() >= 3)
        teile.removeLast();
    if (teile.size() < 2)
        return teile.join(u'.');
    for (QString &t : teile)
        t = t.rightJustified(4, u'0');
    return teile.join(u'.');
}

bool TProgrammVersion::SicherungLesbar(const QString &sicherungsVersion, const QString &programmVersion)
{
    return Normalisiert(sicherungsVersion).compare(Normalisiert(programmVersion)) <= 0;
}
