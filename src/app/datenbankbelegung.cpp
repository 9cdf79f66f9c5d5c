#include "app/datenbankbelegung.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

bool TDatenbankBelegung::IstBelegtFehler(const QString &fehlertext)
{
    // Firebird: "I/O error during "lock" operation for file ..." mit "Database already opened with engine
    // instance, incompatible with current".
    return fehlertext.contains(QStringLiteral("incompatible with current"), Qt::CaseInsensitive)
        || fehlertext.contains(QStringLiteral("\"lock\" operation"), Qt::CaseInsensitive);
}

QString TDatenbankBelegung::KanalName(const QString &datenbankPfad)
{
    const QFileInfo info(datenbankPfad);
    const QString pfad = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    const QByteArray kennung = QCryptographicHash::hash(pfad.toUtf8(), QCryptographicHash::Md5).toHex().left(16);
    return QStringLiteral("kamvero-%1-%2").arg(getuid()).arg(QString::fromLatin1(kennung));
}

QString TDatenbankBelegung::Meldung(const QString &datenbankPfad, bool fensterGefunden)
{
    const QString datei = QDir::toNativeSeparators(datenbankPfad);
    if (fensterGefunden)
        return QStringLiteral("Die Datenbank \"%1\" wird schon von einem laufenden Kamvero-Programm benutzt; "
                              "sein Fenster wurde nach vorn geholt.")
            .arg(datei);
    return QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Prozess benutzt, der sie nicht "
                          "teilt (etwa einer älteren Kamvero-Version, einem anders eingestellten kamvero-cli "
                          "oder einem Datenbankwerkzeug). Bitte beenden Sie ihn und versuchen Sie es erneut.")
        .arg(datei);
}
