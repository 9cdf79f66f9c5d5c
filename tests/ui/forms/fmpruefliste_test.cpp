// Arbeitsschritt "Prüfliste" im Hauptfenster: auf einem erzeugten Betrieb mit je einem Fall jeder Regel steht jede
// Regel als Überschrift mit ihren Befunden (Schlag, Kultur, Wert, Grenze); Doppelklick und "Formular öffnen"
// wechseln zum Arbeitsschritt des Befunds und wählen dort seine Zeile.
#include "ui/hauptfensterumgebung.h"

#include "farm/pflanzenschutzgabe.h"
#include "planning/grenzbefunde.h"
#include "testbetrieb.h"
#include "ui/forms/fmpruefliste.h"
#include "ui/shell/menuebaum.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

using namespace Planungstest;

namespace {

const char *const Baum = "[Betrieb]\n"
                         "[Schläge]\nEbene=1\nFunktion=10040\n"
                         "[Bodenproben]\nEbene=1\nFunktion=10030\n"
                         "[Kulturen]\nEbene=1\nFunktion=10041\n"
                         "[N-Kulisse]\nEbene=1\nFunktion=10070\n"
                         "[Dokumentation]\n"
                         "[Planung organisch]\nEbene=1\nFunktion=100090\n"
                         "[Planung mineralisch]\nEbene=1\nFunktion=100100\n"
                         "[Doku organisch]\nEbene=1\nFunktion=100110\n"
                         "[Doku mineralisch]\nEbene=1\nFunktion=100120\n"
                         "[Pflanzenschutz]\nEbene=1\nFunktion=100150\n"
                         "[Prüfliste]\nFunktion=100190\n";

class Pruefliste : public THauptfensterUmgebung
{
protected:
    Pruefliste() : THauptfensterUmgebung(QString::fromUtf8(Baum)) {}

    // Der Beispielbetrieb der Planung mit je einem Verstoß jeder Regel, gespeichert und aktiv.
    void betriebMitVerstoessen()
    {
        auto b = Beispielbetrieb();
        TWirtschaftsDung *guelle = b->OrgDungVerfuegbar.Items(0);
        gabe(*b, b->DokuOrgDungZuteilung, Nord, 1, guelle->ID(), 100, 20250310);
        TWirtschaftsDung *mist = b->OrgDungVerfuegbar.NeuerDung();
        b->SetDefaultWertFelderInWertListe(*mist, false);
        mist->SetBezeichnung(QStringLiteral("Rindermist"));
        mist->SetDungArt(TWirtschaftsDung::ArtMist);
        mist->SetMenge(10);
        mist->SetValueFloat(QStringLiteral("N"), 5);
        gabe(*b, b->DokuOrgDungZuteilung, Wiese, 1, mist->ID(), 10, 20241215);
        mineral(*b, b->DokuMinDungZuteilung, Nord, 1, QStringLiteral("KAS"), 27, 0, 10, 20241115);
        mineral(*b, b->DokuMinDungZuteilung, Sued, 1, QStringLiteral("DAP"), 18, 46, 1, 20260315);
        b->Fruechte.GetFrucht(Sued, 2)->SetHerbstDuengung(true);
        gabe(*b, b->DokuOrgDungZuteilung, Sued, 2, guelle->ID(), 30, 20240905)->SetHerbstDuengung(true);
        b->Schlaege.FindeSchlag(Nord)->SetN_Rot(true);
        b->Fruechte.GetFrucht(Nord, 1)->SetN_Bedarf_Kulisse_Korr_kg_ha(170);
        for (const QString &name : {QStringLiteral("Mittel A"), QStringLiteral("Mittel B")}) {
            TPflanzenSchutzGabe *p = b->DokuPflanzenschutz.GetPSMNeu();
            b->SetDefaultWertFelderInWertListe(*p, false);
            p->SetSchlag_ID(Sued);
            p->SetFrucht_ID(1);
            p->SetBezeichnung(name);
            p->SetValueInt(QStringLiteral("DATUM_AUSBRINGUNG"), 20250502);
        }
        // Zwei Maßnahmen auf dem Winterweizen Süd; die zweite überschreitet die Aufwandmenge und beginnt nach ihrem Ende.
        TPflanzenSchutzGabe *p = b->DokuPflanzenschutz.Items(1);
        p->SetValueFloat(QStringLiteral("MENGE"), 2.5);
        p->SetValueFloat(QStringLiteral("MAX_MENGE"), 1.0);
        p->SetValue(QStringLiteral("ANWENDUNG_ANFANG"), QStringLiteral("23:59"), u'S');
        p->SetValue(QStringLiteral("ANWENDUNG_ENDE"), QStringLiteral("10:30"), u'S');
        psmId = p->PSM_ID();
        b->BodenProben.GetBodenProbeFuerSchlag(Sued, false)->SetPHWert(15);

        TDM &dm = *fenster->DM();
        b->BetriebAnlegen(dm);
        b->BetriebStammdatenSpeichern(dm);
        for (const TBetriebsjahrListenEintrag &e : TBetrieb::Listen())
            b->ListeSpeichern(dm, e.Liste);
        fenster->AktBetriebSetzen(TBetrieb::BetriebLaden(dm, b->BetNR, b->WJVon));
        ASSERT_NE(fenster->AktBetrieb(), nullptr);
    }

