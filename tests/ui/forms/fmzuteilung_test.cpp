// Zuteilungsformulare auf einem gespeicherten Betriebsjahr: Spalten aller vier Modi, Zeilen und Schlusszeilen,
// Herbstgrenze, 170-kg-N-Info, Hinzufügen (aliquot), Mehrfachbearbeitung, Löschen, Gabefilter, Übernahme der
// Planung, Verwerfen und Speichern.
#include "storage/dbtesthilfe.h"

#include "app/beispielbetrieb.h"
#include "app/programmumgebung.h"
#include "reports/druckoberflaeche.h"
#include "reports/reportdokument.h"

#include "core/datumfuncs.h"
#include "farm/betrieb.h"
#include "planning/duengerdeckung.h"
#include "testbetrieb.h"
#include "ui/testdialogdienst.h"
#include "ui/vorschaumerker.h"
#include "ui/widgets/auswahlliste.h"
#include "ui/widgets/dateedit.h"
#include "ui/forms/fmzuteilungedit.h"
#include "ui/forms/fmzuteilungmineraldung.h"
#include "ui/forms/fmzuteilungmineraledit.h"
#include "ui/forms/fmzuteilungorgdung.h"
#include "ui/forms/formularfabrik.h"
#include "ui/widgets/numedit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <cmath>

using namespace Planungstest;
using namespace Testhilfe;
using D = TDuengerDeckung;
using Art = TFmZuteilung::TZeilenArt;

