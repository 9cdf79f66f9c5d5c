// Listengitter: Sortieren über den Spaltenkopf (aufsteigend, erneut absteigend, über zwei Spalten), ohne die
// Reihenfolge der Datensätze zu ändern; Unterzeilen bleiben im Baum bei ihrer Zeile; gezogene Breiten und
// ausgeblendete Spalten werden je Formular gemerkt.
#include "core/wertliste.h"
#include "qt_gtest.h"
#include "ui/widgets/gitterlage.h"
#include "ui/widgets/gridmodell.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QStringList kennungen(std::initializer_list<const char16_t *> texte)
{
    QStringList r;
    for (const char16_t *t : texte)
        r << QString::fromUtf16(t);
    return r;
}

class Gittersortierung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modell.SetSpalten({{.Ueberschrift = QStringLiteral("Name"), .HerkunftStr = QStringLiteral("NAME")},
                           {.Ueberschrift = QStringLiteral("Menge"), .Ausrichtung = TAusrichtung::Rechts,
                            .Formatierung = TZellFormat::Zahl1, .HerkunftStr = QStringLiteral("MENGE")},
                           {.Ueberschrift = QStringLiteral("Datum"), .HerkunftStr = QStringLiteral("DATUM")}});
        gitter.setModel(&modell);
        gitter.resize(600, 300);
        gitter.show();
    }
    TWertListe *satz(const QString &name, double menge, const QString &datum = {})
    {
        auto w = std::make_unique<TWertListe>();
        w->SetValue(QStringLiteral("NAME"), name);
        w->SetValueFloat(QStringLiteral("MENGE"), menge);
        w->SetValue(QStringLiteral("DATUM"), datum);
        saetze.push_back(std::move(w));
        return saetze.back().get();
    }
    static TGridZeile zeile(TWertListe *w, const QString &kennung, int ebene = 0)
    {
        return TGridZeile{.Quellen = {{0, w}}, .Kennung = kennung, .Ebene = ebene};
    }
    QStringList reihenfolge() const
    {
        QStringList r;
        for (int i = 0; i < modell.ZeilenAnzahl(); ++i)
            r << modell.Zeile(i)->Kennung;
        return r;
    }
    void kopfKlick(int spalte)
    {
        QHeaderView *kopf = gitter.horizontalHeader();
        const QPoint p(kopf->sectionViewportPosition(spalte) + kopf->sectionSize(spalte) / 2, kopf->height() / 2);
        QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, p);
    }

    std::vector<std::unique_ptr<TWertListe>> saetze;
    TRGridModell modell;
    TRGridAnsicht gitter;
};

} // namespace