    static void verarbeiten()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TFmPruefliste *prueflisteOeffnen()
    {
        if (auto *offen = qobject_cast<TFmPruefliste *>(fenster->lastForm()))
            return offen;
        const TNavigationsBaum &baum = fenster->MenueBaum()->Modell()->Baum();
        fenster->MenueBaum()->PositionWaehlen(baum.Anzahl() - 1);
        verarbeiten();
        auto *f = qobject_cast<TFmPruefliste *>(fenster->lastForm());
        EXPECT_NE(f, nullptr);
        return f;
    }

    // Trifft die gewählte Zeile des offenen Formulars den Befund (Eintrag, sonst Kultur, sonst Schlag)?
    ::testing::AssertionResult zeileGewaehlt(const TBefund &x) const
    {
        auto *f = qobject_cast<TFmListenFormular *>(fenster->lastForm());
        if (!f)
            return ::testing::AssertionFailure() << "kein Listenformular offen";
        if (f->Kontext().Eintrag->Funktion != x.Formular)
            return ::testing::AssertionFailure() << "Formular " << f->Kontext().Eintrag->Funktion;
        const QModelIndex aktuell = f->Gitter()->currentIndex();
        const TGridZeile *z = f->Modell()->Zeile(aktuell.row());
        if (!z || !aktuell.isValid() || !f->Gitter()->selectionModel()->isRowSelected(aktuell.row(), {}))
            return ::testing::AssertionFailure() << "keine Zeile gewählt";
        bool eintrag = false, kultur = false, schlag = false;
        for (const auto &[herkunft, q] : z->Quellen) {
            if (const auto *p = dynamic_cast<const TPflanzenSchutzGabe *>(q))
                eintrag = eintrag || p->PSM_ID() == x.EintragNr;
            else if (const auto *k = dynamic_cast<const TFrucht *>(q))
                kultur = kultur || (k->Schlag_ID() == x.SchlagID && k->Frucht_ID() == x.FruchtID);
            else if (const auto *s = dynamic_cast<const TSchlag *>(q))
                schlag = schlag || s->ID() == x.SchlagID;
        }
        const bool ok = x.EintragNr >= 0 ? eintrag : x.FruchtID >= 0 ? kultur : schlag;
        if (!ok)
            return ::testing::AssertionFailure() << "falsche Zeile " << z->Kennung.toStdString();
        return ::testing::AssertionSuccess();
    }

    int psmId = -1;
};

} // namespace