namespace {

enum : int { Klein = 5, Herbstraps = 6 };

class Zuteilungsformular : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        // Der Beispielbetrieb mit zwei weiteren Schlägen: Klein (2 ha, Sommergerste) und Herbstraps (3 ha,
        // Winterraps mit Herbstdüngung, 100 kg N); die Bachwiese hat 30 mg P2O5, ein eigener Mineraldünger.
        auto b = Beispielbetrieb();
        schlag(*b, Klein, QStringLiteral("Klein"), 2);
        schlag(*b, Herbstraps, QStringLiteral("Rapsschlag"), 3);
        kultur(*b, Klein, 1, 5, QStringLiteral("Sommergerste"), QStringLiteral("AB"), 120, 40, 50);
        kultur(*b, Herbstraps, 1, 10, QStringLiteral("Winterraps"), QStringLiteral("AB"), 100, 50, 60)
            ->SetHerbstDuengung(true);
        TBodenProbe *wiese = b->BodenProben.Anfuegen();
        b->SetDefaultWertFelderInWertListe(*wiese, false);
        wiese->SetSchlag_ID(Wiese);
        wiese->SetP2O5(30);
        TMineralDungEigen *kas = b->MineralDuengerEigen.NeuerDuenger();
        b->SetDefaultWertFelderInWertListe(*kas, false);
        kas->SetMineralDungName(QStringLiteral("KAS eigen"));
        kas->SetInhalt_N(27);
        gabe(*b, b->DokuOrgDungZuteilung, Wiese, 1, 1, 10, 20250312);
        b->BetriebAnlegen(*dm);
        for (const TBetriebsjahrListenEintrag &e : TBetrieb::Listen())
            b->ListeSpeichern(*dm, e.Liste);
        betrieb = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
        ASSERT_NE(betrieb, nullptr);
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    template <typename Formular = TFmZuteilungOrgDung>
    Formular *oeffnen(int modus)
    {
        TFormularKontext k;
        k.Betrieb = betrieb.get();
        k.DM = dm.get();
        k.Modus = modus;
        k.Neuberechnung = [](TBetrieb &b) { D::PlanungUndDokumentationBerechnen(b); };
        return new Formular(nullptr, k);
    }
    int anzahl(const QString &sql) const
    {
        QSqlQuery q(dm->Verbindung());
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toInt();
    }
    // Zeile nach Art, Schlag und (bei Zuteilungen) laufender Nummer innerhalb der Kultur.
    static int zeile(const TFmZuteilung &f, Art art, int schlagID, int nr = 0)
    {
        for (int i = 0; i < f.Modell()->ZeilenAnzahl(); ++i) {
            const TGridZeile *z = f.Modell()->Zeile(i);
            const auto *s = static_cast<const TSchlag *>(z->Quelle(TQuelle::Schlag));
            if (TFmZuteilung::ZeilenArt(*z) == art && s && s->ID() == schlagID && nr-- == 0)
                return i;
        }
        return -1;
    }
    static void waehlen(TFmZuteilung &f, const std::vector<int> &zeilen)
    {
        f.Gitter()->clearSelection();
        for (int z : zeilen) {
            ASSERT_GE(z, 0);
            f.Gitter()->selectionModel()->select(f.Modell()->index(z, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static int spalte(const TFmZuteilung &f, const QString &kopf)
    {
        for (int i = 0; i < f.Modell()->columnCount(); ++i)
            if (f.Modell()->Spalten()[size_t(i)].Ueberschrift == kopf)
                return i;
        return -1;
    }
    static QString text(const TFmZuteilung &f, int zeile, const QString &kopf)
    {
        return f.Modell()->ZellText(zeile, spalte(f, kopf));
    }
    static void eingeben(TNumEdit *feld, const QString &t)
    {
        feld->setText(t);
        emit feld->textEdited(t);
    }
    // Die nächste Düngerauswahl: Zeile ankreuzen (schließt die Liste).
    void auswahlAntwort(int zeile)
    {
        dienst.dialogAntworten.push_back([zeile](QDialog &dlg) {
            auto &liste = dynamic_cast<TFmAuswahlListe &>(dlg);
            liste.Klick(zeile, 0);
            return dlg.result();
        });
    }
    // Der nächste Zuteilungsdialog: Felder setzen, dann "&Ok".
    template <typename Dialog = TFmZuteilungEdit, typename F>
    void dialogAntwort(F setzen)
    {
        dienst.dialogAntworten.push_back([setzen](QDialog &dlg) {
            auto &d = dynamic_cast<Dialog &>(dlg);
            setzen(d);
            d.BtOK()->click();
            return dlg.result();
        });
    }

    TTestDialogDienst dienst;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
};

// Die (erste) Gabe eines Schlags.
TWirtschaftsDungZuteilung *gabeVon(TWirtschaftsDungZuteilungsListe &liste, int schlag)
{
    for (TWirtschaftsDungZuteilung *z : liste)
        if (z->Schlag_ID() == schlag)
            return z;
    return nullptr;
}

} // namespace

TEST_F(Zuteilungsformular, SpaltenJeModusUndKnoepfe)
{
    const QStringList vorn{QStringLiteral("Nr."), QStringLiteral("Nr. Flächen-;antrag"), QStringLiteral("Schlagname"),
                           QStringLiteral("Schlag-;größe (ha)"), QString(), QStringLiteral("Kultur"),
                           QStringLiteral("Ertrag FM|TM;[dt / ha]"), QStringLiteral("Sorte"), QStringLiteral("Monat"),
                           QStringLiteral("Gabe")};
    const QStringList hinten{QStringLiteral("P2O5;[kg/ha]"), QStringLiteral("K2O;[kg/ha]"), QStringLiteral("MgO;[kg/ha]"),
                             QStringLiteral("S;[kg/ha]"),    QStringLiteral("CaO;[kg/ha]"), QStringLiteral(" ;[kg/ha]"),
                             QStringLiteral(" ;Startjahr"),  QString()};
    const QString org = QStringLiteral("Dünger#m³|t / ha#170 kg N#N verfügbar;[kg/ha]");
    const QString min = QStringLiteral("Dünger#dt / ha#N;[kg/ha]");
    const struct
    {
        int modus;
        QString mitte;
        QString titel;
    } faelle[] = {
        {100090, org, QStringLiteral("Wirtschaftsdüngerzuteilung:")},
        {100110, QStringLiteral("Ausbringung#") + org, QStringLiteral("Wirtschaftsdüngerzuteilung:")},
        {100100, min, QStringLiteral("Mineraldüngerzuteilung:")},
        {100120, QStringLiteral("Ausbringung#") + min, QStringLiteral("Mineraldüngerzuteilung:")},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.modus);
        EXPECT_TRUE(TFormularFabrik::HatFormular(fall.modus));
        TFmZuteilung *f = ZuteilungsModus::IstOrganisch(fall.modus) ? static_cast<TFmZuteilung *>(oeffnen(fall.modus))
                                                                      : oeffnen<TFmZuteilungMineralDung>(fall.modus);
        QStringList koepfe;
        for (const TRGridSpalte &s : f->Modell()->Spalten())
            koepfe.append(s.Ueberschrift);
        EXPECT_EQ(koepfe, vorn + fall.mitte.split(u'#') + hinten);
        EXPECT_EQ(f->windowTitle(), fall.titel);
        const bool planung = ZuteilungsModus::IstPlanung(fall.modus);
        EXPECT_EQ(f->BtSchlagDrucken() != nullptr, planung);
        EXPECT_EQ(f->BtPlanungUebernehmen() != nullptr, !planung);
        f->Schliessen(MSG_KEINE);
    }
    EXPECT_TRUE(dienst.meldungen.empty());
}

TEST_F(Zuteilungsformular, ZeilenWerteFarbenUndInfo)
{
    auto *f = oeffnen(ZuteilungsModus::OrgPlanung);
    // Fünf aktive Schläge (die inaktive Brache fehlt), je Kultur Kultur-, Zuteilungs- und Schlusszeilen.
    EXPECT_EQ(zeile(*f, Art::Schlag, Brache), -1);
    const int nord = zeile(*f, Art::Schlag, Nord);
    EXPECT_EQ(nord, 0);
    EXPECT_EQ(f->Modell()->ZeilenAnzahl(), 5 + 6 + 3 + 6);
    EXPECT_EQ(text(*f, nord, QStringLiteral("Schlagname")), QStringLiteral("Nordfeld"));
    EXPECT_EQ(text(*f, nord, QStringLiteral("Schlag-;größe (ha)")), QStringLiteral("10,00"));
    EXPECT_EQ(text(*f, nord, QStringLiteral("170 kg N")), QStringLiteral("80,0"));
    EXPECT_EQ(text(*f, zeile(*f, Art::Schlag, Wiese), QStringLiteral("P2O5;[kg/ha]")), QStringLiteral("!"))
        << "30 mg P2O5 in der Bodenprobe";
    {
        // Das "!" erklärt sein Tooltip; ohne Zeichen gibt es keinen.
        const int p = spalte(*f, QStringLiteral("P2O5;[kg/ha]"));
        ASSERT_GE(p, 0);
        const auto tipp = [&](int z) { return f->Modell()->data(f->Modell()->index(z, p), Qt::ToolTipRole).toString(); };
        EXPECT_EQ(tipp(zeile(*f, Art::Schlag, Wiese)), TFmZuteilung::PHochHinweis);
        EXPECT_EQ(tipp(nord), QString());
    }
    EXPECT_EQ(text(*f, nord, QStringLiteral("P2O5;[kg/ha]")), QString());

    // Winterweizen Nord: 180 kg N, P2O5 60 abzüglich Saldo 10; 20 m³ Gülle mit 4 kg N bei 60 % Wirksamkeit.
    const int kultur = zeile(*f, Art::Kultur, Nord);
    EXPECT_EQ(text(*f, kultur, QStringLiteral("Kultur")), QStringLiteral("Winterweizen"));
    EXPECT_EQ(text(*f, kultur, QStringLiteral("N verfügbar;[kg/ha]")), QStringLiteral("180,0"));
    EXPECT_EQ(text(*f, kultur, QStringLiteral("P2O5;[kg/ha]")), QStringLiteral("50,0"));
    const int gabe = zeile(*f, Art::Zuteilung, Nord);
    EXPECT_EQ(text(*f, gabe, QStringLiteral("Dünger")), QStringLiteral("Rindergülle 8 % TS"));
    EXPECT_EQ(text(*f, gabe, QStringLiteral("m³|t / ha")), QStringLiteral("20"));
    EXPECT_EQ(text(*f, gabe, QStringLiteral("170 kg N")), QStringLiteral("80,0"));
    EXPECT_EQ(text(*f, gabe, QStringLiteral("N verfügbar;[kg/ha]")), QStringLiteral("48,0"));
    EXPECT_EQ(text(*f, gabe, QStringLiteral("K2O;[kg/ha]")), QStringLiteral("96,0"));
    const int schluss = zeile(*f, Art::Schluss, Nord);
    EXPECT_EQ(text(*f, schluss, QStringLiteral("170 kg N")), QStringLiteral("80,0"));
    EXPECT_EQ(text(*f, schluss, QStringLiteral("N verfügbar;[kg/ha]")), QStringLiteral("132,0"));
    EXPECT_EQ(text(*f, schluss, QStringLiteral("P2O5;[kg/ha]")), QStringLiteral("20,0"));
    EXPECT_EQ(text(*f, schluss, QStringLiteral("K2O;[kg/ha]")), QStringLiteral("-16,0"));
    // Grünland: wirksamer N nach der Grünlandwirksamkeit (70 %).
    EXPECT_EQ(text(*f, zeile(*f, Art::Zuteilung, Wiese), QStringLiteral("N verfügbar;[kg/ha]")), QStringLiteral("56,0"));

    const auto farbe = [f](int z, int s) { return f->Modell()->data(f->Modell()->index(z, s), Qt::BackgroundRole); };
    EXPECT_EQ(farbe(nord, 0).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(farbe(schluss, 7).isValid());
    EXPECT_EQ(farbe(schluss, 8).value<QColor>(), TFmZuteilung::SchlussFarbe);
    EXPECT_FALSE(farbe(kultur, 3).isValid());
    EXPECT_TRUE(farbe(kultur, 4).isValid());

    // 170 kg N: 1 500 kg organischer N auf 25 ha, dieselben Zahlen wie die Bilanz des gespeicherten Betriebsjahrs.
    EXPECT_EQ(f->InfoZeile()->text(), QStringLiteral("5 Schläge mit 25,00 ha,\n170 kg N-Obergrenze (Betriebsdurchschnitt): "
                                                     "60 kg N / ha (25,00 ha berücksichtigt)"));
    auto geladen = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
    D::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(*geladen, ZuteilungsModus::OrgPlanung);
    double nJeHa = 0, flaeche170 = 0;
    ASSERT_TRUE(D::OrgNJeHa(geladen->OrgDungZuteilung, geladen->Schlaege, nJeHa, flaeche170));
    EXPECT_TRUE(f->InfoZeile()->text().endsWith(
        Zahltext::format(u"%.0n kg N / ha (%.2n ha berücksichtigt)", QVariantList{nJeHa, flaeche170})));
    f->Schliessen(MSG_KEINE);
}

TEST_F(Zuteilungsformular, HerbstgrenzeMitStrichenUndOrange)
{
    const struct
    {
        double menge;
        QString text;
        bool orange;
    } faelle[] = {
        {17.5, QStringLiteral("35,0 (max. 30) kg NH4N, 70,0 (max. 100) kg Gesamt N"), true},
        {12.5, QStringLiteral("25,0 (max. 30) kg NH4N, 50,0 (max. 100) kg Gesamt N"), false},
        {30, QStringLiteral("60,0 (max. 30) kg NH4N, 120,0 (max. 100) kg Gesamt N"), true},
    };
    TWirtschaftsDungZuteilung *g = gabe(*betrieb, betrieb->OrgDungZuteilung, Herbstraps, 1, 1, 0);
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.menge);
        g->SetMenge(fall.menge);
        auto *f = oeffnen(ZuteilungsModus::OrgPlanung);
        const int kultur = zeile(*f, Art::Kultur, Herbstraps);
        const int schluss = zeile(*f, Art::Schluss, Herbstraps);
        EXPECT_EQ(f->Modell()->ZellText(kultur, 0), QStringLiteral("Herbstdüngung"));
        for (int z : {kultur, zeile(*f, Art::Zuteilung, Herbstraps), schluss})
            EXPECT_EQ(text(*f, z, QStringLiteral("N verfügbar;[kg/ha]")), QStringLiteral("--"));
        EXPECT_EQ(f->Modell()->ZellText(schluss, 0), fall.text);
        const QVariant farbe = f->Modell()->data(f->Modell()->index(schluss, 0), Qt::BackgroundRole);
        EXPECT_EQ(farbe.isValid() && farbe.value<QColor>() == TFmZuteilung::HerbstFarbe, fall.orange);
        EXPECT_EQ(f->Gitter()->columnSpan(schluss, 0), 4) << "der Text läuft über die leeren Schlagspalten";
        // Der Weizen daneben ist keine Herbstkultur.
        EXPECT_EQ(f->Modell()->ZellText(zeile(*f, Art::Schluss, Nord), 0), QString());
        f->Schliessen(MSG_KEINE);
    }
}

TEST_F(Zuteilungsformular, AliquotAufZweiKulturenUndSpeichern)
{
    auto *f = oeffnen(ZuteilungsModus::OrgPlanung);
    // Ohne gewählte Kultur: nur die Meldung.
    waehlen(*f, {zeile(*f, Art::Zuteilung, Nord)});
    f->DuengerHinzufuegen();
    EXPECT_EQ(dienst.Texte(), QStringList{TFmZuteilung::OhneKulturMeldung});
    EXPECT_EQ(dienst.ausgefuehrt, 0);
    EXPECT_FALSE(f->Geaendert());

    // 50 m³ aliquot auf 2 ha und 3 ha: je 10 m³/ha; Kontext mit der Restmenge je ha (1 000 - 375 m³ auf 5 ha).
    waehlen(*f, {zeile(*f, Art::Kultur, Klein), zeile(*f, Art::Kultur, Herbstraps)});
    auswahlAntwort(0);
    QString kontext;
    dialogAntwort([&kontext](TFmZuteilungEdit &d) {
        kontext = d.findChildren<QLabel *>().front()->text();
        EXPECT_FALSE(d.Herbst()->isVisibleTo(&d)) << "Gülle ist kein Festmist";
        EXPECT_TRUE(d.OhneBeerntung()->isVisibleTo(&d));
        EXPECT_EQ(d.Ausgebracht(), nullptr) << "Planung ohne Ausbringungsdatum";
        eingeben(d.Gabe(), QStringLiteral("2"));
        eingeben(d.Monat(), QStringLiteral("4"));
        eingeben(d.Menge(), QStringLiteral("50"));
        d.Aliquot()->setChecked(true);
    });
    f->DuengerHinzufuegen();
    EXPECT_EQ(kontext, QStringLiteral("Rindergülle 8 % TS Schlaggröße: 5,00 verfügbar: 125 Einheiten / ha"));
    EXPECT_TRUE(f->Geaendert());
    for (int schlag : {Klein, Herbstraps}) {
        const int z = zeile(*f, Art::Zuteilung, schlag);
        ASSERT_GE(z, 0);
        EXPECT_EQ(text(*f, z, QStringLiteral("m³|t / ha")), QStringLiteral("10"));
        EXPECT_EQ(text(*f, z, QStringLiteral("Gabe")), QStringLiteral("2"));
        EXPECT_EQ(text(*f, z, QStringLiteral("Monat")), QStringLiteral("4"));
    }
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from ORG_DUNG_ZUTEILUNG")), 3) << "erst beim Speichern";

    f->BtOKClick();
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from ORG_DUNG_ZUTEILUNG where SCHLAG_ID in (5, 6) and MENGE = 10 "
                                    "and GABE_NR = 2 and MONAT = 4 and DUNG_ID = 1")),
              2);
    EXPECT_EQ(betrieb->OrgDungZuteilung.Count(), 5);
}

