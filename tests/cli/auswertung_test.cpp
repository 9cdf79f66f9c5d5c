// Befehl "auswertung" auf dem Beispielbetrieb: Tabellen und Variablen, ein PDF je ausgelieferter Vorlage,
// Einzelschlagdruck und Fehler.
#include "cli_hilfe.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfSeiten(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

class Auswertung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        const CliErgebnis b = starteCli({QStringLiteral("beispielbetrieb")}, home.path());
        ASSERT_EQ(b.rc, 0) << b.err.toStdString();
        const auto m = QRegularExpression(QStringLiteral("ab \\d\\d\\.\\d\\d\\.(\\d{4})")).match(b.out);
        ASSERT_TRUE(m.hasMatch()) << b.out.toStdString();
        wjVon = m.captured(1) + QStringLiteral("0101");
    }

    CliErgebnis auswertung(QStringList args)
    {
        args.prepend(wjVon);
        args.prepend(QStringLiteral("276000000001"));
        args.prepend(QStringLiteral("auswertung"));
        return starteCli(args, home.path());
    }

    // Tabellen aus der Ausgabe von --tabellen: Name und Zeilenzahl in Reihenfolge.
    static std::vector<std::pair<QString, int>> tabellen(const QString &ausgabe)
    {
        std::vector<std::pair<QString, int>> r;
        static const QRegularExpression zeile(QStringLiteral("^\\s*(\\d+) (\\S+) (\\d+)$"));
        for (const QString &z : ausgabe.section(QStringLiteral("Variablen:"), 0, 0).split(u'\n')) {
            const auto m = zeile.match(z);
            if (m.hasMatch())
                r.emplace_back(m.captured(2), m.captured(3).toInt());
        }
        return r;
    }

    QTemporaryDir home;
    QString wjVon;
};

} // namespace

