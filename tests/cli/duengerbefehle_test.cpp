// kamvero-cli mineralduenger-import und mineralduenger-export: Datei einlesen (anfügen, überschreiben), eine
// kaputte Datei ändert nichts und nennt Datei und Zeile, die ausgegebene Datei lässt sich wieder einlesen.
#include "cli_hilfe.h"

#include "core/textdatei.h"

#include <QFile>

namespace {

class Duengerbefehle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const CliErgebnis anlegen = starte({QStringLiteral("betrieb-anlegen"), QStringLiteral("4711"),
                                            QStringLiteral("20240701"), QStringLiteral("Testhof")});
        ASSERT_EQ(anlegen.rc, 0) << anlegen.err.toStdString();
    }
    CliErgebnis starte(const QStringList &argumente) { return starteCli(argumente, home.path()); }
    CliErgebnis importieren(const QString &datei, bool ueberschreiben = false)
    {
        QStringList a{QStringLiteral("mineralduenger-import"), QStringLiteral("4711"), QStringLiteral("20240701"), datei};
        if (ueberschreiben)
            a.append(QStringLiteral("--ueberschreiben"));
        return starte(a);
    }
    // Die Datenzeilen der ausgegebenen Datei (ohne Kommentare und Kopf).
    QStringList exportZeilen()
    {
        const QString datei = home.filePath(QStringLiteral("aus.csv"));
        const CliErgebnis r = starte({QStringLiteral("mineralduenger-export"), QStringLiteral("4711"),
                                      QStringLiteral("20240701"), datei});
        EXPECT_EQ(r.rc, 0) << r.err.toStdString();
        QStringList zeilen = Textdatei::lies(datei, Textdatei::Kodierung::Ansi).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return zeilen.mid(4);
    }
    QString datei(const QString &name, const QString &zeilen)
    {
        const QString pfad = home.filePath(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Bezeichnung;Kurz;Inhalt N %;Inhalt P2O5 %;Inhalt K2O %;Inhalt MgO %;Inhalt CaO %;"
                               "Inhalt S %;Inhalt NH4N %\r\n")
                    .append(zeilen)
                    .toUtf8());
        return pfad;
    }

    QTemporaryDir home;
};

} // namespace

TEST_F(Duengerbefehle, ImportAnfuegenUeberschreibenUndExport)
{
    const QString zwei = datei(QStringLiteral("zwei.csv"), QStringLiteral("Kalkammonsalpeter;KAS;27;;;;;;13,5\r\n"
                                                                           "Harnstoff;HST;46;;;;;;\r\n"));
    CliErgebnis r = importieren(zwei);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2 Mineraldünger importiert.\n"));
    EXPECT_EQ(importieren(zwei).rc, 0);
    EXPECT_EQ(exportZeilen().size(), 4);
    r = importieren(zwei, true);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(exportZeilen(), (QStringList{QStringLiteral("Kalkammonsalpeter;KAS;27,0000;0,0000;0,0000;0,0000;0,0000;0,0000;13,5000"),
                                           QStringLiteral("Harnstoff;HST;46,0000;0,0000;0,0000;0,0000;0,0000;0,0000;0,0000")}));
}

TEST_F(Duengerbefehle, KaputteDateiAendertNichts)
{
    ASSERT_EQ(importieren(datei(QStringLiteral("gut.csv"), QStringLiteral("KAS;K;27;;;;;;\r\n"))).rc, 0);
    const CliErgebnis r = importieren(datei(QStringLiteral("kaputt.csv"), QStringLiteral("Harnstoff;HST;46;;;;;;\r\nKAS;K\r\n")), true);
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Datei kaputt.csv, Zeile 3"))) << r.err.toStdString();
    EXPECT_EQ(exportZeilen(), QStringList{QStringLiteral("KAS;K;27,0000;0,0000;0,0000;0,0000;0,0000;0,0000;0,0000")});
    // Ein unbekanntes Betriebsjahr ist ein fachlicher Fehler, ein falscher Aufruf ein Aufruffehler.
    EXPECT_EQ(starte({QStringLiteral("mineralduenger-export"), QStringLiteral("4712"), QStringLiteral("20240701"),
                      home.filePath(QStringLiteral("x.csv"))})
                  .rc,
              1);
    EXPECT_EQ(starte({QStringLiteral("mineralduenger-import"), QStringLiteral("4711"), QStringLiteral("20240701")}).rc, 2);
}