TEST_F(Zuteilungsformular, AliquotOhneFlaecheGibtNull)
{
    betrieb->Schlaege.FindeSchlag(Klein)->SetFlaeche(0);
    auto *f = oeffnen(ZuteilungsModus::OrgPlanung);
    waehlen(*f, {zeile(*f, Art::Kultur, Klein)});
    auswahlAntwort(0);
    QString kontext;
    dialogAntwort([&kontext](TFmZuteilungEdit &d) {
        kontext = d.findChildren<QLabel *>().front()->text();
        eingeben(d.Menge(), QStringLiteral("50"));
        d.Aliquot()->setChecked(true);
    });
    f->DuengerHinzufuegen();
    EXPECT_EQ(kontext, QStringLiteral("Rindergülle 8 % TS Schlaggröße: 0,00 verfügbar: 0 Einheiten / ha"));
    const int z = zeile(*f, Art::Zuteilung, Klein);
    ASSERT_GE(z, 0);
    EXPECT_EQ(f->ZuteilungDungZuBearbeiten().Items(3)->Menge(), 0.0);
    for (int s = 0; s < f->Modell()->columnCount(); ++s) {
        const QString t = f->Modell()->ZellText(z, s).toLower();
        EXPECT_FALSE(t.contains(QStringLiteral("inf")) || t.contains(QStringLiteral("nan"))) << t.toStdString();
    }
    dienst.antworten.push_back(KnopfNein);
    f->Schliessen(MSG_KEINE);
}

