#include "reference/nachschlageliste.h"

#include "core/csv.h"
#include "core/steuerzeichen.h"
#include "core/zahltext.h"
#include "reference/nachschlagedatei.h"
#include "reference/nachschlagefehler.h"
#include "reference/referenzdatei.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString &leererText()
{
    static const QString leer;
    return leer;
}

const QStringList &leereZeile()
{
    static const QStringList leer;
    return leer;
}

} // namespace

const QStringList &TCustomNachschlageListe::Zeile(int zeile) const
{
    if (zeile < 0 || zeile >= Count())
        return leereZeile();
    return m_zeilen[size_t(zeile)];
}

const QString &TCustomNachschlageListe::GetWert(int zeile, int spalte) const
{
    const QStringList &z = Zeile(zeile);
    if (spalte < 0 || spalte >= z.size())
        return leererText();
    return z[spalte];
}

double TCustomNachschlageListe::GetWertFloat(int zeile, int spalte) const
{
    return Zahltext::floatOder0(GetWert(zeile, spalte));
}

int TCustomNachschlageListe::GetWertInt(int zeile, int spalte) const
{
    return Zahltext::intOder0(GetWert(zeile, spalte));
}

int TCustomNachschlageListe::FindeZeile(int SchluesselSpalte, const QString &Wert) const
{
    if (SchluesselSpalte < 0)
        return -1;
    auto it = m_index.find(SchluesselSpalte);
    if (it == m_index.end()) {
        // Spätere Zeilen überschreiben frühere: die letzte passende Zeile gewinnt.
        QHash<QString, int> index;
        index.reserve(Count());
        for (int i = 0; i < Count(); ++i)
            index.insert(GetWert(i, SchluesselSpalte), i);
        it = m_index.emplace(SchluesselSpalte, std::move(index)).first;
    }
    return it->second.value(Wert, -1);
}

QString TCustomNachschlageListe::UebernahmeText(const QString &feld)
{
    qsizetype a = 0, e = feld.size();
    while (a < e && feld[a].unicode() <= 0x20)
        ++a;
    while (e > a && feld[e - 1].unicode() <= 0x20)
        --e;
    return feld.mid(a, std::min<qsizetype>(e - a, MaxUebernahmeLaenge));
}

void TCustomNachschlageListe::UebernehmeDaten(int Zeile, TWertListe &Ziel, const std::vector<int> &QuellSpalten,
                                              const QStringList &ZielSchluesselListe, const QString &DatenTypen) const
{
    // Die drei Felder laufen parallel; überzählige Einträge eines längeren Felds bleiben unbeachtet.
    const size_t n = std::min({QuellSpalten.size(), size_t(ZielSchluesselListe.size()), size_t(DatenTypen.size())});
    for (size_t k = 0; k < n; ++k)
        Ziel.SetValue(ZielSchluesselListe[qsizetype(k)], UebernahmeText(GetWert(Zeile, QuellSpalten[k])),
                      DatenTypen[qsizetype(k)]);
}

void TCustomNachschlageListe::UebernehmeDaten(int Zeile, TWertListe &Ziel,
                                              std::span<const TSpaltenZuordnung> zuordnung) const
{
    for (const TSpaltenZuordnung &z : zuordnung)
        Ziel.SetValue(z.Name, UebernahmeText(GetWert(Zeile, z.Spalte)), z.Typ);
}

QStringList TCustomNachschlageListe::ZerlegeZeile(QStringView zeile)
{
    return Csv::ZerlegeZeile(zeile);
}

bool TCustomNachschlageListe::IstGanzeZahl(QStringView text)
{
    qint64 v = 0;
    return Zahltext::leseInt64(text, v);
}

void TCustomNachschlageListe::Anhaengen(QStringList felder)
{
    m_zeilen.push_back(std::move(felder));
    m_dateiZeilen.push_back(0);
    m_index.clear();
}

int TCustomNachschlageListe::DateiZeile(int zeile) const
{
    return zeile < 0 || zeile >= int(m_dateiZeilen.size()) ? 0 : m_dateiZeilen[size_t(zeile)];
}