TEST_F(Auswertung, TabellenInReihenfolgeUndSchlagfilterNurFuerAlleDaten)
{
    const CliErgebnis r = auswertung({QStringLiteral("--tabellen")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const auto alle = tabellen(r.out);
    QStringList namen;
    for (const auto &[name, zeilen] : alle)
        namen << name;
    EXPECT_EQ(namen, (QStringList{QStringLiteral("SCHLAEGE"), QStringLiteral("BODENUNTERSUCHUNG"),
                                  QStringLiteral("FRUCHTFOLGE"), QStringLiteral("VORFRUECHTE"),
                                  QStringLiteral("DUENGERVORJAHRE"), QStringLiteral("Mineralduenger"),
                                  QStringLiteral("DokuMineralduenger"), QStringLiteral("BP_Ueberhaenge"),
                                  QStringLiteral("AlleDaten"), QStringLiteral("WirtDung"), QStringLiteral("OrgDungPlan"),
                                  QStringLiteral("OrgDungPlanFrucht"), QStringLiteral("MinDungPlan"),
                                  QStringLiteral("MinDungPlanFrucht"), QStringLiteral("DokuWirtDung"),
                                  QStringLiteral("Vorjahresertraege"), QStringLiteral("Weidetiere"),
                                  QStringLiteral("DokuPSM"), QStringLiteral("Grenzbefunde")}));
    ASSERT_EQ(alle.size(), 19u);
    EXPECT_EQ(alle[0].second, 12) << "12 Schläge im Beispielbetrieb";
    EXPECT_EQ(alle[8].second, alle[2].second) << "AlleDaten: eine Zeile je Kultur";
    EXPECT_LT(alle[6].second, alle[5].second + 1) << "dokumentiert nur ausgebrachte Gaben";

    // Variablen
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nBetNr=276000000001\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nDemo=nein\n")));
    const auto von = QRegularExpression(QStringLiteral("\nDüngejahrVon=(.*)\n")).match(r.out);
    ASSERT_TRUE(von.hasMatch());
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nDüngejahrBis=") + von.captured(1) + u'\n'));

    const CliErgebnis s = auswertung({QStringLiteral("--tabellen"), QStringLiteral("--schlag"), QStringLiteral("1")});
    ASSERT_EQ(s.rc, 0) << s.err.toStdString();
    const auto einer = tabellen(s.out);
    ASSERT_EQ(einer.size(), 19u);
    for (size_t i = 0; i < alle.size(); ++i) {
        if (alle[i].first == u"AlleDaten") {
            EXPECT_GT(einer[i].second, 0);
            EXPECT_LT(einer[i].second, alle[i].second) << "nur die Kulturen von Schlag 1";
        } else {
            EXPECT_EQ(einer[i].second, alle[i].second) << alle[i].first.toStdString();
        }
    }
}

TEST_F(Auswertung, JedeAusgelieferteVorlageErgibtEinPdf)
{
    // Was jede Vorlage außer Betrieb und Nummer zeigen muss (aus den Daten des Beispielbetriebs).
    const std::map<QString, QStringList> inhalt = {
        {QStringLiteral("Schlag.lst"), {QStringLiteral("Am Kirchweg"), QStringLiteral("8,45 ha"),
                                        QStringLiteral("Kalkammonsalpeter"), QStringLiteral("0 (Überschuss 23)"),
                                        QStringLiteral("mg/100 g (CAL)")}},
        {QStringLiteral("DuengebedarfN.lst"), {QStringLiteral("Winterweizen"), QStringLiteral("Nmin")}},
        // Am Kirchweg: Kali-Überschuss statt eines negativen Bedarfs, derselbe wie in Formular und Schlagblatt
        // (die Herleitung endet beim gerundeten Nettobedarf); die Methode der Bodenprobe steht dabei.
        {QStringLiteral("DuengebedarfPKMgCa.lst"), {QStringLiteral("Phosphat P2O5"), QStringLiteral("0 (Überschuss 23)"),
                                                    QStringLiteral("P2O5 und K2O nach CAL")}},
        {QStringLiteral("Duengeplanung.lst"), {QStringLiteral("Rindergülle")}},
        {QStringLiteral("Aufzeichnung.lst"), {QStringLiteral("12.03.")}},
        {QStringLiteral("Jahresuebersicht.lst"), {QStringLiteral("170")}},
        {QStringLiteral("Diagramm.lst"), {QStringLiteral("Mühlenwiese")}},
        {QStringLiteral("Einkaufsliste.lst"), {QStringLiteral("Kalkammonsalpeter")}},
        {QStringLiteral("Bodenuntersuchungen.lst"), {QStringLiteral("Sandkamp")}},
        {QStringLiteral("Auswertung.lst"), {QStringLiteral("12 Schläge")}},
        {QStringLiteral("Grenzen.lst"), {QStringLiteral("Überschrittene Grenzen")}},
    };
    const QStringList vorlagen = QDir(QStringLiteral(KAMVERO_BIN_DIR "/Report")).entryList({QStringLiteral("*.lst")});
    ASSERT_GE(vorlagen.size(), 13);
    for (const QString &v : vorlagen) {
        const QString pdf = home.filePath(v + QStringLiteral(".pdf"));
        const CliErgebnis r = auswertung({v, pdf});
        ASSERT_EQ(r.rc, 0) << v.toStdString() << ": " << r.err.toStdString();
        EXPECT_GT(pdfSeiten(pdf), 0) << v.toStdString();
        const QString text = pdfText(pdf);
        QStringList erwartete = {QStringLiteral("Beispielbetrieb"), QStringLiteral("276000000001")};
        if (inhalt.count(v))
            erwartete += inhalt.at(v);
        for (const QString &erwartet : erwartete)
            EXPECT_TRUE(text.contains(erwartet)) << v.toStdString() << " ohne „" << erwartet.toStdString() << "“";
    }
}

TEST_F(Auswertung, EinzelschlagUndFehler)
{
    const QString alle = home.filePath(QStringLiteral("alle.pdf")), einer = home.filePath(QStringLiteral("einer.pdf"));
    ASSERT_EQ(auswertung({QStringLiteral("Schlag.lst"), alle}).rc, 0);
    const CliErgebnis r = auswertung({QStringLiteral("Schlag.lst"), einer, QStringLiteral("--schlag"), QStringLiteral("1")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("PDF geschrieben: ")));
    EXPECT_GE(pdfSeiten(einer), 1);
    EXPECT_LT(pdfSeiten(einer), pdfSeiten(alle));
    // Schlag 1 des Beispielbetriebs ist "Lange Breite" mit Hauptfrucht und Zwischenfrucht.
    EXPECT_TRUE(pdfText(einer).contains(QStringLiteral("Lange Breite")));
    EXPECT_TRUE(pdfText(einer).contains(QStringLiteral("Sommerzwischenfrucht")));
    EXPECT_FALSE(pdfText(einer).contains(QStringLiteral("Am Kirchweg")));

    const CliErgebnis fehlt = auswertung({QStringLiteral("Gibtsnicht.lst"), home.filePath(QStringLiteral("x.pdf"))});
    EXPECT_EQ(fehlt.rc, 1);
    EXPECT_TRUE(fehlt.err.contains(QStringLiteral("Gibtsnicht.lst"))) << fehlt.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("x.pdf"))));

    EXPECT_EQ(auswertung({QStringLiteral("--tabellen"), QStringLiteral("--schlag"), QStringLiteral("x")}).rc, 2);
    EXPECT_EQ(auswertung({QStringLiteral("Schlag.lst")}).rc, 2);
    const CliErgebnis jahr = starteCli({QStringLiteral("auswertung"), QStringLiteral("276000000001"),
                                        QStringLiteral("19990101"), QStringLiteral("--tabellen")},
                                       home.path());
    EXPECT_EQ(jahr.rc, 1);
    EXPECT_TRUE(jahr.err.contains(QStringLiteral("nicht vorhanden"))) << jahr.err.toStdString();
}

TEST_F(Auswertung, WerteZeigenJedeGedruckteZahlMitSchlagUndSpalte)
{
    const CliErgebnis r = auswertung({QStringLiteral("DuengebedarfN.lst"), QStringLiteral("--werte")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QStringList zeilen = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(zeilen.isEmpty());
    EXPECT_EQ(zeilen.front(), QStringLiteral("SCHLAG_ID\tSCHLAGNAME\tFRUCHT_ID\tFRUCHTNAME\tFELD\tFORMAT\tGEDRUCKT"));
    // Maisacker Süd liegt in der N-Kulisse: 161 kg N/ha vor, 128 kg N/ha nach dem Abschlag.
    auto wert = [&](const QString &feld) {
        for (const QString &z : zeilen) {
            const QStringList t = z.split(u'\t');
            if (t.size() == 7 && t[1] == QStringLiteral("Maisacker Süd") && t[4] == feld)
                return t[6];
        }
        return QString();
    };
    EXPECT_EQ(wert(QStringLiteral("AlleDaten.N_BEDARF_NETTO")), QStringLiteral("161"));
    EXPECT_EQ(wert(QStringLiteral("AlleDaten.N_BEDARF_KORR")), QStringLiteral("128"));
    EXPECT_EQ(wert(QStringLiteral("AlleDaten.N_ABSCHLAG_KULISSE")), QStringLiteral("33"));
    EXPECT_EQ(auswertung({QStringLiteral("DuengebedarfN.lst"), QStringLiteral("--werte"), QStringLiteral("--tabellen")}).rc, 2);
}