TEST_F(Zuteilungsformular, MehrereBearbeitenBehaeltLeereFelder)
{
    gabeVon(betrieb->OrgDungZuteilung, Nord)->SetGabe_Nr(2);
    auto *f = oeffnen(ZuteilungsModus::OrgPlanung);
    waehlen(*f, {zeile(*f, Art::Zuteilung, Nord), zeile(*f, Art::Zuteilung, Wiese), zeile(*f, Art::Kultur, Nord)});
    QString kontext;
    dialogAntwort([&kontext](TFmZuteilungEdit &d) {
        kontext = d.findChildren<QLabel *>().front()->text();
        EXPECT_DOUBLE_EQ(d.Gabe()->Value(), -1);
        EXPECT_EQ(d.Herbst()->checkState(), Qt::PartiallyChecked);
        eingeben(d.Menge(), QStringLiteral("7"));
    });
    f->GewaehlteBearbeiten();
    // Beide Gaben derselben Gülle auf 15 ha: (1 000 - 375 + 300) m³ / 15 ha.
    EXPECT_EQ(kontext, QStringLiteral("Rindergülle 8 % TS Fläche: 15,00 ha max. verfügbar: 62 Einheiten / ha"));
    TWirtschaftsDungZuteilungsListe &liste = f->ZuteilungDungZuBearbeiten();
    EXPECT_EQ(gabeVon(liste, Nord)->Gabe_Nr(), 2);
    EXPECT_EQ(gabeVon(liste, Wiese)->Gabe_Nr(), 1);
    EXPECT_EQ(gabeVon(liste, Nord)->Monat(), 3);
    EXPECT_EQ(gabeVon(liste, Nord)->Menge(), 7.0);
    EXPECT_EQ(gabeVon(liste, Wiese)->Menge(), 7.0);
    EXPECT_EQ(gabeVon(liste, Sued)->Menge(), 15.0) << "nicht gewählt";
    EXPECT_FALSE(gabeVon(liste, Nord)->HerbstDuengung());

    // Abbruch ändert nichts.
    waehlen(*f, {zeile(*f, Art::Zuteilung, Nord)});
    dienst.dialogAntworten.push_back([](QDialog &) { return int(QDialog::Rejected); });
    f->GewaehlteBearbeiten();
    EXPECT_EQ(gabeVon(liste, Nord)->Menge(), 7.0);
    dienst.antworten.push_back(KnopfNein);
    f->Schliessen(MSG_KEINE);
}

