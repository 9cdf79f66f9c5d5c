#include "reports/rumpfsatz.h"

#include "reports/htmlzerleger.h"
#include "reports/reportdokument.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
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
    bool Erlaubt = true;   // darf hier eine Seite enden (nicht in und nicht direkt hinter einer Überschrift)
};

bool istUeberschrift(const QTextBlock &b)
{
    return b.blockFormat().headingLevel() > 0 && !b.text().trimmed().isEmpty();
}

std::vector<Schnitt> schnitte(QTextDocument &d)
{
    std::vector<Schnitt> r;
    QAbstractTextDocumentLayout *l = d.documentLayout();
    bool nachUeberschrift = false;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QRectF rect = l->blockBoundingRect(b);
        const bool umbruch = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        const bool ueberschrift = istUeberschrift(b);
        const QTextLayout *tl = b.layout();
        const int zeilen = tl ? tl->lineCount() : 0;
        // Eine Überschrift bleibt bei der ersten Zeile dessen, was sie überschreibt, und wird nicht geteilt.
        r.push_back({rect.top(), umbruch, !nachUeberschrift});
        for (int k = 1; k < zeilen; ++k)
            r.push_back({rect.top() + tl->lineAt(k).y(), false, !ueberschrift});
        if (!b.text().trimmed().isEmpty())
            nachUeberschrift = ueberschrift;
    }
    return r;
}

// Anfang der Überschriften am Ende des Dokuments (-1, wenn es nicht mit einer Überschrift endet).
double ueberschriftAmEnde(QTextDocument &d)
{
    double anfang = -1;
    for (QTextBlock b = d.lastBlock(); b.isValid(); b = b.previous()) {
        if (b.text().trimmed().isEmpty())
            continue;
        if (!istUeberschrift(b))
            break;
        anfang = d.documentLayout()->blockBoundingRect(b).top();
    }
    return anfang;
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
            satz->m_stuecke.emplace_back();
            satz->m_stuecke.back().Tabelle = std::move(tabelle);
            texte.emplace_back();
            kopiert = marken[ende].Ende;
            i = ende;
        }
    }
    stueck += QStringView(html).mid(kopiert);
    stueckAbschliessen();

    const QString stilKopf = stil.isEmpty() ? QString() : QStringLiteral("<style>") + stil + QStringLiteral("</style>");
    // Die Überschriften der Ebenen 1 und 2 vor einer Tabelle nennen, wozu sie gehört (Schlag, Kultur).
    QString ebene[3];
    for (size_t i = 0; i < satz->m_stuecke.size(); ++i) {
        Stueck &st = satz->m_stuecke[i];
        if (st.Tabelle) {
            for (int e = 1; e <= 2; ++e)
                if (!ebene[e].isEmpty())
                    st.Zugehoerigkeit << ebene[e];
            continue;
        }
        st.Text = textSetzer(stilKopf + texte[i]);
        st.UeberschriftAmEnde = ueberschriftAmEnde(*st.Text);
        for (QTextBlock b = st.Text->begin(); b.isValid(); b = b.next()) {
            const int e = b.blockFormat().headingLevel();
            if (e >= 1 && e <= 2 && istUeberschrift(b)) {
                ebene[e] = b.text().simplified();
                if (e == 1)
                    ebene[2].clear();
            }
        }
    }
    return satz;
}

double TRumpfSatz::fortsetzungsHoehe() const
{
    return (*m_formate)[0].Zeilenhoehe * 1.2;
}

QString TRumpfSatz::fortsetzungsText(const Stueck &st) const
{
    return st.Zugehoerigkeit.isEmpty() ? QStringLiteral("(Fortsetzung)")
                                       : st.Zugehoerigkeit.join(QStringLiteral(" – ")) + QStringLiteral(" (Fortsetzung)");
}

QString TRumpfSatz::fortsetzungsZeile(const Stueck &st, const QFont &schrift) const
{
    const QFontMetricsF fm(schrift);
    const QString ganz = fortsetzungsText(st);
    if (fm.horizontalAdvance(ganz) <= m_breite || st.Zugehoerigkeit.isEmpty())
        return fm.elidedText(ganz, Qt::ElideRight, m_breite);
    const QString zusatz = QStringLiteral(" (Fortsetzung)"), trenner = QStringLiteral(" – ");
    const double platz = m_breite - fm.horizontalAdvance(zusatz);
    const QString innen = st.Zugehoerigkeit.back();
    if (st.Zugehoerigkeit.size() == 1)
        return fm.elidedText(innen, Qt::ElideRight, platz) + zusatz;
    // Die äußere Überschrift bekommt, was die innere übrig lässt, aber mindestens ein Viertel der Zeile.
    const QString aussen = st.Zugehoerigkeit.mid(0, st.Zugehoerigkeit.size() - 1).join(trenner);
    const double fuerAussen = std::max(platz / 4, platz - fm.horizontalAdvance(trenner + innen));
    const QString a = fm.elidedText(aussen, Qt::ElideRight, fuerAussen);
    const QString i = fm.elidedText(innen, Qt::ElideRight, platz - fm.horizontalAdvance(a + trenner));
    return a + trenner + i + zusatz;
}

