#include "reports/reportvorlage.h"

#include "reports/reportfehler.h"

#include "core/textdatei.h"
#include "core/zahltext.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <kainjow/mustache.hpp>

#include <algorithm>
#include <cctype>

namespace {

// Schlüssel des Vorlagenkopfs in vereinfachter Schreibung (klein, ohne Umlaute).
QString einfach(QString s)
{
    s = s.trimmed().toLower();
    s.replace(u'ä', QStringLiteral("ae")).replace(u'ö', QStringLiteral("oe")).replace(u'ü', QStringLiteral("ue"))
        .replace(u'ß', QStringLiteral("ss"));
    return s;
}

const QStringList &bekannteSchluessel()
{
    static const QStringList s{QStringLiteral("titel"),     QStringLiteral("seite"),      QStringLiteral("raender"),
                               QStringLiteral("schrift"),   QStringLiteral("kopfzeile"),  QStringLiteral("fusszeile"),
                               QStringLiteral("tabellen"),  QStringLiteral("tabelle"),    QStringLiteral("beziehung"),
                               QStringLiteral("beziehungen"), QStringLiteral("sortierung"), QStringLiteral("sortierungen")};
    return s;
}

int zeileBeiPosition(const std::string &text, size_t pos)
{
    pos = std::min(pos, text.size());
    return int(std::count(text.begin(), text.begin() + qsizetype(pos), '\n'));
}

// Übersetzt die Meldung des Mustache-Parsers, ermittelt die Zeile und wirft den Vorlagenfehler.
[[noreturn]] void syntaxFehler(const std::string &meldung, const std::string &text, int ersteZeile, const QString &datei)
{
    static const QRegularExpression re(QStringLiteral("^(Unclosed tag|Invalid set delimiter tag|Unopened section|"
                                                      "Unclosed section)(?: \"(.*)\")? at (\\d+)$"));
    const auto m = re.match(QString::fromStdString(meldung));
    if (!m.hasMatch())
        throw TReportFehler(TReportFehler::Art::Vorlage, datei, 0,
                            QStringLiteral("Fehler in der Vorlage: ") + QString::fromStdString(meldung));
    const int zeile = ersteZeile + zeileBeiPosition(text, m.captured(3).toULongLong());
    const QString art = m.captured(1);
    const QString name = m.captured(2);
    QString text_;
    if (art == QStringLiteral("Unclosed tag"))
        text_ = QStringLiteral("Das Tag wird nicht mit „}}“ geschlossen.");
    else if (art == QStringLiteral("Invalid set delimiter tag"))
        text_ = QStringLiteral("Ungültige Angabe der Tag-Zeichen.");
    else if (art == QStringLiteral("Unopened section"))
        text_ = QStringLiteral("Der Abschnitt „%1“ wird geschlossen, ohne geöffnet zu sein.").arg(name);
    else
        text_ = QStringLiteral("Der Abschnitt „%1“ wird nicht geschlossen.").arg(name);
    throw TReportFehler(TReportFehler::Art::Vorlage, datei, zeile, text_);
}

bool leseMm(const QString &t, double &mm)
{
    QString s = t.trimmed();
    if (s.endsWith(QStringLiteral("mm")))
        s.chop(2);
    s = s.trimmed();
    s.replace(u'.', u',');
    return Zahltext::leseFloat(s, mm) && mm >= 0 && mm < 200;
}

} // namespace

