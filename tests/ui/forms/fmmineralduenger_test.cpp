// Formular "Mineraldünger:" auf dem gespeicherten Beispielbetrieb: Anfügen aus dem Katalog, Löschen mit Frage,
// Export als csv, Import (anfügen, überschreiben, falscher Kopf) mit sofortigem Speichern, das ein späteres
// "&OK" nicht zurücknimmt.
#include "ui/duengerumgebung.h"

#include "core/textdatei.h"
#include "ui/forms/fmmineralduenger.h"
#include "ui/forms/fmmineralduengeredit.h"

#include <QFile>
#include <QLineEdit>

using namespace Duengertest;

namespace {

class MineralFormular : public TUmgebung
{
protected:
    void Vorbereiten(TBetrieb &b) override
    {
        TMineralDungEigen *d = b.MineralDuengerEigen.NeuerDuenger();
        b.SetDefaultWertFelderInWertListe(*d, false);
        d->SetMineralDungName(QStringLiteral("Kalkammonsalpeter"));
        d->SetMineralDungKuerzel(QStringLiteral("KAS"));
        for (const char16_t *w : {u"N", u"NH4N", u"P2O5", u"K2O", u"MGO", u"CAO", u"S"})
            d->SetValueFloat(QString::fromUtf16(w), 0);
        d->SetInhalt_N(27);
        d->SetInhalt_NH4N(13.5);
    }
    TFmMineralDuenger *oeffnen() { return TUmgebung::oeffnen<TFmMineralDuenger>(100085); }
    QString importDatei(const QString &kopf, const QString &zeilen)
    {
        const QString pfad = Pfad(QStringLiteral("Mineraldüngerliste_import.csv"));
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("* Kommentar\r\n") + kopf + QStringLiteral("\r\n") + zeilen).toUtf8());
        return pfad;
    }
    static QString kopf()
    {
        return QStringLiteral("Bezeichnung;Kurz;Inhalt N %;Inhalt P2O5 %;Inhalt K2O %;Inhalt MgO %;Inhalt CaO %;Inhalt S %;"
                              "Inhalt NH4N %");
    }
    static QString zweiDuenger()
    {
        return QStringLiteral("Harnstoff;HST;46;;;;;;\r\nDAP;DAP;18;46;;;;;\r\n");
    }
};

} // namespace

TEST_F(MineralFormular, ImportAnfuegenUndDanachOKBehaeltAlle)
{
    auto *f = oeffnen();
    EXPECT_EQ(f->Modell()->ZellText(0, 2), QStringLiteral("27,0"));
    dienst.dateien = {importDatei(kopf(), zweiDuenger())};
    dienst.auswahlAntworten = {1}; // "Düngemittel der csv anfügen"
    EXPECT_EQ(f->Importieren(), 2);
    EXPECT_TRUE(dienst.Texte().contains(QStringLiteral("Sollen die vorhandenen Düngemittel überschrieben werden?")));
    EXPECT_EQ(dienst.Texte().last(), QStringLiteral("2 Mineraldünger importiert."));
    EXPECT_EQ(zeilen(QStringLiteral("MINERAL_DUENGER")), 3);
    EXPECT_EQ(betrieb->MineralDuengerEigen.Count(), 3);
    EXPECT_EQ(f->Modell()->ZeilenAnzahl(), 3);
    ASSERT_TRUE(f->Schliessen(MSG_OK));
    EXPECT_EQ(zeilen(QStringLiteral("MINERAL_DUENGER")), 3);
    EXPECT_EQ(betrieb->MineralDuengerEigen.Count(), 3);
}