void TRumpfSatz::umbrechen(double hoehe)
{
    // Was von einer Tabelle mindestens auf der Seite ihrer Überschrift stehen muss: Kopf und erste Zeile.
    auto anschluss = [](const TTabellenSatz &t) {
        return t.KopfHoehe() + (t.KopfZeilen() < t.Zeilen() ? t.ZeilenHoehe(t.KopfZeilen()) : 0);
    };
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
                // Endet das Stück mit einer Überschrift und folgt eine Tabelle, muss deren Kopf mit der
                // ersten Zeile noch auf die Seite passen, sonst geht die Überschrift mit auf die nächste.
                // Beginnt die Tabelle selbst eine neue Seite, geht die Überschrift immer mit (außer sie steht
                // schon oben auf einer Seite).
                const TTabellenSatz *folgende =
                    s + 1 < m_stuecke.size() && m_stuecke[s + 1].Tabelle ? m_stuecke[s + 1].Tabelle.get() : nullptr;
                const bool ueberschriftHaengt =
                    f >= sch.size() && st.UeberschriftAmEnde >= anfang - Toleranz && folgende
                    && (folgende->UmbruchDavor() ? y + (st.UeberschriftAmEnde - anfang) > Toleranz
                                                 : y + (grenze - anfang) + anschluss(*folgende) > hoehe + Toleranz);
                if (grenze - anfang > platz + Toleranz || ueberschriftHaengt) {
                    // Der letzte Zeilenanfang, bis zu dem es noch passt und an dem eine Seite enden darf.
                    bis = -1;
                    for (size_t j = k; j < f && sch[j].Y - anfang <= platz + Toleranz; ++j)
                        if (sch[j].Erlaubt && !(ueberschriftHaengt && sch[j].Y > st.UeberschriftAmEnde + Toleranz))
                            bis = sch[j].Y;
                    if (ueberschriftHaengt && grenze - anfang <= platz + Toleranz
                        && st.UeberschriftAmEnde > anfang + Toleranz)
                        bis = st.UeberschriftAmEnde;
                    if (bis <= anfang + Toleranz) {
                        if (y > 0) {
                            neueSeite();
                            continue;
                        }
                        // Oben auf einer leeren Seite: so viel, wie passt; nur eine Zeile höher als die Seite
                        // steht allein.
                        if (ueberschriftHaengt && grenze - anfang <= platz + Toleranz) {
                            bis = grenze;
                        } else {
                            bis = k < f ? sch[k].Y : grenze;
                            for (size_t j = k; j < f && sch[j].Y - anfang <= platz + Toleranz; ++j)
                                bis = sch[j].Y;
                        }
                    }
                }
                m_seiten.back().push_back({int(s), y, anfang, bis, 0, 0, false, false});
                y += bis - anfang;
                anfang = bis;
                if (anfang < ende - Toleranz && bis < grenze - Toleranz)
                    neueSeite();
            }
        } else {
            const TTabellenSatz &t = *st.Tabelle;
            // Die Überschrift davor ist schon mit auf die neue Seite gegangen: kein zweiter Umbruch.
            bool ueberschriftOben = false;
            if (s > 0 && !m_seiten.back().empty()) {
                const Stueck &vor = m_stuecke[s - 1];
                const Platz &letzter = m_seiten.back().back();
                ueberschriftOben = vor.Text && vor.UeberschriftAmEnde >= 0 && letzter.Stueck == int(s) - 1
                                   && letzter.Y <= Toleranz && letzter.Von >= vor.UeberschriftAmEnde - Toleranz;
            }
            if (t.UmbruchDavor() && !ueberschriftOben)
                neueSeite();
            const double kopf = t.KopfHoehe();
            int zeile = t.KopfZeilen();
            // Kopf und erste Zeile gehören zusammen auf eine Seite.
            const double erste = kopf + (zeile < t.Zeilen() ? t.ZeilenHoehe(zeile) : 0);
            if (y > 0 && y + erste > hoehe + Toleranz)
                neueSeite();
            bool fortsetzung = false;
            do {
                // Auf jeder weiteren Seite nennt eine Zeile über dem wiederholten Kopf, wozu die Tabelle gehört.
                if (fortsetzung)
                    y += fortsetzungsHoehe();
                Platz p;
                p.Stueck = int(s);
                p.Y = y;
                p.ZeileVon = p.ZeileBis = zeile;
                p.MitKopf = true;
                p.Fortsetzung = fortsetzung;
                double yy = y + kopf;
                while (p.ZeileBis < t.Zeilen()
                       && (yy + t.ZeilenHoehe(p.ZeileBis) <= hoehe + Toleranz || p.ZeileBis == zeile)) {
                    yy += t.ZeilenHoehe(p.ZeileBis);
                    ++p.ZeileBis;
                }
                m_seiten.back().push_back(p);
                y = yy;
                zeile = p.ZeileBis;
                if (zeile < t.Zeilen()) {
                    neueSeite();
                    fortsetzung = true;
                }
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
            double y = pl.Y;
            if (pl.Fortsetzung) {
                const TSchriftformate::Format &f = (*m_formate)[m_formate->format(false, true, false,
                                                                                  m_formate->GrundGroessePt(),
                                                                                  QColor(0x55, 0x55, 0x55))];
                p.save();
                p.setFont(f.Schrift);
                p.setPen(f.Farbe);
                const QString text = fortsetzungsZeile(st, f.Schrift);
                p.drawText(QPointF(0, y - fortsetzungsHoehe() + f.Oberlaenge), text);
                p.restore();
            }
            st.Tabelle->zeichne(p, 0, y, pl.MitKopf, pl.ZeileVon, pl.ZeileBis);
            continue;
        }
        p.save();
        p.translate(0, pl.Y - pl.Von);
        const QRectF sicht(0, pl.Von, m_breite, pl.Bis - pl.Von);
        p.setClipRect(sicht, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        // Nur Zeilen ganz im Bereich zeichnen: eine Zeile, die an seiner Grenze beginnt, gehört auf die nächste
        // Seite und darf hier auch nicht unsichtbar (abgeschnitten) im PDF stehen.
        ctx.clip = sicht.adjusted(0, Toleranz, 0, -Toleranz);
        ctx.palette.setColor(QPalette::Text, Qt::black);
        st.Text->documentLayout()->draw(&p, ctx);
        p.restore();
    }
    p.restore();
}