TEST_F(Zuteilungsformular, LoeschenGabefilterUndVerwerfen)
{
    D::PlanungUndDokumentationBerechnen(*betrieb);
    const double nRestVorher = D::Rest(*betrieb->Fruechte.GetFruchtlisteFuerSchlag(Nord)[0], D::N);
    gabeVon(betrieb->OrgDungZuteilung, Wiese)->SetGabe_Nr(2);
    auto *f = oeffnen(ZuteilungsModus::OrgPlanung);
    const auto zuteilungsZeilen = [f] {
        int n = 0;
        for (int i = 0; i < f->Modell()->ZeilenAnzahl(); ++i)
            n += TFmZuteilung::ZeilenArt(*f->Modell()->Zeile(i)) == Art::Zuteilung;
        return n;
    };
    eingeben(f->GabeFilter(), QStringLiteral("2"));
    emit f->GabeFilter()->editingFinished();
    EXPECT_EQ(zuteilungsZeilen(), 1);
    EXPECT_GE(zeile(*f, Art::Zuteilung, Wiese), 0);
    eingeben(f->GabeFilter(), QStringLiteral("0"));
    emit f->GabeFilter()->editingFinished();
    EXPECT_EQ(zuteilungsZeilen(), 3);

    // Zwei Gaben: erst fragen; Nein behält beide.
    waehlen(*f, {zeile(*f, Art::Zuteilung, Wiese), zeile(*f, Art::Zuteilung, Sued)});
    dienst.antworten.push_back(KnopfNein);
    f->ZuteilungenLoeschen();
    EXPECT_EQ(dienst.Texte(),
              QStringList{QStringLiteral("Es wurden mehrere Düngergaben zum Löschen gewählt.\r\nMit Löschen fortsetzen?")});
    EXPECT_EQ(zuteilungsZeilen(), 3);
    // Eine Gabe: auch sie erst nach der Frage (Nein vorgewählt); der Restbedarf steigt um den wirksamen N der Gülle.
    waehlen(*f, {zeile(*f, Art::Zuteilung, Nord)});
    dienst.antworten.push_back(KnopfJa);
    f->ZuteilungenLoeschen();
    ASSERT_EQ(dienst.meldungen.size(), 2u);
    EXPECT_EQ(dienst.meldungen[1].text, QStringLiteral("Soll die gewählte Düngergabe gelöscht werden?"));
    EXPECT_EQ(dienst.meldungen[1].standardKnopf, KnopfNein);
    EXPECT_EQ(zuteilungsZeilen(), 2);
    EXPECT_EQ(text(*f, zeile(*f, Art::Schluss, Nord), QStringLiteral("N verfügbar;[kg/ha]")), QStringLiteral("180,0"));

    // Verwerfen: das Betriebsjahr und die Datenbank bleiben genau wie vor dem Öffnen.
    dienst.antworten.push_back(KnopfNein);
    EXPECT_TRUE(f->Schliessen(MSG_WEITER));
    EXPECT_EQ(betrieb->OrgDungZuteilung.Count(), 3);
    EXPECT_EQ(D::Rest(*betrieb->Fruechte.GetFruchtlisteFuerSchlag(Nord)[0], D::N), nRestVorher);
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from ORG_DUNG_ZUTEILUNG")), 3);
}