namespace {

// Beginnt bei pos (case-insensitiv) das Wort w (ASCII, klein), gefolgt von keinem Buchstaben?
bool wortBei(const std::string &text, size_t pos, const char *w)
{
    size_t i = 0;
    for (; w[i]; ++i) {
        if (pos + i >= text.size())
            return false;
        char c = text[pos + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != w[i])
            return false;
    }
    const size_t nach = pos + i;
    return nach >= text.size() || !std::isalnum(static_cast<unsigned char>(text[nach]));
}

// Geht die Tags und Tabellen des Texts durch; melde(position, istAbschnitt) wird gerufen, wenn eine Grenze
// überschritten ist, danach endet die Suche.
template <typename Melde>
void tiefeDurchgehen(const std::string &text, int maxAbschnitt, int maxTabelle, Melde &&melde)
{
    int abschnitt = 0, tabelle = 0;
    for (size_t pos = 0; pos + 1 < text.size(); ++pos) {
        if (text[pos] == '{' && text[pos + 1] == '{' && pos + 2 < text.size()) {
            size_t i = pos + 2;
            if (text[i] == '{') {
                pos = i;
                continue;
            }
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            if (i >= text.size())
                return;
            if (text[i] == '#' || text[i] == '^') {
                if (++abschnitt > maxAbschnitt) {
                    melde(pos, true);
                    return;
                }
            } else if (text[i] == '/') {
                abschnitt = std::max(0, abschnitt - 1);
            }
            pos = i;
        } else if (text[pos] == '<') {
            if (wortBei(text, pos + 1, "table")) {
                if (++tabelle > maxTabelle) {
                    melde(pos, false);
                    return;
                }
            } else if (text[pos + 1] == '/' && wortBei(text, pos + 2, "table")) {
                tabelle = std::max(0, tabelle - 1);
            }
        }
    }
}

} // namespace

void TReportVorlage::PruefeTiefe(const std::string &text, const QString &dateiName, int ersteZeile)
{
    tiefeDurchgehen(text, MaxAbschnittTiefe, MaxTabellenTiefe, [&](size_t pos, bool abschnitt) {
        const int zeile = ersteZeile + zeileBeiPosition(text, pos);
        throw TReportFehler(TReportFehler::Art::Vorlage, dateiName, zeile,
                            abschnitt ? QStringLiteral("Abschnitte sind hier tiefer als %1 Ebenen verschachtelt; so "
                                                       "tief verschachtelt keine Berichtsvorlage.")
                                            .arg(MaxAbschnittTiefe)
                                      : QStringLiteral("Tabellen sind hier tiefer als %1 Ebenen verschachtelt; so tief "
                                                       "verschachtelt keine Berichtsvorlage.")
                                            .arg(MaxTabellenTiefe));
    });
}

int TReportVorlage::TabellenTiefe(const std::string &html)
{
    int tiefe = 0, groesste = 0;
    for (size_t pos = 0; pos + 1 < html.size(); ++pos) {
        if (html[pos] != '<')
            continue;
        if (wortBei(html, pos + 1, "table"))
            groesste = std::max(groesste, ++tiefe);
        else if (html[pos + 1] == '/' && wortBei(html, pos + 2, "table"))
            tiefe = std::max(0, tiefe - 1);
    }
    return groesste;
}

QString TReportVorlage::Meldung(int zeile, const QString &text) const
{
    return TReportFehler::Meldung(m_dateiName, zeile, text);
}

void TReportVorlage::Fehler(int zeile, const QString &text) const
{
    throw TReportFehler(TReportFehler::Art::Vorlage, m_dateiName, zeile, text);
}

std::unique_ptr<TReportVorlage> TReportVorlage::lies(const QString &datei)
{
    QFile f(datei);
    // Die Meldung nennt die Vorlage selbst; davor steht kein Dateiname.
    if (!f.exists())
        throw TReportFehler(TReportFehler::Art::Vorlage, QString(), 0,
                            QStringLiteral("Die Vorlage „%1“ gibt es nicht.").arg(QFileInfo(datei).fileName()));
    if (!f.open(QIODevice::ReadOnly))
        throw TReportFehler(TReportFehler::Art::Vorlage, QString(), 0,
                            QStringLiteral("Die Vorlage „%1“ lässt sich nicht lesen: %2").arg(QFileInfo(datei).fileName(), f.errorString()));
    QByteArray daten;
    if (!Textdatei::liesBis(f, MaxVorlagenBytes, daten))
        throw TReportFehler(TReportFehler::Art::Vorlage, datei, 0,
                            QStringLiteral("Die Vorlage ist größer als %1 MB; so groß ist keine Berichtsvorlage.")
                                .arg(MaxVorlagenBytes / (1024 * 1024)));
    const QString text = Textdatei::dekodiere(daten, Textdatei::Kodierung::Utf8OderAnsi);
    return ausText(text, datei);
}

