// Die Meldung der Prüfungen beim Start: nach Befundart gruppiert und gezählt, die Schläge als Einträge.
#include "app/programmumgebung.h"

#include "app/programm.h"
#include "app/startmeldung.h"
#include "farm/betrieb.h"

using namespace Testhilfe;

namespace {

class StartmeldungGruppen : public TProgrammUmgebung
{
};

using G = TStartMeldung::TGruppe;

} // namespace

// Die Texte der Prüfungen selbst, wie sie der Start zusammensetzt: jede Befundart eine gezählte Gruppe, die
// Schläge in der Reihenfolge der Prüfung darunter, Hinweise als Gruppen ohne Einträge.
TEST_F(StartmeldungGruppen, GruppiertDieTexteDerPruefungen)
{
    TBetrieb b;
    const struct
    {
        QString name, bodenart, humus;
    } schlaege[] = {
        {QStringLiteral("Acker Nord"), QString(), QStringLiteral("h2")},
        {QStringLiteral("Wiese"), QStringLiteral("Sl"), QStringLiteral("h2")},
        {QStringLiteral("Koppel"), QString(), QStringLiteral("zz")},
        {QStringLiteral("Bruch"), QStringLiteral("Xy"), QString()},
        {QStringLiteral("Lehm"), QString(), QStringLiteral("h1")},
    };
    int id = 0;
    for (const auto &s : schlaege) {
        TSchlag *schlag = b.Schlaege.Anfuegen();
        schlag->SetID(++id);
        schlag->SetName(s.name);
        TBodenProbe *p = b.BodenProben.Anfuegen();
        p->SetSchlag_ID(id);
        p->SetBodenArt(s.bodenart);
        p->SetHumusgruppe(s.humus);
    }
    TFrucht *f = b.Fruechte.Anfuegen(1);
    f->SetValue(QStringLiteral("FRUCHTNAME"), QStringLiteral("Raps"), u'S');
    f->SetHerbstDuengung(true);
    f->SetAnbauNachJuni(true);
    ASSERT_TRUE(f->Fehler_Herbstduengung_Und_Juni());

    const QString text = TProgramm::StartMeldung(b.CheckBodenProben(), b.CheckKulturen(), QStringLiteral("Bitte die "
                                                 "Bezeichnung der Weidetiere prüfen, \r\nda nur noch ausgewählte "
                                                 "Tierbezeichnungen erlaubt sind!"));
    const std::vector<G> gruppen = TStartMeldung::Gruppieren(text);
    const std::vector<G> erwartet = {
        {QStringLiteral("Achtung: Die Erfassung der Bodenproben ist für die korrekte Ermittlung des N- und P2O5-Bedarfs "
                        "notwendig!"),
         {}},
        {QStringLiteral("3 Bodenproben ohne Bodenart"),
         {QStringLiteral("0 Acker Nord"), QStringLiteral("0 Koppel"), QStringLiteral("0 Lehm")}},
        {QStringLiteral("1 Bodenprobe mit ungültiger Humusgruppe"), {QStringLiteral("0 Koppel (zz)")}},
        {QStringLiteral("1 Bodenprobe ohne Humusgruppe"), {QStringLiteral("0 Bruch")}},
        {QStringLiteral("1 Bodenprobe mit ungültiger Bodenart"), {QStringLiteral("0 Bruch (Xy)")}},
        {QStringLiteral("1 Kultur mit Herbstdüngung und Anbau nach 1. Juni"), {QStringLiteral("0 Acker Nord -> 1 Raps")}},
        {QStringLiteral("Bitte die Bezeichnung der Weidetiere prüfen, da nur noch ausgewählte Tierbezeichnungen "
                        "erlaubt sind!"),
         {}},
    };
    ASSERT_EQ(gruppen.size(), erwartet.size()) << text.toStdString();
    for (size_t i = 0; i < erwartet.size(); ++i) {
        EXPECT_EQ(gruppen[i].Titel, erwartet[i].Titel) << i;
        EXPECT_EQ(gruppen[i].Eintraege, erwartet[i].Eintraege) << i;
    }
}

// Tausende Schläge mit demselben Befund werden eine Zeile mit ihrer Zahl; Text ohne Befundzeilen bleibt, wie er ist.
TEST_F(StartmeldungGruppen, VieleSchlaegeEineZeileUndFreieTexte)
{
    QString text = QStringLiteral("Achtung: Die Erfassung der Bodenproben ist wichtig! \r\n");
    for (int i = 1; i <= 3120; ++i)
        text += QStringLiteral("%1 Schlag %1:\r\nBodenart ist nicht erfasst\r\n").arg(i);
    const std::vector<G> gruppen = TStartMeldung::Gruppieren(text);
    ASSERT_EQ(gruppen.size(), 2u);
    EXPECT_EQ(gruppen[1].Titel, QStringLiteral("3120 Bodenproben ohne Bodenart"));
    EXPECT_EQ(gruppen[1].Eintraege.size(), 3120);
    EXPECT_EQ(gruppen[1].Eintraege.last(), QStringLiteral("3120 Schlag 3120"));

    EXPECT_TRUE(TStartMeldung::Gruppieren(QString()).empty());
    // Eine Zeile wie ein Befund, aber ohne Schlag davor, ist freier Text.
    const std::vector<G> frei = TStartMeldung::Gruppieren(QStringLiteral("Bodenart ist nicht erfasst\r\nDoppelte Nummern: 3"));
    ASSERT_EQ(frei.size(), 1u);
    EXPECT_EQ(frei[0], (G{QStringLiteral("Bodenart ist nicht erfasst Doppelte Nummern: 3"), {}}));
}