TEST_F(Zuteilungsformular, PlanungInDokumentationUebernehmen)
{
    const struct
    {
        int modus;
        int dokuVorher;
    } faelle[] = {{ZuteilungsModus::OrgDoku, 1}, {ZuteilungsModus::MinDoku, 0}};
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.modus);
        dienst.meldungen.clear();
        const bool org = ZuteilungsModus::IstOrganisch(fall.modus);
        TFmZuteilung *f = org ? static_cast<TFmZuteilung *>(oeffnen(fall.modus)) : oeffnen<TFmZuteilungMineralDung>(fall.modus);
        TBetrieb &kopie = *f->Arbeitskopie();
        const auto doku = [&] { return org ? kopie.DokuOrgDungZuteilung.Count() : kopie.DokuMinDungZuteilung.Count(); };
        const int planung = org ? kopie.OrgDungZuteilung.Count() : kopie.MinDungZuteilung.Count();
        ASSERT_EQ(doku(), fall.dokuVorher);
        if (fall.dokuVorher > 0) {
            // Vorhandene Dokumentation: Nein behält sie.
            dienst.antworten.push_back(KnopfNein);
            f->BtPlanungUebernehmen()->click();
            EXPECT_EQ(dienst.Texte(), QStringList{QStringLiteral("Es sind Zuteilungen vorhanden. Diese werden "
                                                                 "überschrieben!\r\nMit der Übernahme der Planung forfahren?")});
            EXPECT_EQ(doku(), fall.dokuVorher);
            EXPECT_EQ(kopie.DokuOrgDungZuteilung.Items(0)->AusgebrachtAm(), 20250312);
            EXPECT_FALSE(f->Geaendert());
            dienst.antworten.push_back(KnopfJa);
        }
        f->BtPlanungUebernehmen()->click();
        EXPECT_EQ(int(dienst.meldungen.size()), fall.dokuVorher > 0 ? 2 : 0) << "leere Dokumentation: ohne Frage";
        EXPECT_EQ(doku(), planung);
        for (int i = 0; i < doku(); ++i)
            EXPECT_EQ(org ? kopie.DokuOrgDungZuteilung.Items(i)->AusgebrachtAm()
                          : kopie.DokuMinDungZuteilung.Items(i)->AusgebrachtAm(),
                      0);
        EXPECT_TRUE(f->Geaendert());
        EXPECT_EQ(f->Gitter()->AusgewaehlteZeilen(), std::vector<int>{0});
        EXPECT_EQ(text(*f, zeile(*f, Art::Zuteilung, Sued), QStringLiteral("Ausbringung")), QString());
        f->BtOKClick();
        EXPECT_EQ(anzahl(org ? QStringLiteral("select count(*) from DOKU_ORG_DUNG_ZUTEILUNG where AUSGEBRACHT_AM = 0")
                             : QStringLiteral("select count(*) from DOKU_MINERAL_DUNG_ZUTEILUNG where AUSGEBRACHT_AM = 0")),
                  planung);
    }
}

// Die Herbstprüfung folgt jeder Änderung der Liste: nach dem Übernehmen der Planung zählen die Gaben noch nicht
// (ohne Ausbringungsdatum ist nichts ausgebracht), nach dem Eintragen des Datums sofort, ohne weitere Änderung.
TEST_F(Zuteilungsformular, HerbstpruefungNachUebernahmeDerPlanung)
{
    gabe(*betrieb, betrieb->OrgDungZuteilung, Herbstraps, 1, 1, 15);
    auto *f = oeffnen(ZuteilungsModus::OrgDoku);
    dienst.antworten.push_back(KnopfJa); // die vorhandene Dokumentation überschreiben
    f->BtPlanungUebernehmen()->click();
    const auto pruefung = [&] { return f->Modell()->ZellText(zeile(*f, Art::Schluss, Herbstraps), 0); };
    EXPECT_EQ(pruefung(), QStringLiteral("0,0 (max. 30) kg NH4N, 0,0 (max. 100) kg Gesamt N"));
    waehlen(*f, {zeile(*f, Art::Zuteilung, Herbstraps)});
    dialogAntwort([](TFmZuteilungEdit &d) { d.Ausgebracht()->SetIntDatum(20240915); });
    f->GewaehlteBearbeiten();
    EXPECT_EQ(pruefung(), QStringLiteral("30,0 (max. 30) kg NH4N, 60,0 (max. 100) kg Gesamt N"));
    dienst.antworten.push_back(KnopfNein);
    f->Schliessen(MSG_KEINE);
}

// Vorschlag für eine neue Gabe: das zuletzt im Formular eingetragene Datum im Düngejahr, sonst dessen erster
// Tag, nie einfach heute; eine bestehende Gabe behält ihr Datum.
TEST_F(Zuteilungsformular, DokumentationSchlaegtDatumImJahrVor)
{
    auto *f = oeffnen(ZuteilungsModus::OrgDoku);
    const int z = zeile(*f, Art::Zuteilung, Wiese);
    EXPECT_EQ(text(*f, z, QStringLiteral("Ausbringung")), QStringLiteral("12.03.2025"));
    waehlen(*f, {zeile(*f, Art::Kultur, Nord)});
    auswahlAntwort(0);
    dialogAntwort([](TFmZuteilungEdit &d) {
        ASSERT_NE(d.Ausgebracht(), nullptr);
        EXPECT_EQ(d.Ausgebracht()->Datum(), QDate(2024, 7, 1)) << "erster Tag des Düngejahres";
        d.Ausgebracht()->SetDatum(QDate(2025, 4, 2));
        eingeben(d.Menge(), QStringLiteral("5"));
    });
    f->DuengerHinzufuegen();
    EXPECT_EQ(f->ZuteilungDungZuBearbeiten().Items(1)->AusgebrachtAm(), 20250402);
    waehlen(*f, {zeile(*f, Art::Kultur, Klein)});
    auswahlAntwort(0);
    dialogAntwort([](TFmZuteilungEdit &d) {
        EXPECT_EQ(d.Ausgebracht()->Datum(), QDate(2025, 4, 2)) << "das zuletzt eingetragene Datum";
        eingeben(d.Menge(), QStringLiteral("5"));
    });
    f->DuengerHinzufuegen();
    EXPECT_EQ(f->ZuteilungDungZuBearbeiten().Items(2)->AusgebrachtAm(), 20250402);
    waehlen(*f, {zeile(*f, Art::Zuteilung, Wiese)});
    dialogAntwort([](TFmZuteilungEdit &d) { EXPECT_EQ(d.Ausgebracht()->IntDatum(), 20250312); });
    f->GewaehlteBearbeiten();
    EXPECT_EQ(f->ZuteilungDungZuBearbeiten().Items(0)->AusgebrachtAm(), 20250312);
    dienst.antworten.push_back(KnopfNein);
    f->Schliessen(MSG_KEINE);
}

