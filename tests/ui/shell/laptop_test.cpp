// Arbeit am Laptop und mit der Tastatur, auf dem Beispielbetrieb im Hauptfenster: jedes Arbeitsformular
// und jeder Dialog, den es öffnet, zeigt bei 1366×768 (und 1024×700) seine Knöpfe und Schlüsselspalten;
// Löschen fragt mit "Nein" als Vorgabe, und Strg+Z holt die gelöschten Zeilen mit allen Werten zurück.
#include "ui/hauptfensterumgebung.h"

#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "ui/forms/arbeitsformular.h"
#include "ui/forms/listenformular.h"
#include "ui/shell/fmbetriebsverwaltung.h"
#include "ui/shell/hauptfenster.h"
#include "ui/shell/menuebaum.h"
#include "ui/widgets/gitterlage.h"
#include "ui/widgets/gridmodell.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <set>

namespace {

// Ein Knoten je Arbeitsschritt, in dieser Reihenfolge (Position 0 ist der Gruppenknoten).
const char *const Baum = "[Betrieb]\n"
                         "[Adressdaten]\nEbene=1\nFunktion=10020\n"
                         "[Bodenproben]\nEbene=1\nFunktion=10030\n"
                         "[Schläge]\nEbene=1\nFunktion=10040\n"
                         "[Kulturen und Düngebedarf]\nEbene=1\nFunktion=10041\n"
                         "[Vorfrüchte]\nEbene=1\nFunktion=10050\n"
                         "[Org. Dünger Vorjahre]\nEbene=1\nFunktion=10060\n"
                         "[Korrektur N-Kulisse]\nEbene=1\nFunktion=10070\n"
                         "[Wirtschaftsdünger]\nEbene=1\nFunktion=100080\n"
                         "[Mineraldünger]\nEbene=1\nFunktion=100085\n"
                         "[Planung organisch]\nEbene=1\nFunktion=100090\n"
                         "[Planung mineralisch]\nEbene=1\nFunktion=100100\n"
                         "[Dokumentation organische Düngung]\nEbene=1\nFunktion=100110\n"
                         "[Dokumentation mineralisch]\nEbene=1\nFunktion=100120\n"
                         "[Durchschnittserträge]\nEbene=1\nFunktion=100130\n"
                         "[Durchschnittserträge Vorjahre]\nEbene=1\nFunktion=100135\n"
                         "[Weidetiere]\nEbene=1\nFunktion=100140\n"
                         "[Pflanzenschutz]\nEbene=1\nFunktion=100150\n";
constexpr int AnzahlSchritte = 17;

// Liegt das Rechteck r (in Koordinaten von w) ganz im sichtbaren Teil jedes Elternfensters bis zum Fenster?
// Rollbereiche schneiden ab, was außerhalb ihres Sichtfelds liegt.
bool ganzSichtbar(const QWidget *w, QRect r)
{
    if (!w || !w->isVisible() || r.isEmpty())
        return false;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (!p->rect().contains(r))
            return false;
        if (p->isWindow())
            break;
        r.translate(p->pos());
    }
    return true;
}
bool ganzSichtbar(const QWidget *w) { return w && ganzSichtbar(w, w->rect()); }

// Prüft einen Dialog, den ein Formular über den Dialogdienst öffnet: auch auf 768 Pixel passt er ganz, und
// OK wie Abbrechen sind zu sehen.
void dialogPruefen(QDialog &d, std::set<QString> &gesehen)
{
    gesehen.insert(d.windowTitle());
    d.show();
    QApplication::processEvents();
    const QRect bildschirm = d.screen()->availableGeometry();
    // Titelleiste des Fenstersystems: 30 Pixel
    EXPECT_LE(d.minimumSizeHint().height() + 30, bildschirm.height()) << d.windowTitle().toStdString();
    EXPECT_LE(d.height() + 30, bildschirm.height()) << d.windowTitle().toStdString();
    EXPECT_LE(d.width(), bildschirm.width()) << d.windowTitle().toStdString();
    int knoepfe = 0;
    for (const QPushButton *b : d.findChildren<QPushButton *>()) {
        const QString t = b->text().remove(u'&');
        if (b->isVisible() && (t == QStringLiteral("OK") || t == QStringLiteral("Abbrechen") || t == QStringLiteral("Abbruch"))) {
            ++knoepfe;
            EXPECT_TRUE(ganzSichtbar(b)) << d.windowTitle().toStdString() << ": " << t.toStdString();
        }
    }
    EXPECT_GE(knoepfe, 1) << d.windowTitle().toStdString();
    d.hide();
}

