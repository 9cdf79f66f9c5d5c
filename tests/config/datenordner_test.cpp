#include "config/pfade.h"

#include "qt_gtest.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Wo Konfig/ liegt: neben dem Programm (Bauordner, tragbar), in share/kamvero (installiert), an beiden oder
// nirgends. Der Ordner neben dem Programm geht vor; fehlt beides, bleibt es beim Programmordner, damit
// Meldungen über fehlende Dateien den Ort neben dem Programm nennen.
struct DatenFall
{
    const char *name;
    bool nebenProgramm;
    bool installiert;
    const char16_t *erwartet;  // relativ zum Wurzelordner
};

TEST(Datenordner, NebenDemProgrammSonstShareKamvero)
{
    const DatenFall faelle[] = {
        {"Bauordner", true, false, u"bin/"},
        {"installiert", false, true, u"share/kamvero/"},
        {"beides", true, true, u"bin/"},
        {"nichts", false, false, u"bin/"},
    };
    for (const DatenFall &f : faelle) {
        SCOPED_TRACE(f.name);
        QTemporaryDir wurzel;
        ASSERT_TRUE(wurzel.isValid());
        const QString w = wurzel.path() + u'/';
        QDir().mkpath(w + QStringLiteral("bin"));
        if (f.nebenProgramm)
            QDir().mkpath(w + QStringLiteral("bin/Konfig"));
        if (f.installiert)
            QDir().mkpath(w + QStringLiteral("share/kamvero/Konfig"));
        TSystempfade::SetProgDirFuerTests(w + QStringLiteral("bin"));

        const QString daten = w + QString::fromUtf16(f.erwartet);
        EXPECT_EQ(TVelmoraPfade::GetDatenDir(), daten);
        EXPECT_EQ(TVelmoraPfade::GetKonfigDir(), daten + QStringLiteral("Konfig/"));
        EXPECT_EQ(TVelmoraPfade::GetReportDir(), daten + QStringLiteral("Report/"));
        EXPECT_EQ(TVelmoraPfade::GetDBUpdateDir(), daten + QStringLiteral("DBUpdates/"));
        EXPECT_EQ(TVelmoraPfade::GetDBSqlFileName(), daten + QStringLiteral("DB.sql"));
        EXPECT_EQ(TVelmoraPfade::GetBedarfIniFileName(), daten + QStringLiteral("Konfig/Bedarf.ini"));
        // Die Konfig.ini, die den tragbaren Modus schaltet, liegt immer neben dem Programm.
        EXPECT_EQ(TVelmoraPfade::GetProgKonfigFileName(), w + QStringLiteral("bin/Konfig.ini"));
    }
    TSystempfade::ZwischenspeicherLeeren();
}

} // namespace