// Ein Datum außerhalb des Düngejahres, eine Ausbringung in der Sperrfrist und eine Menge über dem Vorrat
// werden beim OK erfragt; Nein lässt den Dialog offen und ändert nichts, Ja übernimmt.
TEST_F(Zuteilungsformular, DokumentationFragtBeiGrenzen)
{
    auto *f = oeffnen(ZuteilungsModus::OrgDoku);
    struct Fall
    {
        QDate datum;
        const char *menge;
        QString frage;
    };
    const Fall faelle[] = {
        {{2031, 3, 15}, "5", QStringLiteral("Ausgebracht am: Das Datum 15.03.2031 liegt außerhalb des Düngejahres "
                                            "(01.07.2024 bis 30.06.2025). Trotzdem übernehmen?")},
        {{2024, 11, 15}, "5", QStringLiteral("Bachwiese, Grünland 4 Schnitte: Die Ausbringung am 15.11.2024 liegt in der "
                                             "Sperrfrist 01.11. bis 31.01. (Grünland und mehrjähriges Feldfutter, "
                                             "DüV § 6 Abs. 8 Satz 1 Nr. 2). Trotzdem übernehmen?")},
        {{2025, 4, 2}, "500", QStringLiteral("Die Menge von 500,0 Einheiten / ha übersteigt den verfügbaren Vorrat")},
    };
    for (const Fall &fall : faelle) {
        for (const bool ja : {false, true}) {
            SCOPED_TRACE(fall.datum.toString().toStdString() + (ja ? " ja" : " nein"));
            const int vorher = f->ZuteilungDungZuBearbeiten().Count();
            dienst.meldungen.clear();
            dienst.antworten.push_back(ja ? KnopfJa : KnopfNein);
            waehlen(*f, {zeile(*f, Art::Kultur, Wiese)});
            auswahlAntwort(0);
            bool offen = false;
            dienst.dialogAntworten.push_back([&](QDialog &dlg) {
                auto &d = dynamic_cast<TFmZuteilungEdit &>(dlg);
                d.Ausgebracht()->SetDatum(fall.datum);
                eingeben(d.Menge(), QString::fromLatin1(fall.menge));
                d.BtOK()->click();
                offen = d.result() != QDialog::Accepted;
                return offen ? int(QDialog::Rejected) : d.result();
            });
            f->DuengerHinzufuegen();
            ASSERT_EQ(dienst.meldungen.size(), 1u) << dienst.Texte().join(u'|').toStdString();
            EXPECT_TRUE(dienst.meldungen.front().text.startsWith(fall.frage)) << dienst.meldungen.front().text.toStdString();
            EXPECT_EQ(offen, !ja);
            EXPECT_EQ(f->ZuteilungDungZuBearbeiten().Count(), vorher + (ja ? 1 : 0));
        }
    }
    dienst.antworten.push_back(KnopfNein);
    f->Schliessen(MSG_KEINE);
}

