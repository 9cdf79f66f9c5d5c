#include "reporttesthilfe.h"

#include "reports/htmlzerleger.h"
#include "reports/stilregeln.h"
#include "reports/tabellensatz.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ReportTest;

namespace {

// Liest die erste Tabelle eines HTML-Texts mit dem eigenen Tabellensatz.
struct GeleseneTabelle
{
    explicit GeleseneTabelle(const QString &html, const QString &css = QString())
    {
        marken = THtmlZerleger::zerlege(html);
        regeln.lies(css);
        size_t von = 0, bis = 0;
        while (von < marken.size() && !(marken[von].Typ == THtmlMarke::Art::Start && marken[von].Name == QStringLiteral("table")))
            ++von;
        int tiefe = 0;
        for (bis = von; bis < marken.size(); ++bis) {
            if (marken[bis].Name != QStringLiteral("table") || marken[bis].Typ == THtmlMarke::Art::Text)
                continue;
            tiefe += marken[bis].Typ == THtmlMarke::Art::Start ? 1 : -1;
            if (tiefe == 0)
                break;
        }
        tabelle = TTabellenSatz::lies(marken, von, bis + 1, regeln, formate);
    }
    std::vector<THtmlMarke> marken;
    TStilRegeln regeln;
    TSchriftformate formate{QStringLiteral("DejaVu Sans"), 9};
    std::unique_ptr<TTabellenSatz> tabelle;
};

} // namespace

TEST(TabellenSatz, KenntDieMittelDerTabellenvorlagenUndUeberlaesstDenRestDemHtmlWeg)
{
    struct Fall { const char *html; bool eigen; };
    const Fall faelle[] = {
        {"<table border=\"1\"><thead><tr><th>A</th></tr></thead><tr><td class=\"zahl\"><b>1</b> &amp; <i>2</i><br/>3</td></tr></table>", true},
        {"<table><tr><td colspan=\"2\" align=\"right\" bgcolor=\"#eeeeee\"><span style=\"color:#555555\">x</span></td></tr></table>", true},
        {"<table><tbody><tr><td>a</td></tr></tbody></table>", true},
        {"<table><tr><td><table><tr><td>innen</td></tr></table></td></tr></table>", false},
        {"<table><tr><td rowspan=\"3\">a</td></tr></table>", false},
        {"<table><tr><td><img src=\"logo.png\"></td></tr></table>", false},
        {"<table><tr><td><span style=\"background-color:#9aa5b1\">&nbsp;</span></td></tr></table>", false},
        {"<table>lose<tr><td>a</td></tr></table>", false},
        {"<table><tr><td>a</td></tr><thead><tr><th>spät</th></tr></thead></table>", false},
    };
    for (const Fall &f : faelle) {
        const GeleseneTabelle t(QString::fromUtf8(f.html));
        EXPECT_EQ(t.tabelle != nullptr, f.eigen) << f.html;
    }
}

