#include "reports/reportengine.h"

#include "core/zahltext.h"
#include "reports/htmlzerleger.h"
#include "reports/reporttabelle.h"
#include "reports/rumpfsatz.h"
#include "reports/vorlagenausdruck.h"
#include "reports/vorlagenkontext.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <cmath>
#include <functional>
#include <memory>

#include <kainjow/mustache.hpp>

struct TReportEngine::Analyse
{
    QSet<QString> Benutzt;              // "TABELLE.SPALTE" in der Schreibung der Daten
    QStringList Wurzeln;
    std::vector<size_t> Beziehungen;    // Indizes in m_beziehungen
    QHash<QString, QString> Sortierung; // Tabelle -> Name der Sortierung
    QStringList Hinweise;               // unbekannte Namen mit Zeile
};

namespace {

// Der gefüllte Rumpf, höchstens so groß wie erlaubt: darüber bricht das Füllen ab, bevor der Speicher voll ist
// (Abschnitte über große Tabellen ineinander vervielfachen die Ausgabe).
struct TBegrenzterSatz
{
    struct ZuGross {};
    std::string Text;
    size_t Hoechstens = 0;

    TBegrenzterSatz &operator<<(const std::string &s)
    {
        if (Text.size() + s.size() > Hoechstens)
            throw ZuGross();
        Text += s;
        return *this;
    }
};

std::string htmlEscape(const std::string &s)
{
    std::string r;
    r.reserve(s.size() + s.size() / 8);
    for (const char c : s) {
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\'': r += "&#39;"; break;
        case '\n': r += "<br/>"; break;
        case '\r': break;
        default: r += c;
        }
    }
    return r;
}

// Ein Seitenumbruch vor dem ersten Inhalt ergäbe eine leere erste Seite (etwa wenn jeder Schlag mit
// "page-break-before" beginnt): er entfällt, ebenso an leeren Absätzen davor.
void ersterSeitenumbruchEntfaellt(QTextDocument &d)
{
    bool geaendert = false;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        const QTextFormat::PageBreakFlags p = b.blockFormat().pageBreakPolicy();
        if (p & QTextFormat::PageBreak_AlwaysBefore) {
            QTextBlockFormat ohne;
            ohne.setPageBreakPolicy(p & ~QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(b).mergeBlockFormat(ohne);
            geaendert = true;
        }
        if (!b.text().trimmed().isEmpty() || QTextCursor(b).currentTable())
            break;
    }
    // Das Layout des ganzen Dokuments neu berechnen, sonst bleiben Teile im alten Umbruch stehen.
    if (geaendert)
        d.markContentsDirty(0, d.characterCount());
}

// Eine Tabelle der obersten Ebene im HTML-Text: ihr öffnendes Tag, ihr Kopf (thead) und wo ihre Zeilen beginnen.
struct THtmlTabelle
{
    QString StartTag;
    QString Kopf;
    std::vector<qsizetype> Zeilen; // Anfang jedes <tr> der Tabelle selbst (nicht verschachtelter)
};

std::vector<THtmlTabelle> oberstenTabellen(const QString &html)
{
    std::vector<THtmlTabelle> r;
    const std::vector<THtmlMarke> marken = THtmlZerleger::zerlege(html);
    int tiefe = 0;
    qsizetype kopfAnfang = -1;
    for (const THtmlMarke &m : marken) {
        if (m.Name == QStringLiteral("table")) {
            if (m.Typ == THtmlMarke::Art::Start && tiefe++ == 0)
                r.push_back({html.mid(m.Anfang, m.Ende - m.Anfang), {}, {}});
            else if (m.Typ == THtmlMarke::Art::Ende && tiefe > 0)
                --tiefe;
        } else if (tiefe == 1 && m.Name == QStringLiteral("thead")) {
            if (m.Typ == THtmlMarke::Art::Start)
                kopfAnfang = m.Anfang;
            else if (m.Typ == THtmlMarke::Art::Ende && kopfAnfang >= 0)
                r.back().Kopf = html.mid(kopfAnfang, m.Ende - kopfAnfang);
        } else if (tiefe == 1 && m.Name == QStringLiteral("tr") && m.Typ == THtmlMarke::Art::Start) {
            r.back().Zeilen.push_back(m.Anfang);
        }
    }
    return r;
}

