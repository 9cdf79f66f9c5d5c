#include "app/startmeldung.h"

#include <QRegularExpression>

#include <map>

namespace {

// Eine Befundart: die Zeile der Prüfung, die Gruppe in Einzahl und Mehrzahl (mit der Anzahl davor).
struct TArt
{
    QRegularExpression Zeile;
    QString Einzahl, Mehrzahl;
};

const std::vector<TArt> &arten()
{
    // Die Zeilen der Bodenprobenprüfung (unter dem Schlag mit ":") und der Kulturprüfung ("Schlag -> Kultur").
    static const std::vector<TArt> a = {
        {QRegularExpression(QStringLiteral("^Humusgruppe ist nicht erfasst$")), QStringLiteral("Bodenprobe ohne Humusgruppe"),
         QStringLiteral("Bodenproben ohne Humusgruppe")},
        {QRegularExpression(QStringLiteral("^Humusgruppe (.*) ist ungültig$")),
         QStringLiteral("Bodenprobe mit ungültiger Humusgruppe"), QStringLiteral("Bodenproben mit ungültiger Humusgruppe")},
        {QRegularExpression(QStringLiteral("^Bodenart ist nicht erfasst$")), QStringLiteral("Bodenprobe ohne Bodenart"),
         QStringLiteral("Bodenproben ohne Bodenart")},
        {QRegularExpression(QStringLiteral("^Bodenart (.*) ist ungültig$")), QStringLiteral("Bodenprobe mit ungültiger Bodenart"),
         QStringLiteral("Bodenproben mit ungültiger Bodenart")},
        {QRegularExpression(QStringLiteral("^(.+ -> .+)$")), QStringLiteral("Kultur mit Herbstdüngung und Anbau nach 1. Juni"),
         QStringLiteral("Kulturen mit Herbstdüngung und Anbau nach 1. Juni")},
    };
    return a;
}

const QString KulturKopf = QStringLiteral("Herbstdüngung und Anbau nach 1. Juni dürfen nicht zusammen gewählt sein!");

} // namespace

std::vector<TStartMeldung::TGruppe> TStartMeldung::Gruppieren(const QString &text)
{
    std::vector<TGruppe> gruppen;
    std::map<size_t, size_t> gruppeDerArt; // Befundart -> Index in gruppen
    QString schlag;
    bool inKulturen = false;
    bool frei = false; // die letzte Zeile war eine freie Zeile
    static const QRegularExpression umbruch(QStringLiteral("\r\n|\n|\r"));
    for (const QString &roh : text.split(umbruch)) {
        const QString zeile = roh.trimmed();
        if (zeile.isEmpty())
            continue;
        if (zeile == KulturKopf) {
            inKulturen = true;
            frei = false;
            continue; // die Gruppe sagt dasselbe
        }
        size_t art = arten().size();
        QRegularExpressionMatch treffer;
        for (size_t i = 0; i < arten().size(); ++i) {
            // "Schlag -> Kultur" gilt nur unter der Überschrift der Kulturprüfung, die anderen nur unter einem Schlag.
            const bool kulturZeile = i + 1 == arten().size();
            if (kulturZeile != inKulturen || (!kulturZeile && schlag.isEmpty()))
                continue;
            treffer = arten()[i].Zeile.match(zeile);
            if (treffer.hasMatch()) {
                art = i;
                break;
            }
        }
        if (art == arten().size()) {
            // Ein Schlag der Bodenprobenprüfung ("Schlag 7 (FLIK):"), sonst eine Zeile für sich.
            if (!inKulturen && zeile.endsWith(u':')) {
                schlag = zeile.chopped(1);
                frei = false;
                continue;
            }
            // Aufeinander folgende freie Zeilen sind ein Absatz (etwa der zweizeilige Hinweis zu den Weidetieren).
            if (frei && !gruppen.empty())
                gruppen.back().Titel += u' ' + zeile;
            else
                gruppen.push_back({zeile, {}});
            inKulturen = false;
            schlag.clear();
            frei = true;
            continue;
        }
        frei = false;
        auto it = gruppeDerArt.find(art);
        if (it == gruppeDerArt.end())
            it = gruppeDerArt.emplace(art, gruppen.size()).first;
        if (it->second == gruppen.size())
            gruppen.push_back({});
        QString eintrag = art + 1 == arten().size() ? treffer.captured(1) : schlag;
        if (treffer.lastCapturedIndex() >= 1 && art + 1 != arten().size())
            eintrag += QStringLiteral(" (") + treffer.captured(1) + u')';
        gruppen[it->second].Eintraege.append(eintrag);
    }
    for (const auto &[art, index] : gruppeDerArt) {
        TGruppe &g = gruppen[index];
        const qsizetype n = g.Eintraege.size();
        g.Titel = QString::number(n) + u' ' + (n == 1 ? arten()[art].Einzahl : arten()[art].Mehrzahl);
    }
    return gruppen;
}
