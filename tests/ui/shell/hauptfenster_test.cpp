// Hauptfenster, Navigation mit Bearbeitungsständen, Hilfe, Betriebsverwaltung und Adressdaten
// auf einer echten Datenbank in einem frischen Benutzerordner.
#include "ui/hauptfensterumgebung.h"
#include "app/programmumgebung.h"

#include "app/hilfedokumente.h"
#include "app/programm.h"
#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "storage/datenmodul.h"
#include "ui/testdialogdienst.h"
#include "ui/forms/editdialog.h"
#include "ui/forms/fmbetriebsdaten.h"
#include "ui/shell/fmbetriebsverwaltung.h"
#include "ui/forms/fmleer.h"
#include "ui/shell/hauptfenster.h"
#include "ui/shell/menuebaum.h"
#include "ui/widgets/numedit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace Testhilfe;

namespace {

const char *const Baum = "[Betrieb]\n"
                         "[Adressdaten]\nEbene=1\nFunktion=10020\nPdf=Adresse.pdf;Adresse Dialog.pdf\n"
                         "[Schläge]\nEbene=1\nFunktion=19999\nPdf=Schlag.pdf\n"
                         "[Auswertungen]\nFunktion=100200\n";

class Hauptfenster : public THauptfensterUmgebung
{
protected:
    Hauptfenster() : THauptfensterUmgebung(QString::fromUtf8(Baum)) {}
    void waehlen(int position)
    {
        fenster->MenueBaum()->PositionWaehlen(position);
        QApplication::processEvents();
    }
    // Nachrichten zustellen und freigegebene Formulare löschen.
    static void verarbeiten()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    int stand(int position) const { return fenster->MenueBaum()->Modell()->Baum().KnotenAn(position)->Stand(); }
    int gespeicherterStand(int funktion) const
    {
        auto b = TBetrieb::BetriebLaden(*fenster->DM(), 12345, 20240101);
        return b ? TNavigationsBaum::GespeicherterStand(b->Bearbeitungsstand, funktion) : -1;
    }
};

} // namespace

TEST_F(Hauptfenster, OhneBetriebsjahr)
{
    TFmMain &f = starten();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kamvero  <Bitte Betrieb wählen>"));
    EXPECT_EQ(f.MenueBaum()->AusgewaehltePosition(), 0) << "nach dem Start ist der erste Knoten gewählt";
    EXPECT_EQ(f.lastForm(), nullptr) << "und kein Formular offen";
    for (const char *name : {"Notiz", "Auswertung", "Import Schläge/Bodenproben", "Daten löschen"})
        EXPECT_FALSE(f.Aktion(QString::fromUtf8(name))->isEnabled()) << name;
    EXPECT_TRUE(f.Aktion(QStringLiteral("Betriebsverwaltung"))->isEnabled());
    EXPECT_TRUE(f.Aktion(QStringLiteral("Beenden"))->isEnabled());
    ASSERT_NE(f.Aktion(QStringLiteral("hashen db")), nullptr);
    EXPECT_EQ(f.Aktion(QStringLiteral("hashen db"))->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));

    // Jeder Knoten öffnet den Platzhalter mit "Kein Betrieb gewählt!".
    for (int pos : {1, 3, 0}) {
        waehlen(pos);
        auto *leer = qobject_cast<TFmLeer *>(f.lastForm());
        ASSERT_NE(leer, nullptr) << pos;
        EXPECT_FALSE(leer->KeinBetriebLabel()->isHidden());
    }
    // Weiter ohne Betriebsjahr: der nächste Knoten öffnet sich, nichts wird gespeichert.
    f.lastForm()->BtWeiter()->click();
    verarbeiten();
    EXPECT_EQ(f.MenueBaum()->AusgewaehltePosition(), 1);
    EXPECT_NE(f.lastForm(), nullptr);
}

TEST_F(Hauptfenster, NavigationSetztUndSpeichertBearbeitungsstaende)
{
    TFmMain &f = starten();
    betriebAktivieren();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kamvero 000000012345 Hof am Bach (01.01.2024)"));
    EXPECT_EQ(f.lastForm(), nullptr) << "der Wechsel des Betriebsjahrs öffnet kein Formular";
    EXPECT_TRUE(f.Aktion(QStringLiteral("Daten löschen"))->isEnabled());

    waehlen(1);
    ASSERT_NE(qobject_cast<TFmBetriebsdaten *>(f.lastForm()), nullptr);
    EXPECT_EQ(f.HilfePdfs(), (QStringList{QStringLiteral("Adresse.pdf"), QStringLiteral("Adresse Dialog.pdf")}));
    f.lastForm()->BtOK()->click();
    verarbeiten();
    EXPECT_EQ(stand(1), 2);
    EXPECT_EQ(stand(0), 1) << "Gruppe: ein Kind bearbeitet";
    EXPECT_EQ(gespeicherterStand(10020), 2);
    EXPECT_EQ(f.MenueBaum()->AusgewaehltePosition(), 2) << "OK führt zum nächsten Schritt";
    ASSERT_NE(qobject_cast<TFmLeer *>(f.lastForm()), nullptr) << "Nummer ohne Formular: Platzhalter";

    f.lastForm()->BtOK()->click();
    verarbeiten();
    EXPECT_EQ(stand(2), 2);
    EXPECT_EQ(stand(0), 2) << "alle Kinder bestätigt";

    // Zurück ohne Änderung hebt nur an: der Schritt bleibt bei 2.
    f.lastForm()->BtZurueck()->click();
    verarbeiten();
    EXPECT_EQ(f.MenueBaum()->AusgewaehltePosition(), 2);
    EXPECT_EQ(stand(3), 1);
    EXPECT_EQ(gespeicherterStand(100200), 1);

    // Weiter auf dem letzten Knoten: Formular zu, Arbeitsfläche leer, Stand trotzdem gespeichert.
    waehlen(3);
    f.lastForm()->BtOK()->click();
    verarbeiten();
    EXPECT_EQ(f.lastForm(), nullptr);
    EXPECT_EQ(f.MenueBaum()->AusgewaehltePosition(), 3);
    EXPECT_EQ(gespeicherterStand(100200), 2);

    // Ein neuer Aufbau zeigt die gespeicherten Stände.
    f.BaumAufbauen();
    EXPECT_EQ(stand(0), 2);
    EXPECT_EQ(stand(3), 2);
}

