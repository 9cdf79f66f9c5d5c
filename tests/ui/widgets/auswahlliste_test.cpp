#include "qt_gtest.h"
#include "ui/testdialogdienst.h"
#include "ui/widgets/auswahlliste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Eine Kultur in der Auswahlliste: Name und Gruppe.
class TKulturZeile : public TCustomObjZeile
{
public:
    TKulturZeile(const QString &name, int gruppe, bool waehlbar = true, bool standard = true)
        : m_name(name)
    {
        Gruppe = gruppe;
        Waehlbar = waehlbar;
        StandardAnzeigen = standard;
    }
    QString getZelleText(int spalte) const override { return spalte == 1 ? m_name : QString(); }
    bool FilternErfolgreich(const QString &s) const override { return m_name.contains(s, Qt::CaseInsensitive); }

private:
    QString m_name;
};

class Auswahlliste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        liste.Anfuegen(std::make_unique<TKulturZeile>(QStringLiteral("Getreide"), 1, false));
        liste.Anfuegen(std::make_unique<TKulturZeile>(QStringLiteral("Winterweizen"), 1));
        liste.Anfuegen(std::make_unique<TKulturZeile>(QStringLiteral("Wintergerste"), 1));
        liste.Anfuegen(std::make_unique<TKulturZeile>(QStringLiteral("Mais"), 2));
        liste.Anfuegen(std::make_unique<TKulturZeile>(QStringLiteral("Hanf"), 3, true, false));
    }
    void init(int steu, int kaestchen = 1, const QString &format = QStringLiteral("Gewählt: | von %d"))
    {
        std::vector<TRGridSpalte> spalten{TRGridSpalte::Neu(u"", 20, TAusrichtung::Mitte, u"", u""),
                                          TRGridSpalte::Neu(u"Kultur", 100, TAusrichtung::Links, u"%s", u"")};
        if (kaestchen == 2)
            spalten.insert(spalten.begin(), TRGridSpalte::Neu(u"", 20, TAusrichtung::Mitte, u"", u""));
        dlg.initauswahlListe(&liste, spalten, 1, steu, kaestchen, format);
    }
    int zeileVon(const QString &name) const
    {
        for (size_t i = 0; i < dlg.Angezeigt().size(); ++i)
            if (dlg.Angezeigt()[i]->getZelleText(1) == name)
                return int(i);
        return -1;
    }
    bool gewaehlt(int index, int spalte = 0) const { return liste.Items(index)->Gewaehlt(spalte); }
    int anzahlGewaehlt() const
    {
        int n = 0;
        for (int i = 0; i < liste.Count(); ++i)
            n += liste.Items(i)->IrgendeinEintragGewaehlt() ? 1 : 0;
        return n;
    }

    TTestDialogDienst dienst;
    TCustomListe liste;
    TFmAuswahlListe dlg;
};

} // namespace

TEST_F(Auswahlliste, StandardansichtUndKlick)
{
    init(OptCountChecked);
    EXPECT_EQ(dlg.Angezeigt().size(), 4u) << "Hanf ist nicht in der Standardansicht";
    dlg.Klick(zeileVon(QStringLiteral("Getreide")), 0);
    EXPECT_EQ(anzahlGewaehlt(), 0) << "nicht wählbare Zeile";
    dlg.Klick(zeileVon(QStringLiteral("Mais")), 1);
    EXPECT_EQ(anzahlGewaehlt(), 0) << "keine Kästchenspalte";
    dlg.Klick(zeileVon(QStringLiteral("Mais")), 0);
    dlg.Klick(zeileVon(QStringLiteral("Winterweizen")), 0);
    EXPECT_EQ(anzahlGewaehlt(), 2);
    EXPECT_EQ(dlg.InfoText(), QStringLiteral("Gewählt: 2 von 4"));
    dlg.SetNurAusgewaehlte(true);
    EXPECT_EQ(dlg.Angezeigt().size(), 2u);
}

TEST_F(Auswahlliste, NurEinenEintragInDerGanzenListe)
{
    init(OptNurEinenEintragAuswaehlen | OptOptionaleAnzeigen);
    dlg.SetAlleAnzeigen(true);
    EXPECT_EQ(dlg.Angezeigt().size(), 5u);
    dlg.Klick(zeileVon(QStringLiteral("Mais")), 0);
    dlg.Klick(zeileVon(QStringLiteral("Hanf")), 0);
    dlg.Klick(zeileVon(QStringLiteral("Winterweizen")), 0);
    EXPECT_EQ(anzahlGewaehlt(), 1);
    EXPECT_TRUE(gewaehlt(1));
    dlg.Klick(zeileVon(QStringLiteral("Winterweizen")), 0);
    EXPECT_EQ(anzahlGewaehlt(), 0) << "Abwählen bleibt möglich";
}

TEST_F(Auswahlliste, NurEinenProEintragUndZaehlzeileJeSpalte)
{
    init(OptNurEinenProEintragWaehlen | OptCountChecked | OptCheckBoxenLinksAusrichten, 2,
         QStringLiteral("Plan: |, Doku: | (%d Kulturen)"));
    const int mais = zeileVon(QStringLiteral("Mais"));
    dlg.Klick(mais, 0);
    dlg.Klick(mais, 1);
    EXPECT_FALSE(gewaehlt(3, 0));
    EXPECT_TRUE(gewaehlt(3, 1));
    dlg.Klick(zeileVon(QStringLiteral("Winterweizen")), 0);
    EXPECT_EQ(dlg.InfoText(), QStringLiteral("Plan: 1, Doku: 1 (4 Kulturen)"));
}