TEST_F(Pruefliste, JedeRegelMitBefundenUndSprungZurZeile)
{
    starten();
    betriebMitVerstoessen();
    TFmPruefliste *f = prueflisteOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Prüfliste:"));
    const std::vector<TBefund> befunde = f->Befunde();

    // Jede Regel als Überschrift mit der Zahl ihrer Befunde, darunter die Befunde mit Schlag, Kultur, Wert, Grenze.
    for (const QString &regel : Grenzbefunde::Regeln()) {
        const int zeile = f->Modell()->ZeileMitKennung(TFmPruefliste::RegelKennung(regel));
        ASSERT_GE(zeile, 0) << regel.toStdString();
        EXPECT_TRUE(f->Modell()->ZellText(zeile, 1).startsWith(regel + QStringLiteral(" (")));
        EXPECT_TRUE(f->Modell()->HatUnterzeilen(zeile));
    }
    const auto zeileVon = [&](const QString &regel, const QString &schlag) {
        for (int i = 0; i < int(befunde.size()); ++i)
            if (befunde[size_t(i)].Regel == regel && befunde[size_t(i)].Schlag == schlag)
                return f->Modell()->ZeileMitKennung(TFmPruefliste::BefundKennung(i));
        return -1;
    };
    const int sperrfrist = zeileVon(QStringLiteral("Ausbringung in der Sperrfrist"), QStringLiteral("Bachwiese"));
    ASSERT_GE(sperrfrist, 0);
    EXPECT_EQ(f->Modell()->ZellText(sperrfrist, 2), QStringLiteral("Bachwiese"));
    EXPECT_EQ(f->Modell()->ZellText(sperrfrist, 3), QStringLiteral("Grünland 4 Schnitte"));
    EXPECT_EQ(f->Modell()->ZellText(sperrfrist, 4), QStringLiteral("Rindermist am 15.12.2024"));
    EXPECT_EQ(f->Modell()->ZellText(sperrfrist, 5), QStringLiteral("01.12. bis 15.01. (DüV § 6 Abs. 9)"));
    const int ph = zeileVon(QStringLiteral("Unmögliche oder fragliche Werte"), QStringLiteral("Südacker"));
    ASSERT_GE(ph, 0);
    EXPECT_EQ(f->Modell()->ZellText(ph, 5), QStringLiteral("unmöglich"));
    EXPECT_TRUE(f->InfoZeile()->text().endsWith(QStringLiteral("überschrittene Grenzen")));

    // Jeder Befund mit Schlag öffnet sein Formular an seiner Zeile: abwechselnd per Knopf und Doppelklick.
    int geprueft = 0;
    for (int i = 0; i < int(befunde.size()); ++i) {
        const TBefund &x = befunde[size_t(i)];
        SCOPED_TRACE(x.Regel.toStdString() + ": " + x.Schlag.toStdString() + ", " + x.Kultur.toStdString());
        TFmPruefliste *liste = prueflisteOeffnen();
        ASSERT_NE(liste, nullptr);
        const int zeile = liste->Modell()->ZeileMitKennung(TFmPruefliste::BefundKennung(i));
        ASSERT_GE(zeile, 0);
        const QModelIndex index = liste->Modell()->index(zeile, 2);
        liste->Gitter()->setCurrentIndex(index);
        liste->Gitter()->selectRow(zeile);
        if (i % 2 == 0) {
            QPushButton *knopf = nullptr;
            for (QPushButton *k : liste->findChildren<QPushButton *>())
                if (k->text() == QStringLiteral("Formular &öffnen"))
                    knopf = k;
            ASSERT_NE(knopf, nullptr);
            knopf->click();
        } else {
            emit liste->Gitter()->doubleClicked(index);
        }
        verarbeiten();
        ASSERT_NE(fenster->lastForm(), nullptr);
        EXPECT_EQ(fenster->lastForm()->Kontext().Eintrag->Funktion, x.Formular);
        if (x.SchlagID >= 0 || x.EintragNr >= 0) {
            EXPECT_TRUE(zeileGewaehlt(x));
            ++geprueft;
        }
    }
    EXPECT_GE(geprueft, 9) << "alle Regeln außer der 170-kg-N-Grenze und dem Lager nennen einen Schlag";
    // Die Pflanzenschutzbefunde zeigen auf die zweite Maßnahme, nicht auf die erste derselben Kultur.
    for (const TBefund &x : befunde)
        if (x.Formular == 100150)
            EXPECT_EQ(x.EintragNr, psmId);
    EXPECT_TRUE(dienst.meldungen.empty()) << dienst.meldungen.front().text.toStdString();
}

TEST_F(Pruefliste, OhneBefundeLeerUndOhneWarnung)
{
    starten();
    betriebAktivieren();
    TFmPruefliste *f = prueflisteOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Befunde().empty());
    EXPECT_EQ(f->InfoZeile()->text(), QStringLiteral("Keine Grenze überschritten."));
    EXPECT_FALSE(f->BefundOeffnen(0));
}

TEST_F(Pruefliste, MenuepunktOeffnetDenArbeitsschritt)
{
    starten();
    betriebMitVerstoessen();
    fenster->GrenzenPruefen();
    verarbeiten();
    auto *f = qobject_cast<TFmPruefliste *>(fenster->lastForm());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Befunde().empty());
}