TEST_F(Hauptfenster, AdressdatenGeaendertMitWeiter)
{
    TFmMain &f = starten();
    betriebAktivieren();
    waehlen(1);
    f.lastForm()->BtOK()->click();
    verarbeiten();
    waehlen(1);
    auto *daten = qobject_cast<TFmBetriebsdaten *>(f.lastForm());
    ASSERT_NE(daten, nullptr);
    EXPECT_EQ(daten->Feld(QStringLiteral("BETNR"))->text(), QStringLiteral("000000012345"));
    EXPECT_TRUE(daten->Feld(QStringLiteral("BETNR"))->isReadOnly());
    daten->Feld(QStringLiteral("ORT"))->setText(QStringLiteral("Lindental"));
    daten->Feld(QStringLiteral("PLZ"))->setText(QStringLiteral("12345"));
    daten->Gemuesebau()->setChecked(true);
    dienst.antworten = {KnopfJa};
    daten->BtWeiter()->click();
    verarbeiten();
    EXPECT_EQ(dienst.Texte(), QStringList{QStringLiteral("Änderungen speichern?")});
    EXPECT_EQ(stand(1), 1) << "Weiter nach Änderung setzt einen bestätigten Schritt auf 1";
    EXPECT_EQ(gespeicherterStand(10020), 1);
    auto b = TBetrieb::BetriebLaden(*f.DM(), 12345, 20240101);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Ort, QStringLiteral("Lindental"));
    EXPECT_EQ(b->PLZ, 12345);
    EXPECT_EQ(b->AnbauUmfang, QStringLiteral("G")) << "nur Gemüsebau";
    EXPECT_EQ(f.AktBetrieb()->Ort, QStringLiteral("Lindental"));

    // Ohne Änderung fragt das Formular nicht.
    waehlen(1);
    dienst.meldungen.clear();
    f.lastForm()->BtWeiter()->click();
    verarbeiten();
    EXPECT_TRUE(dienst.meldungen.empty());
}

TEST(Betriebsdaten, BetriebsartBuchstaben)
{
    EXPECT_EQ(TFmBetriebsdaten::AnbauUmfangAus(true, false), QStringLiteral("MF"));
    EXPECT_EQ(TFmBetriebsdaten::AnbauUmfangAus(false, true), QStringLiteral("G"));
    EXPECT_EQ(TFmBetriebsdaten::AnbauUmfangAus(true, true), QStringLiteral("MFG"));
    EXPECT_EQ(TFmBetriebsdaten::AnbauUmfangAus(false, false), QString());
}

