// Fenster und Menüs des Datenaustauschs: ORVA ohne Betriebsjahr, Schlagimport mit Vorschau und Sicherungsfrage,
// Betriebsimport, 170-kg-N-Daten einlesen und ansehen.
#include "ui/hauptfensterumgebung.h"

#include "exchange/importexportparams.h"
#include "exchange/schlagexport.h"
#include "ui/exchange/fmbetriebimport.h"
#include "ui/exchange/fmimport.h"
#include "ui/exchange/importvorschau.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

const char *const Baum = "[Betrieb]\n[Adressdaten]\nEbene=1\nFunktion=10020\n";

class Austausch : public THauptfensterUmgebung
{
protected:
    Austausch() : THauptfensterUmgebung(QString::fromUtf8(Baum)) {}

    // Eine Schlagliste mit einem neuen Schlag, davor auf Wunsch die Zeilen eines Betriebs.
    QString liste(const QString &name, const QString &kopf = QString())
    {
        QStringList z = Schlagexport::Kommentar();
        z.append(TImportExportParams::Ueberschriften().join(u';'));
        QStringList zellen(55);
        zellen[0] = QStringLiteral("NEU");
        zellen[4] = QStringLiteral("Neuland");
        zellen[5] = QStringLiteral("2,5000");
        z.append(zellen.join(u';'));
        const QString pfad = Pfad(name);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((kopf + z.join(QStringLiteral("\r\n"))).toUtf8());
        return pfad;
    }
};

} // namespace

