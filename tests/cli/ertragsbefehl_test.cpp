// Der Befehl ertraege von kamvero-cli: Export und Import einer Ertragsreihe auf der Standarddatenbank eines
// leeren Heimatordners.
#include "cli_hilfe.h"
#include "qt_gtest.h"

#include <QDir>
#include <QFile>

namespace {

void schreiben(const QString &pfad, const QString &text)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QString kopf()
{
    QString k = QStringLiteral("FruchtNr;Fruchtname");
    for (int n = 1; n <= 6; ++n)
        k += QStringLiteral(";Fläche VJ %1;Erntemenge VJ %1;Berücksichtigt VJ %1").arg(n);
    return k + QStringLiteral(";Kommentar\r\n");
}

} // namespace

TEST(ErtragsBefehl, ExportUndImportEinerReihe)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    const auto cli = [&](const QStringList &args) { return starteCli(args, home); };
    const QString nr = QStringLiteral("12345"), wj = QStringLiteral("20240701");
    ASSERT_EQ(cli({QStringLiteral("betrieb-anlegen"), nr, wj, QStringLiteral("Hof")}).rc, 0);

    const QString datei = tmp.filePath(QStringLiteral("ertraege.csv"));
    const QString zeile = QStringLiteral("1;Winterweizen A/B;10;800;1;10;700;1;0;0;1;0;0;1;0;0;1;0;0;0;eigene Waage\r\n");
    schreiben(datei, QStringLiteral("* Kommentar\r\n") + kopf() + zeile + zeile);
    CliErgebnis r = cli({QStringLiteral("ertraege"), nr, wj, QStringLiteral("--import"), datei});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2 Durchschnittserträge importiert.\n"));

    // Vorhandene Reihe: ohne Option bleibt sie, mit --anfuegen kommen die Zeilen dazu.
    r = cli({QStringLiteral("ertraege"), nr, wj, QStringLiteral("--import"), datei});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--ueberschreiben"))) << r.err.toStdString();
    EXPECT_EQ(cli({QStringLiteral("ertraege"), nr, wj, QStringLiteral("--import"), datei, QStringLiteral("--anfuegen")}).rc,
              0);

    // Falsche Kopfzeile: nichts ändert sich, die Meldung nennt Datei und Zeile.
    const QString falsch = tmp.filePath(QStringLiteral("falsch.csv"));
    schreiben(falsch, kopf().replace(QStringLiteral("Kommentar"), QStringLiteral("Bemerkung")) + zeile);
    r = cli({QStringLiteral("ertraege"), nr, wj, QStringLiteral("--import"), falsch, QStringLiteral("--ueberschreiben")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("falsch.csv")) && r.err.contains(QStringLiteral("Zeile 1")))
        << r.err.toStdString();

    const QString aus = tmp.filePath(QStringLiteral("aus.csv"));
    r = cli({QStringLiteral("ertraege"), nr, wj, QStringLiteral("--export"), aus});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("4 Durchschnittserträge gespeichert.\n"));
    r = cli({QStringLiteral("ertraege"), nr, wj, QStringLiteral("--export"), aus, QStringLiteral("--n-kulisse")});
    EXPECT_EQ(r.out, QStringLiteral("0 Durchschnittserträge gespeichert.\n")) << "die andere Reihe ist leer";
    EXPECT_EQ(cli({QStringLiteral("ertraege"), nr, wj}).rc, 2);
    EXPECT_EQ(cli({QStringLiteral("ertraege"), nr, wj, QStringLiteral("--export"), aus, QStringLiteral("--import"), datei}).rc,
              2);
}
