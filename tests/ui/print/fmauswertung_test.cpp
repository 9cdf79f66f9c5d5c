// Auswertungsfenster: Überschriften lassen sich nicht ankreuzen, drei Berichte ergeben eine Vorschau in
// Listenreihenfolge, ein Bericht mit fehlerhafter Vorlage wird gemeldet, ohne die anderen aufzuhalten.
#include "ui/print/fmauswertung.h"

#include "app/beispielbetrieb.h"
#include "app/programmumgebung.h"
#include "farm/betrieb.h"
#include "reports/druckoberflaeche.h"
#include "ui/testdialogdienst.h"
#include "ui/vorschaumerker.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

using namespace Testhilfe;

namespace {

class Auswertungsfenster : public TProgrammUmgebung
{
protected:
    void SetUp() override
    {
        TProgrammUmgebung::SetUp();
        dm = Oeffnen();
        const TBeispielbetriebErgebnis e = TBeispielbetrieb::Anlegen(*dm, QDate(2025, 5, 1));
        ASSERT_TRUE(e.Angelegt);
        betrieb = TBetrieb::BetriebLaden(*dm, TBeispielbetrieb::BetNr, e.WJVon);
        ASSERT_NE(betrieb, nullptr);
        for (const char *b : {"A", "B", "C"})
            vorlage(QString::fromLatin1(b), QStringLiteral("<!--\nTabellen: SCHLAEGE\n-->\n<h1>Bericht %1</h1>\n"
                                                           "<p>{{_ReportBeschreibung}}</p>{{#SCHLAEGE}}<p>{{SCHLAGNAME}}</p>{{/SCHLAEGE}}")
                                                .arg(QString::fromLatin1(b)));
        vorlage(QStringLiteral("Kaputt"), QStringLiteral("{{#SCHLAEGE}} ohne Ende"));
    }

    void vorlage(const QString &name, const QString &text)
    {
        DateiSchreiben(prog + QStringLiteral("Report/") + name + QStringLiteral(".lst"), text.toUtf8());
    }

    void menue(const QString &dritte)
    {
        DateiSchreiben(prog + QStringLiteral("Konfig/DruckMenü.ini"),
                       QStringLiteral("[Einträge]\n1=Kopf\n2=A\n3=B\n4=C\n[Kopf]\nKurzText=Überschrift\n"
                                      "[A]\nKurzText=A\nBeschreibung=Erster\nReportDatei=A.lst\n"
                                      "[B]\nKurzText=B\nBeschreibung=Zweiter\nReportDatei=%1.lst\n"
                                      "[C]\nKurzText=C\nBeschreibung=Dritter\nReportDatei=C.lst\n")
                           .arg(dritte)
                           .toUtf8());
    }

    int angekreuzt(const TFmAuswertung &f) const
    {
        int n = 0;
        for (int i = 0; i < f.Liste().Count(); ++i)
            n += f.Liste().Items(i)->Gewaehlt(0) ? 1 : 0;
        return n;
    }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
    TTestDialogDienst dienst;
    TVorschauMerker ui;
};

} // namespace

TEST_F(Auswertungsfenster, AlleWaehlenUndDreiBerichteInEineVorschau)
{
    menue(QStringLiteral("B"));
    TAuswertungDrucken drucker(*betrieb, *dm, std::nullopt, &ui);
    TFmAuswertung f(drucker);
    ASSERT_EQ(f.Liste().Count(), 4);
    EXPECT_FALSE(f.Liste().Items(0)->Waehlbar) << "eine Überschrift lässt sich nicht ankreuzen";
    f.Klick(0, 0);
    EXPECT_EQ(angekreuzt(f), 0);

    EXPECT_TRUE(f.Drucken().isEmpty()) << "nichts angekreuzt: nichts gedruckt";
    EXPECT_TRUE(ui.gezeigt.empty());
    // ... aber gesagt, warum.
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.startsWith(QStringLiteral("Es ist keine Auswertung angekreuzt.")));
    dienst.meldungen.clear();

    f.Panel()->BtAlle->click();
    EXPECT_EQ(angekreuzt(f), 3);
    EXPECT_FALSE(f.Liste().Items(0)->Gewaehlt(0));
    EXPECT_FALSE(f.Panel()->BtEdit->isVisible());

    f.Panel()->BtDruck->click();
    EXPECT_TRUE(dienst.meldungen.empty());
    ASSERT_EQ(ui.gezeigt.size(), 1u) << "eine gemeinsame Vorschau";
    const QString text = ui.gezeigt[0]->KlarText();
    const qsizetype a = text.indexOf(QStringLiteral("Bericht A")), b = text.indexOf(QStringLiteral("Bericht B")),
                    c = text.indexOf(QStringLiteral("Bericht C"));
    EXPECT_TRUE(a >= 0 && a < b && b < c) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zweiter"))) << "die Beschreibung erreicht den Bericht";
    EXPECT_TRUE(f.Panel()->BtDruck->isEnabled());

    f.Panel()->BtKeine->click();
    EXPECT_EQ(angekreuzt(f), 0);
}