// Die Tabellen der obersten Ebene eines gesetzten Dokuments, in der Reihenfolge des Textes.
std::vector<QTextTable *> gesetzteTabellen(QTextDocument &d)
{
    std::vector<QTextTable *> r;
    for (QTextFrame *f : d.rootFrame()->childFrames())
        if (auto *t = qobject_cast<QTextTable *>(f))
            r.push_back(t);
    return r;
}

// Oberkante der Zeile z (die Unterkante der letzten ist die der Tabelle).
double zeilenOben(QTextDocument &d, QTextTable *t, int z)
{
    QAbstractTextDocumentLayout *l = d.documentLayout();
    if (z >= t->rows())
        return l->frameBoundingRect(t).bottom();
    return l->blockBoundingRect(t->cellAt(z, 0).firstCursorPosition().block()).top();
}

// Was vor einer Zeile eingefügt wird, die eine neue Seite beginnen soll: Ende der Tabelle, ein Absatz mit dem
// Umbruch (einen Umbruch vor einer Tabelle übergeht QTextDocument, den vor einem Absatz nicht) und die Tabelle
// von neuem mit ihrem Kopf.
QString umbruchVorZeile(const THtmlTabelle &h)
{
    return QStringLiteral("</table><p style=\"page-break-before: always; margin-top: 0; margin-bottom: 0; "
                          "font-size: 1pt;\">&nbsp;</p>")
           + h.StartTag + h.Kopf;
}

// Im HTML-Satz teilt QTextDocument eine Tabellenzeile an jeder Zeilengrenze auf zwei Seiten (etwa die drei Balken
// eines Schlags im Nährstoffdiagramm, der Name bleibt auf der alten Seite). Eine Zeile einer Tabelle der obersten
// Ebene, die über ein Seitenende reicht und auf eine Seite passt, beginnt stattdessen eine neue Seite: die Tabelle
// wird vor ihr geteilt, ihr Kopf steht auch über dem zweiten Teil. Die Umbrüche werden je Tabelle aus den Höhen
// ihrer Zeilen im ungeteilten Satz vorausberechnet; was danach noch geteilt ist, wird Zeile für Zeile verschoben.
// setzen liefert das Dokument mit Seiten, messen ohne. Liefert den HTML-Text, den das Dokument zeigt.
QString zeilenZusammenhalten(QString html, const std::function<std::unique_ptr<QTextDocument>(const QString &)> &setzen,
                             const std::function<std::unique_ptr<QTextDocument>(const QString &)> &messen,
                             std::unique_ptr<QTextDocument> &dokument)
{
    const double seite = dokument->pageSize().height();
    if (seite <= 0)
        return html;
    const double absatz = messen(umbruchVorZeile({}).mid(8))->size().height();
    // Vorausberechnung, Tabelle für Tabelle (jede Teilung fügt Tabellen hinzu).
    for (size_t i = 0;; ++i) {
        const std::vector<THtmlTabelle> tabellen = oberstenTabellen(html);
        const std::vector<QTextTable *> gesetzt = gesetzteTabellen(*dokument);
        if (i >= gesetzt.size() || gesetzt.size() != tabellen.size())
            break;
        QTextTable *t = gesetzt[i];
        const THtmlTabelle &h = tabellen[i];
        if (t->rows() != int(h.Zeilen.size()))
            return html;
        const auto ungeteilt = messen(html);
        const std::vector<QTextTable *> gemessen = gesetzteTabellen(*ungeteilt);
        if (gemessen.size() != gesetzt.size() || gemessen[i]->rows() != t->rows())
            return html;
        const int kopf = std::max(t->format().headerRowCount(), 1);
        // Auf einer neuen Seite beginnt die erste Zeile unter dem Absatz mit dem Umbruch, dem Rand und dem Kopf.
        const double neuOben = absatz + zeilenOben(*ungeteilt, gemessen[i], kopf)
                               - ungeteilt->documentLayout()->frameBoundingRect(gemessen[i]).top();
        double y = std::fmod(zeilenOben(*dokument, t, kopf), seite);
        std::vector<qsizetype> vor;
        for (int z = kopf; z < t->rows(); ++z) {
            const double hoehe = zeilenOben(*ungeteilt, gemessen[i], z + 1) - zeilenOben(*ungeteilt, gemessen[i], z);
            if (y + hoehe > seite && hoehe <= 0.8 * seite) {
                vor.push_back(h.Zeilen[size_t(z)]);
                y = neuOben;
            }
            y += hoehe;
        }
        if (vor.empty())
            continue;
        for (auto it = vor.rbegin(); it != vor.rend(); ++it)
            html.insert(*it, umbruchVorZeile(h));
        dokument = setzen(html);
        i += vor.size();
    }
    // Kontrolle: was noch geteilt ist, beginnt eine neue Seite (eine Zeile je Runde).
    for (int runde = 0; runde < 200; ++runde) {
        const std::vector<THtmlTabelle> tabellen = oberstenTabellen(html);
        const std::vector<QTextTable *> gesetzt = gesetzteTabellen(*dokument);
        if (gesetzt.size() != tabellen.size())
            return html;
        qsizetype einfuegen = -1;
        QString einschub;
        for (size_t i = 0; i < gesetzt.size() && einfuegen < 0; ++i) {
            QTextTable *t = gesetzt[i];
            if (t->rows() != int(tabellen[i].Zeilen.size()))
                return html;
            for (int z = std::max(t->format().headerRowCount(), 1); z < t->rows(); ++z) {
                const double oben = zeilenOben(*dokument, t, z), unten = zeilenOben(*dokument, t, z + 1);
                if (int(oben / seite) == int((unten - 1) / seite) || unten - oben > 0.8 * seite)
                    continue;
                einfuegen = tabellen[i].Zeilen[size_t(z)];
                einschub = umbruchVorZeile(tabellen[i]);
                break;
            }
        }
        if (einfuegen < 0)
            return html;
        html.insert(einfuegen, einschub);
        dokument = setzen(html);
    }
    return html;
}