QString TRumpfSatz::SeitenText(int seite) const
{
    QString r;
    if (seite < 0 || size_t(seite) >= m_seiten.size())
        return r;
    for (const Platz &pl : m_seiten[size_t(seite)]) {
        const Stueck &st = m_stuecke[size_t(pl.Stueck)];
        if (st.Tabelle) {
            if (pl.Fortsetzung) {
                const TSchriftformate::Format &f = (*m_formate)[m_formate->format(false, true, false,
                                                                                  m_formate->GrundGroessePt(),
                                                                                  QColor(0x55, 0x55, 0x55))];
                r += fortsetzungsZeile(st, f.Schrift) + u'\n';
            }
            r += st.Tabelle->KlarText(pl.MitKopf, pl.ZeileVon, pl.ZeileBis);
            continue;
        }
        QAbstractTextDocumentLayout *l = st.Text->documentLayout();
        for (QTextBlock b = st.Text->begin(); b.isValid(); b = b.next()) {
            const double oben = l->blockBoundingRect(b).top();
            const QTextLayout *tl = b.layout();
            for (int k = 0; tl && k < tl->lineCount(); ++k) {
                const QTextLine z = tl->lineAt(k);
                const double y = oben + z.y();
                if (y >= pl.Von - Toleranz && y < pl.Bis - Toleranz)
                    r += b.text().mid(z.textStart(), z.textLength()).trimmed() + u'\n';
            }
        }
    }
    return r;
}

bool TRumpfSatz::EndetMitUeberschrift(int seite) const
{
    if (seite < 0 || size_t(seite) >= m_seiten.size() || m_seiten[size_t(seite)].empty())
        return false;
    const Platz &pl = m_seiten[size_t(seite)].back();
    const Stueck &st = m_stuecke[size_t(pl.Stueck)];
    if (st.Tabelle)
        return false;
    // Der letzte Absatz mit Text, der auf dieser Seite beginnt.
    bool ueberschrift = false;
    QAbstractTextDocumentLayout *l = st.Text->documentLayout();
    for (QTextBlock b = st.Text->begin(); b.isValid(); b = b.next()) {
        const double oben = l->blockBoundingRect(b).top();
        if (oben >= pl.Bis - Toleranz)
            break;
        if (oben >= pl.Von - Toleranz && !b.text().trimmed().isEmpty())
            ueberschrift = istUeberschrift(b);
    }
    return ueberschrift;
}

QString TRumpfSatz::KlarText() const
{
    QString r;
    for (const Stueck &st : m_stuecke)
        r += (st.Tabelle ? st.Tabelle->KlarText() : st.Text->toPlainText() + u'\n');
    return r;
}
