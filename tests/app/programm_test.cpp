// Programmstart und -ende ohne Fenster: Konfiguration, Datenbank, Navigationsbaum, letztes Betriebsjahr.
#include "app/programmumgebung.h"

#include "app/beispielbetrieb.h"
#include "app/programm.h"
#include "config/inidatei.h"
#include "farm/betrieb.h"
#include "storage/datenbankfehler.h"
#include "storage/datenmodul.h"

using namespace Testhilfe;

namespace {

class Programmstart : public TProgrammUmgebung
{
};

std::unique_ptr<TBetrieb> betriebAnlegen(TDM &dm, qint64 nr, int wj, const QString &name)
{
    auto b = std::make_unique<TBetrieb>();
    b->BetNR = nr;
    b->WJVon = wj;
    b->BetName = name;
    b->BetriebAnlegen(dm);
    return b;
}

} // namespace

TEST_F(Programmstart, ErsterStartLegtKonfigurationUndDatenbankAn)
{
    ASSERT_FALSE(QFile::exists(AppdataKonfig()));
    TProgramm p;
    p.Starten();
    EXPECT_TRUE(p.Gestartet());
    EXPECT_TRUE(QFile::exists(Datenbankdatei()));
    const TIniDatei ini(AppdataKonfig());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Datenbank"), QStringLiteral("PROTOCOL")), QStringLiteral("Local"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Datenbank"), QStringLiteral("Database")), QStringLiteral("Velmora.fdb"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Programm"), QStringLiteral("VorschauDatei")), QStringLiteral("Vorschau.lst"));
    EXPECT_EQ(p.AktBetrieb(), nullptr);
    EXPECT_TRUE(p.ProgrammstartMessage.isEmpty());
    EXPECT_TRUE(p.Baum().empty()) << "ohne Menübaum.ini ein leerer Baum";
    ASSERT_NE(p.DM(), nullptr);
    EXPECT_TRUE(p.DM()->NeuAngelegt());

    p.Beenden();
    EXPECT_EQ(p.DM(), nullptr);
    EXPECT_EQ(p.ProgKonfigFile(), nullptr);
    EXPECT_TRUE(TIniDatei(AppdataKonfig()).SectionExists(QStringLiteral("Pfade"))) << "Ordner beim Ende gespeichert";
}

TEST_F(Programmstart, ZuletztGewaehltesBetriebsjahrUndStartpruefungen)
{
    {
        TProgramm p;
        p.Starten();
        p.AktBetriebSetzen(betriebAnlegen(*p.DM(), 12345, 20240101, QStringLiteral("Hof am Bach")));
    }
    MenuebaumSchreiben(QStringLiteral("[Adressdaten]\nFunktion=10020\n"));
    TProgramm p;
    QStringList reihenfolge;
    p.SetStartPruefungen({[&](const TBetrieb &) { reihenfolge << QStringLiteral("B"); return QString(); },
                          [&](const TBetrieb &) { reihenfolge << QStringLiteral("K"); return QStringLiteral("Kultur fehlt"); },
                          [&](const TBetrieb &) { reihenfolge << QStringLiteral("W"); return QStringLiteral("Weide"); }});
    p.Starten();
    ASSERT_NE(p.AktBetrieb(), nullptr);
    EXPECT_EQ(p.AktBetrieb()->BetNR, 12345);
    EXPECT_EQ(p.AktBetrieb()->BetName, QStringLiteral("Hof am Bach"));
    EXPECT_EQ(reihenfolge, (QStringList{QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("W")}));
    EXPECT_EQ(p.ProgrammstartMessage, QStringLiteral("Kultur fehlt\r\nWeide")) << "ohne führenden Umbruch";
    ASSERT_EQ(p.Baum().size(), 1u);
    EXPECT_EQ(p.Baum()[0].Funktion, 10020);
}