QString bildUrl(const QString &name)
{
    return QStringLiteral("bild:") + name;
}

} // namespace

TReportEngine::TReportEngine() = default;
TReportEngine::~TReportEngine() = default;

void TReportEngine::TabellenZuruecksetzen()
{
    m_tabellen.clear();
    m_beziehungen.clear();
    m_sortierungen.clear();
}

void TReportEngine::TabelleHinzufuegen(const QString &name, TReportTabelle *tabelle)
{
    for (auto &t : m_tabellen) {
        if (t.Name == name) {
            t.Daten = tabelle;
            t.Deklariert.clear();
            return;
        }
    }
    m_tabellen.push_back({name, tabelle, {}});
}

void TReportEngine::BeziehungHinzufuegen(const QString &kind, const QString &eltern, const QString &name,
                                         const QStringList &schluessel)
{
    m_beziehungen.push_back({eltern, kind, name, schluessel});
}

void TReportEngine::SortierungHinzufuegen(const QString &tabelle, const QString &name, const QString &spalten)
{
    m_sortierungen.push_back({tabelle, name, spalten});
}

void TReportEngine::DeklarationenBeginnen()
{
    for (auto &t : m_tabellen)
        t.Deklariert.clear();
    m_variablen.clear();
    m_bilder.clear();
}

bool TReportEngine::FeldDeklarieren(const QString &feld)
{
    const qsizetype punkt = feld.indexOf(u'.');
    if (punkt <= 0)
        return false;
    const QString tabelle = feld.left(punkt);
    for (auto &t : m_tabellen) {
        if (t.Name != tabelle || !t.Daten)
            continue;
        const int i = t.Daten->SpaltenIndex(feld.mid(punkt + 1));
        if (i < 0)
            return false;
        t.Deklariert.insert(i);
        return true;
    }
    return false;
}

void TReportEngine::VariableDeklarieren(const QString &name, const QString &wert)
{
    for (auto &v : m_variablen) {
        if (v.first == name) {
            v.second = wert;
            return;
        }
    }
    m_variablen.emplace_back(name, wert);
}

void TReportEngine::BildDeklarieren(const QString &name, const QImage &bild)
{
    m_bilder.insert(name, bild);
    VariableDeklarieren(name, bildUrl(name));
}