class Laptop : public THauptfensterUmgebung
{
protected:
    Laptop() : THauptfensterUmgebung(QString::fromUtf8(Baum)) {}
    static void verarbeiten()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    TFmMain &mitBeispielbetrieb(QSize groesse)
    {
        TFmMain &f = starten();
        f.show();
        f.resize(groesse);
        verarbeiten();
        f.Arbeitsflaeche()->BtBeispielbetrieb()->click();
        verarbeiten();
        dienst.meldungen.clear();
        return f;
    }
    TFmArbeitsformular *oeffnen(TFmMain &f, int position)
    {
        // Ein offenes Formular ohne Speichern verwerfen.
        if (TFmArbeitsformular *alt = qobject_cast<TFmArbeitsformular *>(f.lastForm())) {
            dienst.antworten.push_back(KnopfNein);
            alt->SchliessenDurchHauptfenster();
            dienst.antworten.clear();
            verarbeiten();
        }
        f.MenueBaum()->PositionWaehlen(position);
        verarbeiten();
        return qobject_cast<TFmArbeitsformular *>(f.lastForm());
    }
};

// Fest stehende Schlüsselspalten sind zu sehen, auch wenn das Gitter ganz nach rechts gerollt ist; sonst
// stehen sie ungerollt im Sichtfeld.
void schluesselPruefen(TRGridAnsicht *gitter, const QString &name)
{
    ASSERT_FALSE(gitter->SchluesselSpalten().empty()) << name.toStdString();
    const auto *fest = gitter->findChild<QTableView *>(QStringLiteral("SchluesselSpalten"));
    if (gitter->SchluesselFest()) {
        gitter->horizontalScrollBar()->setValue(gitter->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        ASSERT_NE(fest, nullptr);
        for (int c : gitter->SchluesselSpalten()) {
            const QRect r(fest->columnViewportPosition(c), 0, fest->columnWidth(c), 1);
            EXPECT_TRUE(ganzSichtbar(fest->viewport(), r)) << name.toStdString() << " Spalte " << c;
        }
        gitter->horizontalScrollBar()->setValue(0);
    } else {
        gitter->horizontalScrollBar()->setValue(0);
        QApplication::processEvents();
        for (int c : gitter->SchluesselSpalten()) {
            const QRect r(gitter->columnViewportPosition(c), 0, gitter->columnWidth(c), 1);
            EXPECT_TRUE(ganzSichtbar(gitter->viewport(), r)) << name.toStdString() << " Spalte " << c;
        }
    }
}

} // namespace

TEST_F(Laptop, JedesFormularUndJederDialogPasstAufDenBildschirm)
{
    ASSERT_GE(QApplication::primaryScreen()->availableGeometry().height(), 768) << "Testbildschirm 1366×768";
    TFmMain &f = mitBeispielbetrieb(QSize(1366, 768));
    ASSERT_NE(f.AktBetrieb(), nullptr);
    std::set<QString> dialoge;
    for (int position = 1; position <= AnzahlSchritte; ++position) {
        TFmArbeitsformular *form = oeffnen(f, position);
        ASSERT_NE(form, nullptr) << position;
        const QString name = f.MenueBaum()->AusgewaehlterKnoten()->Eintrag().Bezeichnung;
        for (const QSize groesse : {QSize(1366, 768), QSize(1024, 700)}) {
            f.resize(groesse);
            verarbeiten();
            const std::string fall = name.toStdString() + " bei " + std::to_string(groesse.width());
            for (const QPushButton *b : {form->BtOK(), form->BtWeiter(), form->BtZurueck()})
                EXPECT_TRUE(ganzSichtbar(b)) << fall << ": " << b->text().toStdString();
            // Die Bearbeitungsknöpfe unter dem Gitter rollen nie mit.
            for (const QPushButton *b : form->findChildren<QPushButton *>())
                if (b->isVisible() && !form->Rollbereich()->isAncestorOf(b))
                    EXPECT_TRUE(ganzSichtbar(b)) << fall << ": " << b->text().toStdString();
            auto *liste = qobject_cast<TFmListenFormular *>(form);
            if (!liste)
                continue;
            if (groesse.width() == 1366) {
                EXPECT_TRUE(liste->Gitter()->SchluesselFest()) << fall;
                // Bei 1366 Pixeln steht auch das Übrige über dem Gitter ganz im Bild.
                for (const QPushButton *b : form->findChildren<QPushButton *>())
                    if (b->isVisible())
                        EXPECT_TRUE(ganzSichtbar(b)) << fall << ": " << b->text().toStdString();
            }
            schluesselPruefen(liste->Gitter(), QString::fromStdString(fall));
        }
        f.resize(1366, 768);
        verarbeiten();

        // Jede Zeile bearbeiten (Enter) und "+": jeder Dialog, der sich öffnet, passt.
        auto *liste = qobject_cast<TFmListenFormular *>(form);
        if (!liste)
            continue;
        const int zeilen = std::min(liste->Modell()->ZeilenAnzahl(), 12);
        for (int i = 0; i < zeilen + 1; ++i) {
            for (int n = 0; n < 4; ++n)
                dienst.dialogAntworten.push_back([&dialoge](QDialog &d) {
                    dialogPruefen(d, dialoge);
                    return int(QDialog::Rejected);
                });
            if (i < zeilen) {
                liste->Gitter()->ZeileWaehlen(i);
                liste->Gitter()->setCurrentIndex(liste->Modell()->index(i, 0));
                QTest::keyClick(liste->Gitter(), Qt::Key_Return);
            } else {
                QTest::keyClick(liste->Gitter(), Qt::Key_Plus, Qt::KeypadModifier);
            }
            dienst.dialogAntworten.clear();
            verarbeiten();
        }
    }
    // Die beiden hohen Dialoge (Kultur, organische Düngung der Vorjahre) waren darunter.
    std::string alle;
    for (const QString &t : dialoge)
        alle += t.toStdString() + "; ";
    EXPECT_TRUE(dialoge.count(QStringLiteral("Kultur(en) bearbeiten:"))) << alle;
    EXPECT_TRUE(dialoge.count(QStringLiteral("organische Düngung Vorkultur/Vorjahr"))) << alle;
    EXPECT_GE(dialoge.size(), 8u) << alle;
}