TEST(TabellenSatz, SpaltenbreitenAusVorlageUndInhalt)
{
    // 25 % fest, die übrigen Spalten teilen den Rest nach ihrem Inhalt; die breitere bekommt mehr.
    GeleseneTabelle t(QStringLiteral("<table width=\"100%\" border=\"1\"><tr><td width=\"25%\">a</td><td>kurz</td>"
                                     "<td>ein deutlich längerer Zelleninhalt</td></tr></table>"));
    ASSERT_TRUE(t.tabelle);
    t.tabelle->setze(10000);
    ASSERT_EQ(t.tabelle->Spalten(), 3);
    EXPECT_NEAR(t.tabelle->SpaltenKante(1), 2500, 1);
    EXPECT_NEAR(t.tabelle->SpaltenKante(3), 10000, 1);
    EXPECT_GT(t.tabelle->SpaltenKante(3) - t.tabelle->SpaltenKante(2), t.tabelle->SpaltenKante(2) - t.tabelle->SpaltenKante(1));

    // Ohne Breitenangabe so breit wie der Inhalt.
    GeleseneTabelle schmal(QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>"));
    schmal.tabelle->setze(10000);
    EXPECT_LT(schmal.tabelle->Breite(), 2000);
}

TEST(TabellenSatz, LangerTextUmbrichtUndMachtDieZeileHoeher)
{
    GeleseneTabelle t(QStringLiteral("<table width=\"100%\"><tr><td width=\"10%\">eins</td><td>x</td></tr>"
                                     "<tr><td>Abschlag organische Düngung der Vorjahre und Kompost</td><td>x</td></tr>"
                                     "<tr><td>eins<br>zwei</td><td>x</td></tr></table>"));
    ASSERT_TRUE(t.tabelle);
    t.tabelle->setze(8000);
    const double eine = t.tabelle->ZeilenHoehe(0);
    EXPECT_GT(t.tabelle->ZeilenHoehe(1), 2.5 * eine) << "der lange Text braucht mehrere Zeilen";
    EXPECT_GT(t.tabelle->ZeilenHoehe(2), 1.5 * eine);
    EXPECT_LT(t.tabelle->ZeilenHoehe(2), 2.5 * eine);
    EXPECT_TRUE(t.tabelle->KlarText().contains(QStringLiteral("Abschlag organische Düngung der Vorjahre und Kompost")));
}

TEST(TabellenSatz, StilregelnWirkenAufZellen)
{
    struct Fall { const char *selektor; const char *tag; const char *klassen; bool passt; };
    const Fall faelle[] = {
        {"th", "th", "", true},
        {"td.zahl", "td", "zahl rechts", true},
        {"td.zahl", "td", "", false},
        {".zahl", "th", "zahl", true},
        {"tr.summe td", "td", "", true},   // Pfad unten mit tr.summe
        {"tr.summe td", "th", "", false},
        {"table td > b", "td", "", false}, // Kindselektoren gelten nicht
    };
    for (const Fall &f : faelle) {
        TStilRegeln r;
        r.lies(QString::fromUtf8(f.selektor) + QStringLiteral(" { font-weight: bold; background-color: #f1f4ee; }"));
        const std::vector<TStilElement> pfad{{QStringLiteral("table"), {}}, {QStringLiteral("tr"), {QStringLiteral("summe")}},
                                             {QString::fromUtf8(f.tag), QString::fromUtf8(f.klassen).split(u' ', Qt::SkipEmptyParts)}};
        const TZellenStil s = r.stilFuer(pfad);
        EXPECT_EQ(s.Fett.value_or(false), f.passt) << f.selektor << " / " << f.tag;
        EXPECT_EQ(s.Hintergrund.has_value(), f.passt) << f.selektor;
    }
    // Spätere und spezifischere Regeln gewinnen.
    TStilRegeln r;
    r.lies(QStringLiteral("td.zahl { text-align: right } td { text-align: left } th, td { color: #123456 }"));
    const TZellenStil s = r.stilFuer({{QStringLiteral("td"), {QStringLiteral("zahl")}}});
    EXPECT_EQ(s.Ausrichtung.value_or(Qt::AlignLeft), Qt::AlignRight);
    EXPECT_EQ(s.Farbe.value_or(QColor()), QColor(0x12, 0x34, 0x56));
}

namespace {

class RumpfSatzTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        druck = std::make_unique<TLLDruck>(m_dir.path(), m_dir.path());
        std::vector<QVariantList> zeilen;
        for (int i = 1; i <= 150; ++i)
            zeilen.push_back({i, QStringLiteral("Schlag%1").arg(i, 3, 10, QChar(u'0')), (i - 1) / 50});
        druck->TabelleAnlegen(QStringLiteral("SCHLAEGE"),
                              tabelle({{QStringLiteral("SCHLAG_ID"), TReportSpaltenTyp::Ganzzahl},
                                       {QStringLiteral("SCHLAGNAME"), TReportSpaltenTyp::Text},
                                       {QStringLiteral("GRUPPE"), TReportSpaltenTyp::Ganzzahl}},
                                      zeilen));
    }
    QString drucke(const QString &vorlage)
    {
        druck->SetVorschauDateiName(QStringLiteral("v.pdf"));
        return druck->reportDrucken(schreibe(m_dir, QStringLiteral("t.lst"), vorlage), false, false, 0, QString(), false);
    }
    QString pdf() const { return druck->VorschauDateiName(); }
    int seiten() const { return druck->Vorschau(QStringLiteral("v.pdf"))->SeitenAnzahl(); }

    QTemporaryDir m_dir;
    std::unique_ptr<TLLDruck> druck;
};

} // namespace