std::unique_ptr<TReportVorlage> TReportVorlage::ausText(const QString &text, const QString &dateiName)
{
    std::unique_ptr<TReportVorlage> v(new TReportVorlage);
    v->m_dateiName = dateiName;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList original = t.split(u'\n');
    QStringList zeilen = original;
    int rumpfZeile = 0;
    v->leseKopf(zeilen, rumpfZeile);
    // Kopfzeilen durch Leerzeilen ersetzen, damit Positionen im Rumpf dieselbe Zeile ergeben.
    for (int i = 0; i < rumpfZeile && i < zeilen.size(); ++i)
        zeilen[i].clear();
    if (rumpfZeile > 0 && rumpfZeile <= zeilen.size()) {
        // Text hinter "-->" in der Schlusszeile des Kopfs gehört zum Rumpf.
        const QString &schluss = original.at(rumpfZeile - 1);
        const qsizetype p = schluss.indexOf(QStringLiteral("-->"));
        zeilen[rumpfZeile - 1] = p >= 0 ? QString(p + 3, u' ') + schluss.mid(p + 3) : QString();
    }
    v->m_rumpf = zeilen.join(u'\n').toStdString();

    PruefeSyntax(v->m_rumpf, dateiName, 1);
    v->sammleTags(v->m_rumpf, 1, TVorlagenTag::Ort::Rumpf);
    if (!v->m_kopf.Kopfzeile.isEmpty()) {
        const std::string s = v->m_kopf.Kopfzeile.toStdString();
        PruefeSyntax(s, dateiName, v->m_kopf.KopfzeileZeile);
        v->sammleTags(s, v->m_kopf.KopfzeileZeile, TVorlagenTag::Ort::Kopfzeile);
    }
    if (!v->m_kopf.Fusszeile.isEmpty()) {
        const std::string s = v->m_kopf.Fusszeile.toStdString();
        PruefeSyntax(s, dateiName, v->m_kopf.FusszeileZeile);
        v->sammleTags(s, v->m_kopf.FusszeileZeile, TVorlagenTag::Ort::Fusszeile);
    }
    return v;
}

void TReportVorlage::PruefeSyntax(const std::string &text, const QString &dateiName, int ersteZeile)
{
    // Vor dem Parser: er baut tief verschachtelte Abschnitte rekursiv auf.
    PruefeTiefe(text, dateiName, ersteZeile);
    const kainjow::mustache::mustache m(text);
    if (!m.is_valid())
        syntaxFehler(m.error_message(), text, ersteZeile, dateiName);
}