TEST_F(Auswahlliste, SucheNach500msWaehltEinzigenTreffer)
{
    init(Stw_EinEintrag_Suchen_ErstenGecheckten);
    EXPECT_EQ(dlg.SuchZeitgeber()->interval(), 500);
    EXPECT_TRUE(dlg.SuchZeitgeber()->isSingleShot());
    dlg.SuchFeld()->setText(QStringLiteral("winter"));
    EXPECT_TRUE(dlg.SuchZeitgeber()->isActive());
    EXPECT_EQ(dlg.Angezeigt().size(), 4u) << "vor Ablauf unverändert";
    QTest::qWait(650);
    EXPECT_EQ(dlg.Angezeigt().size(), 2u);
    EXPECT_EQ(anzahlGewaehlt(), 0) << "zwei Treffer: keiner wird gewählt";

    dlg.SuchtextSetzen(QStringLiteral("weizen"));
    dlg.SucheAusfuehren();
    ASSERT_EQ(dlg.Angezeigt().size(), 1u);
    EXPECT_TRUE(gewaehlt(1));

    dlg.SuchtextSetzen(QStringLiteral("gerste"));
    dlg.SucheAusfuehren();
    EXPECT_TRUE(gewaehlt(2));
    EXPECT_FALSE(gewaehlt(1)) << "Option 2: nur ein Eintrag";

    dlg.SuchtextSetzen(QString());
    dlg.SucheAusfuehren();
    EXPECT_EQ(dlg.Angezeigt().size(), 4u);
}

TEST_F(Auswahlliste, PlusMinusInvertierenUndDoppelklickGruppe)
{
    init(OptDoppelKlickMarkiertAlleAusDerGruppe);
    dlg.AlleMarkieren();
    EXPECT_EQ(anzahlGewaehlt(), 3) << "nur gezeigte wählbare Zeilen";
    dlg.Invertieren();
    EXPECT_EQ(anzahlGewaehlt(), 0);
    dlg.Klick(zeileVon(QStringLiteral("Mais")), 0);
    dlg.Invertieren();
    EXPECT_EQ(anzahlGewaehlt(), 2);
    dlg.KeineMarkieren();
    EXPECT_EQ(anzahlGewaehlt(), 0);

    dlg.DoppelKlick(zeileVon(QStringLiteral("Winterweizen")), 0);
    EXPECT_TRUE(gewaehlt(1));
    EXPECT_TRUE(gewaehlt(2)) << "folgende Zeile derselben Gruppe";
    EXPECT_FALSE(gewaehlt(3));
}

TEST_F(Auswahlliste, SchliessenBeiAuswahlUndAbbruchStelltWiederHer)
{
    liste.Items(3)->SetChecked(true, 0);
    init(OptSchliessenBeiAuswahl);
    QSignalSpy angenommen(&dlg, &QDialog::accepted);
    dlg.Klick(zeileVon(QStringLiteral("Winterweizen")), 0);
    EXPECT_EQ(angenommen.count(), 1);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));

    init(0);
    dlg.Klick(zeileVon(QStringLiteral("Mais")), 0);
    dlg.Klick(zeileVon(QStringLiteral("Wintergerste")), 0);
    dlg.reject();
    EXPECT_TRUE(gewaehlt(1));
    EXPECT_TRUE(gewaehlt(3));
    EXPECT_FALSE(gewaehlt(2));
}

TEST_F(Auswahlliste, NurAngekreuzteBeimOeffnen)
{
    liste.Items(4)->SetChecked(true, 0);
    init(OptNurCheckedAnzeigen);
    ASSERT_EQ(dlg.Angezeigt().size(), 1u);
    EXPECT_EQ(dlg.Angezeigt()[0]->getZelleText(1), QStringLiteral("Hanf"));
}

// Tastatur: beim Öffnen steht der Fokus im Gitter auf einer Zeile, Leertaste kreuzt an; OK ohne jeden Haken
// schließt nicht still, sondern sagt, warum.
TEST_F(Auswahlliste, TastaturBeginntImGitterUndOkOhneAuswahlSagtWarum)
{
    init(Stw_EinEintrag_Suchen_ErstenGecheckten);
    dlg.show();
    QApplication::processEvents();
    auto *gitter = dlg.findChild<QTableView *>();
    ASSERT_NE(gitter, nullptr);
    EXPECT_TRUE(gitter->hasFocus() || QApplication::focusWidget() == gitter || dlg.focusWidget() == gitter);
    EXPECT_TRUE(gitter->currentIndex().isValid()) << "eine Zeile zeigt den Fokus";

    QSignalSpy angenommen(&dlg, &QDialog::accepted);
    dlg.BtOK()->click();
    EXPECT_EQ(angenommen.count(), 0);
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.startsWith(QStringLiteral("Es ist noch nichts ausgewählt.")));
    EXPECT_TRUE(dlg.isVisible());

    // Leertaste auf "Winterweizen" kreuzt an, Enter übernimmt.
    gitter->setCurrentIndex(gitter->model()->index(zeileVon(QStringLiteral("Winterweizen")), 1));
    QTest::keyClick(gitter, Qt::Key_Space);
    EXPECT_TRUE(gewaehlt(1));
    QTest::keyClick(gitter, Qt::Key_Return);
    EXPECT_EQ(angenommen.count(), 1);
    EXPECT_EQ(dienst.meldungen.size(), 1u);
}