TEST_F(RumpfSatzTest, LangeTabelleWiederholtDenKopfAufJederSeiteUndVerliertKeineZeile)
{
    ASSERT_EQ(drucke(QStringLiteral(
                  "<!--\nFußzeile: Seite {{Seite}} von {{Seiten}}\n-->\n<h1>Liste</h1>\n"
                  "<table width=\"100%\" border=\"1\" cellpadding=\"2\"><thead><tr><th>Kopfspalte</th><th>Name</th></tr></thead>\n"
                  "{{#SCHLAEGE}}<tr><td>{{SCHLAG_ID}}</td><td>{{SCHLAGNAME}}</td></tr>{{/SCHLAEGE}}\n"
                  "<tr><td colspan=\"2\"><b>Summe {{anzahl:SCHLAEGE}}</b></td></tr></table><p>Ende der Liste</p>")),
              QString());
    const int n = seiten();
    ASSERT_GE(n, 3);
    ASSERT_EQ(pdfInfo(pdf(), QStringLiteral("Pages")), QString::number(n));
    int naechste = 1;
    for (int s = 1; s <= n; ++s) {
        const QString text = pdfText(pdf(), s);
        EXPECT_EQ(text.count(QStringLiteral("Kopfspalte")), 1) << "Seite " << s;
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(s).arg(n))) << "Seite " << s;
        // Die Zeilen folgen lückenlos aufeinander, über die Seitengrenzen hinweg.
        while (text.contains(QStringLiteral("Schlag%1").arg(naechste, 3, 10, QChar(u'0'))))
            ++naechste;
    }
    EXPECT_EQ(naechste, 151);
    const QString letzte = pdfText(pdf(), n);
    EXPECT_TRUE(letzte.contains(QStringLiteral("Summe 150")));
    EXPECT_TRUE(letzte.contains(QStringLiteral("Ende der Liste")));
    EXPECT_TRUE(pdfText(pdf(), 1).contains(QStringLiteral("Liste")));
}

TEST_F(RumpfSatzTest, SeitenumbruchJeGruppeOhneLeereErsteSeite)
{
    ASSERT_EQ(drucke(QStringLiteral(
                  "{{#gruppe:SCHLAEGE.GRUPPE}}<h2 style=\"page-break-before: always\">Gruppe {{GRUPPE}}</h2>\n"
                  "<table border=\"1\"><tr><th>Anzahl</th><td>{{anzahl:SCHLAEGE}}</td></tr></table>{{/gruppe:SCHLAEGE.GRUPPE}}")),
              QString());
    ASSERT_EQ(seiten(), 3);
    for (int s = 1; s <= 3; ++s) {
        const QString text = pdfText(pdf(), s);
        EXPECT_TRUE(text.contains(QStringLiteral("Gruppe %1").arg(s - 1))) << "Seite " << s << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("50"))) << "Seite " << s;
    }
}