void TReportVorlage::leseKopf(const QStringList &zeilen, int &rumpfZeile)
{
    rumpfZeile = 0;
    int erste = 0;
    while (erste < zeilen.size() && zeilen[erste].trimmed().isEmpty())
        ++erste;
    if (erste >= zeilen.size() || !zeilen[erste].trimmed().startsWith(QStringLiteral("<!--")))
        return;

    struct Eintrag { QString schluessel; QString wert; int zeile; };
    std::vector<Eintrag> eintraege;
    bool geschlossen = false;
    for (int i = erste; i < zeilen.size() && !geschlossen; ++i) {
        QString z = zeilen[i];
        if (i == erste) {
            // Hinter "<!--" darf freier Text stehen ("<!-- Kamvero-Vorlage: Schlagblatt").
            z = z.mid(z.indexOf(QStringLiteral("<!--")) + 4);
            const qsizetype dp = z.indexOf(u':');
            if (!z.contains(QStringLiteral("-->")) && (dp <= 0 || !bekannteSchluessel().contains(einfach(z.left(dp)))))
                continue;
        }
        const qsizetype ende = z.indexOf(QStringLiteral("-->"));
        if (ende >= 0) {
            z = z.left(ende);
            geschlossen = true;
            rumpfZeile = i + 1;
        }
        const QString getrimmt = z.trimmed();
        if (getrimmt.isEmpty() || getrimmt.startsWith(u'#'))
            continue;
        const qsizetype dp = getrimmt.indexOf(u':');
        const QString schluessel = dp > 0 ? einfach(getrimmt.left(dp)) : QString();
        if (dp > 0 && bekannteSchluessel().contains(schluessel)) {
            eintraege.push_back({schluessel, getrimmt.mid(dp + 1).trimmed(), i + 1});
        } else if (!eintraege.empty() && (z.startsWith(u' ') || z.startsWith(u'\t'))) {
            eintraege.back().wert += u'\n' + getrimmt;  // Fortsetzungszeile
        } else if (dp > 0) {
            Fehler(i + 1, QStringLiteral("Unbekannte Angabe „%1“ im Vorlagenkopf.").arg(getrimmt.left(dp).trimmed()));
        } else {
            Fehler(i + 1, QStringLiteral("Im Vorlagenkopf wird „Angabe: Wert“ erwartet."));
        }
    }
    if (!geschlossen)
        Fehler(erste + 1, QStringLiteral("Der Vorlagenkopf wird nicht mit „-->“ geschlossen."));

    for (const Eintrag &e : eintraege) {
        const QString &w = e.wert;
        if (e.schluessel == QStringLiteral("titel")) {
            m_kopf.Titel = w;
        } else if (e.schluessel == QStringLiteral("seite")) {
            for (const QString &teil : w.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts)) {
                const QString t = einfach(teil);
                if (t == QStringLiteral("hoch") || t == QStringLiteral("hochformat"))
                    m_kopf.Ausrichtung = QPageLayout::Portrait;
                else if (t == QStringLiteral("quer") || t == QStringLiteral("querformat"))
                    m_kopf.Ausrichtung = QPageLayout::Landscape;
                else if (t == QStringLiteral("a3")) m_kopf.Papier = QPageSize::A3;
                else if (t == QStringLiteral("a4")) m_kopf.Papier = QPageSize::A4;
                else if (t == QStringLiteral("a5")) m_kopf.Papier = QPageSize::A5;
                else if (t == QStringLiteral("letter")) m_kopf.Papier = QPageSize::Letter;
                else if (t == QStringLiteral("legal")) m_kopf.Papier = QPageSize::Legal;
                else
                    Fehler(e.zeile, QStringLiteral("Unbekannte Seitenangabe „%1“ (erlaubt: A3, A4, A5, Letter, Legal, hoch, quer).").arg(teil));
            }
        } else if (e.schluessel == QStringLiteral("raender")) {
            const QStringList teile = w.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
            std::vector<double> mm;
            for (const QString &teil : teile) {
                double x = 0;
                if (!leseMm(teil, x))
                    Fehler(e.zeile, QStringLiteral("Ungültiger Rand „%1“ (Millimeter zwischen 0 und 200).").arg(teil));
                mm.push_back(x);
            }
            if (mm.size() == 1)
                m_kopf.RaenderMm = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
            else if (mm.size() == 2)
                m_kopf.RaenderMm = QMarginsF(mm[0], mm[1], mm[0], mm[1]);
            else if (mm.size() == 4)
                m_kopf.RaenderMm = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
            else
                Fehler(e.zeile, QStringLiteral("„Ränder“ erwartet 1, 2 oder 4 Werte in mm (links oben rechts unten)."));
        } else if (e.schluessel == QStringLiteral("schrift")) {
            QStringList teile = w.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            double pt = 0;
            QString letztes = teile.isEmpty() ? QString() : teile.last();
            letztes.replace(u'.', u',');
            if (letztes.endsWith(QStringLiteral("pt")))
                letztes.chop(2);
            if (!teile.isEmpty() && Zahltext::leseFloat(letztes, pt)) {
                if (pt < 4 || pt > 72)
                    Fehler(e.zeile, QStringLiteral("Die Schriftgröße muss zwischen 4 und 72 pt liegen."));
                m_kopf.SchriftGroesse = pt;
                teile.removeLast();
            }
            m_kopf.SchriftFamilie = teile.join(u' ');
        } else if (e.schluessel == QStringLiteral("kopfzeile")) {
            m_kopf.Kopfzeile = w;
            m_kopf.KopfzeileZeile = e.zeile;
        } else if (e.schluessel == QStringLiteral("fusszeile")) {
            m_kopf.Fusszeile = w;
            m_kopf.FusszeileZeile = e.zeile;
        } else if (e.schluessel.startsWith(QStringLiteral("tabelle"))) {
            for (const QString &teil : w.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
                m_kopf.Tabellen.push_back({teil, QString(), e.zeile});
        } else if (e.schluessel.startsWith(QStringLiteral("beziehung"))) {
            for (const QString &teil : w.split(QRegularExpression(QStringLiteral("[,;\\n]+")), Qt::SkipEmptyParts)) {
                const QStringList ek = teil.split(QStringLiteral("->"));
                if (ek.size() != 2 || ek[0].trimmed().isEmpty() || ek[1].trimmed().isEmpty())
                    Fehler(e.zeile, QStringLiteral("„Beziehung“ erwartet „ELTERNTABELLE -> KINDTABELLE“."));
                m_kopf.Beziehungen.push_back({ek[0].trimmed(), ek[1].trimmed(), e.zeile});
            }
        } else if (e.schluessel.startsWith(QStringLiteral("sortierung"))) {
            for (const QString &teil : w.split(QRegularExpression(QStringLiteral("[,;\\n]+")), Qt::SkipEmptyParts)) {
                const qsizetype gl = teil.indexOf(u'=');
                if (gl <= 0 || teil.mid(gl + 1).trimmed().isEmpty())
                    Fehler(e.zeile, QStringLiteral("„Sortierung“ erwartet „TABELLE = NAME DER SORTIERUNG“."));
                m_kopf.Sortierungen.push_back({teil.left(gl).trimmed(), teil.mid(gl + 1).trimmed(), e.zeile});
            }
        }
    }
}