QStringList TReportEngine::TabellenNamen() const
{
    QStringList r;
    for (const auto &t : m_tabellen)
        r << t.Name;
    return r;
}

TReportTabelle *TReportEngine::Tabelle(const QString &name) const
{
    for (const auto &t : m_tabellen)
        if (t.Name == name)
            return t.Daten;
    return nullptr;
}

QStringList TReportEngine::DeklarierteFelder(const QString &tabelle) const
{
    QStringList r;
    for (const auto &t : m_tabellen) {
        if (t.Name != tabelle || !t.Daten)
            continue;
        for (int i = 0; i < t.Daten->SpaltenAnzahl(); ++i)
            if (t.Deklariert.contains(i))
                r << t.Daten->Spalte(i).Name;
    }
    return r;
}

void TReportEngine::ProjektLaden(const QString &datei)
{
    ProjektSchliessen();
    auto v = TReportVorlage::lies(datei);
    auto a = std::make_unique<Analyse>();
    analysiere(*v, *a);
    m_projekt = std::move(v);
    m_analyse = std::move(a);
}

void TReportEngine::ProjektAusText(const QString &text, const QString &dateiName)
{
    ProjektSchliessen();
    auto v = TReportVorlage::ausText(text, dateiName);
    auto a = std::make_unique<Analyse>();
    analysiere(*v, *a);
    m_projekt = std::move(v);
    m_analyse = std::move(a);
}

void TReportEngine::ProjektSchliessen()
{
    m_projekt.reset();
    m_analyse.reset();
}

int TReportEngine::FeldBenutzt(const QString &feld) const
{
    if (!m_analyse)
        return 0;
    if (feld.endsWith(u'*')) {
        const QString anfang = feld.chopped(1);
        for (const QString &b : m_analyse->Benutzt)
            if (b.startsWith(anfang, Qt::CaseInsensitive))
                return 1;
        return 0;
    }
    const qsizetype punkt = feld.indexOf(u'.');
    if (punkt <= 0)
        return 0;
    for (const auto &t : m_tabellen) {
        if (t.Name.compare(feld.left(punkt), Qt::CaseInsensitive) != 0 || !t.Daten)
            continue;
        const int i = t.Daten->SpaltenIndex(feld.mid(punkt + 1));
        return i >= 0 && m_analyse->Benutzt.contains(t.Name + u'.' + t.Daten->Spalte(i).Name) ? 1 : 0;
    }
    return 0;
}

QStringList TReportEngine::WurzelTabellen() const
{
    return m_analyse ? m_analyse->Wurzeln : QStringList();
}

QString TReportEngine::GewaehlteSortierung(const QString &tabelle) const
{
    return m_analyse ? m_analyse->Sortierung.value(tabelle) : QString();
}