TEST_F(RumpfSatzTest, TabelleMitRowspanGehtDenHtmlWegUndDruckt)
{
    ASSERT_EQ(drucke(QStringLiteral("<table border=\"1\">{{#SCHLAEGE}}<tr><td rowspan=\"2\">{{SCHLAGNAME}}</td><td>a</td></tr>"
                                    "<tr><td>b</td></tr>{{/SCHLAEGE}}</table>")),
              QString());
    EXPECT_GE(seiten(), 2);
    EXPECT_TRUE(pdfText(pdf()).contains(QStringLiteral("Schlag150")));
}

TEST_F(RumpfSatzTest, HtmlWegTeiltKeineTabellenzeileAufZweiSeiten)
{
    // Verschachtelte Tabellen (Balken) gehen den HTML-Weg; dort bleibt jede Zeile mit ihren drei Textzeilen und
    // Balken auf einer Seite, der Kopf steht auf jeder Seite.
    ASSERT_EQ(drucke(QStringLiteral(
                  "<h1>Diagramm</h1><table width=\"100%\" style=\"border-collapse: collapse;\"><thead><tr><th>Kopfspalte</th>"
                  "<th>Balken</th></tr></thead>{{#SCHLAEGE}}<tr><td>{{SCHLAGNAME}}<br/>Mitte{{SCHLAG_ID}}.<br/>Ende{{SCHLAG_ID}}.</td>"
                  "<td><table width=\"100%\"><tr><td bgcolor=\"#9aa5b1\">a</td></tr></table>"
                  "<table width=\"100%\"><tr><td bgcolor=\"#6a9f4a\">b</td></tr></table>"
                  "<table width=\"100%\"><tr><td bgcolor=\"#2f5f8a\">c</td></tr></table></td></tr>{{/SCHLAEGE}}</table>")),
              QString());
    const int n = seiten();
    ASSERT_GE(n, 3);
    int gefunden = 0;
    for (int s = 1; s <= n; ++s) {
        const QString text = pdfText(pdf(), s);
        EXPECT_EQ(text.count(QStringLiteral("Kopfspalte")), 1) << "Seite " << s;
        for (int i = 1; i <= 150; ++i) {
            const bool anfang = text.contains(QStringLiteral("Schlag%1").arg(i, 3, 10, QChar(u'0')));
            EXPECT_EQ(anfang, text.contains(QStringLiteral("Ende%1.").arg(i))) << "Zeile " << i << " geteilt, Seite " << s;
            gefunden += anfang ? 1 : 0;
        }
    }
    EXPECT_EQ(gefunden, 150);
}

TEST_F(RumpfSatzTest, ZeileHoeherAlsDieSeiteStehtAllein)
{
    // Eine Zelle mit sehr viel Text in einer schmalen Spalte: die Zeile steht allein auf ihrer Seite
    // (abgeschnitten), die Zeilen danach folgen auf der nächsten.
    ASSERT_EQ(drucke(QStringLiteral("<table border=\"1\" width=\"100%\"><tr><td>davor</td><td width=\"5%\"></td></tr>"
                                    "<tr><td>lang</td><td>{{#SCHLAEGE}}Wort{{SCHLAG_ID}} {{/SCHLAEGE}}</td></tr>"
                                    "<tr><td>danach</td><td></td></tr></table>")),
              QString());
    ASSERT_EQ(seiten(), 3);
    EXPECT_TRUE(pdfText(pdf(), 1).contains(QStringLiteral("davor")));
    EXPECT_TRUE(pdfText(pdf(), 2).contains(QStringLiteral("lang")));
    EXPECT_TRUE(pdfText(pdf(), 3).contains(QStringLiteral("danach")));
}