TEST_F(Hauptfenster, F1OeffnetHilfedokumentDesSchritts)
{
    DateiSchreiben(prog + QStringLiteral("Konfig/Adresse.pdf"), "%PDF");
    DateiSchreiben(prog + QStringLiteral("Konfig/Adresse Dialog.pdf"), "%PDF");
    TFmMain &f = starten();
    f.show();
    waehlen(1);
    const QString konfig = QFileInfo(prog + QStringLiteral("Konfig")).canonicalFilePath();
    f.HilfeAnzeigen(1);
    f.HilfeAnzeigen(2);
    f.HilfeAnzeigen(3);
    EXPECT_EQ(dienst.geoeffnet, (QStringList{konfig + QStringLiteral("/Adresse.pdf"),
                                             konfig + QStringLiteral("/Adresse Dialog.pdf"),
                                             konfig + QStringLiteral("/Adresse Dialog.pdf")}));

    // F1 in einem Bearbeitungsdialog (Hilfenummer 2) eines Schritts mit nur einem Dokument.
    DateiSchreiben(prog + QStringLiteral("Konfig/Schlag.pdf"), "%PDF");
    waehlen(2);
    dienst.geoeffnet.clear();
    TFmEditDialog dialog(&f, QStringLiteral("Test"));
    QLineEdit *feld = dialog.TextFeld(QStringLiteral("Name:"), QStringLiteral("X"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    feld->setFocus();
    QApplication::processEvents();
    QTest::keyClick(feld, Qt::Key_F1);
    EXPECT_EQ(dienst.geoeffnet, QStringList{konfig + QStringLiteral("/Schlag.pdf")});
    dialog.hide();

    // F1 in einem Fenster aus dem Menü: sein eigenes Hilfedokument, nicht das des zuletzt gewählten Schritts.
    betriebAktivieren();
    const struct
    {
        const char *aktion;
        QString dokument;
    } fenster[] = {
        {"Import Schläge/Bodenproben", THilfeDokumente::ImportSchlaege()},
        {"Import Betrieb", THilfeDokumente::ImportBetrieb()},
        {"Auswertung", THilfeDokumente::Auswertungen()},
    };
    for (const auto &fall : fenster) {
        DateiSchreiben(prog + QStringLiteral("Konfig/") + fall.dokument, "%PDF");
        dienst.geoeffnet.clear();
        dienst.dialogAntworten.push_back([](QDialog &d) {
            d.show();
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            QWidget *ziel = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
            QTest::keyClick(ziel, Qt::Key_F1);
            return int(QDialog::Rejected);
        });
        f.Aktion(QString::fromUtf8(fall.aktion))->trigger();
        EXPECT_EQ(dienst.geoeffnet, QStringList{konfig + u'/' + fall.dokument}) << fall.aktion;
    }
}

TEST(Hilfedokumente, NurImKonfigurationsordner)
{
    QTemporaryDir tmp;
    const QString konfig = tmp.filePath(QStringLiteral("Konfig"));
    QDir().mkpath(konfig + QStringLiteral("/Unter"));
    for (const QString &datei : {konfig + QStringLiteral("/a.pdf"), konfig + QStringLiteral("/Unter/b.pdf"),
                                 tmp.filePath(QStringLiteral("geheim.pdf"))}) {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::link(tmp.filePath(QStringLiteral("geheim.pdf")), konfig + QStringLiteral("/link.pdf"));
    const QString basis = QFileInfo(konfig).canonicalFilePath();
    struct Fall
    {
        const char *name;
        bool erlaubt;
    };
    const Fall faelle[] = {
        {"a.pdf", true},        {"Unter/b.pdf", true},         {"Unter\\b.pdf", true},
        {"../geheim.pdf", false}, {"Unter/../a.pdf", false}, {"/etc/passwd", false},
        {"C:\\x.pdf", false},   {"link.pdf", false},           {"fehlt.pdf", false},
        {"", false},
    };
    for (const Fall &f : faelle) {
        const QString pfad = THilfeDokumente::SichererPfad(konfig, QString::fromUtf8(f.name));
        EXPECT_EQ(!pfad.isEmpty(), f.erlaubt) << f.name;
        if (f.erlaubt)
            EXPECT_TRUE(pfad.startsWith(basis + u'/')) << f.name;
    }
    const QStringList pdfs{QStringLiteral("eins.pdf"), QString(), QStringLiteral("drei.pdf")};
    EXPECT_EQ(THilfeDokumente::FuerHilfeNummer(pdfs, 1), QStringLiteral("eins.pdf"));
    EXPECT_EQ(THilfeDokumente::FuerHilfeNummer(pdfs, 2), QStringLiteral("eins.pdf"));
    EXPECT_EQ(THilfeDokumente::FuerHilfeNummer(pdfs, 3), QStringLiteral("drei.pdf"));
    EXPECT_EQ(THilfeDokumente::FuerHilfeNummer({}, 2), QString());
}

TEST_F(Hauptfenster, StartmeldungEinmalNachDemAnzeigen)
{
    {
        TFmMain &f = starten();
        betriebAktivieren();
    }
    fenster = std::make_unique<TFmMain>();
    // Zwei Schläge ohne Bodenart und ein freier Hinweis: im Fenster eine gezählte Gruppe mit den Schlägen zum
    // Aufklappen statt einer Zeile je Schlag.
    fenster->Programm().SetStartPruefungen({[](TBetrieb &) {
                                                return QStringLiteral("1 Nord:\r\nBodenart ist nicht erfasst\r\n"
                                                                      "2 Süd:\r\nBodenart ist nicht erfasst\r\n");
                                            },
                                            {},
                                            [](TBetrieb &) { return QStringLiteral("Weidetiere prüfen"); }});
    ASSERT_TRUE(fenster->Starten());
    ASSERT_NE(fenster->AktBetrieb(), nullptr) << "das zuletzt gewählte Betriebsjahr";
    QStringList gesehen;
    dienst.dialogAntworten.push_back([&gesehen](QDialog &d) {
        gesehen << d.windowTitle();
        for (const QLabel *l : d.findChildren<QLabel *>())
            gesehen << l->text();
        const QTreeWidget *liste = d.findChild<QTreeWidget *>();
        if (!liste)
            return int(QDialog::Rejected);
        for (int i = 0; i < liste->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *g = liste->topLevelItem(i);
            gesehen << g->text(0) + (g->isExpanded() ? QStringLiteral(" offen") : QString());
            for (int k = 0; k < g->childCount(); ++k)
                gesehen << QStringLiteral("  ") + g->child(k)->text(0);
        }
        return int(QDialog::Accepted);
    });
    fenster->show();
    verarbeiten();
    EXPECT_EQ(dienst.ausgefuehrt, 1);
    EXPECT_TRUE(dienst.textDialoge.empty()) << "kein Textfeld mit einer Zeile je Schlag";
    EXPECT_EQ(gesehen, (QStringList{QStringLiteral("Prüfung Bodenproben:"), QStringLiteral("Betrieb: Hof am Bach (01.01.2024)"),
                                    QStringLiteral("2 Bodenproben ohne Bodenart"), QStringLiteral("  1 Nord"),
                                    QStringLiteral("  2 Süd"), QStringLiteral("Weidetiere prüfen")}));
    fenster->hide();
    fenster->show();
    verarbeiten();
    EXPECT_EQ(dienst.ausgefuehrt, 1) << "nur einmal";
}

TEST_F(Hauptfenster, StartfehlerEineMeldung)
{
    QDir().mkpath(Datenbankdatei());
    fenster = std::make_unique<TFmMain>();
    EXPECT_FALSE(fenster->Starten());
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.startsWith(QStringLiteral("Fehler beim Programmstart, Programm wird beendet.\r\n")))
        << dienst.meldungen[0].text.toStdString();
    EXPECT_GT(dienst.meldungen[0].text.size(), 52);
}

TEST_F(Hauptfenster, KaputterMenuebaumStartetMitLeeremBaum)
{
    DateiSchreiben(prog + QStringLiteral("Konfig/Menübaum.ini"), QByteArray("\xff\xfe\x00\x01 kein [ini", 12));
    TFmMain &f = starten();
    EXPECT_EQ(f.MenueBaum()->Modell()->Baum().Anzahl(), 0);
    QFile::remove(prog + QStringLiteral("Konfig/Menübaum.ini"));
    fenster.reset();
    TFmMain &g = starten();
    EXPECT_EQ(g.MenueBaum()->Modell()->Baum().Anzahl(), 0);
    EXPECT_EQ(g.lastForm(), nullptr);
}

TEST_F(Hauptfenster, SchliessenSchliesstZuerstDasFormular)
{
    TFmMain &f = starten();
    betriebAktivieren();
    waehlen(1);
    auto *daten = qobject_cast<TFmBetriebsdaten *>(f.lastForm());
    ASSERT_NE(daten, nullptr);
    daten->Feld(QStringLiteral("ORT"))->setText(QStringLiteral("Neustadt"));
    dienst.antworten = {KnopfJa};
    EXPECT_TRUE(f.close());
    EXPECT_EQ(f.lastForm(), nullptr);
    EXPECT_EQ(TBetrieb::BetriebLaden(*f.DM(), 12345, 20240101)->Ort, QStringLiteral("Neustadt"));
}

// Auswertung, KW-Bearbeiten, Notiz und das Ansehen der 170-kg-N-Daten lesen gespeicherte Daten: sie schließen
// erst das offene Formular mit "Änderungen speichern?"; Ja speichert, Abbrechen lässt das Formular offen.
TEST_F(Hauptfenster, BefehleSchliessenErstDasFormular)
{
    TFmMain &f = starten();
    betriebAktivieren();
    const struct
    {
        const char *aktion;
        int antwort;
        bool geschlossen;
    } faelle[] = {
        {"Auswertung", KnopfJa, true}, {"KW-Bearbeiten", KnopfJa, true}, {"Notiz", KnopfJa, true},
        {"Daten ansehen", KnopfJa, true}, {"Auswertung", KnopfAbbrechen, false},
    };
    int n = 0;
    for (const auto &fall : faelle) {
        const QString ort = QStringLiteral("Ort %1").arg(++n);
        waehlen(1);
        // Der Schritt bleibt gewählt, wenn ein Befehl sein Formular geschlossen hat: neu öffnen.
        if (!f.lastForm())
            f.FormularOeffnen();
        auto *daten = qobject_cast<TFmBetriebsdaten *>(f.lastForm());
        ASSERT_NE(daten, nullptr) << fall.aktion;
        daten->Feld(QStringLiteral("ORT"))->setText(ort);
        dienst.meldungen.clear();
        dienst.antworten = {fall.antwort};
        QAction *a = f.Aktion(QString::fromUtf8(fall.aktion));
        ASSERT_NE(a, nullptr) << fall.aktion;
        a->trigger();
        verarbeiten();
        ASSERT_FALSE(dienst.meldungen.empty()) << fall.aktion;
        EXPECT_TRUE(dienst.meldungen[0].text.contains(QStringLiteral("Änderungen speichern?"))) << fall.aktion;
        EXPECT_EQ(f.lastForm() == nullptr, fall.geschlossen) << fall.aktion;
        EXPECT_EQ(TBetrieb::BetriebLaden(*f.DM(), 12345, 20240101)->Ort == ort, fall.geschlossen) << fall.aktion;
        if (!fall.geschlossen) {
            // Das offene Formular verwerfen, damit der nächste Fall neu beginnt.
            dienst.antworten = {KnopfNein};
            ASSERT_TRUE(f.FormularSchliessen());
            verarbeiten();
        }
    }
}

namespace {
// Eine eingelesene 170-kg-N-Zeile im aktiven Betriebsjahr, gespeichert.
void tessaroZeileSpeichern(TFmMain &f)
{
    auto *zeile = f.AktBetrieb()->Tessaro170KgNDaten.Anfuegen();
    f.AktBetrieb()->SetDefaultWertFelderInWertListe(*zeile, false);
    zeile->SetValueInt(QStringLiteral("LFDNR"), 1);
    zeile->SetValue(QStringLiteral("ZEILE"), QStringLiteral("x;y"), u'S');
    f.AktBetrieb()->Tessaro170KgNDatenSpeichern(*f.DM());
}
} // namespace

TEST_F(Hauptfenster, TessaroDatenLoeschen)
{
    TFmMain &f = starten();
    betriebAktivieren();
    tessaroZeileSpeichern(f);
    ASSERT_EQ(TBetrieb::BetriebLaden(*f.DM(), 12345, 20240101)->Tessaro170KgNDaten.Count(), 1);
    f.Aktion(QStringLiteral("Daten löschen"))->trigger();
    EXPECT_EQ(dienst.Texte(), QStringList{QStringLiteral("ORVA 170 kg N Export Daten aus Tessaro gelöscht.")});
    EXPECT_EQ(f.AktBetrieb()->Tessaro170KgNDaten.Count(), 0);
    EXPECT_EQ(TBetrieb::BetriebLaden(*f.DM(), 12345, 20240101)->Tessaro170KgNDaten.Count(), 0);
}

// Scheitert das Löschen in der Datenbank, behält auch das geöffnete Betriebsjahr seine Zeilen.
TEST_F(Hauptfenster, TessaroDatenLoeschenScheitert)
{
    TFmMain &f = starten();
    betriebAktivieren();
    tessaroZeileSpeichern(f);
    for (const char *sql : {"create exception E_GESPERRT 'gesperrt'",
                            "create trigger T_GESPERRT for TESSARO_DATEN_170 before delete as begin exception E_GESPERRT; end"}) {
        QSqlQuery q(f.DM()->Verbindung());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }
    f.Aktion(QStringLiteral("Daten löschen"))->trigger();
    ASSERT_EQ(dienst.Texte().size(), 1);
    EXPECT_FALSE(dienst.Texte().first().contains(QStringLiteral("gelöscht")));
    EXPECT_EQ(f.AktBetrieb()->Tessaro170KgNDaten.Count(), 1);
    EXPECT_EQ(TBetrieb::BetriebLaden(*f.DM(), 12345, 20240101)->Tessaro170KgNDaten.Count(), 1);
}

// --- Betriebsverwaltung ---------------------------------------------------------------------

namespace {

QTreeWidgetItem *jahrKnoten(QTreeWidget *baum, const QString &betrieb, const QString &jahr)
{
    for (int i = 0; i < baum->topLevelItemCount(); ++i) {
        QTreeWidgetItem *b = baum->topLevelItem(i);
        if (!b->text(0).startsWith(betrieb))
            continue;
        for (int k = 0; k < b->childCount(); ++k)
            if (b->child(k)->text(0).startsWith(jahr))
                return b->child(k);
    }
    return nullptr;
}

void panelFuellen(TBetriebAnlegenDialog &p, const QString &nr, const QString &name, int monatIndex, const QString &jahr)
{
    p.BetNrFeld()->setText(nr);
    p.BetNrFormatieren();
    p.NameFeld()->setText(name);
    p.MonatFeld()->setCurrentIndex(monatIndex);
    p.JahrFeld()->setText(jahr);
}

} // namespace

TEST_F(Hauptfenster, BetriebsjahrAnlegenWaehlenUndLoeschen)
{
    TFmMain &f = starten();
    // Verwaltung: neuen Betrieb anlegen, dann zu ihm wechseln.
    dienst.dialogAntworten.push_back([this](QDialog &d) {
        auto &v = dynamic_cast<TFmBetriebsverwaltung &>(d);
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Betriebsverwaltung"));
        dienst.dialogAntworten.push_back([](QDialog &p) {
            auto &panel = dynamic_cast<TBetriebAnlegenDialog &>(p);
            EXPECT_EQ(panel.windowTitle(), QStringLiteral("Neuen Betrieb anlegen:"));
            panelFuellen(panel, QStringLiteral("12345"), QStringLiteral("Hof Linde"), 6, QStringLiteral("24"));
            panel.BtOK()->click();
            return panel.result();
        });
        v.BtBetriebAnlegenClick();
        QTreeWidgetItem *neu = jahrKnoten(v.Baum(), QStringLiteral("000000012345 Hof Linde"), QStringLiteral("01.07.2024"));
        EXPECT_NE(neu, nullptr);
        EXPECT_EQ(v.Baum()->currentItem(), neu) << "das neue Betriebsjahr ist vorgewählt";
        EXPECT_TRUE(neu && neu->font(0).underline());
        v.Baum()->clearSelection();
        neu->setSelected(true);
        v.BtZumBetriebWechselnClick();
        return v.result();
    });
    f.MiBetriebsverwaltungClick();
    ASSERT_NE(f.AktBetrieb(), nullptr);
    EXPECT_EQ(f.AktBetrieb()->BetNR, 12345);
    EXPECT_EQ(f.AktBetrieb()->WJVon, 20240701);
    EXPECT_EQ(f.DM()->ProgInfoWerte(QStringLiteral("LetzteBetriebNr")), QStringList{QStringLiteral("000000012345")});

    // Löschen des Düngejahrs, dann ohne Wahl schließen: kein Betriebsjahr aktiv.
    dienst.dialogAntworten.push_back([this](QDialog &d) {
        auto &v = dynamic_cast<TFmBetriebsverwaltung &>(d);
        QTreeWidgetItem *jahr = jahrKnoten(v.Baum(), QStringLiteral("000000012345"), QStringLiteral("01.07.2024"));
        EXPECT_NE(jahr, nullptr);
        EXPECT_EQ(v.Baum()->currentItem(), jahr) << "das aktive Betriebsjahr ist vorgewählt";
        v.Baum()->clearSelection();
        jahr->setSelected(true);
        dienst.antworten = {KnopfNein, KnopfJa};
        v.BtDuengejahreLoeschenClick();
        EXPECT_NE(jahrKnoten(v.Baum(), QStringLiteral("000000012345"), QStringLiteral("01.07.2024")), nullptr)
            << "Nein löscht nichts";
        jahrKnoten(v.Baum(), QStringLiteral("000000012345"), QStringLiteral("01.07.2024"))->setSelected(true);
        v.BtDuengejahreLoeschenClick();
        EXPECT_EQ(v.Baum()->topLevelItemCount(), 0);
        return int(QDialog::Rejected);
    });
    f.MiBetriebsverwaltungClick();
    EXPECT_EQ(dienst.meldungen.size(), 2u);
    EXPECT_EQ(dienst.meldungen[0].text,
              QStringLiteral("Düngejahr(e) vollständig löschen:\r\n000000012345 01.07.2024 Hof Linde"));
    EXPECT_EQ(f.AktBetrieb(), nullptr);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kamvero  <Bitte Betrieb wählen>"));
    EXPECT_FALSE(f.DM()->BetriebsJahrVorhanden(12345, 20240701));
}

class Betriebsverwaltung : public Hauptfenster
{
protected:
    void SetUp() override
    {
        Hauptfenster::SetUp();
        starten();
        for (const auto &[nr, wj, name] : {std::tuple{111, 20230101, "Anger"}, std::tuple{111, 20240101, "Anger"},
                                           std::tuple{222, 20240101, "Müllerhof"}}) {
            TBetrieb b;
            b.BetNR = nr;
            b.WJVon = wj;
            b.BetName = QString::fromUtf8(name);
            b.BetriebAnlegen(*fenster->DM());
        }
        liste.Laden(*fenster->DM());
        verwaltung = std::make_unique<TFmBetriebsverwaltung>(nullptr, *fenster->DM(), liste, 111, 20240101);
    }
    void TearDown() override
    {
        verwaltung.reset();
        Hauptfenster::TearDown();
    }
    TBetriebsListe liste;
    std::unique_ptr<TFmBetriebsverwaltung> verwaltung;
};

TEST_F(Betriebsverwaltung, BaumSucheUndAuswahl)
{
    QTreeWidget *baum = verwaltung->Baum();
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    EXPECT_EQ(baum->topLevelItem(0)->text(0), QStringLiteral("000000000111 Anger"));
    EXPECT_EQ(baum->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(baum->currentItem(), jahrKnoten(baum, QStringLiteral("000000000111"), QStringLiteral("01.01.2024")));
    EXPECT_TRUE(baum->topLevelItem(0)->font(0).italic()) << "Betrieb des vorgewählten Jahres hervorgehoben";
    EXPECT_FALSE(baum->topLevelItem(1)->font(0).italic());
    EXPECT_TRUE(baum->topLevelItem(1)->font(0).bold());

    verwaltung->SuchFeld()->setText(QStringLiteral("müller"));
    EXPECT_TRUE(verwaltung->SuchZeitgeber()->isActive());
    EXPECT_EQ(verwaltung->SuchZeitgeber()->interval(), 500);
    EXPECT_EQ(baum->topLevelItemCount(), 2) << "vor Ablauf unverändert";
    QTest::qWait(650);
    ASSERT_EQ(baum->topLevelItemCount(), 1);
    EXPECT_EQ(baum->topLevelItem(0)->text(0), QStringLiteral("000000000222 Müllerhof"));

    // Betriebsknoten und Jahr zugleich: nur eine Zeile erlaubt; ein Betriebsknoten wählt nichts.
    verwaltung->SuchFeld()->clear();
    verwaltung->BaumAufbauen();
    baum->clearSelection();
    baum->topLevelItem(1)->setSelected(true);
    jahrKnoten(baum, QStringLiteral("000000000111"), QStringLiteral("01.01.2023"))->setSelected(true);
    verwaltung->BtZumBetriebWechselnClick();
    EXPECT_EQ(dienst.Texte(), QStringList{QStringLiteral("Bitte nur eine Zeile wählen!")});
    baum->clearSelection();
    baum->topLevelItem(1)->setSelected(true);
    verwaltung->BtZumBetriebWechselnClick();
    EXPECT_EQ(verwaltung->result(), int(QDialog::Rejected));
    EXPECT_EQ(verwaltung->Gewaehlt(), nullptr);
}

// Mit der Entwicklereinstellung steht hinter jedem Düngejahr die Datenübersicht, ohne sie nur das Datum.
TEST_F(Betriebsverwaltung, DatenuebersichtNurImEntwicklermodus)
{
    Sql(*fenster->DM(), QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON, SCHLAG_ID) values ('111', 20240101, 1)"));
    Sql(*fenster->DM(), QStringLiteral("insert into SCHLAEGE (BETRIEBSNUMMER, WJVON, SCHLAG_ID) values ('111', 20240101, 2)"));
    for (const bool entwickler : {false, true}) {
        TBetriebsListe l;
        l.Laden(*fenster->DM());
        TFmBetriebsverwaltung v(nullptr, *fenster->DM(), l, 111, 20240101, entwickler);
        QTreeWidgetItem *jahr = v.Baum()->topLevelItem(0)->child(1);
        ASSERT_NE(jahr, nullptr);
        EXPECT_EQ(jahr->text(0), entwickler ? QStringLiteral("01.01.2024 Schläge (2)") : QStringLiteral("01.01.2024"));
    }
}

TEST_F(Betriebsverwaltung, AnlegenMitFehlernUndAbbruch)
{
    // Vorhandenes Düngejahr: Fehlerfrage, OK zeigt das Feld erneut, dann Abbruch der Fehlerfrage.
    int durchlaeufe = 0;
    for (int i = 0; i < 2; ++i)
        dienst.dialogAntworten.push_back([&durchlaeufe](QDialog &p) {
            ++durchlaeufe;
            auto &panel = dynamic_cast<TBetriebAnlegenDialog &>(p);
            panelFuellen(panel, QStringLiteral("111"), QStringLiteral("Anger"), 0, QStringLiteral("2024"));
            panel.BtOK()->click();
            return panel.result();
        });
    dienst.auswahlAntworten = {0, -1};
    verwaltung->BtBetriebAnlegenClick();
    EXPECT_EQ(durchlaeufe, 2);
    EXPECT_EQ(dienst.Texte(), (QStringList{QStringLiteral("Düngejahr des Betriebes bereits vorhanden."),
                                           QStringLiteral("Düngejahr des Betriebes bereits vorhanden."),
                                           QStringLiteral("Betrieb anlegen abgebrochen")}));
    EXPECT_EQ(liste.Count(), 3);

    // Abbruch des Eingabefelds legt nichts an.
    dienst.meldungen.clear();
    dienst.dialogAntworten.push_back([](QDialog &) { return int(QDialog::Rejected); });
    verwaltung->BtBetriebAnlegenClick();
    EXPECT_TRUE(dienst.meldungen.empty());
    EXPECT_EQ(liste.Count(), 3);
}

TEST_F(Betriebsverwaltung, EingabefeldNeuerBetrieb)
{
    TBetriebAnlegenDialog &p = *verwaltung->AnlegenDialog();
    p.Vorbelegen(QDate(2024, 5, 31));
    EXPECT_EQ(p.JahrFeld()->ValueInt(), 2024);
    EXPECT_EQ(p.MonatFeld()->currentText(), QStringLiteral("01"));
    EXPECT_EQ(p.EndeFeld()->text(), QStringLiteral("31.12.2024"));
    p.Vorbelegen(QDate(2024, 6, 1));
    EXPECT_EQ(p.JahrFeld()->ValueInt(), 2025);

    panelFuellen(p, QStringLiteral("12345"), QStringLiteral("Hof"), 6, QStringLiteral("24"));
    EXPECT_EQ(p.BetNrFeld()->text(), QStringLiteral("000000012345"));
    p.EndeAktualisieren();
    EXPECT_EQ(p.AnfangText(), QStringLiteral("01.07.2024"));
    EXPECT_EQ(p.EndeFeld()->text(), QStringLiteral("30.06.2025"));
    EXPECT_EQ(p.WJVon(), 20240701);

    const int max = TNeuesDuengejahr::JahrMax(QDate::currentDate());
    EXPECT_GE(max, 2025);
    for (const QString &jahr : {QStringLiteral("2016"), QString::number(max + 1), QStringLiteral("31")}) {
        dienst.meldungen.clear();
        p.JahrFeld()->setText(jahr);
        EXPECT_FALSE(p.JahrFeld()->Pruefen()) << jahr.toStdString();
        EXPECT_EQ(dienst.Texte(), QStringList{QStringLiteral("Düngejahr muss zwischen 2017 und %1 liegen.").arg(max)});
    }
    p.JahrFeld()->setText(QStringLiteral("17"));
    EXPECT_TRUE(p.JahrFeld()->Pruefen());
    EXPECT_EQ(p.JahrFeld()->ValueInt(), 2017);
}

TEST_F(Betriebsverwaltung, BetriebLoeschenEntferntAlleJahre)
{
    QTreeWidget *baum = verwaltung->Baum();
    baum->clearSelection();
    baum->topLevelItem(0)->setSelected(true);
    dienst.antworten = {KnopfJa};
    verwaltung->BtBetriebeLoeschenClick();
    EXPECT_EQ(dienst.Texte(), QStringList{QStringLiteral("Betrieb(e) vollständig löschen:\r\n000000000111 Anger")});
    EXPECT_FALSE(fenster->DM()->BetriebsJahrVorhanden(111, 20230101));
    EXPECT_FALSE(fenster->DM()->BetriebsJahrVorhanden(111, 20240101));
    EXPECT_TRUE(fenster->DM()->BetriebsJahrVorhanden(222, 20240101));
    ASSERT_EQ(baum->topLevelItemCount(), 1);
}

TEST_F(Betriebsverwaltung, FolgejahrAnlegen)
{
    // Die Referenzdateien des Programms für den Jahreswechsel.
    for (const QString &datei : QDir(QStringLiteral(KAMVERO_BIN_DIR "/Konfig")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(KAMVERO_BIN_DIR "/Konfig/") + datei, prog + QStringLiteral("Konfig/") + datei);
    QTreeWidget *baum = verwaltung->Baum();
    baum->clearSelection();
    baum->topLevelItem(1)->setSelected(true);
    verwaltung->BtFolgejahrAnlegenClick();
    EXPECT_EQ(dienst.Texte(),
              QStringList{QStringLiteral("Bitte markieren Sie das Düngejahr, zu dem das Folgejahr angelegt werden soll.")});

    dienst.meldungen.clear();
    baum->clearSelection();
    jahrKnoten(baum, QStringLiteral("000000000111"), QStringLiteral("01.01.2023"))->setSelected(true);
    dienst.antworten = {KnopfNein};
    verwaltung->BtFolgejahrAnlegenClick();
    ASSERT_EQ(dienst.meldungen.size(), 2u) << "Rückfrage und Ablehnung";
    EXPECT_TRUE(dienst.meldungen[0].text.startsWith(QStringLiteral("Düngejahr des Betriebes bereits vorhanden.")));
    EXPECT_EQ(dienst.meldungen[1].text,
              QStringLiteral("Folgejahr nicht angelegt:\r\nDüngejahr des Betriebes bereits vorhanden."));

    dienst.meldungen.clear();
    baum->clearSelection();
    jahrKnoten(baum, QStringLiteral("000000000111"), QStringLiteral("01.01.2024"))->setSelected(true);
    verwaltung->BtFolgejahrAnlegenClick();
    EXPECT_TRUE(dienst.meldungen.empty());
    ASSERT_EQ(dienst.textDialoge.size(), 1u);
    EXPECT_EQ(dienst.textDialoge[0][0], QStringLiteral("Folgedüngejahr anlegen:"));
    EXPECT_TRUE(fenster->DM()->BetriebsJahrVorhanden(111, 20250101));
    QTreeWidgetItem *neu = jahrKnoten(baum, QStringLiteral("000000000111"), QStringLiteral("01.01.2025"));
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(baum->currentItem(), neu) << "das neue Jahr ist vorgewählt";
}

TEST_F(Hauptfenster, SichernUndEinlesenUeberDasMenue)
{
    TFmMain &f = starten();
    betriebAktivieren();
    EXPECT_TRUE(f.Aktion(QStringLiteral("Aktuelles Jahr sichern (ohne Notizen)"))->isEnabled());
    const QString ziel = Pfad(QStringLiteral("sicherungen"));
    QDir().mkpath(ziel);

    // Ordnerwahl abgebrochen: nichts geschieht.
    f.Aktion(QStringLiteral("Aktuelles Jahr sichern (ohne Notizen)"))->trigger();
    EXPECT_TRUE(dienst.meldungen.empty());

    dienst.verzeichnis = ziel;
    f.Aktion(QStringLiteral("Aktuelles Jahr sichern (ohne Notizen)"))->trigger();
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.startsWith(QStringLiteral("Betrieb gespeichert unter "))) << dienst.meldungen[0].text.toStdString();
    const QStringList zips = QDir(ziel).entryList({QStringLiteral("*.zip")});
    ASSERT_EQ(zips.size(), 1);
    EXPECT_TRUE(zips[0].startsWith(QStringLiteral("000000012345-20240101-")));

    // Name ändern, dann die Sicherung einlesen: das aktuelle Betriebsjahr wird neu geladen.
    f.AktBetrieb()->BetName = QStringLiteral("Geändert");
    f.AktBetrieb()->BetriebStammdatenSpeichern(*f.DM());
    dienst.dateien = {QDir(ziel).filePath(zips[0])};
    // Erst die Frage mit Betrieb, Nummer und Jahr, Nein vorgewählt: Nein lässt das offene Jahr, wie es ist.
    dienst.meldungen.clear();
    f.Aktion(QStringLiteral("Sicherung einlesen"))->trigger();
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_EQ(dienst.meldungen[0].text, QStringLiteral("Das Einlesen ersetzt in der Datenbank das Düngejahr ab 01.01.2024 des "
                                                       "Betriebes Geändert (Betriebsnummer 000000012345). Fortfahren?"));
    EXPECT_EQ(dienst.meldungen[0].standardKnopf, KnopfNein);
    ASSERT_EQ(dienst.textDialoge.size(), 1u);
    EXPECT_TRUE(dienst.textDialoge[0][2].contains(QStringLiteral(": Rücksicherung abgebrochen."))) << dienst.textDialoge[0][2].toStdString();
    EXPECT_EQ(f.AktBetrieb()->BetName, QStringLiteral("Geändert"));
    dienst.textDialoge.clear();
    dienst.antworten = {KnopfJa};
    f.Aktion(QStringLiteral("Sicherung einlesen"))->trigger();
    ASSERT_EQ(dienst.textDialoge.size(), 1u);
    EXPECT_EQ(dienst.textDialoge[0][0], QStringLiteral("Meldungen bei der Rücksicherung:"));
    EXPECT_TRUE(dienst.textDialoge[0][2].contains(QStringLiteral(": eingelesen"))) << dienst.textDialoge[0][2].toStdString();
    ASSERT_NE(f.AktBetrieb(), nullptr);
    EXPECT_EQ(f.AktBetrieb()->BetName, QStringLiteral("Hof am Bach"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Kamvero 000000012345 Hof am Bach (01.01.2024)"));

    // Alle Betriebe sichern: Protokoll im Textfenster.
    f.Aktion(QStringLiteral("Alle Betriebe sichern (inkl. Notizen)"))->trigger();
    ASSERT_EQ(dienst.textDialoge.size(), 2u);
    EXPECT_EQ(dienst.textDialoge[1][0], QStringLiteral("Datensicherungsprotokoll:"));
    EXPECT_EQ(dienst.textDialoge[1][1], QStringLiteral("1 Betrieb(e) gesichert"));
    EXPECT_TRUE(dienst.textDialoge[1][2].startsWith(QStringLiteral("Sicherungsverzeichnis:")));
}