void TReportVorlage::sammleTags(const std::string &text, int ersteZeile, TVorlagenTag::Ort ort)
{
    size_t pos = 0;
    while ((pos = text.find("{{", pos)) != std::string::npos) {
        const bool dreifach = pos + 2 < text.size() && text[pos + 2] == '{';
        const size_t inhalt = pos + (dreifach ? 3 : 2);
        const size_t ende = text.find(dreifach ? "}}}" : "}}", inhalt);
        if (ende == std::string::npos)
            break;  // von der Syntaxprüfung schon gemeldet
        const int zeile = ersteZeile + zeileBeiPosition(text, pos);
        QString s = QString::fromUtf8(text.data() + inhalt, qsizetype(ende - inhalt)).trimmed();
        pos = ende + (dreifach ? 3 : 2);
        TVorlagenTag tag;
        tag.Zeile = zeile;
        tag.Stelle = ort;
        if (dreifach) {
            tag.Typ = TVorlagenTag::Art::Roh;
        } else if (!s.isEmpty()) {
            switch (s.at(0).unicode()) {
            case u'!':
                continue;
            case u'=':
                Fehler(zeile, QStringLiteral("Das Ändern der Tag-Zeichen ({{=...=}}) wird nicht unterstützt."));
            case u'>':
                Fehler(zeile, QStringLiteral("Teilvorlagen ({{>...}}) werden nicht unterstützt."));
            case u'#': tag.Typ = TVorlagenTag::Art::Abschnitt; s.remove(0, 1); break;
            case u'^': tag.Typ = TVorlagenTag::Art::Umgekehrt; s.remove(0, 1); break;
            case u'/': tag.Typ = TVorlagenTag::Art::Ende; s.remove(0, 1); break;
            case u'&': tag.Typ = TVorlagenTag::Art::Roh; s.remove(0, 1); break;
            default: break;
            }
        }
        tag.Name = s.trimmed();
        if (tag.Name.isEmpty())
            Fehler(zeile, QStringLiteral("Leeres Tag „{{}}“."));
        m_tags.push_back(tag);
    }
}