TEST_F(RumpfSatzTest, UeberschriftenBleibenGanzUndBeiDemWasFolgt)
{
    // 150 Abschnitte aus einer langen, umbrechenden Überschrift und einer kurzen Tabelle: Überschriften fallen
    // an vielen Stellen an ein Seitenende. Keine Seite endet mit einer Überschrift, keine wird geteilt.
    ASSERT_EQ(drucke(QStringLiteral(
                  "<h1>Übersicht</h1>{{#SCHLAEGE}}<h2>Schlag {{SCHLAGNAME}} – Winterweizen A/B, Hauptkultur, erwarteter "
                  "Ertrag 85,0 dt/ha, Anfang{{SCHLAG_ID}} bis Ende{{SCHLAG_ID}}</h2>\n"
                  "<table border=\"1\" width=\"100%\"><thead><tr><th>Kopf</th><th>Wert</th></tr></thead>"
                  "<tr><td>Zeile a</td><td>{{SCHLAG_ID}}</td></tr><tr><td>Zeile b</td><td>2</td></tr></table>{{/SCHLAEGE}}")),
              QString());
    const auto dok = druck->Vorschau(QStringLiteral("v.pdf"));
    const int n = dok->SeitenAnzahl();
    ASSERT_GE(n, 8);
    int gefunden = 0;
    for (int s = 0; s < n; ++s) {
        EXPECT_FALSE(dok->EndetMitUeberschrift(s)) << "Seite " << s + 1 << ":\n" << dok->SeitenText(s).toStdString();
        const QString text = dok->SeitenText(s);
        for (int i = 1; i <= 150; ++i) {
            const bool anfang = text.contains(QStringLiteral("Anfang%1 ").arg(i)),
                       ende = text.contains(QStringLiteral("Ende%1\n").arg(i));
            EXPECT_EQ(anfang, ende) << "Überschrift " << i << " geteilt auf Seite " << s + 1 << ":\n" << text.toStdString();
            gefunden += anfang ? 1 : 0;
        }
    }
    EXPECT_EQ(gefunden, 150);
}

TEST_F(RumpfSatzTest, UeberschriftGehtMitDerTabelleAufIhreNeueSeite)
{
    // Die Tabelle beginnt eine neue Seite; die Überschrift davor bleibt nicht allein am Ende der alten.
    ASSERT_EQ(drucke(QStringLiteral(
                  "{{#gruppe:SCHLAEGE.GRUPPE}}<p>Text der Gruppe{{GRUPPE}}</p><h2>Abschnitt {{GRUPPE}}</h2>"
                  "<table border=\"1\" style=\"page-break-before: always\"><thead><tr><th>Kopfspalte</th></tr></thead>"
                  "<tr><td>Anzahl {{anzahl:SCHLAEGE}}</td></tr></table>{{/gruppe:SCHLAEGE.GRUPPE}}")),
              QString());
    const auto dok = druck->Vorschau(QStringLiteral("v.pdf"));
    const int n = dok->SeitenAnzahl();
    ASSERT_EQ(n, 4) << "erste Seite nur der Text, dann je Gruppe eine Seite";
    for (int s = 0; s < n; ++s) {
        const QString text = dok->SeitenText(s);
        EXPECT_FALSE(dok->EndetMitUeberschrift(s)) << "Seite " << s + 1 << ":\n" << text.toStdString();
        if (s > 0)
            EXPECT_TRUE(text.startsWith(QStringLiteral("Abschnitt %1\nKopfspalte").arg(s - 1)))
                << "Seite " << s + 1 << ":\n" << text.toStdString();
    }
}

