#include "app/datenbankbelegung.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

bool TDatenbankBelegung::IstBelegtFehler(const QString &fehlertext)
{
    // Firebird: "I/O error during "lock" operation for file ..." mit "Database already opened with engine
    // instance, incompatible with current".
    // Die Datenschicht übersetzt ihn in "... wird gerade von einem anderen Programm benutzt."
    return fehlertext.contains(QStringLiteral("incompatible with current"), Qt::CaseInsensitive)
        || fehlertext.contains(QStringLiteral("\"lock\" operation"), Qt::CaseInsensitive)
        || fehlertext.contains(QStringLiteral("wird gerade von einem anderen Programm benutzt"));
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
    return QStringLiteral("Die Datenbank \"%1\" wird gerade von einem anderen Kamvero benutzt (dem Programm "
                          "oder kamvero-cli) oder von einem Datenbankwerkzeug. Bitte beenden Sie es oder warten "
                          "Sie, bis es fertig ist, und versuchen Sie es erneut.")
        .arg(datei);
}