void TCustomNachschlageListe::Formatfehler(int dateiZeile, const QString &grund) const
{
    throw TNachschlageFehler(QStringLiteral("Die Datei \"%1\" ist fehlerhaft (Zeile %2): %3")
                                 .arg(m_dateiname, QString::number(std::max(dateiZeile, 1)), grund));
}

void TCustomNachschlageListe::FormPruefen(const TForm &form) const
{
    if (Count() == 0)
        Formatfehler(m_zeilenInDatei + 1, QStringLiteral("Sie enthält keine Datenzeilen."));
    for (int z = 0; z < Count(); ++z) {
        const QStringList &felder = Zeile(z);
        const int nr = DateiZeile(z);
        for (const QString &f : felder)
            if (const QString zeichen = Steuerzeichen::Erstes(f); !zeichen.isEmpty())
                Formatfehler(nr, QStringLiteral("Die Zeile enthält das Steuerzeichen %1.").arg(zeichen));
        if (felder.size() < form.MindestSpalten)
            Formatfehler(nr, QStringLiteral("%1 Spalten statt mindestens %2; ist die Zeile abgeschnitten?")
                                 .arg(QString::number(felder.size()), QString::number(form.MindestSpalten)));
        for (int s : form.Texte)
            if (GetWert(z, s).trimmed().isEmpty())
                Formatfehler(nr, QStringLiteral("Spalte %1 ist leer.").arg(s + 1));
        for (int s : form.Ganzzahlen) {
            qint64 v = 0;
            if (!Zahltext::leseInt64(GetWert(z, s).trimmed(), v) || v < std::numeric_limits<int>::min()
                || v > std::numeric_limits<int>::max())
                Formatfehler(nr, QStringLiteral("Spalte %1: „%2“ ist keine ganze Zahl.").arg(s + 1).arg(GetWert(z, s)));
        }
        for (int s : form.Zahlen) {
            const QString t = GetWert(z, s).trimmed();
            if (t.isEmpty() && form.LeereZahlenErlaubt)
                continue;
            double v = 0;
            if (!Zahltext::leseEndlicheZahl(t, v))
                Formatfehler(nr, QStringLiteral("Spalte %1: „%2“ ist keine lesbare Zahl.").arg(s + 1).arg(GetWert(z, s)));
        }
    }
}

void TCustomNachschlageListe::liesText(const QString &text, const TLeseregeln &regeln)
{
    const qsizetype n = text.size();
    qsizetype anfang = 0;
    bool ersteZeile = true;
    int nr = 0;
    while (anfang < n) {
        ++nr;
        qsizetype ende = anfang;
        while (ende < n && text[ende] != u'\r' && text[ende] != u'\n')
            ++ende;
        const QString zeile = text.mid(anfang, ende - anfang);
        anfang = ende;
        if (anfang < n && text[anfang] == u'\r')
            ++anfang;
        if (anfang < n && text[anfang] == u'\n')
            ++anfang; // LF allein oder als zweiter Teil von CR LF

        const bool kopf = ersteZeile;
        ersteZeile = false;
        if (kopf && regeln.KopfzeileUeberspringen)
            continue;
        // Leere Zeilen (etwa am Dateiende) tragen keine Daten.
        if (zeile.isEmpty())
            continue;
        QStringList felder = ZerlegeZeile(zeile);
        if (regeln.Filter && !regeln.Filter(zeile, felder))
            continue;
        Anhaengen(std::move(felder));
        m_dateiZeilen.back() = nr;
    }
    m_zeilenInDatei = nr;
}

void TCustomNachschlageListe::lies(const QString &pfad, const TLeseregeln &regeln)
{
    const QString text = Referenzdatei::Lies(pfad);
    m_dateiname = pfad;
    liesText(text, regeln);
}

void TCustomNachschlageListe::liesVersioniert(const QString &pfad, const QString &version,
                                              const TLeseregeln &regeln)
{
    const QString gefunden = VersionierterDateiname(pfad, version);
    if (gefunden.isEmpty()) {
        if (version.isEmpty())
            throw TNachschlageFehler(QStringLiteral("Die Referenzdatei \"%1\" wurde nicht gefunden.").arg(pfad));
        throw TNachschlageFehler(
            QStringLiteral("Die Referenzdatei \"%1\" wurde weder für die Version %2 noch ohne Version gefunden.")
                .arg(pfad, version));
    }
    lies(gefunden, regeln);
}