TEST_F(Austausch, OrvaUndBetriebsimportOhneBetriebsjahr)
{
    TFmMain &f = starten();
    QAction *orva = f.Aktion(QStringLiteral("ORVA XML erstellen"));
    ASSERT_NE(orva, nullptr);
    EXPECT_TRUE(orva->isEnabled());
    EXPECT_EQ(orva->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    orva->trigger();
    ASSERT_EQ(dienst.textDialoge.size(), 1u);
    EXPECT_EQ(dienst.textDialoge[0], (QStringList{QStringLiteral("ORVA Export:"), QString(), QStringLiteral("Kein Betrieb gewählt!")}));
    EXPECT_TRUE(f.Aktion(QStringLiteral("Import Betrieb"))->isEnabled());
    EXPECT_FALSE(f.Aktion(QStringLiteral("Daten importieren"))->isEnabled());
}

TEST_F(Austausch, BetriebsimportFensterMonatZweimalUndZurueck)
{
    TFmMain &f = starten();
    const QString datei = liste(QStringLiteral("b.csv"), QStringLiteral("InVekoS-Nr;12345;;\r\nDüngejahr;2025;;\r\nBetrieb;Testhof;;\r\n"));
    TFmBetriebImport fenster(*f.DM());
    EXPECT_EQ(fenster.Info()->text(), QStringLiteral("<keine Importdatei gewählt>"));
    fenster.MonatWaehlen(7);
    ASSERT_TRUE(fenster.DateiLesen(datei));
    EXPECT_EQ(fenster.Info()->text(), QStringLiteral("000000012345 01.07.2025 Testhof"));
    fenster.MonatWaehlen(1);
    EXPECT_EQ(fenster.Info()->text(), QStringLiteral("000000012345 01.01.2025 Testhof"));
    EXPECT_TRUE(fenster.ImportKnopf()->isEnabled());
    // Vor dem Speichern: die Vorschau wie im Schlagimport, je Datenzeile mit Aktion und Schlag.
    ASSERT_EQ(fenster.Vorschau()->rowCount(), 1);
    EXPECT_EQ(fenster.Vorschau()->item(0, 0)->text(), QStringLiteral("anfügen"));
    EXPECT_EQ(fenster.Vorschau()->item(0, 2)->text(), QStringLiteral("Neuland"));
    EXPECT_EQ(fenster.Vorschau()->item(0, 6)->text(), QStringLiteral("Kein passender Schlag gefunden."));
    EXPECT_FALSE(TBetrieb::BetriebLaden(*f.DM(), 12345, 20250101)) << "die Vorschau speichert nichts";

    EXPECT_TRUE(fenster.Importieren());
    ASSERT_EQ(dienst.textDialoge.size(), 1u);
    EXPECT_EQ(dienst.textDialoge[0][0], QStringLiteral("Meldungen Betriebsimport:"));
    EXPECT_TRUE(dienst.textDialoge[0][2].endsWith(QStringLiteral("angefügt: 1 \r\naktualisiert: 0 \r\n")));
    EXPECT_EQ(fenster.Info()->text(), QStringLiteral("<keine Importdatei gewählt>"));
    EXPECT_FALSE(fenster.ImportKnopf()->isEnabled());
    EXPECT_EQ(fenster.Vorschau()->rowCount(), 0);
    EXPECT_EQ(TBetrieb::BetriebLaden(*f.DM(), 12345, 20250101)->Schlaege.Count(), 1);

    ASSERT_TRUE(fenster.DateiLesen(datei));
    EXPECT_EQ(fenster.Info()->text(), QStringLiteral("Düngejahr des Betriebes bereits vorhanden."));
    EXPECT_FALSE(fenster.ImportKnopf()->isEnabled());
    EXPECT_FALSE(fenster.Importieren());
}

TEST_F(Austausch, SchlagimportVorschauSicherungsfrageUndMeldung)
{
    TFmMain &f = starten();
    betriebAktivieren();
    int sicherungen = 0;
    QString sicherungsFehler = QStringLiteral("Platte voll");
    TFmImport fenster(*f.DM(), *f.AktBetrieb(), [&] {
        ++sicherungen;
        return sicherungsFehler;
    });
    ASSERT_TRUE(fenster.DateiLesen(liste(QStringLiteral("s.csv"))));
    ASSERT_EQ(fenster.Vorschau()->rowCount(), 1);
    EXPECT_EQ(fenster.Vorschau()->item(0, 0)->text(), QStringLiteral("anfügen"));
    EXPECT_EQ(fenster.Vorschau()->item(0, 6)->text(), QStringLiteral("Kein passender Schlag gefunden."));
    EXPECT_TRUE(fenster.Meldungen()->text().isEmpty());

    // Abbrechen; dann Sicherung gewünscht, aber gescheitert, und "nicht ohne Sicherung": nichts geändert.
    dienst.antworten = {KnopfAbbrechen};
    EXPECT_FALSE(fenster.Importieren());
    dienst.antworten = {KnopfJa, KnopfNein};
    EXPECT_FALSE(fenster.Importieren());
    EXPECT_EQ(sicherungen, 1);
    EXPECT_TRUE(dienst.meldungen.back().text.startsWith(QStringLiteral("Die Sicherung ist fehlgeschlagen:\r\nPlatte voll")));
    EXPECT_EQ(f.AktBetrieb()->Schlaege.Count(), 0);

    // Mit gelungener Sicherung: importiert, Meldungen im Textfenster, neu gelesen abgleichen.
    sicherungsFehler.clear();
    dienst.antworten = {KnopfJa};
    EXPECT_TRUE(fenster.Importieren());
    EXPECT_EQ(sicherungen, 2);
    ASSERT_FALSE(dienst.textDialoge.empty());
    EXPECT_EQ(dienst.textDialoge.back()[0], QStringLiteral("Meldungen Import Schläge:"));
    EXPECT_TRUE(dienst.textDialoge.back()[2].startsWith(QStringLiteral("Schlag Neuland mit FLIK  und 2,50 ha angefügt\r\n")));
    EXPECT_EQ(f.AktBetrieb()->Schlaege.Count(), 1);
    EXPECT_EQ(TBetrieb::BetriebLaden(*f.DM(), 12345, 20240101)->Schlaege.Count(), 1);
    // Neu gelesen: die Zeile gehört nun zu ihrem neuen Schlag; ein zweiter Klick fügt nichts noch einmal an.
    EXPECT_EQ(fenster.Vorschau()->item(0, 0)->text(), QStringLiteral("abgleichen"));
    EXPECT_EQ(fenster.Vorschau()->item(0, 6)->text(), QStringLiteral("keine Änderung"));
    EXPECT_FALSE(fenster.ImportKnopf()->isEnabled());
}

TEST_F(Austausch, TessaroDatenImportierenUndAnsehen)
{
    TFmMain &f = starten();
    betriebAktivieren();
    const QString pfad = Pfad(QStringLiteral("ORVA_170kgN_1.xml"));
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("<!-- Betrieb: 000000012345 -->\r\n<!-- Tessaro: 4 -->\r\n<!-- Jahr: 01.01.2024 -->\r\n<n170/>\r\n");
    datei.close();
    dienst.dateien = {pfad};
    f.Aktion(QStringLiteral("Daten importieren"))->trigger();
    EXPECT_TRUE(dienst.meldungen.empty()) << "passende Datei, leeres Jahr: keine Frage, keine Meldung";
    EXPECT_EQ(f.AktBetrieb()->Tessaro170KgNDaten.Count(), 4);

    dienst.antworten = {KnopfNein};
    f.Aktion(QStringLiteral("Daten importieren"))->trigger();
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.contains(QStringLiteral("- Es sind bereits Daten vorhanden")));

    f.Aktion(QStringLiteral("Daten ansehen"))->trigger();
    ASSERT_EQ(dienst.textDialoge.size(), 1u);
    EXPECT_EQ(dienst.textDialoge[0][0], QStringLiteral("Importierte 170 kg N Daten aus Tessaro:"));
    EXPECT_TRUE(dienst.textDialoge[0][2].endsWith(QStringLiteral("<n170/>\r\n")));
}