TEST_F(MineralFormular, ImportUeberschreibenUndFehlerhafteDateien)
{
    struct Fall
    {
        const char *name;
        QString kopf, zeilen;
        int antwort;        // Wahl bei vorhandenen Düngern: 0 überschreiben, 1 anfügen, -1 Abbruch
        int ergebnis;       // Rückgabe von Importieren
        QStringList namen;  // danach gespeichert
    };
    const QStringList alt{QStringLiteral("Kalkammonsalpeter")};
    const Fall faelle[] = {
        {"Abbruch der Frage", kopf(), zweiDuenger(), -1, -1, alt},
        {"Kürzel statt Kurz", QString(kopf()).replace(QStringLiteral(";Kurz;"), QStringLiteral(";Kürzel;")), zweiDuenger(), 0,
         -1, alt},
        {"kaputte Zeile", kopf(), zweiDuenger() + QStringLiteral("Rest;R\r\n"), 0, -1, alt},
        // Zuletzt, weil es speichert.
        {"überschreiben", kopf(), zweiDuenger(), 0, 2, {QStringLiteral("Harnstoff"), QStringLiteral("DAP")}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto *f = oeffnen();
        dienst.meldungen.clear();
        dienst.dateien = {importDatei(fall.kopf, fall.zeilen)};
        dienst.auswahlAntworten = {fall.antwort};
        EXPECT_EQ(f->Importieren(), fall.ergebnis);
        auto b = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
        QStringList namen;
        for (const TMineralDungEigen *d : b->MineralDuengerEigen)
            namen.append(d->MineralDungName());
        EXPECT_EQ(namen, fall.namen);
        EXPECT_EQ(f->Geaendert(), fall.ergebnis >= 0);
        if (fall.ergebnis < 0 && fall.antwort >= 0) {
            // Falscher Inhalt: eine Fehlermeldung mit dem Dateinamen, die Frage kommt gar nicht erst.
            ASSERT_EQ(dienst.meldungen.size(), 1u);
            EXPECT_TRUE(dienst.meldungen[0].text.contains(QStringLiteral("Mineraldüngerliste_import.csv, Zeile")))
                << dienst.meldungen[0].text.toStdString();
        }
        f->Schliessen(MSG_KEINE);
    }
}

TEST_F(MineralFormular, ExportSchreibtDieAngezeigteListe)
{
    auto *f = oeffnen();
    dienst.speicherDatei = Pfad(QStringLiteral("aus.csv"));
    ASSERT_TRUE(f->Exportieren());
    ASSERT_EQ(dienst.dateiDialoge.size(), 1u);
    EXPECT_EQ(dienst.dateiDialoge[0][0], QStringLiteral("Mineraldüngerliste speichern"));
    EXPECT_TRUE(dienst.dateiDialoge[0][1].endsWith(QStringLiteral("/Mineraldüngerliste_000000004711-20240701.csv")));
    const QStringList zeilen = Textdatei::lies(dienst.speicherDatei, Textdatei::Kodierung::Ansi).split(QStringLiteral("\r\n"));
    ASSERT_GE(zeilen.size(), 5);
    EXPECT_EQ(zeilen[4], QStringLiteral("Kalkammonsalpeter;KAS;27,0000;0,0000;0,0000;0,0000;0,0000;0,0000;13,5000"));
    f->Schliessen(MSG_KEINE);
}

// Was das Fenster annimmt, muss sich exportieren und sichern lassen: die Meldung nennt das Feld, der Dünger bleibt.
TEST_F(MineralFormular, TextOhneWindowsZeichenWirdBeimOKAbgewiesen)
{
    TMineralDungEigen d;
    d.SetMineralDungName(QStringLiteral("KAS"));
    TFmMineralDuengerEigenEdit dialog(nullptr, false);
    dialog.Zeigen(d);
    auto *name = dialog.findChildren<QLineEdit *>().front();
    name->setText(QStringLiteral("Łąka-Dünger"));
    EXPECT_FALSE(dialog.Uebernehmen());
    ASSERT_FALSE(dienst.meldungen.empty());
    EXPECT_EQ(dienst.meldungen.back().text, QStringLiteral("Das Feld „Bezeichnung“ enthält das Zeichen „Ł“ (U+0141), "
                                                           "das sich in Windows-1252 nicht speichern lässt."));
    EXPECT_EQ(d.MineralDungName(), QStringLiteral("KAS"));
    name->setText(QStringLiteral("Öko-Dünger"));
    EXPECT_TRUE(dialog.Uebernehmen());
    EXPECT_EQ(d.MineralDungName(), QStringLiteral("Öko-Dünger"));
}

TEST_F(MineralFormular, AnfuegenAusKatalogUndLoeschenMitFrage)
{
    auto *f = oeffnen();
    auswahlAntwort(QStringLiteral("Harnstoff"));
    dialogAntwort<TFmMineralDuengerEigenEdit>([](TFmMineralDuengerEigenEdit &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Düngemittel anfügen"));
        return true;
    });
    f->AusAuswahllisteAnfuegen();
    ASSERT_EQ(f->Arbeitskopie()->MineralDuengerEigen.Count(), 2);
    const TMineralDungEigen *neu = f->Arbeitskopie()->MineralDuengerEigen.GetFromID(1);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->MineralDungKuerzel(), QStringLiteral("HST"));
    EXPECT_DOUBLE_EQ(neu->Inhalt_N(), 46);

    zeileWaehlen(*f, QStringLiteral("0"));
    dienst.antworten = {KnopfNein, KnopfJa};
    f->DuengerLoeschen();
    EXPECT_EQ(dienst.meldungen.back().text, QStringLiteral("Soll Kalkammonsalpeter wirklich gelöscht werden?"));
    EXPECT_EQ(f->Arbeitskopie()->MineralDuengerEigen.Count(), 2);
    f->DuengerLoeschen();
    EXPECT_EQ(f->Arbeitskopie()->MineralDuengerEigen.Count(), 1);
    ASSERT_TRUE(f->Schliessen(MSG_OK));
    auto b = TBetrieb::BetriebLaden(*dm, 4711, 20240701);
    ASSERT_EQ(b->MineralDuengerEigen.Count(), 1);
    EXPECT_EQ(b->MineralDuengerEigen[0]->MineralDungName(), QStringLiteral("Harnstoff"));
}
