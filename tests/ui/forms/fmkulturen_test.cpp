// Anbaudaten (10041) auf dem Beispielbetrieb in einer echten Datenbank: Gitter und Spalten, Gewässerschutz-
// empfehlung, Anfügen mit Zweitfruchtregel, Löschen mit und ohne Dokumentation, Neuberechnung nach einer
// Änderung, Verwerfen und Speichern; der Kulturdialog einzeln und mehrfach.
#include "app/beispielbetrieb.h"
#include "storage/dbtesthilfe.h"

#include "config/pfade.h"
#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "ui/testdialogdienst.h"
#include "ui/vorschaumerker.h"
#include "ui/widgets/auswahlliste.h"
#include "ui/forms/fmkulturedit.h"
#include "ui/forms/fmkulturen.h"
#include "ui/forms/fmschlagfilter.h"
#include "ui/forms/formularfabrik.h"
#include "ui/widgets/numedit.h"
#include "reports/druckoberflaeche.h"
#include "reports/reportdokument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Testhilfe;

namespace {

class Kulturformular : public TDatenbankUmgebung
{
protected:
    void SetUp() override
    {
        TDatenbankUmgebung::SetUp();
        dm = Oeffnen();
        const TBeispielbetriebErgebnis e = TBeispielbetrieb::Anlegen(*dm, QDate(2025, 5, 1));
        ASSERT_TRUE(e.Angelegt);
        wjVon = e.WJVon;
        betrieb = TBetrieb::BetriebLaden(*dm, TBeispielbetrieb::BetNr, wjVon);
        ASSERT_NE(betrieb, nullptr);
        katalog = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QStringLiteral("2025"));
        TFmSchlagFilter::Instanz().Zuruecksetzen();
        TFmSchlagFilter::Instanz().SetBeibehalten(false);
    }
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TFmKulturen *oeffnen()
    {
        TFormularKontext k;
        k.Betrieb = betrieb.get();
        k.DM = dm.get();
        return new TFmKulturen(nullptr, k);
    }
    int schlagID(const QString &name) const
    {
        for (const TSchlag *s : betrieb->Schlaege)
            if (s->Name() == name)
                return s->ID();
        ADD_FAILURE() << name.toStdString();
        return -1;
    }
    static void waehlen(TFmKulturen &f, const QStringList &kennungen)
    {
        f.Gitter()->clearSelection();
        for (const QString &k : kennungen) {
            const int zeile = f.Modell()->ZeileMitKennung(k);
            ASSERT_GE(zeile, 0) << k.toStdString();
            f.Gitter()->selectionModel()->setCurrentIndex(f.Modell()->index(zeile, 0), QItemSelectionModel::NoUpdate);
            f.Gitter()->selectionModel()->select(f.Modell()->index(zeile, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    static QString kultur(int schlag, int frucht) { return QStringLiteral("K%1-%2").arg(schlag).arg(frucht); }
    static QString schlag(int id) { return QStringLiteral("S%1").arg(id); }
    // Eine Zweitfrucht des Katalogs, die keinen Abschlag nach Zwischenfrüchten verlangt.
    int zweitfrucht() const
    {
        for (int i = 0; i < katalog->Count(); ++i) {
            const int nr = katalog->GetWertInt(i, TKulturNachSchlageListe::SpFruchtNr);
            if (katalog->IstZweitfrucht(nr) && !TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(nr))
                return nr;
        }
        ADD_FAILURE() << "keine Zweitfrucht im Katalog";
        return -1;
    }
    // Die nächste Kulturauswahl: prüft die angebotenen Zeilen und wählt den Code.
    void auswahlAntwort(int code, std::function<void(const TFmAuswahlListe &)> pruefen = {})
    {
        dienst.dialogAntworten.push_back([code, pruefen](QDialog &dlg) {
            auto &liste = dynamic_cast<TFmAuswahlListe &>(dlg);
            if (pruefen)
                pruefen(liste);
            for (int i = 0; i < int(liste.Angezeigt().size()); ++i)
                if (liste.Angezeigt()[size_t(i)]->getZelleText(1) == QString::number(code)) {
                    liste.Klick(i, 0);
                    break;
                }
            if (dlg.result() != QDialog::Accepted)
                liste.BtOK()->click();
            return dlg.result();
        });
    }
    void dialogAntwort(std::function<void(TFmKulturEdit &)> setzen)
    {
        dienst.dialogAntworten.push_back([setzen](QDialog &dlg) {
            auto &d = dynamic_cast<TFmKulturEdit &>(dlg);
            if (setzen)
                setzen(d);
            d.BtOK()->click();
            EXPECT_EQ(dlg.result(), int(QDialog::Accepted)) << "Kulturdialog nicht angenommen";
            return dlg.result();
        });
    }
    QStringList textDialog(const QString &titel) const
    {
        for (const QStringList &t : dienst.textDialoge)
            if (t.value(0) == titel)
                return t;
        return {};
    }
    static void text(TNumEdit *feld, const QString &t)
    {
        feld->setText(t);
        emit feld->textEdited(t);
    }
    int gespeicherteKulturen() const { return int(Zahl(*dm, QStringLiteral("select count(*) from FRUCHTFOLGE"))); }

    TTestDialogDienst dienst;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TBetrieb> betrieb;
    std::unique_ptr<TKulturNachSchlageListe> katalog;
    int wjVon = 0;
};

} // namespace

TEST_F(Kulturformular, GitterMitSchlagUndKulturzeilenOhneInaktive)
{
    EXPECT_TRUE(TFormularFabrik::HatFormular(10041));
    // Ein inaktiver Schlag erscheint nie, einer ohne Aufzeichnungspflicht schon.
    betrieb->Schlaege.FindeSchlag(schlagID(QStringLiteral("Sandkamp")))->SetStatus(1);
    betrieb->Schlaege.FindeSchlag(schlagID(QStringLiteral("Nordschlag")))->SetStatus(2);
    // Öffnen ohne Befund der Herbstprüfung schreibt nichts.
    Sql(*dm, QStringLiteral("update FRUCHTFOLGE set SORTE = 'aus der DB'"));
    auto *f = oeffnen();
    EXPECT_FALSE(f->Geaendert());
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from FRUCHTFOLGE where SORTE = 'aus der DB'")), 13);

    EXPECT_EQ(f->Modell()->ZeilenAnzahl(), 11 + 12);
    EXPECT_EQ(f->InfoZeile()->text(), QStringLiteral("11 Schläge mit 76,80 ha"));
    EXPECT_LT(f->Modell()->ZeileMitKennung(schlag(schlagID(QStringLiteral("Sandkamp")))), 0);
    EXPECT_GE(f->Modell()->ZeileMitKennung(schlag(schlagID(QStringLiteral("Nordschlag")))), 0);

    const int bach = schlagID(QStringLiteral("Bachweide"));
    const int zeile = f->Modell()->ZeileMitKennung(schlag(bach));
    EXPECT_EQ(f->Modell()->ZellText(zeile, 2), QStringLiteral("Bachweide (U)"));
    EXPECT_EQ(f->Modell()->ZellText(zeile, 3), QStringLiteral("3,90 WSG"));
    EXPECT_EQ(f->Modell()->ZellText(zeile, 6), QString()) << "Kulturspalten nur in Kulturzeilen";
    EXPECT_EQ(f->Modell()->data(f->Modell()->index(zeile, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    const int k = f->Modell()->ZeileMitKennung(kultur(bach, 1));
    EXPECT_EQ(f->Modell()->ZellText(k, 2), QString()) << "Schlagspalten nur in Schlagzeilen";
    EXPECT_EQ(f->Modell()->ZellText(k, 6), QStringLiteral("Mähweide 4 Nutzungen"));
    const TFrucht *weide = f->Arbeitskopie()->Fruechte.GetFrucht(bach, 1);
    EXPECT_EQ(f->Modell()->ZellText(k, 11),
              f->Modell()->Spalten()[11].ZahlText(weide->GetValueExt(QStringLiteral("N_BEDARF_NETTO"))));
    EXPECT_EQ(f->Modell()->ZellText(k, 13),
              f->Modell()->Spalten()[13].ZahlText(weide->GetValueExt(QStringLiteral("K_BEDARF_NETTO"))));
    // Am Kirchweg: der negative Kali-Nettobedarf steht als Überschuss da, gespeichert bleibt er negativ.
    const int kirchweg = schlagID(QStringLiteral("Am Kirchweg"));
    const double kaliKirchweg = f->Arbeitskopie()->Fruechte.GetFrucht(kirchweg, 1)->GetValueExt(QStringLiteral("K_BEDARF_NETTO"));
    EXPECT_LT(kaliKirchweg, 0);
    EXPECT_EQ(f->Modell()->ZellText(f->Modell()->ZeileMitKennung(kultur(kirchweg, 1)), 13),
              QStringLiteral("0 (Überschuss %1)").arg(qRound(-kaliKirchweg)));

    // Kopf: zwei Zeilen und die Gruppen über Bedarf und Abfuhr.
    EXPECT_EQ(f->Modell()->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Ertrag FM|TM\n[dt / ha]"));
    for (int sp = 11; sp <= 16; ++sp)
        EXPECT_EQ(f->Modell()->Spalten()[size_t(sp)].Gruppe, QStringLiteral("Düngerbedarf"));
    EXPECT_EQ(f->Modell()->Spalten()[17].Gruppe, QStringLiteral("Abfuhr"));
    EXPECT_EQ(f->Modell()->Spalten()[17].HerkunftStr, QStringLiteral("P2O5_ABFUHR"));
    f->Schliessen(MSG_KEINE);
}

TEST_F(Kulturformular, GewaesserschutzSchaltetSpalteOhneKennzeichenZuSchreiben)
{
    ASSERT_FALSE(betrieb->GewaesserSchutz);
    auto *f = oeffnen();
    // Eine Kultur mit verschiedenem Bedarf mit und ohne Empfehlung.
    const int kirchweg = schlagID(QStringLiteral("Am Kirchweg"));
    TFrucht *w = f->Arbeitskopie()->Fruechte.GetFrucht(kirchweg, 1);
    w->SetValueFloat(QStringLiteral("N_BEDARF_NETTO_GWS"), 111);
    w->SetValueFloat(QStringLiteral("N_BEDARF_NETTO"), 222);
    f->GridNeuAufbauen();
    const int zeile = f->Modell()->ZeileMitKennung(kultur(kirchweg, 1));
    EXPECT_EQ(f->Modell()->ZellText(zeile, TFmKulturen::SpN), QStringLiteral("222"));
    f->Gewaesserschutz()->setChecked(true);
    EXPECT_EQ(f->Modell()->ZellText(f->Modell()->ZeileMitKennung(kultur(kirchweg, 1)), TFmKulturen::SpN),
              QStringLiteral("111"));
    EXPECT_FALSE(f->Arbeitskopie()->GewaesserSchutz);
    // Mit einer echten Änderung speichern: das Kennzeichen bleibt, auch nach dem Neuladen.
    const int sand = schlagID(QStringLiteral("Sandkamp"));
    waehlen(*f, {kultur(sand, 1)});
    f->KulturenLoeschen();
    f->BtOK()->click();
    EXPECT_FALSE(betrieb->GewaesserSchutz);
    EXPECT_FALSE(TBetrieb::BetriebLaden(*dm, TBeispielbetrieb::BetNr, wjVon)->GewaesserSchutz);
}

TEST_F(Kulturformular, AnfuegenOhneSchlagUndZweitfruchtregel)
{
    const int sand = schlagID(QStringLiteral("Sandkamp"));
    const int nord = schlagID(QStringLiteral("Nordschlag"));
    // Sandkamp ohne Hauptkultur.
    betrieb->Fruechte.Remove(betrieb->Fruechte.GetFrucht(sand, 1));
    auto *f = oeffnen();
    const int vorher = f->Arbeitskopie()->Fruechte.Count();

    // Ohne gewählten Schlag (nur eine Kulturzeile): Meldung, nichts geändert.
    waehlen(*f, {kultur(nord, 1)});
    f->KulturHinzufuegen();
    EXPECT_TRUE(dienst.Texte().contains(
        QStringLiteral("Bitte einen oder mehrere Schläge auswählen, bevor Sie Kulturen anfügen.")));
    EXPECT_EQ(f->Arbeitskopie()->Fruechte.Count(), vorher);
    EXPECT_EQ(dienst.ausgefuehrt, 0);

    // Ein Schlag ohne Hauptkultur: keine Zweitfrüchte in der Auswahl (Abbruch).
    waehlen(*f, {schlag(sand)});
    dienst.dialogAntworten.push_back([this](QDialog &dlg) {
        auto &liste = dynamic_cast<TFmAuswahlListe &>(dlg);
        EXPECT_GT(liste.Angezeigt().size(), 10u);
        for (const TCustomObjZeile *z : liste.Angezeigt())
            EXPECT_FALSE(katalog->IstZweitfrucht(z->getZelleText(1).toInt())) << z->getZelleText(2).toStdString();
        return int(QDialog::Rejected);
    });
    f->KulturHinzufuegen();
    EXPECT_FALSE(f->LetzteAuswahl().empty());
    EXPECT_EQ(f->Arbeitskopie()->Fruechte.Count(), vorher);

    // Zwei Schläge: alle Kulturen; die Zweitfrucht wird auf dem Schlag ohne Hauptkultur abgelehnt.
    const int zweit = zweitfrucht();
    waehlen(*f, {schlag(sand), schlag(nord)});
    bool zweitAngeboten = false;
    auswahlAntwort(zweit, [&](const TFmAuswahlListe &liste) {
        for (const TCustomObjZeile *z : liste.Angezeigt())
            zweitAngeboten = zweitAngeboten || z->getZelleText(1).toInt() == zweit;
    });
    dialogAntwort({});
    f->KulturHinzufuegen();
    EXPECT_TRUE(zweitAngeboten);
    const QStringList anfuegen = textDialog(QStringLiteral("Kultur anfügen:"));
    ASSERT_FALSE(anfuegen.isEmpty()) << dienst.Texte().join(u'|').toStdString() << " " << dienst.ausgefuehrt << " "
                                     << dienst.textDialoge.size();
    EXPECT_TRUE(anfuegen[2].startsWith(QStringLiteral("Schlag Sandkamp 5,40 ha:\r\nZweitfrucht ohne Hauptkultur ist nicht erlaubt!\r\n")))
        << anfuegen[2].toStdString();
    EXPECT_TRUE(anfuegen[2].contains(QStringLiteral(" wurde nicht angefügt!")));
    EXPECT_EQ(f->Arbeitskopie()->Fruechte.GetFruchtlisteFuerSchlag(sand).Count(), 0);
    const TFrucht *neu = f->Arbeitskopie()->Fruechte.GetFrucht(nord, 2);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->FruchtNr(), zweit);
    EXPECT_DOUBLE_EQ(neu->N_Bedarf_Kulisse_Korr_kg_ha(), TFrucht::KulisseNichtGesetzt);
    EXPECT_DOUBLE_EQ(neu->GetValueExt(QStringLiteral("Fläche")), 5.80);
    EXPECT_TRUE(f->Geaendert());
    EXPECT_GE(f->Modell()->ZeileMitKennung(kultur(nord, 2)), 0);
    EXPECT_EQ(betrieb->Fruechte.GetFrucht(nord, 2), nullptr) << "das Betriebsjahr bleibt bis zum Speichern";
    f->Schliessen(MSG_KEINE);
}

TEST_F(Kulturformular, LoeschenMitUndOhneDokumentation)
{
    const int sand = schlagID(QStringLiteral("Sandkamp"));
    const int kirchweg = schlagID(QStringLiteral("Am Kirchweg"));
    ASSERT_TRUE(betrieb->DokuVorhanden(*betrieb->Fruechte.GetFrucht(kirchweg, 1)));
    auto *f = oeffnen();
    const int vorher = f->Arbeitskopie()->Fruechte.Count();

    // Mit Dokumentation: Frage mit Warnblock, Nein lässt die Kultur.
    waehlen(*f, {kultur(kirchweg, 1)});
    dienst.antworten.push_back(KnopfNein);
    f->KulturenLoeschen();
    ASSERT_EQ(dienst.meldungen.size(), 1u);
    EXPECT_TRUE(dienst.meldungen[0].text.startsWith(QStringLiteral(
        "Achtung : \r\nEs sind Düngemaßnahmen, Weidetiere und/oder Pflanzenschutzmaßnahmen \r\ndokumentiert worden, "
        "\r\ndiese würden ebenfalls gelöscht werden!\r\n\r\nSchlag: Am Kirchweg Kultur : Winterweizen A/B")))
        << dienst.meldungen[0].text.toStdString();
    EXPECT_TRUE(dienst.meldungen[0].text.endsWith(QStringLiteral("Mit Löschen fortsetzen?")));
    EXPECT_EQ(f->Arbeitskopie()->Fruechte.Count(), vorher);
    EXPECT_FALSE(f->Geaendert());

    // Ohne Dokumentation: die einfache Frage, Nein vorgewählt.
    dienst.meldungen.clear();
    waehlen(*f, {kultur(sand, 1)});
    dienst.antworten.push_back(KnopfJa);
    f->KulturenLoeschen();
    ASSERT_EQ(dienst.meldungen.size(), 1u) << dienst.Texte().join(u'|').toStdString();
    EXPECT_EQ(dienst.meldungen[0].text, QStringLiteral("Soll die gewählte Kultur gelöscht werden?"));
    EXPECT_EQ(dienst.meldungen[0].standardKnopf, KnopfNein);
    EXPECT_EQ(f->Arbeitskopie()->Fruechte.Count(), vorher - 1);
    EXPECT_LT(f->Modell()->ZeileMitKennung(kultur(sand, 1)), 0);

    // Mehrere (eine davon dokumentiert): der Hinweis auf die Mehrfachwahl steht vorn; Ja löscht mit den Gaben.
    const int hof = schlagID(QStringLiteral("Hinterm Hof"));
    waehlen(*f, {kultur(kirchweg, 1), kultur(hof, 1)});
    dienst.antworten.push_back(KnopfJa);
    f->KulturenLoeschen();
    ASSERT_FALSE(dienst.meldungen.empty());
    EXPECT_TRUE(dienst.meldungen.back().text.startsWith(QStringLiteral("Es wurden mehrere Kulturen zum Löschen gewählt.\r\nAchtung")));
    EXPECT_EQ(f->Arbeitskopie()->Fruechte.Count(), vorher - 3);
    f->BtOK()->click();
    EXPECT_EQ(gespeicherteKulturen(), vorher - 3);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select count(*) from DOKU_ORG_DUNG_ZUTEILUNG where SCHLAG_ID = %1").arg(kirchweg)), 0)
        << "die Gaben der gelöschten Kultur gehen mit";
    EXPECT_EQ(betrieb->Fruechte.Count(), vorher - 3);
}

TEST_F(Kulturformular, NeuberechnungNachBearbeitenUndVerwerfen)
{
    const int kirchweg = schlagID(QStringLiteral("Am Kirchweg"));
    auto *f = oeffnen();
    const int zeile = f->Modell()->ZeileMitKennung(kultur(kirchweg, 1));
    const double vorher = f->Arbeitskopie()->Fruechte.GetFrucht(kirchweg, 1)->GetValueExt(QStringLiteral("N_BEDARF_NETTO"));
    const QString textVorher = f->Modell()->ZellText(zeile, TFmKulturen::SpN);
    // Winterweizen: 10 dt/ha mehr Ertrag geben 10 kg N/ha mehr Bedarf.
    waehlen(*f, {kultur(kirchweg, 1)});
    dialogAntwort([](TFmKulturEdit &d) {
        EXPECT_EQ(d.KopfText(), QStringLiteral("Bearbeitete Frucht : Winterweizen A/B"));
        text(d.Feld(QStringLiteral("ERNTEMENGE")), QStringLiteral("95"));
    });
    f->GewaehlteBearbeiten();
    const TFrucht *w = f->Arbeitskopie()->Fruechte.GetFrucht(kirchweg, 1);
    EXPECT_DOUBLE_EQ(w->Erntemenge(), 95);
    EXPECT_NEAR(w->GetValueExt(QStringLiteral("N_BEDARF_NETTO")), vorher + 10, 1e-6);
    EXPECT_NE(f->Modell()->ZellText(f->Modell()->ZeileMitKennung(kultur(kirchweg, 1)), TFmKulturen::SpN), textVorher);
    EXPECT_TRUE(f->Geaendert());

    // Verwerfen: Betriebsjahr und Datenbank bleiben.
    dienst.antworten.push_back(KnopfNein);
    EXPECT_TRUE(f->Schliessen(MSG_WEITER));
    EXPECT_EQ(f->FormCloseMessage(), MSG_WEITER) << "nach Nein wie ohne Änderung";
    EXPECT_DOUBLE_EQ(betrieb->Fruechte.GetFrucht(kirchweg, 1)->Erntemenge(), 85);
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select cast(ERNTEMENGE as integer) from FRUCHTFOLGE where SCHLAG_ID = %1 and FRUCHT_ID = 1")
                            .arg(kirchweg)),
              85);
}

// Eine Änderung an einer Kultur in der N-Kulisse: nach dem Speichern ein Hinweis, jeder Satz einmal.
TEST_F(Kulturformular, KulissenhinweisNachDemSpeichernEinmal)
{
    const int mais = schlagID(QStringLiteral("Maisacker Süd"));
    auto *f = oeffnen();
    waehlen(*f, {kultur(mais, 1)});
    dialogAntwort([](TFmKulturEdit &d) { text(d.Feld(QStringLiteral("ERNTEMENGE")), QStringLiteral("500")); });
    f->GewaehlteBearbeiten();
    dienst.meldungen.clear();
    f->BtOKClick();
    const QString hinweis = TNKulisse::Meldung_N_Kulisse_Geaendert(QStringLiteral("Kulturdaten in der N-Kulisse geändert"));
    EXPECT_EQ(dienst.Texte().count(hinweis), 1) << dienst.Texte().join(u'|').toStdString();
    EXPECT_EQ(hinweis.count(QStringLiteral("Bitte in")), 1);
}

TEST_F(Kulturformular, DiagnosedateiDesSchlags)
{
    TVelmoraPfade::SetLastExportDir(Pfad(QStringLiteral("export")));
    QDir().mkpath(Pfad(QStringLiteral("export")));
    const int lange = schlagID(QStringLiteral("Lange Breite"));
    auto *f = oeffnen();
    waehlen(*f, {schlag(lange)});
    const QString pfad = f->DiagnoseSchreiben();
    EXPECT_EQ(QFileInfo(pfad).fileName(), QStringLiteral("Kulturen_276000000001-%1.csv").arg(wjVon));
    QFile datei(pfad);
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromLatin1(datei.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 4) << "Namen, Schlag, zwei Kulturen";
    EXPECT_TRUE(zeilen[0].contains(QStringLiteral("FRUCHTNAME")));
    EXPECT_TRUE(zeilen[1].contains(QStringLiteral("12,30 ha;N-Kulisse=0;WSG=0")));
    EXPECT_TRUE(dienst.Texte().last().contains(pfad)) << "die Meldung nennt die Datei";

    // Strg+F10 lädt die Katalogwerte der gewählten Kultur neu und rechnet neu.
    TFrucht *gerste = f->Arbeitskopie()->Fruechte.GetFrucht(lange, 1);
    const double bedarfN = gerste->GetValueExt(QStringLiteral("BEDARF_N"));
    gerste->SetValueFloat(QStringLiteral("BEDARF_N"), 1);
    waehlen(*f, {kultur(lange, 1)});
    QTest::keyClick(f->Gitter(), Qt::Key_F10, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(gerste->GetValueExt(QStringLiteral("BEDARF_N")), bedarfN);
    EXPECT_TRUE(f->Geaendert());
    // F10 im Gitter schreibt die Datei (ohne die Menüleiste zu öffnen).
    QFile::remove(pfad);
    QTest::keyClick(f->Gitter(), Qt::Key_F10);
    EXPECT_TRUE(QFile::exists(pfad));
    f->Schliessen(MSG_KEINE);
}

// Der Kulturdialog für mehrere Kulturen: -1 und "-" behalten, ungültige Eingaben halten den Dialog offen.
TEST_F(Kulturformular, MehrfachdialogBehaeltUndWeistAb)
{
    const int kirchweg = schlagID(QStringLiteral("Am Kirchweg"));
    const int hohes = schlagID(QStringLiteral("Hohes Feld"));
    const int hof = schlagID(QStringLiteral("Hinterm Hof"));
    std::vector<TFrucht *> kulturen{betrieb->Fruechte.GetFrucht(kirchweg, 1), betrieb->Fruechte.GetFrucht(hohes, 1),
                                    betrieb->Fruechte.GetFrucht(hof, 1)};
    struct Fall
    {
        const char *p3;
        const char *leguminose;
        const char *sorte;
        QString meldung;       // leer: angenommen
        double p3Nachher[3];   // ZU_ABSCHLAG_P3 der drei Kulturen danach
        const char *sorteNachher;
    };
    const Fall faelle[] = {
        {"-1", "-1", "-", {}, {3, 5, 7}, "Alt"},
        {"-2", "-1", "-", TFmKulturEdit::Paragraf3Meldung, {3, 5, 7}, "Alt"},
        {"4", "-1", "Neu", {}, {4, 4, 4}, "Neu"},
        {"-1", "120", "-", TFmKulturEdit::AnteilMeldung, {3, 5, 7}, "Alt"},
    };
    for (const Fall &fall : faelle) {
        for (size_t i = 0; i < kulturen.size(); ++i) {
            kulturen[i]->SetValueFloat(QStringLiteral("ZU_ABSCHLAG_P3"), 3 + 2 * double(i));
            kulturen[i]->SetValue(QStringLiteral("SORTE"), QStringLiteral("Alt"), u'S');
        }
        dienst.meldungen.clear();
        TFmKulturEdit d(nullptr, *betrieb, *katalog, nullptr);
        d.Zeigen(kulturen);
        EXPECT_EQ(d.KopfText(), QStringLiteral("Bearbeitete Kultur : verschiedene"));
        EXPECT_TRUE(d.ErtragsZeilen().isEmpty());
        EXPECT_DOUBLE_EQ(d.Feld(QStringLiteral("ERNTEMENGE"))->Value(), -1);
        EXPECT_EQ(d.Sorte()->text(), QStringLiteral("-"));
        EXPECT_EQ(d.Herbst()->checkState(), Qt::PartiallyChecked);
        text(d.Feld(QStringLiteral("ZU_ABSCHLAG_P3")), QString::fromLatin1(fall.p3));
        text(d.Feld(QStringLiteral("ANTEIL_LEGUMINOSE")), QString::fromLatin1(fall.leguminose));
        d.Sorte()->setText(QString::fromLatin1(fall.sorte));
        d.BtOK()->click();
        EXPECT_EQ(d.result() == QDialog::Accepted, fall.meldung.isEmpty()) << fall.p3 << " " << fall.leguminose;
        if (!fall.meldung.isEmpty())
            EXPECT_TRUE(dienst.Texte().contains(fall.meldung)) << dienst.Texte().join(u'|').toStdString();
        for (size_t i = 0; i < kulturen.size(); ++i) {
            EXPECT_DOUBLE_EQ(kulturen[i]->GetValueExt(QStringLiteral("ZU_ABSCHLAG_P3")), fall.p3Nachher[i]) << fall.p3;
            EXPECT_EQ(kulturen[i]->GetValue(QStringLiteral("SORTE")), QString::fromLatin1(fall.sorteNachher));
            EXPECT_DOUBLE_EQ(kulturen[i]->Erntemenge(), i == 1 ? 40 : (i == 0 ? 85 : 90)) << "-1 behält den Ertrag";
        }
    }
    // Gleiche Kulturen: der gemeinsame Name und deren Durchschnittserträge.
    TFmKulturEdit d(nullptr, *betrieb, *katalog, nullptr);
    d.Zeigen({kulturen[0], kulturen[2]});
    EXPECT_EQ(d.KopfText(), QStringLiteral("Bearbeitete Kultur : Winterweizen A/B"));
    EXPECT_FALSE(d.ErtragsZeilen().isEmpty());
}

// Der leere Eintrag von "Abschlag in Abhängigkeit von Vor- und Zwischenfrüchten" behält mehrfach den Abschlag
// jeder Kultur; ein gewählter Eintrag gilt für alle Kulturen, die den Abschlag kennen.
TEST_F(Kulturformular, MehrfachdialogBehaeltAbschlagNachZwischenfrucht)
{
    const int breite = schlagID(QStringLiteral("Lange Breite"));
    const int kirchweg = schlagID(QStringLiteral("Am Kirchweg"));
    TFrucht *zwischenfrucht = nullptr;
    for (TFrucht *f : betrieb->Fruechte.GetFruchtlisteFuerSchlag(breite))
        if (f->FruchtNr() == 100)
            zwischenfrucht = f;
    ASSERT_NE(zwischenfrucht, nullptr);
    TFrucht *weizen = betrieb->Fruechte.GetFrucht(kirchweg, 1);
    const struct
    {
        QString eintrag; // leer: der leere Eintrag
        int code;
        double abschlag, gewaesserschutz;
    } faelle[] = {
        {QString(), 2, 20, 20},
        {QStringLiteral("Leguminose, abgefroren"), 4, 10, 10},
    };
    for (const auto &fall : faelle) {
        zwischenfrucht->SetIND_ABSCHLAG_N_ZWISCHENFRUCHT(2);
        zwischenfrucht->SetLIEFERUNG_N_ZWISCHENFRUCHT(20);
        zwischenfrucht->SetValueFloat(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR"), 20);
        TFmKulturEdit d(nullptr, *betrieb, *katalog, nullptr);
        d.Zeigen({zwischenfrucht, weizen});
        ASSERT_GT(d.Abschlag()->count(), 1);
        EXPECT_EQ(d.Abschlag()->currentIndex(), 0) << "mehrfach steht der leere Eintrag vorn";
        if (!fall.eintrag.isEmpty()) {
            const int i = d.Abschlag()->findText(fall.eintrag);
            ASSERT_GT(i, 0) << fall.eintrag.toStdString();
            d.Abschlag()->setCurrentIndex(i);
        }
        d.Sorte()->setText(QStringLiteral("Neu"));
        d.BtOK()->click();
        ASSERT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_EQ(zwischenfrucht->GetValue(QStringLiteral("SORTE")), QStringLiteral("Neu"));
        EXPECT_EQ(zwischenfrucht->IND_ABSCHLAG_N_ZWISCHENFRUCHT(), fall.code) << fall.eintrag.toStdString();
        EXPECT_DOUBLE_EQ(zwischenfrucht->GetValueExt(QStringLiteral("LIEFERUNG_N_ZWISCHENFRUCHT")), fall.abschlag);
        EXPECT_DOUBLE_EQ(zwischenfrucht->GetValueExt(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR")), fall.gewaesserschutz);
        EXPECT_EQ(weizen->IND_ABSCHLAG_N_ZWISCHENFRUCHT(), 0) << "Winterweizen kennt den Abschlag nicht";
    }
}

// "Schlag &drucken": mit Änderungen erst die Frage; Nein druckt nichts, Ja speichert und druckt den Schlag.
TEST_F(Kulturformular, SchlagDruckenSpeichertVorher)
{
    TVorschauMerker vorschau;
    const int sand = schlagID(QStringLiteral("Sandkamp"));
    auto *f = oeffnen();
    f->SetDruckOberflaeche(&vorschau);
    const int vorher = gespeicherteKulturen();
    waehlen(*f, {kultur(sand, 1)});
    dienst.antworten.push_back(KnopfJa);
    f->KulturenLoeschen();
    dienst.meldungen.clear();
    waehlen(*f, {schlag(sand)});
    dienst.antworten.push_back(KnopfNein);
    f->BtDrucken()->click();
    EXPECT_TRUE(dienst.Texte().contains(
        QStringLiteral("Zum Drucken müssen gemachte Änderungen gespeichert werden.\r\nÄnderungen speichern?")));
    EXPECT_TRUE(vorschau.gezeigt.empty());
    EXPECT_EQ(gespeicherteKulturen(), vorher);

    dienst.antworten.push_back(KnopfJa);
    f->BtDrucken()->click();
    EXPECT_EQ(gespeicherteKulturen(), vorher - 1);
    EXPECT_EQ(betrieb->Fruechte.GetFrucht(sand, 1), nullptr) << "gespeichert und übernommen";
    ASSERT_EQ(vorschau.gezeigt.size(), 1u) << dienst.Texte().join(u'|').toStdString();
    EXPECT_FALSE(f->IstGeschlossen());
    EXPECT_GE(f->Modell()->ZeileMitKennung(schlag(sand)), 0) << "das Formular bleibt offen und zeigt den Stand";

    // Gespeichert ist gespeichert: ein zweiter Druck und das Schließen fragen nicht mehr.
    const qsizetype fragen = dienst.Texte().size();
    f->BtDrucken()->click();
    EXPECT_EQ(vorschau.gezeigt.size(), 2u);
    EXPECT_TRUE(f->Schliessen(MSG_KEINE));
    EXPECT_EQ(dienst.Texte().size(), fragen) << dienst.Texte().join(u'|').toStdString();
}

// Freigaben des Kulturdialogs nach Kulturart, Verwendung und Bodenprobe; "Erntereste verbleiben auf Feld" gibt
// die Nachlieferung von P2O5 und MgO frei.
TEST_F(Kulturformular, FreigabenDesKulturdialogs)
{
    struct Fall
    {
        const char16_t *schlag;
        int frucht;
        bool rp, erntereste, nmin, abschlag, nHerbst, k2oLeicht, k2oBesser;
    };
    const Fall faelle[] = {
        {u"Mühlenwiese", 1, true, false, false, false, false, false, true},   // Grünland, sL
        {u"Am Kirchweg", 1, false, true, true, false, false, false, true},    // Winterweizen, lS (Gruppe 3)
        {u"Sandkamp", 1, false, true, true, false, false, true, false},       // Winterroggen, S (leicht)
        {u"Lange Breite", 2, false, true, false, true, false, false, true},   // Sommerzwischenfrucht nach Gerste
        {u"Hohes Feld", 1, false, true, true, false, true, false, true},      // Winterraps (Herbstkultur)
    };
    for (const Fall &fall : faelle) {
        TFrucht *k = betrieb->Fruechte.GetFrucht(schlagID(QString::fromUtf16(fall.schlag)), fall.frucht);
        ASSERT_NE(k, nullptr);
        const TSchlag *s = betrieb->Schlaege.FindeSchlag(k->Schlag_ID());
        TFmKulturEdit d(nullptr, *betrieb, *katalog, nullptr);
        d.Zeigen({k}, s);
        const std::string was = QString::fromUtf16(fall.schlag).toStdString();
        EXPECT_EQ(d.Feld(QStringLiteral("RP_GRUENLAND"))->isEnabled(), fall.rp) << was;
        EXPECT_EQ(d.Erntereste()->isEnabled(), fall.erntereste) << was;
        EXPECT_EQ(d.Feld(QStringLiteral("N_MIN"))->isEnabled(), fall.nmin) << was;
        EXPECT_EQ(d.Abschlag()->isEnabled(), fall.abschlag) << was;
        EXPECT_EQ(d.Feld(QStringLiteral("N_HERBST"))->isEnabled(), fall.nHerbst) << was;
        EXPECT_EQ(d.K2OLeicht()->isEnabled(), fall.k2oLeicht) << was;
        EXPECT_EQ(d.K2OBesser()->isEnabled(), fall.k2oBesser) << was;
        EXPECT_FALSE(d.Verwendung()->isEnabled());
        EXPECT_FALSE(d.Ernteverfruehung()->isEnabled()) << "nur Gemüse";
        if (fall.erntereste) {
            d.Erntereste()->setChecked(false);
            emit d.Erntereste()->clicked(false);
            EXPECT_FALSE(d.Feld(QStringLiteral("ERNTEREST_P2O5"))->isEnabled());
            d.Erntereste()->setChecked(true);
            emit d.Erntereste()->clicked(true);
            EXPECT_TRUE(d.Feld(QStringLiteral("ERNTEREST_MGO"))->isEnabled());
        }
    }
}

// Öffnen mit einem Befund der Herbstprüfung: das Kennzeichen wird zurückgenommen und die Kulturen gleich
// gespeichert (ohne Befund schreibt das Öffnen nichts, siehe oben).
TEST_F(Kulturformular, OeffnenSpeichertNurNachBefundDerHerbstpruefung)
{
    const int kirchweg = schlagID(QStringLiteral("Am Kirchweg"));
    Sql(*dm, QStringLiteral("update FRUCHTFOLGE set HERBST_DUENGUNG = 1 where SCHLAG_ID = %1").arg(kirchweg));
    betrieb = TBetrieb::BetriebLaden(*dm, TBeispielbetrieb::BetNr, wjVon);
    ASSERT_TRUE(betrieb->Fruechte.GetFrucht(kirchweg, 1)->HerbstDuengung());
    auto *f = oeffnen();
    EXPECT_FALSE(f->Geaendert());
    EXPECT_FALSE(betrieb->Fruechte.GetFrucht(kirchweg, 1)->HerbstDuengung());
    EXPECT_FALSE(f->Arbeitskopie()->Fruechte.GetFrucht(kirchweg, 1)->HerbstDuengung());
    EXPECT_EQ(Zahl(*dm, QStringLiteral("select HERBST_DUENGUNG from FRUCHTFOLGE where SCHLAG_ID = %1").arg(kirchweg)), 0);
    const QStringList meldung = textDialog(QStringLiteral("Meldungen zu den Kulturen:"));
    ASSERT_FALSE(meldung.isEmpty());
    EXPECT_TRUE(meldung[2].startsWith(QStringLiteral("Bitte folgende Informationen zur Herbstdüngung prüfen:")));
    f->Schliessen(MSG_KEINE);
}
