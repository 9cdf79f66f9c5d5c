#include "reports/rumpfsatz.h"

#include "reports/htmlzerleger.h"
#include "reports/reportdokument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double Toleranz = 0.5;  // Satzpunkte

// Schließendes Tag zum öffnenden bei i (gleichnamige Tags dazwischen zählen mit); marken.size(), wenn keins.
size_t gegenstueck(const std::vector<THtmlMarke> &marken, size_t i)
{
    const QString &name = marken[i].Name;
    int tiefe = 0;
    for (size_t k = i; k < marken.size(); ++k) {
        if (marken[k].Name != name || marken[k].Typ == THtmlMarke::Art::Text)
            continue;
        tiefe += marken[k].Typ == THtmlMarke::Art::Start ? 1 : -1;
        if (tiefe == 0)
            return k;
    }
    return marken.size();
}

// Stellen, an denen ein Textstück umbrochen werden darf: der Anfang jeder Zeile, mit der Angabe, ob
// ihr Absatz auf einer neuen Seite beginnen muss.
struct Schnitt
{
    double Y = 0;
    bool Umbruch = false;
};

std::vector<Schnitt> schnitte(QTextDocument &d)
{
    std::vector<Schnitt> r;
    QAbstractTextDocumentLayout *l = d.documentLayout();
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QRectF rect = l->blockBoundingRect(b);
        const bool umbruch = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        const QTextLayout *tl = b.layout();
        const int zeilen = tl ? tl->lineCount() : 0;
        r.push_back({rect.top(), umbruch});
        for (int k = 1; k < zeilen; ++k)
            r.push_back({rect.top() + tl->lineAt(k).y(), false});
    }
    return r;
}

} // namespace

TRumpfSatz::~TRumpfSatz()
{
    // Die Textstücke vor den Schriftformaten.
    m_stuecke.clear();
}

std::unique_ptr<TRumpfSatz> TRumpfSatz::aufbauen(const QString &html, const QString &schriftFamilie, double schriftPt,
                                                 double breite, const TextSetzer &textSetzer)
{
    const std::vector<THtmlMarke> marken = THtmlZerleger::zerlege(html);
    std::unique_ptr<TRumpfSatz> satz(new TRumpfSatz);
    satz->m_breite = breite;
    satz->m_formate = std::make_unique<TSchriftformate>(schriftFamilie, schriftPt);

    // Stilblöcke gelten für den ganzen Rumpf, auch wo sie erst später stehen.
    QString stil;
    for (size_t i = 0; i + 1 < marken.size(); ++i)
        if (marken[i].Typ == THtmlMarke::Art::Start && marken[i].Name == QStringLiteral("style")
            && marken[i + 1].Typ == THtmlMarke::Art::Text)
            stil += marken[i + 1].Text + u'\n';
    TStilRegeln regeln;
    regeln.lies(stil);

    std::vector<QString> texte;   // je Stück: HTML des Textstücks, leer bei Tabellen
    QString stueck;
    qsizetype kopiert = 0;
    auto stueckAbschliessen = [&]() {
        if (!stueck.trimmed().isEmpty()) {
            satz->m_stuecke.emplace_back();
            texte.push_back(stueck);
        }
        stueck.clear();
    };
    for (size_t i = 0; i < marken.size(); ++i) {
        const THtmlMarke &m = marken[i];
        if (m.Typ != THtmlMarke::Art::Start)
            continue;
        if (m.Name == QStringLiteral("style")) {
            const size_t ende = gegenstueck(marken, i);
            stueck += QStringView(html).mid(kopiert, m.Anfang - kopiert);
            kopiert = ende < marken.size() ? marken[ende].Ende : html.size();
            i = ende;
        } else if (m.Name == QStringLiteral("table")) {
            const size_t ende = gegenstueck(marken, i);
            if (ende >= marken.size())
                return nullptr;  // nicht geschlossene Tabelle: der HTML-Weg verzeiht das
            auto tabelle = TTabellenSatz::lies(marken, i, ende + 1, regeln, *satz->m_formate);
            if (!tabelle)
                return nullptr;
            stueck += QStringView(html).mid(kopiert, m.Anfang - kopiert);
            stueckAbschliessen();
            tabelle->setze(breite);
            satz->m_stuecke.push_back({nullptr, std::move(tabelle)});
            texte.emplace_back();
            kopiert = marken[ende].Ende;
            i = ende;
        }
    }
    stueck += QStringView(html).mid(kopiert);
    stueckAbschliessen();

    const QString stilKopf = stil.isEmpty() ? QString() : QStringLiteral("<style>") + stil + QStringLiteral("</style>");
    for (size_t i = 0; i < satz->m_stuecke.size(); ++i)
        if (!satz->m_stuecke[i].Tabelle)
            satz->m_stuecke[i].Text = textSetzer(stilKopf + texte[i]);
    return satz;
}