TEST_F(Zuteilungsformular, MineralduengerAusEigenenDuengern)
{
    auto *f = oeffnen<TFmZuteilungMineralDung>(ZuteilungsModus::MinPlanung);
    waehlen(*f, {});
    f->EigenenDuengerHinzufuegen();
    EXPECT_EQ(dienst.Texte(), QStringList{TFmZuteilung::OhneKulturMeldung});

    // Nord: 180 kg N, 48 kg wirksam aus Gülle; 3 dt KAS mit 27 % N geben 81 kg N.
    waehlen(*f, {zeile(*f, Art::Kultur, Nord)});
    EXPECT_EQ(text(*f, zeile(*f, Art::Kultur, Nord), QStringLiteral("N;[kg/ha]")), QStringLiteral("132,0"));
    auswahlAntwort(0);
    QString kontext;
    dialogAntwort<TFmZuteilungMineralEdit>([&kontext](TFmZuteilungMineralEdit &d) {
        kontext = d.findChildren<QLabel *>().front()->text();
        EXPECT_EQ(d.Bezeichnung()->text(), QStringLiteral("KAS eigen"));
        EXPECT_DOUBLE_EQ(d.Gehalte()[0]->Value(), 27);
        eingeben(d.Menge(), QStringLiteral("3"));
    });
    f->EigenenDuengerHinzufuegen();
    EXPECT_EQ(kontext, QStringLiteral("KAS eigen Fläche: 10,00"));
    const int z = zeile(*f, Art::Zuteilung, Nord);
    ASSERT_GE(z, 0);
    EXPECT_EQ(text(*f, z, QStringLiteral("Dünger")), QStringLiteral("KAS eigen"));
    EXPECT_EQ(text(*f, z, QStringLiteral("dt / ha")), QStringLiteral("3,0"));
    EXPECT_EQ(text(*f, z, QStringLiteral("N;[kg/ha]")), QStringLiteral("81,0"));
    EXPECT_EQ(text(*f, zeile(*f, Art::Schluss, Nord), QStringLiteral("N;[kg/ha]")), QStringLiteral("51,0"));

    // Einzeln bearbeiten: Name und Gehalte gehören der Zuteilung.
    waehlen(*f, {z});
    dialogAntwort<TFmZuteilungMineralEdit>([&kontext](TFmZuteilungMineralEdit &d) {
        kontext = d.findChildren<QLabel *>().front()->text();
        d.Bezeichnung()->setText(QStringLiteral("KAS 26"));
        eingeben(d.Gehalte()[0], QStringLiteral("26"));
    });
    f->GewaehlteBearbeiten();
    EXPECT_EQ(kontext, QStringLiteral("KAS eigen Schlaggröße: 10,00 ha "));
    EXPECT_EQ(text(*f, zeile(*f, Art::Zuteilung, Nord), QStringLiteral("N;[kg/ha]")), QStringLiteral("78,0"));
    f->BtOKClick();
    EXPECT_EQ(anzahl(QStringLiteral("select count(*) from MINERAL_DUNG_ZUTEILUNG where BEZEICHNUNG = 'KAS 26' and N = 26")), 1);
    EXPECT_EQ(betrieb->MinDungZuteilung.Count(), 2);
}

namespace {

class ZuteilungDrucken : public TProgrammUmgebung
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
        DateiSchreiben(prog + QStringLiteral("Report/Schlag.lst"),
                       QByteArrayLiteral("<!--\nTabellen: AlleDaten\n-->\n{{#AlleDaten}}<p>Schlag {{SCHLAGNAME}}</p>{{/AlleDaten}}"));
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    int geplant() const
    {
        QSqlQuery q(dm->Verbindung());
        return q.exec(QStringLiteral("select count(*) from ORG_DUNG_ZUTEILUNG")) && q.next() ? q.value(0).toInt() : -1;
    }

    TTestDialogDienst dienst;
    TVorschauMerker ui;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
};

} // namespace

// "Schlag drucken" fragt jedes Mal; mit Ja wird gespeichert (das Formular bleibt offen) und der Schlag gedruckt.
TEST_F(ZuteilungDrucken, SchlagDruckenSpeichertErst)
{
    TFormularKontext k;
    k.Betrieb = betrieb.get();
    k.DM = dm.get();
    k.Modus = ZuteilungsModus::OrgPlanung;
    k.Neuberechnung = [](TBetrieb &b) { D::PlanungUndDokumentationBerechnen(b); };
    auto *f = new TFmZuteilungOrgDung(nullptr, k);
    f->SetDruckOberflaeche(&ui);
    const int vorher = geplant();
    int gabe = -1;
    for (int i = 0; i < f->Modell()->ZeilenAnzahl() && gabe < 0; ++i)
        if (TFmZuteilung::ZeilenArt(*f->Modell()->Zeile(i)) == Art::Zuteilung)
            gabe = i;
    ASSERT_GE(gabe, 0);
    f->Gitter()->selectRow(gabe);
    dienst.antworten.push_back(KnopfJa);
    f->ZuteilungenLoeschen();
    dienst.meldungen.clear();
    const QString schlag = static_cast<const TSchlag *>(f->Modell()->Zeile(0)->Quelle(TQuelle::Schlag))->Name();
    f->Gitter()->selectRow(0);

    dienst.antworten.push_back(KnopfNein);
    f->BtSchlagDrucken()->click();
    EXPECT_EQ(dienst.Texte(), QStringList{QStringLiteral("Zum Drucken müssen gemachte Änderungen gespeichert werden.\r\n"
                                                         "Änderungen speichern?")});
    EXPECT_TRUE(ui.gezeigt.empty());
    EXPECT_EQ(geplant(), vorher);

    dienst.antworten.push_back(KnopfJa);
    f->BtSchlagDrucken()->click();
    EXPECT_EQ(geplant(), vorher - 1);
    EXPECT_EQ(betrieb->OrgDungZuteilung.Count(), vorher - 1);
    ASSERT_EQ(ui.gezeigt.size(), 1u);
    EXPECT_TRUE(ui.gezeigt[0]->KlarText().contains(QStringLiteral("Schlag ") + schlag)) << ui.gezeigt[0]->KlarText().toStdString();
    EXPECT_FALSE(f->IstGeschlossen());
    EXPECT_GT(f->Modell()->ZeilenAnzahl(), 1) << "nach dem Speichern neu aufgebaut";

    // Gespeichert ist gespeichert: ein zweiter Druck und das Schließen fragen nicht mehr.
    const qsizetype fragen = dienst.Texte().size();
    f->BtSchlagDrucken()->click();
    EXPECT_EQ(ui.gezeigt.size(), 2u);
    EXPECT_TRUE(f->Schliessen(MSG_KEINE));
    EXPECT_EQ(dienst.Texte().size(), fragen) << dienst.Texte().join(u'|').toStdString();
}
