#include "reports/stilregeln.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

std::optional<double> groesseInPt(QString w)
{
    w = w.trimmed().toLower();
    double faktor = 1;
    if (w.endsWith(QStringLiteral("pt"))) {
        w.chop(2);
    } else if (w.endsWith(QStringLiteral("px"))) {
        w.chop(2);
        faktor = 72.0 / 96.0;
    } else {
        return std::nullopt;
    }
    bool ok = false;
    const double x = w.trimmed().toDouble(&ok);
    if (!ok || x <= 0 || x > 200)
        return std::nullopt;
    return x * faktor;
}

} // namespace

void TZellenStil::ueberlagere(const TZellenStil &a)
{
    if (a.Hintergrund) Hintergrund = a.Hintergrund;
    if (a.Farbe) Farbe = a.Farbe;
    if (a.Ausrichtung) Ausrichtung = a.Ausrichtung;
    if (a.Fett) Fett = a.Fett;
    if (a.Kursiv) Kursiv = a.Kursiv;
    if (a.Unterstrichen) Unterstrichen = a.Unterstrichen;
    if (a.GroessePt) GroessePt = a.GroessePt;
    UmbruchDavor = UmbruchDavor || a.UmbruchDavor;
}

TZellenStil TZellenStil::ausDeklarationen(QStringView text)
{
    TZellenStil s;
    for (const QStringView d : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype dp = d.indexOf(u':');
        if (dp <= 0)
            continue;
        const QString name = d.left(dp).trimmed().toString().toLower();
        const QString wert = d.mid(dp + 1).trimmed().toString();
        const QString w = wert.toLower();
        if (name == QStringLiteral("background-color") || name == QStringLiteral("background")) {
            const QColor c = QColor::fromString(wert);
            if (c.isValid())
                s.Hintergrund = c;
        } else if (name == QStringLiteral("color")) {
            const QColor c = QColor::fromString(wert);
            if (c.isValid())
                s.Farbe = c;
        } else if (name == QStringLiteral("text-align")) {
            if (w == QStringLiteral("right")) s.Ausrichtung = Qt::AlignRight;
            else if (w == QStringLiteral("center")) s.Ausrichtung = Qt::AlignHCenter;
            else if (w == QStringLiteral("left")) s.Ausrichtung = Qt::AlignLeft;
            else if (w == QStringLiteral("justify")) s.Ausrichtung = Qt::AlignLeft;
        } else if (name == QStringLiteral("font-weight")) {
            bool ok = false;
            const int zahl = w.toInt(&ok);
            s.Fett = w == QStringLiteral("bold") || w == QStringLiteral("bolder") || (ok && zahl >= 600);
        } else if (name == QStringLiteral("font-style")) {
            s.Kursiv = w == QStringLiteral("italic") || w == QStringLiteral("oblique");
        } else if (name == QStringLiteral("text-decoration")) {
            s.Unterstrichen = w.contains(QStringLiteral("underline"));
        } else if (name == QStringLiteral("font-size")) {
            s.GroessePt = groesseInPt(w);
        } else if (name == QStringLiteral("page-break-before")) {
            s.UmbruchDavor = w == QStringLiteral("always") || w == QStringLiteral("page");
        }
    }
    return s;
}

bool TStilRegeln::passt(const Teil &t, const TStilElement &e)
{
    if (!t.Tag.isEmpty() && t.Tag != e.Tag)
        return false;
    return t.Klasse.isEmpty() || e.Klassen.contains(t.Klasse);
}

void TStilRegeln::lies(const QString &cssText)
{
    static const QRegularExpression bemerkung(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    QString css = cssText;
    css.remove(bemerkung);
    qsizetype pos = 0;
    while (true) {
        const qsizetype auf = css.indexOf(u'{', pos);
        if (auf < 0)
            break;
        const qsizetype zu = css.indexOf(u'}', auf);
        if (zu < 0)
            break;
        const QString selektoren = css.mid(pos, auf - pos);
        const TZellenStil stil = TZellenStil::ausDeklarationen(QStringView(css).mid(auf + 1, zu - auf - 1));
        pos = zu + 1;
        for (const QString &sel : selektoren.split(u',', Qt::SkipEmptyParts)) {
            Regel r;
            bool brauchbar = true;
            for (const QString &teil : sel.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                // Nur Tag, Tag.Klasse und .Klasse; Kind- und Geschwisterselektoren, IDs und
                // Pseudoklassen gelten hier nicht.
                if (teil.contains(u'>') || teil.contains(u'+') || teil.contains(u'~') || teil.contains(u'#')
                    || teil.contains(u':') || teil.contains(u'[') || teil.count(u'.') > 1) {
                    brauchbar = false;
                    break;
                }
                const qsizetype punkt = teil.indexOf(u'.');
                Teil t;
                t.Tag = (punkt < 0 ? teil : teil.left(punkt)).toLower();
                if (t.Tag == QStringLiteral("*"))
                    t.Tag.clear();
                t.Klasse = punkt < 0 ? QString() : teil.mid(punkt + 1);
                r.Spezifitaet += (t.Tag.isEmpty() ? 0 : 1) + (t.Klasse.isEmpty() ? 0 : 10);
                r.Teile.push_back(t);
            }
            if (!brauchbar || r.Teile.empty())
                continue;
            r.Reihenfolge = int(m_regeln.size());
            r.Stil = stil;
            m_regeln.push_back(std::move(r));
        }
    }
    std::stable_sort(m_regeln.begin(), m_regeln.end(), [](const Regel &a, const Regel &b) {
        return a.Spezifitaet != b.Spezifitaet ? a.Spezifitaet < b.Spezifitaet : a.Reihenfolge < b.Reihenfolge;
    });
}

TZellenStil TStilRegeln::stilFuer(const std::vector<TStilElement> &pfad) const
{
    TZellenStil s;
    if (pfad.empty())
        return s;
    for (const Regel &r : m_regeln) {
        if (!passt(r.Teile.back(), pfad.back()))
            continue;
        // Die übrigen Teile als Vorfahren, von innen nach außen.
        int e = int(pfad.size()) - 2;
        bool ok = true;
        for (int t = int(r.Teile.size()) - 2; t >= 0 && ok; --t) {
            while (e >= 0 && !passt(r.Teile[size_t(t)], pfad[size_t(e)]))
                --e;
            ok = e >= 0;
            --e;
        }
        if (ok)
            s.ueberlagere(r.Stil);
    }
    return s;
}