TEST_F(Laptop, LoeschenFragtMitNeinUndStrgZHoltDieZeilenZurueck)
{
    TFmMain &f = mitBeispielbetrieb(QSize(1366, 768));
    ASSERT_NE(f.AktBetrieb(), nullptr);
    const auto stand = [](const TBetrieb &b) {
        QStringList r;
        const auto liste = [&r](const auto &l) {
            for (const auto *w : l) {
                QStringList werte;
                w->getNameValueList(werte);
                r << werte.join(u'|');
            }
            r << QStringLiteral("--");
        };
        // Als Prüfsumme verglichen: die Listen sind lang.
        liste(b.Schlaege);
        liste(b.Fruechte);
        liste(b.OrgDungZuteilung);
        liste(b.MinDungZuteilung);
        liste(b.WeideTiere);
        liste(b.DokuPflanzenschutz);
        return QCryptographicHash::hash(r.join(u'\n').toUtf8(), QCryptographicHash::Md5).toHex();
    };
    // Schläge, Kulturen, organische Planung (Ziffernblock "-" löschte dort ohne Frage)
    for (const int position : {3, 4, 10}) {
        auto *form = qobject_cast<TFmListenFormular *>(oeffnen(f, position));
        ASSERT_NE(form, nullptr) << position;
        ASSERT_NE(form->Arbeitskopie(), nullptr);
        const QString name = f.MenueBaum()->AusgewaehlterKnoten()->Eintrag().Bezeichnung;
        // Die erste Zeile, bei der "-" eine Löschfrage stellt; die Vorgabe "Nein" löscht nichts.
        int zeile = -1;
        const QByteArray vorher = stand(*form->Arbeitskopie());
        for (int i = 0; i < form->Modell()->ZeilenAnzahl() && zeile < 0; ++i) {
            dienst.meldungen.clear();
            form->Gitter()->setCurrentIndex(form->Modell()->index(i, 0));
            form->Gitter()->ZeileWaehlen(i);
            QTest::keyClick(form->Gitter(), Qt::Key_Minus, Qt::KeypadModifier);
            if (!dienst.meldungen.empty()) {
                zeile = i;
                EXPECT_EQ(dienst.meldungen.back().standardKnopf, KnopfNein) << name.toStdString();
            }
        }
        ASSERT_GE(zeile, 0) << name.toStdString() << ": keine Zeile ließ sich löschen";
        EXPECT_EQ(stand(*form->Arbeitskopie()), vorher) << name.toStdString() << ": Nein löscht nichts";
        EXPECT_FALSE(form->KannRueckgaengig());

        // Ja löscht; Strg+Z stellt dieselben Zeilen mit denselben Werten wieder her.
        dienst.antworten.push_back(KnopfJa);
        QTest::keyClick(form->Gitter(), Qt::Key_Minus, Qt::KeypadModifier);
        EXPECT_NE(stand(*form->Arbeitskopie()), vorher) << name.toStdString();
        EXPECT_TRUE(form->Geaendert());
        ASSERT_TRUE(form->KannRueckgaengig()) << name.toStdString();
        QTest::keyClick(form->Gitter(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(stand(*form->Arbeitskopie()), vorher) << name.toStdString();
        EXPECT_FALSE(form->KannRueckgaengig());
        EXPECT_GT(form->Modell()->ZeilenAnzahl(), zeile);
    }

    // Mit abgeschalteter Frage löscht "-" sofort; Rückgängig gibt es trotzdem.
    TGitterLage::Instanz().SetLoeschenFragen(false);
    auto *schlaege = qobject_cast<TFmListenFormular *>(oeffnen(f, 3));
    ASSERT_NE(schlaege, nullptr);
    const QByteArray vorher = stand(*schlaege->Arbeitskopie());
    dienst.meldungen.clear();
    schlaege->Gitter()->setCurrentIndex(schlaege->Modell()->index(0, 0));
    schlaege->Gitter()->ZeileWaehlen(0);
    QTest::keyClick(schlaege->Gitter(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_TRUE(dienst.meldungen.empty());
    EXPECT_NE(stand(*schlaege->Arbeitskopie()), vorher);
    EXPECT_TRUE(schlaege->Rueckgaengig());
    EXPECT_EQ(stand(*schlaege->Arbeitskopie()), vorher);
    TGitterLage::Instanz().SetLoeschenFragen(true);
}

// Betriebsverwaltung: Spaltenköpfe sortieren nach Nummer, Name und Jahr (erneut: absteigend); Enter auf einem
// Düngejahr wechselt zu ihm.
TEST_F(Laptop, BetriebsverwaltungSortiertUndEnterWechselt)
{
    starten();
    TDM &dm = *fenster->DM();
    const auto anlegen = [&dm](qint64 nr, int wj, const QString &name) {
        TBetrieb b;
        b.BetNR = nr;
        b.WJVon = wj;
        b.BetName = name;
        b.BetriebAnlegen(dm);
    };
    anlegen(300, 20240101, QStringLiteral("Anger"));
    anlegen(100, 20250101, QStringLiteral("Zehnthof"));
    anlegen(100, 20240701, QStringLiteral("Zehnthof"));
    anlegen(200, 20230101, QStringLiteral("Mühle"));
    TBetriebsListe liste;
    liste.Laden(dm);
    TFmBetriebsverwaltung v(nullptr, dm, liste, 0, 0);
    QTreeWidget *baum = v.Baum();
    const auto oben = [baum] {
        QStringList r;
        for (int i = 0; i < baum->topLevelItemCount(); ++i)
            r << baum->topLevelItem(i)->text(0).section(u' ', 1);
        return r;
    };
    EXPECT_EQ(oben(), (QStringList{QStringLiteral("Zehnthof"), QStringLiteral("Mühle"), QStringLiteral("Anger")}));
    // Die Jahre eines Betriebs nach Datum, nicht nach Text ("01.07.2024" vor "01.01.2025").
    EXPECT_EQ(baum->topLevelItem(0)->child(0)->text(0).left(10), QStringLiteral("01.07.2024"));
    baum->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(oben(), (QStringList{QStringLiteral("Anger"), QStringLiteral("Mühle"), QStringLiteral("Zehnthof")}));
    // Nach Jahr absteigend; ein Betrieb steht mit seinem ersten Düngejahr (Zehnthof 01.07.2024).
    baum->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(oben(), (QStringList{QStringLiteral("Zehnthof"), QStringLiteral("Anger"), QStringLiteral("Mühle")}));
    // Die Liste selbst bleibt nach Nummer und Jahr geordnet.
    EXPECT_EQ(liste.Items(0)->BetNR, 100);

    // Enter auf einem Betrieb wechselt nicht; auf einem Düngejahr schon.
    v.show();
    QTreeWidgetItem *anger = baum->findItems(QStringLiteral("Anger"), Qt::MatchContains, 0).value(0);
    ASSERT_NE(anger, nullptr);
    baum->setCurrentItem(anger);
    QTest::keyClick(baum, Qt::Key_Return);
    EXPECT_NE(v.result(), int(QDialog::Accepted));
    baum->setCurrentItem(anger->child(0));
    QTest::keyClick(baum, Qt::Key_Return);
    EXPECT_EQ(v.result(), int(QDialog::Accepted));
    ASSERT_NE(v.Gewaehlt(), nullptr);
    EXPECT_EQ(v.Gewaehlt()->BetNR, 300);
}