TEST_F(Gittersortierung, KopfklickSortiertUeberZweiSpaltenOhneDieDatenZuAendern)
{
    std::vector<TGridZeile> zeilen{zeile(satz(QStringLiteral("Buche"), 2), QStringLiteral("B2")),
                                   zeile(satz(QStringLiteral("Ahorn"), 12.5), QStringLiteral("A12")),
                                   zeile(satz(QStringLiteral("Chaussee"), 1), QStringLiteral("C1")),
                                   zeile(satz(QStringLiteral("Ahorn"), 3), QStringLiteral("A3"))};
    modell.SetZeilen(zeilen);
    const QStringList vorher = reihenfolge();

    // Erst nach Menge (als Zahl: 12,5 nach 3), dann nach Name: gleiche Namen bleiben nach Menge geordnet.
    kopfKlick(1);
    EXPECT_EQ(reihenfolge(), kennungen({u"C1", u"B2", u"A3", u"A12"}));
    kopfKlick(0);
    EXPECT_EQ(reihenfolge(), kennungen({u"A3", u"A12", u"B2", u"C1"}));
    // Ein zweiter Klick auf denselben Kopf sortiert absteigend; die Menge ordnet weiter aufsteigend.
    kopfKlick(0);
    EXPECT_EQ(reihenfolge(), kennungen({u"C1", u"B2", u"A3", u"A12"}));
    EXPECT_EQ(gitter.horizontalHeader()->sortIndicatorSection(), 0);
    EXPECT_EQ(gitter.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

    // Die Datensätze selbst bleiben, wie sie waren; ein Neuaufbau behält die Sortierung.
    EXPECT_EQ(saetze[0]->GetValue(QStringLiteral("NAME")), QStringLiteral("Buche"));
    EXPECT_EQ(vorher, kennungen({u"B2", u"A12", u"C1", u"A3"}));
    modell.SetZeilen(zeilen);
    EXPECT_EQ(reihenfolge(), kennungen({u"C1", u"B2", u"A3", u"A12"}));
}

TEST_F(Gittersortierung, DatumNachWertUndUnterzeilenBleibenBeiIhrerZeile)
{
    // Schläge mit Kulturen: sortiert werden die Schläge unter sich und die Kulturen jedes Schlags unter sich.
    modell.SetZeilen({zeile(satz(QStringLiteral("Nord"), 0, QStringLiteral("01.03.2025")), QStringLiteral("S1")),
                      zeile(satz(QStringLiteral("Weizen"), 80, QStringLiteral("15.07.2024")), QStringLiteral("S1K1"), 1),
                      zeile(satz(QStringLiteral("Gerste"), 60, QStringLiteral("02.02.2025")), QStringLiteral("S1K2"), 1),
                      zeile(satz(QStringLiteral("Au"), 0, QStringLiteral("20.12.2024")), QStringLiteral("S2")),
                      zeile(satz(QStringLiteral("Mais"), 0, QStringLiteral("01.05.2025")), QStringLiteral("S2K1"), 1)});
    kopfKlick(2);
    // Das Datum zählt als Datum: der 20.12.2024 kommt vor dem 01.03.2025, der 15.07.2024 vor dem 02.02.2025.
    EXPECT_EQ(reihenfolge(), kennungen({u"S2", u"S2K1", u"S1", u"S1K1", u"S1K2"}));
    kopfKlick(0);
    EXPECT_EQ(reihenfolge(), kennungen({u"S2", u"S2K1", u"S1", u"S1K2", u"S1K1"}));
}

TEST_F(Gittersortierung, GezogeneBreiteUndAusgeblendeteSpalteBleibenJeFormular)
{
    QTemporaryDir ordner;
    TGitterLage::Instanz().SetDatei(ordner.filePath(QStringLiteral("Fensterlage.ini")));
    modell.SetZeilen({zeile(satz(QStringLiteral("Buche"), 2), QStringLiteral("B2"))});
    gitter.SetLageName(QStringLiteral("TFmTest"));
    gitter.SetSchluesselSpalten({0});
    gitter.SpaltenAnpassen();
    // Anpassen und Neuaufbau merken nichts: das sind nicht die Breiten des Benutzers.
    modell.SetZeilen({zeile(saetze[0].get(), QStringLiteral("B2"))});
    gitter.SpaltenAnpassen();
    EXPECT_FALSE(TGitterLage::Instanz().Breite(QStringLiteral("TFmTest"), QStringLiteral("Name")).has_value());
    EXPECT_FALSE(TGitterLage::Instanz().Breite(QStringLiteral("TFmTest"), QStringLiteral("Menge")).has_value());
    // Der Benutzer zieht "Menge" auf 150 Pixel und blendet "Datum" aus; die Schlüsselspalte lässt sich nicht ausblenden.
    gitter.horizontalHeader()->resizeSection(1, 150);
    gitter.SpalteAusblenden(2, true);
    gitter.SpalteAusblenden(0, true);
    EXPECT_FALSE(gitter.isColumnHidden(0));

    // Neu gelesen (wie nach einem Neustart) gilt das Gemerkte für ein neues Gitter desselben Formulars.
    TGitterLage::Instanz().SetDatei(ordner.filePath(QStringLiteral("Fensterlage.ini")));
    TRGridAnsicht neu;
    neu.setModel(&modell);
    neu.SetLageName(QStringLiteral("TFmTest"));
    neu.SpaltenAnpassen();
    EXPECT_EQ(neu.columnWidth(1), 150);
    EXPECT_TRUE(neu.isColumnHidden(2));
    // Ein anderes Formular hat seine eigene Ansicht.
    TRGridAnsicht anderes;
    anderes.setModel(&modell);
    anderes.SetLageName(QStringLiteral("TFmAnderes"));
    anderes.SpaltenAnpassen();
    EXPECT_FALSE(anderes.isColumnHidden(2));
    // "Spalten zurücksetzen" vergisst beides.
    neu.LageZuruecksetzen();
    EXPECT_FALSE(neu.isColumnHidden(2));
    EXPECT_NE(neu.columnWidth(1), 150);
    TGitterLage::Instanz().SetDatei(QString());
}