TEST_F(RumpfSatzTest, FortsetzungNenntDenSchlagAuchUnterEinemLangenTitel)
{
    // Ein langer Berichtstitel (Ebene 1) wird in der Zeile über der Fortsetzung gekürzt, der Schlag (Ebene 2) nicht.
    const QString titel = QStringLiteral("Ermittlung des Stickstoffdüngebedarfs je Schlag und Kultur nach der "
                                         "Düngeverordnung mit allen Zu- und Abschlägen der Vorfrucht und des Humusgehalts");
    ASSERT_EQ(drucke(QStringLiteral("<h1>") + titel + QStringLiteral(
                  "</h1>{{#gruppe:SCHLAEGE.GRUPPE}}<h2>Schlag {{GRUPPE}} Am Kirchweg (8,45 ha) – Winterweizen A/B</h2>"
                  "<table border=\"1\"><thead><tr><th>Kopfspalte</th></tr></thead>"
                  "{{#SCHLAEGE}}<tr><td>{{SCHLAGNAME}}<br/>zweite Zeile<br/>dritte Zeile</td></tr>{{/SCHLAEGE}}</table>"
                  "{{/gruppe:SCHLAEGE.GRUPPE}}")),
              QString());
    const auto dok = druck->Vorschau(QStringLiteral("v.pdf"));
    int fortsetzungen = 0;
    for (int s = 0; s < dok->SeitenAnzahl(); ++s) {
        const QString erste = dok->SeitenText(s).section(u'\n', 0, 0);
        if (!erste.endsWith(QStringLiteral("(Fortsetzung)")))
            continue;
        ++fortsetzungen;
        EXPECT_TRUE(erste.startsWith(QStringLiteral("Ermittlung des Stickstoff"))) << erste.toStdString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("– Schlag \\d Am Kirchweg \\(8,45 ha\\) – Winterweizen A/B \\(Fortsetzung\\)$"))
                        .match(erste)
                        .hasMatch())
            << erste.toStdString();
        EXPECT_TRUE(pdfText(pdf(), s + 1).contains(erste.right(40))) << "so steht sie auch im PDF";
    }
    EXPECT_GE(fortsetzungen, 2);
}

TEST_F(RumpfSatzTest, FortgesetzteTabelleNenntIhreUeberschriftUndNichtsStehtUnsichtbar)
{
    ASSERT_EQ(drucke(QStringLiteral(
                  "{{#gruppe:SCHLAEGE.GRUPPE}}<h1 style=\"page-break-before: always\">Schlagblatt: Gruppe{{GRUPPE}}</h1>"
                  "<h2>Kultur der Gruppe{{GRUPPE}}</h2><table border=\"1\"><thead><tr><th>Kopfspalte</th></tr></thead>"
                  "{{#SCHLAEGE}}<tr><td>{{SCHLAGNAME}}<br/>zweite Zeile<br/>dritte Zeile</td></tr>{{/SCHLAEGE}}</table>"
                  "{{/gruppe:SCHLAEGE.GRUPPE}}")),
              QString());
    const auto dok = druck->Vorschau(QStringLiteral("v.pdf"));
    const int n = dok->SeitenAnzahl();
    ASSERT_GE(n, 6) << "jede Gruppe mit 50 dreizeiligen Zeilen braucht mehr als eine Seite";
    for (int s = 0; s < n; ++s) {
        const QString text = dok->SeitenText(s);
        const QString pdf = pdfText(this->pdf(), s + 1);
        // Eine Seite beginnt mit dem Schlagblatt oder mit der Zeile, die die fortgesetzte Tabelle zuordnet,
        // und wiederholt den Tabellenkopf.
        const QString erste = text.section(u'\n', 0, 0);
        EXPECT_TRUE(erste.startsWith(QStringLiteral("Schlagblatt: Gruppe"))) << "Seite " << s + 1 << ":\n" << text.toStdString();
        const QString gruppe = erste.mid(19, 1);
        if (erste != QStringLiteral("Schlagblatt: Gruppe") + gruppe)
            EXPECT_EQ(erste, QStringLiteral("Schlagblatt: Gruppe%1 – Kultur der Gruppe%1 (Fortsetzung)").arg(gruppe));
        EXPECT_EQ(text.count(QStringLiteral("Kopfspalte")), 1) << "Seite " << s + 1;
        // Im PDF steht keine Überschrift, die auf der Seite nicht zu sehen ist.
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(pdf.contains(QStringLiteral("Schlagblatt: Gruppe%1").arg(g)),
                      text.contains(QStringLiteral("Schlagblatt: Gruppe%1").arg(g)))
                << "Seite " << s + 1 << ", Gruppe " << g;
    }
}