TEST_F(Auswertungsfenster, UeberschriftSichtbarSpaltenGanzTitelMitBetriebUndJahr)
{
    menue(QStringLiteral("B"));
    TAuswertungDrucken drucker(*betrieb, *dm, std::nullopt, &ui);
    TFmAuswertung f(drucker);
    QTableView *gitter = f.findChild<QTableView *>();
    ASSERT_NE(gitter, nullptr);
    // Die verbundene Überschriftenzeile zeigt ihren Text in der ersten (Kästchen-)Spalte, links.
    EXPECT_EQ(gitter->model()->index(0, 0).data().toString(), QStringLiteral("Überschrift"));
    EXPECT_EQ(gitter->columnSpan(0, 0), gitter->model()->columnCount());
    // In der Anfangsgröße ist jede Spalte ganz zu sehen.
    f.show();
    QCoreApplication::processEvents();
    EXPECT_LE(gitter->horizontalHeader()->length(), gitter->viewport()->width());

    // Der Designer auf einer Überschrift beginnt keinen neuen Bericht, er sagt, was zu tun ist.
    gitter->setCurrentIndex(gitter->model()->index(0, 1));
    f.Designen();
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.contains(QStringLiteral("Überschrift")));
    EXPECT_TRUE(ui.designt.isEmpty());

    // Die gemeinsame Vorschau nennt Betrieb, Jahr und die Berichte.
    f.AlleWaehlen();
    EXPECT_TRUE(f.Drucken().isEmpty());
    ASSERT_EQ(ui.gezeigt.size(), 1u);
    const QString titel = ui.gezeigt[0]->Titel();
    EXPECT_TRUE(titel.contains(QStringLiteral("A, B, C"))) << titel.toStdString();
    EXPECT_TRUE(titel.contains(betrieb->BetNrAsString())) << titel.toStdString();
    EXPECT_TRUE(titel.contains(QString::number(betrieb->GetDuengeJahr()))) << titel.toStdString();
}

TEST_F(Auswertungsfenster, FehlerhafteVorlageWirdGesammeltGemeldet)
{
    menue(QStringLiteral("Kaputt"));
    TAuswertungDrucken drucker(*betrieb, *dm, std::nullopt, &ui);
    TFmAuswertung f(drucker);
    f.AlleWaehlen();
    const QString fehler = f.Drucken();
    EXPECT_TRUE(fehler.contains(QStringLiteral("Kaputt.lst"))) << fehler.toStdString();
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_EQ(dienst.meldungen[0].text, fehler);
    EXPECT_TRUE(ui.gezeigt.empty()) << "mit Fehlern wird die Vorschau nicht geöffnet";
}

TEST_F(Auswertungsfenster, SchlagDruckenZeigtEinenSchlagOderMeldetDenFehler)
{
    vorlage(QStringLiteral("Schlag"), QStringLiteral("<!--\nTabellen: AlleDaten\n-->\n"
                                                     "{{#AlleDaten}}<p>Schlag {{SCHLAGNAME}}</p>{{/AlleDaten}}"));
    EXPECT_TRUE(TFmAuswertung::SchlagDrucken(*betrieb, *dm, 1, nullptr, &ui).isEmpty());
    ASSERT_EQ(ui.gezeigt.size(), 1u);
    const QString text = ui.gezeigt[0]->KlarText();
    EXPECT_TRUE(text.contains(QStringLiteral("Schlag Lange Breite"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Am Kirchweg"))) << "nur der eine Schlag";
    EXPECT_TRUE(dienst.meldungen.empty());

    vorlage(QStringLiteral("Schlag"), QStringLiteral("{{#AlleDaten}} ohne Ende"));
    const QString fehler = TFmAuswertung::SchlagDrucken(*betrieb, *dm, 1, nullptr, &ui);
    EXPECT_FALSE(fehler.isEmpty());
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.startsWith(
        QStringLiteral("Es sind Fehler beim Aufruf der Auswertungen aufgetreten:  ")));
    EXPECT_TRUE(dienst.meldungen[0].text.endsWith(QStringLiteral("\r\nSchlag.lst")));
}