TEST_F(Programmstart, BeispielbetriebAlsZuletztGewaehlt)
{
    {
        TProgramm p;
        p.Starten();
        const TBeispielbetriebErgebnis e = TBeispielbetrieb::Anlegen(*p.DM(), QDate(2025, 6, 1));
        ASSERT_TRUE(e.Angelegt) << e.Meldung.toStdString();
        TBeispielbetrieb::AlsZuletztGewaehltMerken(*p.DM(), e.WJVon);
    }
    TProgramm p;
    p.Starten();
    ASSERT_NE(p.AktBetrieb(), nullptr);
    const TBetrieb &b = *p.AktBetrieb();
    EXPECT_EQ(b.BetNR, TBeispielbetrieb::BetNr);
    EXPECT_EQ(b.Schlaege.Count(), 12);
    // Beim Start wurde der Bedarf gerechnet, und die Startprüfungen finden nichts.
    ASSERT_GT(b.Fruechte.Count(), 0);
    for (const TFrucht *f : b.Fruechte)
        EXPECT_GE(f->GetValueExt(QStringLiteral("N_BEDARF_NETTO")), 0.0) << f->GetValue(QStringLiteral("FRUCHTNAME")).toStdString();
    EXPECT_TRUE(p.ProgrammstartMessage.isEmpty()) << p.ProgrammstartMessage.toStdString();
}

TEST(Startmeldung, Zusammensetzen)
{
    const QString B = QStringLiteral("Boden"), K = QStringLiteral("Kultur"), W = QStringLiteral("Weide");
    EXPECT_EQ(TProgramm::StartMeldung({}, {}, {}), QString());
    EXPECT_EQ(TProgramm::StartMeldung(B, K, W), QStringLiteral("Boden\r\nKultur\r\nWeide"));
    EXPECT_EQ(TProgramm::StartMeldung({}, K, {}), QStringLiteral("Kultur"));
    EXPECT_EQ(TProgramm::StartMeldung(B, {}, {}), QStringLiteral("Boden"));
    EXPECT_EQ(TProgramm::StartMeldung({}, {}, W), QStringLiteral("Weide"));
    EXPECT_EQ(TProgramm::StartFehlerText(QStringLiteral("kaputt")),
              QStringLiteral("Fehler beim Programmstart, Programm wird beendet.\r\nkaputt"));
}

TEST_F(Programmstart, NichtOeffnendeDatenbankWirft)
{
    // Ein Verzeichnis an der Stelle der Datenbankdatei: die Datenbank lässt sich weder öffnen noch anlegen.
    QDir().mkpath(Datenbankdatei());
    TProgramm p;
    EXPECT_ANY_THROW(p.Starten());
    EXPECT_FALSE(p.Gestartet());
}

// Eine unbrauchbare Datenbankdatei: ohne Rückfrage oder mit "Nein" bricht der Start ab und die Datei
// bleibt, wie sie ist; mit "Ja" wird sie umbenannt und eine neue Datenbank angelegt.
TEST_F(Programmstart, UnbrauchbareDatenbankNurNachRueckfrageErsetzen)
{
    MenuebaumSchreiben(QStringLiteral("[Menü]\n"));
    DateiSchreiben(Datenbankdatei(), QByteArray(30000, 'x'));
    const QDir ordner = QFileInfo(Datenbankdatei()).absoluteDir();
    struct Fall
    {
        bool mitFrage;
        bool antwort;
    };
    for (const Fall f : {Fall{false, false}, Fall{true, false}, Fall{true, true}}) {
        TProgramm p;
        QString frage;
        if (f.mitFrage)
            p.SetUnbrauchbareDatenbankFrage([&](const QString &text) {
                frage = text;
                return f.antwort;
            });
        if (!f.antwort) {
            EXPECT_THROW(p.Starten(), TDatenbankUnbrauchbar);
            EXPECT_FALSE(p.Gestartet());
            EXPECT_EQ(QFileInfo(Datenbankdatei()).size(), 30000);
        } else {
            p.Starten();
            EXPECT_TRUE(p.Gestartet());
            const QStringList beiseite = ordner.entryList({QStringLiteral("Velmora.fdb.unbrauchbar-*")}, QDir::Files);
            ASSERT_EQ(beiseite.size(), 1);
            EXPECT_EQ(QFileInfo(ordner.filePath(beiseite.first())).size(), 30000);
            EXPECT_TRUE(frage.contains(beiseite.first())) << frage.toStdString();
        }
        if (f.mitFrage)
            EXPECT_TRUE(frage.contains(QStringLiteral("ist keine brauchbare Kamvero-Datenbank"))) << frage.toStdString();
    }
}

TEST_F(Programmstart, FehlendeDatenbankangabeWirft)
{
    DateiSchreiben(AppdataKonfig(), "[Datenbank]\nPROTOCOL=Local\n[Programm]\nVorschauDatei=Vorschau.lst\n");
    TProgramm p;
    try {
        p.Starten();
        FAIL() << "ohne Datenbank darf der Start nicht gelingen";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Keine Datenbank konfiguriert!!"));
    }
}