void TRumpfSatz::umbrechen(double hoehe)
{
    m_hoehe = hoehe;
    m_seiten.assign(1, {});
    double y = 0;
    auto neueSeite = [&]() {
        if (y <= 0)
            return;  // eine leere Seite bekommt keinen Umbruch
        m_seiten.emplace_back();
        y = 0;
    };
    // Abstand hinter einer Tabelle wie im HTML-Satz: eine Zeile vor der nächsten Tabelle, weniger vor Text.
    const double zeile = (*m_formate)[0].Zeilenhoehe;
    for (size_t s = 0; s < m_stuecke.size(); ++s) {
        const Stueck &st = m_stuecke[s];
        if (s > 0 && m_stuecke[s - 1].Tabelle && y > 0)
            y = std::min(hoehe, y + (st.Tabelle ? zeile : 0.4 * zeile));
        if (st.Text) {
            const std::vector<Schnitt> sch = schnitte(*st.Text);
            const double ende = st.Text->size().height();
            double anfang = 0;
            size_t k = 0;   // erster Schnitt hinter anfang
            while (anfang < ende - Toleranz) {
                while (k < sch.size() && sch[k].Y <= anfang + Toleranz) {
                    if (sch[k].Umbruch && sch[k].Y >= anfang - Toleranz)
                        neueSeite();
                    ++k;
                }
                // Bis zum nächsten erzwungenen Umbruch oder zum Ende des Stücks.
                size_t f = k;
                while (f < sch.size() && !sch[f].Umbruch)
                    ++f;
                const double grenze = f < sch.size() ? sch[f].Y : ende;
                const double platz = hoehe - y;
                double bis = grenze;
                if (grenze - anfang > platz + Toleranz) {
                    // Der letzte Zeilenanfang, bis zu dem es noch passt.
                    bis = -1;
                    for (size_t j = k; j < f && sch[j].Y - anfang <= platz + Toleranz; ++j)
                        bis = sch[j].Y;
                    if (bis <= anfang + Toleranz) {
                        if (y > 0) {
                            neueSeite();
                            continue;
                        }
                        // Eine Zeile höher als die Seite: sie steht allein und wird abgeschnitten.
                        bis = k < f ? sch[k].Y : grenze;
                    }
                }
                m_seiten.back().push_back({int(s), y, anfang, bis, 0, 0, false});
                y += bis - anfang;
                anfang = bis;
                if (anfang < ende - Toleranz && bis < grenze - Toleranz)
                    neueSeite();
            }
        } else {
            const TTabellenSatz &t = *st.Tabelle;
            if (t.UmbruchDavor())
                neueSeite();
            const double kopf = t.KopfHoehe();
            int zeile = t.KopfZeilen();
            // Kopf und erste Zeile gehören zusammen auf eine Seite.
            const double erste = kopf + (zeile < t.Zeilen() ? t.ZeilenHoehe(zeile) : 0);
            if (y > 0 && y + erste > hoehe + Toleranz)
                neueSeite();
            do {
                Platz p{int(s), y, 0, 0, zeile, zeile, true};
                double yy = y + kopf;
                while (p.ZeileBis < t.Zeilen()
                       && (yy + t.ZeilenHoehe(p.ZeileBis) <= hoehe + Toleranz || p.ZeileBis == zeile)) {
                    yy += t.ZeilenHoehe(p.ZeileBis);
                    ++p.ZeileBis;
                }
                m_seiten.back().push_back(p);
                y = yy;
                zeile = p.ZeileBis;
                if (zeile < t.Zeilen())
                    neueSeite();
            } while (zeile < t.Zeilen());
        }
    }
    if (m_seiten.size() > 1 && m_seiten.back().empty())
        m_seiten.pop_back();
}

void TRumpfSatz::zeichne(QPainter &p, int seite) const
{
    if (seite < 0 || size_t(seite) >= m_seiten.size())
        return;
    // Eine Zeile, die höher ist als die Seite, wird abgeschnitten, statt in die Fußzeile zu ragen; der
    // Rand von 1 mm lässt die Linien am Rand des Rumpfs ganz.
    const double rand = ReportAufloesung / 25.4;
    p.save();
    p.setClipRect(QRectF(-rand, -rand, m_breite + 2 * rand, m_hoehe + 2 * rand), Qt::IntersectClip);
    for (const Platz &pl : m_seiten[size_t(seite)]) {
        const Stueck &st = m_stuecke[size_t(pl.Stueck)];
        if (st.Tabelle) {
            st.Tabelle->zeichne(p, 0, pl.Y, pl.MitKopf, pl.ZeileVon, pl.ZeileBis);
            continue;
        }
        p.save();
        p.translate(0, pl.Y - pl.Von);
        const QRectF sicht(0, pl.Von, m_breite, pl.Bis - pl.Von);
        p.setClipRect(sicht, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = sicht;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        st.Text->documentLayout()->draw(&p, ctx);
        p.restore();
    }
    p.restore();
}

QString TRumpfSatz::KlarText() const
{
    QString r;
    for (const Stueck &st : m_stuecke)
        r += (st.Tabelle ? st.Tabelle->KlarText() : st.Text->toPlainText() + u'\n');
    return r;
}