void TReportEngine::analysiere(const TReportVorlage &v, Analyse &a) const
{
    const TVorlagenKopf &kopf = v.Kopf();
    auto tabellenIndex = [this](const QString &name) {
        for (size_t i = 0; i < m_tabellen.size(); ++i)
            if (m_tabellen[i].Name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    auto tabellenName = [&](const QString &name) {
        const int i = tabellenIndex(name);
        return i < 0 ? QString() : m_tabellen[size_t(i)].Name;
    };

    for (const auto &t : kopf.Tabellen) {
        if (tabellenIndex(t.Name) < 0)
            v.Fehler(t.Zeile, QStringLiteral("Die Tabelle „%1“ gibt es in den Daten nicht (vorhanden: %2).")
                                          .arg(t.Name, TabellenNamen().join(QStringLiteral(", "))));
    }
    for (const auto &b : kopf.Beziehungen) {
        bool gefunden = false;
        QStringList angeboten;
        for (size_t i = 0; i < m_beziehungen.size(); ++i) {
            const auto &bez = m_beziehungen[i];
            if (bez.Eltern.compare(b.Name, Qt::CaseInsensitive) != 0)
                continue;
            angeboten << bez.Kind;
            if (bez.Kind.compare(b.Wert, Qt::CaseInsensitive) == 0) {
                a.Beziehungen.push_back(i);
                gefunden = true;
                break;
            }
        }
        if (!gefunden)
            v.Fehler(b.Zeile, QStringLiteral("Die Daten bieten keine Beziehung „%1 -> %2“ an%3.")
                                          .arg(b.Name, b.Wert,
                                               angeboten.isEmpty() ? QString()
                                                                   : QStringLiteral(" (zu „%1“ gibt es: %2)")
                                                                         .arg(b.Name, angeboten.join(QStringLiteral(", ")))));
    }
    for (const auto &s : kopf.Sortierungen) {
        const QString tabelle = tabellenName(s.Name);
        if (tabelle.isEmpty())
            v.Fehler(s.Zeile, QStringLiteral("Die Tabelle „%1“ gibt es in den Daten nicht.").arg(s.Name));
        QStringList angeboten;
        QString gewaehlt;
        for (const auto &so : m_sortierungen) {
            if (so.Tabelle != tabelle)
                continue;
            angeboten << so.Name;
            if (so.Name.compare(s.Wert, Qt::CaseInsensitive) == 0)
                gewaehlt = so.Name;
        }
        if (gewaehlt.isEmpty())
            v.Fehler(s.Zeile, QStringLiteral("Die Tabelle „%1“ bietet keine Sortierung „%2“ an (angeboten: %3).")
                                          .arg(tabelle, s.Wert,
                                               angeboten.isEmpty() ? QStringLiteral("keine") : angeboten.join(QStringLiteral(", "))));
        a.Sortierung.insert(tabelle, gewaehlt);
    }

    // Tags der Reihe nach: Abschnitte bilden einen Stapel von Tabellenrahmen.
    struct Eintrag { int tabelle; };
    std::vector<Eintrag> stapel;
    TVorlagenTag::Ort ort = TVorlagenTag::Ort::Rumpf;
    auto spalteVorhanden = [&](int t, const QString &spalte) {
        return t >= 0 && m_tabellen[size_t(t)].Daten && m_tabellen[size_t(t)].Daten->SpaltenIndex(spalte) >= 0;
    };
    auto istVariable = [this](const QString &name) {
        return std::any_of(m_variablen.begin(), m_variablen.end(), [&](const auto &v) { return v.first == name; });
    };
    auto vermerke = [&](int t, const QString &spalte) {
        const TReportTabelle *d = m_tabellen[size_t(t)].Daten;
        a.Benutzt.insert(m_tabellen[size_t(t)].Name + u'.' + d->Spalte(d->SpaltenIndex(spalte)).Name);
    };
    for (const TVorlagenTag &tag : v.Tags()) {
        if (tag.Stelle != ort) {
            stapel.clear();
            ort = tag.Stelle;
        }
        if (tag.Typ == TVorlagenTag::Art::Ende) {
            if (!stapel.empty())
                stapel.pop_back();
            continue;
        }
        TVorlagenAusdruck e;
        if (const QString meldung = TVorlagenAusdruck::Zerlegen(tag.Name, tabellenName, e); !meldung.isEmpty())
            v.Fehler(tag.Zeile, meldung);
        const int t = e.Tabelle.isEmpty() ? -1 : tabellenIndex(e.Tabelle);
        const bool abschnitt = tag.Typ == TVorlagenTag::Art::Abschnitt || tag.Typ == TVorlagenTag::Art::Umgekehrt;
        if (!e.Spalte.isEmpty() && t >= 0 && !spalteVorhanden(t, e.Spalte))
            v.Fehler(tag.Zeile, QStringLiteral("Die Tabelle „%1“ hat keine Spalte „%2“.").arg(e.Tabelle, e.Spalte));
        if (!abschnitt && (e.Typ == TVorlagenAusdruck::Art::Tabelle || e.Typ == TVorlagenAusdruck::Art::Gruppe))
            v.Fehler(tag.Zeile, QStringLiteral("„%1“ ist eine Tabelle und wird mit {{#%1}} … {{/%1}} gedruckt.")
                                            .arg(tag.Name));
        if (abschnitt && e.Typ != TVorlagenAusdruck::Art::Tabelle && e.Typ != TVorlagenAusdruck::Art::Gruppe
            && e.Typ != TVorlagenAusdruck::Art::Wenn && e.Typ != TVorlagenAusdruck::Art::Wert)
            v.Fehler(tag.Zeile, QStringLiteral("„%1“ kann kein Abschnitt sein.").arg(tag.Name));

        // Benutzte Spalten, so aufgelöst wie beim Setzen.
        if (t >= 0 && !e.Spalte.isEmpty()) {
            vermerke(t, e.Spalte);
        } else if (t < 0 && !e.Spalte.isEmpty()) {
            bool gefunden = false;
            for (auto it = stapel.rbegin(); it != stapel.rend() && !gefunden; ++it) {
                if (it->tabelle >= 0 && spalteVorhanden(it->tabelle, e.Spalte)) {
                    vermerke(it->tabelle, e.Spalte);
                    gefunden = true;
                }
            }
            const bool seitenzahl = e.Spalte == QStringLiteral("Seite") || e.Spalte == QStringLiteral("Seiten");
            if (!gefunden && !istVariable(e.Spalte) && !(seitenzahl && ort != TVorlagenTag::Ort::Rumpf)) {
                const QString h = v.Meldung(tag.Zeile, seitenzahl ? QStringLiteral("„%1“ gibt es nur in Kopf- und Fußzeile.").arg(e.Spalte)
                                                                 : QStringLiteral("Den Namen „%1“ gibt es hier nicht; er bleibt leer.").arg(e.Spalte));
                if (!a.Hinweise.contains(h))
                    a.Hinweise << h;
            }
        }
        if (!abschnitt)
            continue;
        const bool rahmen = tag.Typ == TVorlagenTag::Art::Abschnitt
                            && (e.Typ == TVorlagenAusdruck::Art::Tabelle || e.Typ == TVorlagenAusdruck::Art::Gruppe);
        if (rahmen && ort == TVorlagenTag::Ort::Rumpf
            && std::none_of(stapel.begin(), stapel.end(), [](const Eintrag &x) { return x.tabelle >= 0; })
            && !a.Wurzeln.contains(m_tabellen[size_t(t)].Name))
            a.Wurzeln << m_tabellen[size_t(t)].Name;
        stapel.push_back({rahmen ? t : -1});
    }
}

TVorlagenDaten TReportEngine::vorlagenDaten(const TReportVorlage &, const Analyse &a) const
{
    TVorlagenDaten d;
    for (const auto &t : m_tabellen)
        d.Tabellen.push_back({t.Name, t.Daten, t.Deklariert});
    for (const auto &[name, wert] : m_variablen)
        d.Variablen.insert(name, wert);
    for (size_t i : a.Beziehungen) {
        const auto &b = m_beziehungen[i];
        const int eltern = d.TabellenIndex(b.Eltern), kind = d.TabellenIndex(b.Kind);
        if (eltern >= 0 && kind >= 0)
            d.Beziehungen.push_back({eltern, kind, b.Schluessel});
    }
    d.Wurzeln = a.Wurzeln;
    return d;
}

std::shared_ptr<TReportDokument> TReportEngine::Drucken(const std::function<bool(int)> &fortschritt)
{
    if (!m_projekt || !m_analyse)
        throw TReportFehler(TReportFehler::Art::Vorlage, QString(), 0, QStringLiteral("Es ist keine Vorlage geladen."));
    return setze(*m_projekt, *m_analyse, fortschritt);
}

QStringList TReportEngine::Hinweise() const
{
    return m_analyse ? m_analyse->Hinweise : QStringList();
}

std::shared_ptr<TReportDokument> TReportEngine::Probedruck(const QString &text, const QString &dateiName,
                                                           QStringList *hinweise)
{
    auto v = TReportVorlage::ausText(text, dateiName);
    Analyse a;
    analysiere(*v, a);
    if (hinweise)
        *hinweise = a.Hinweise;
    return setze(*v, a, {});
}

std::shared_ptr<TReportDokument> TReportEngine::setze(const TReportVorlage &v, const Analyse &a,
                                                      const std::function<bool(int)> &fortschritt)
{
    const TVorlagenKopf &kopf = v.Kopf();
    // Jede Tabelle nach der Sortierung, die die Vorlage gewählt hat; ohne Wahl in Reihenfolge des Anfügens.
    auto sortierungAufheben = [this] {
        for (auto &t : m_tabellen)
            if (t.Daten)
                t.Daten->sortiere(QString());
    };
    for (auto &t : m_tabellen) {
        if (!t.Daten)
            continue;
        QString spalten;
        const QString name = a.Sortierung.value(t.Name);
        for (const auto &s : m_sortierungen)
            if (!name.isEmpty() && s.Tabelle == t.Name && s.Name == name)
                spalten = s.Spalten;
        t.Daten->sortiere(spalten);
    }
    const TVorlagenDaten daten = vorlagenDaten(v, a);

    std::string html;
    {
        TVorlagenKontext kontext(daten, fortschritt);
        kontext.SetMitschrift(m_mitschrift);
        kainjow::mustache::mustache m(v.RumpfUtf8());
        m.set_custom_escape(htmlEscape);
        TBegrenzterSatz satz;
        satz.Hoechstens = size_t(TReportVorlage::MaxAusgabeBytes);
        try {
            m.render(kontext, satz);
            html = std::move(satz.Text);
        } catch (const TDruckAbbruch &) {
            sortierungAufheben();
            throw;
        } catch (const TBegrenzterSatz::ZuGross &) {
            sortierungAufheben();
            throw TReportFehler(TReportFehler::Art::Vorlage, v.DateiName(), 0,
                                QStringLiteral("Der gefüllte Bericht würde größer als %1 MB; bitte die verschachtelten "
                                               "Abschnitte der Vorlage prüfen.")
                                    .arg(TReportVorlage::MaxAusgabeBytes / (1024 * 1024)));
        } catch (const TVorlagenKontext::ZuVieleZeilen &) {
            sortierungAufheben();
            throw TReportFehler(TReportFehler::Art::Vorlage, v.DateiName(), 0,
                                QStringLiteral("Der gefüllte Bericht würde mehr als %1 Abschnittszeilen haben; bitte die "
                                               "verschachtelten Abschnitte der Vorlage prüfen.")
                                    .arg(Zahltext::format(u"%.0n", double(TVorlagenKontext::MaxAbschnittZeilen))));
        }
        if (!m.is_valid()) {
            sortierungAufheben();
            v.Fehler(0, QString::fromStdString(m.error_message()));
        }
    }
    sortierungAufheben();

    const QPageLayout layout(QPageSize(kopf.Papier), kopf.Ausrichtung, kopf.RaenderMm, QPageLayout::Millimeter,
                             QMarginsF());
    auto teil = std::make_shared<TReportTeil>(layout);
    teil->Titel = kopf.Titel.isEmpty() ? QFileInfo(v.DateiName()).completeBaseName() : kopf.Titel;
    QFont schrift;
    if (!kopf.SchriftFamilie.isEmpty())
        schrift.setFamily(kopf.SchriftFamilie);
    schrift.setPointSizeF(kopf.SchriftGroesse);
    // Ohne Ligaturen: "ff" bleibt im PDF zwei Buchstaben, Suchen und Kopieren finden "Harnstoff".
    schrift.setStyleStrategy(QFont::PreferNoShaping);

    // Breite und Seitengröße vor dem HTML setzen, sonst wird das Dokument zweimal umbrochen.
    auto dokument = [&](const QString &inhalt, QSizeF seite = QSizeF()) {
        auto d = std::make_unique<QTextDocument>();
        d->documentLayout()->setPaintDevice(teil->SetzGeraet());
        d->setDefaultFont(schrift);
        d->setDocumentMargin(0);
        d->setUseDesignMetrics(true);
        // Bilder (<img src="Logo.png">) liegen neben der Vorlage.
        if (!v.DateiName().isEmpty())
            d->setBaseUrl(QUrl::fromLocalFile(QFileInfo(v.DateiName()).absolutePath() + u'/'));
        for (auto it = m_bilder.constBegin(); it != m_bilder.constEnd(); ++it)
            d->addResource(QTextDocument::ImageResource, QUrl(bildUrl(it.key())), it.value());
        if (seite.isValid())
            d->setPageSize(seite);
        else
            d->setTextWidth(teil->SatzBreite());
        d->setHtml(inhalt);
        return d;
    };
    // Kopf- und Fußzeile: Variablen und Seitenzahlen, sonst keine Tabellen.
    auto zeile = [&](const QString &vorlage, const QString &seite, const QString &seiten) -> QString {
        if (vorlage.isEmpty())
            return {};
        TVorlagenKontext kontext(daten, {});
        kontext.SetZusatz(QStringLiteral("Seite"), seite);
        kontext.SetZusatz(QStringLiteral("Seiten"), seiten);
        kainjow::mustache::mustache m(vorlage.toStdString());
        m.set_custom_escape(htmlEscape);
        TBegrenzterSatz satz;
        satz.Hoechstens = 1024 * 1024; // eine Zeile
        try {
            m.render(kontext, satz);
        } catch (const TBegrenzterSatz::ZuGross &) {
            throw TReportFehler(TReportFehler::Art::Vorlage, v.DateiName(), 0,
                                QStringLiteral("Kopf- oder Fußzeile würde größer als 1 MB; bitte die Vorlage prüfen."));
        } catch (const TVorlagenKontext::ZuVieleZeilen &) {
            throw TReportFehler(TReportFehler::Art::Vorlage, v.DateiName(), 0,
                                QStringLiteral("Kopf- oder Fußzeile würde zu viele Abschnittszeilen haben; bitte die "
                                               "Vorlage prüfen."));
        }
        return QString::fromStdString(satz.Text);
    };
    const QString probe = QStringLiteral("888");
    const double kopfHoehe = kopf.Kopfzeile.isEmpty() ? 0 : dokument(zeile(kopf.Kopfzeile, probe, probe))->size().height();
    const double fussHoehe = kopf.Fusszeile.isEmpty() ? 0 : dokument(zeile(kopf.Fusszeile, probe, probe))->size().height();
    if (!teil->SetzeRahmen(kopfHoehe, fussHoehe))
        throw TReportFehler(TReportFehler::Art::Satz, v.DateiName(), 0,
                            QStringLiteral("Kopf- und Fußzeile lassen auf der Seite keinen Platz für den Inhalt."));
    // Auch Daten in {{{...}}} können Tabellen bringen: der Satz tief verschachtelter Tabellen liefe über den
    // Stapel oder ohne Ende.
    if (TReportVorlage::TabellenTiefe(html) > TReportVorlage::MaxTabellenTiefe)
        throw TReportFehler(TReportFehler::Art::Satz, v.DateiName(), 0,
                            QStringLiteral("Der gefüllte Bericht verschachtelt Tabellen tiefer als %1 Ebenen.")
                                .arg(TReportVorlage::MaxTabellenTiefe));
    // Tabellen setzt der eigene Satz; nur wo eine Tabelle mehr braucht (verschachtelt, rowspan), das HTML-Dokument.
    const QString rumpfHtml = QString::fromStdString(html);
    int seiten = 0;
    if (auto satz = TRumpfSatz::aufbauen(rumpfHtml, kopf.SchriftFamilie, kopf.SchriftGroesse, teil->SatzBreite(),
                                         [&](const QString &stueck) { return dokument(stueck); })) {
        satz->umbrechen(teil->RumpfHoehe());
        seiten = satz->Seiten();
        teil->SetSatz(std::move(satz));
    } else {
        const QSizeF seite(teil->SatzBreite(), teil->RumpfHoehe());
        auto rumpf = dokument(rumpfHtml, seite);
        zeilenZusammenhalten(
            rumpfHtml, [&](const QString &neu) { return dokument(neu, seite); },
            [&](const QString &neu) { return dokument(neu); }, rumpf);
        ersterSeitenumbruchEntfaellt(*rumpf);
        seiten = rumpf->pageCount();
        teil->SetRumpf(std::move(rumpf));
    }
    for (int i = 0; i < seiten; ++i) {
        const QString nr = QString::number(i + 1), anzahl = QString::number(seiten);
        teil->SetKopfUndFuss(i, kopf.Kopfzeile.isEmpty() ? nullptr : dokument(zeile(kopf.Kopfzeile, nr, anzahl)),
                             kopf.Fusszeile.isEmpty() ? nullptr : dokument(zeile(kopf.Fusszeile, nr, anzahl)));
    }
    if (fortschritt && !fortschritt(100))
        throw TDruckAbbruch();
    auto ergebnis = std::make_shared<TReportDokument>();
    ergebnis->TeilAnfuegen(std::move(teil));
    return ergebnis;
}
