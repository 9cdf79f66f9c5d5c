#include "app/qtuebersetzung.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString TQtUebersetzung::Ordner()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QTranslator *TQtUebersetzung::Laden(QCoreApplication &app)
{
    auto *uebersetzung = new QTranslator(&app);
    if (!uebersetzung->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                            Ordner())) {
        delete uebersetzung;
        return nullptr;
    }
    QCoreApplication::installTranslator(uebersetzung);
    return uebersetzung;
}
