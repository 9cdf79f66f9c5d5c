/*
 * Turns per-Schlag key figures into map colours, short labels and a legend for one of seven
 * measures. It also keeps the measure last chosen in the map as a single program-wide value. N
 * measures use five graded colours set by thresholds, and supply classes use a fixed colour per
 * class. Crops get colours from a ten-colour list in alphabetical order, and the N-Kulisse uses
 * two colours. AusText maps a typed full or short name back to a measure.
 */
#include "geo/kartenlegende.h"

#include "core/zahltext.h"

#include <map>

namespace {

// Von gedeckt (grün) über gelb nach rot: noch viel zu düngen.
const QColor Stufen[] = {QColor(0x1a, 0x96, 0x41), QColor(0xa6, 0xd9, 0x6a), QColor(0xff, 0xff, 0xbf), QColor(0xfd, 0xae, 0x61),
                         QColor(0xd7, 0x19, 0x1c)};
// stufe compares w > bound + 0.5, so values that round to a bound stay in the lower level,
// matching the legend texts and the "%.0f" label. Examples: 0.4 → 0, 30.4 → 1, 30.6 → 2, 100.6 →
// 4; negative values → 0.
const double Grenzen[] = {0, 30, 60, 100};

int stufe(double w)
{
    int i = 0;
    while (i < 4 && w > Grenzen[i] + 0.5)
        ++i;
    return i;
}

const QColor Grau(0xbd, 0xbd, 0xbd);

// Feste, gut unterscheidbare Farben für Kulturen.
const QColor KulturFarben[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
                               QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                               QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};

} // namespace

namespace {

TKartenMass &gewaehlt()
{
    // A function-local static, so there is one selection for the whole program, set only through
    // SetGewaehlt.
    static TKartenMass m = TKartenMass::RestNPlanung;
    return m;
}

} // namespace

TKartenMass TKartenLegende::Gewaehlt()
{
    return gewaehlt();
}

void TKartenLegende::SetGewaehlt(TKartenMass m)
{
    gewaehlt() = m;
}

const std::vector<TKartenMass> &TKartenLegende::Masse()
{
    static const std::vector<TKartenMass> m = {TKartenMass::RestNPlanung, TKartenMass::RestNDokumentation, TKartenMass::NBedarf,
                                               TKartenMass::VersorgungP,  TKartenMass::VersorgungK,        TKartenMass::Kultur,
                                               TKartenMass::NKulisse};
    return m;
}

QString TKartenLegende::Name(TKartenMass m)
{
    switch (m) {
    case TKartenMass::RestNPlanung: return QStringLiteral("Rest-N nach Planung");
    case TKartenMass::RestNDokumentation: return QStringLiteral("Rest-N nach Dokumentation");
    case TKartenMass::NBedarf: return QStringLiteral("N-Bedarf");
    case TKartenMass::VersorgungP: return QStringLiteral("P2O5-Versorgung");
    case TKartenMass::VersorgungK: return QStringLiteral("K2O-Versorgung");
    case TKartenMass::Kultur: return QStringLiteral("Kultur");
    case TKartenMass::NKulisse: return QStringLiteral("N-Kulisse");
    }
    // Values outside the enum give an empty name.
    return {};
}

bool TKartenLegende::AusText(const QString &text, TKartenMass &mass)
{
    static const std::map<QString, TKartenMass> kurz = {
        {QStringLiteral("restn"), TKartenMass::RestNPlanung},       {QStringLiteral("restndoku"), TKartenMass::RestNDokumentation},
        {QStringLiteral("nbedarf"), TKartenMass::NBedarf},          {QStringLiteral("p2o5"), TKartenMass::VersorgungP},
        {QStringLiteral("k2o"), TKartenMass::VersorgungK},          {QStringLiteral("kultur"), TKartenMass::Kultur},
        {QStringLiteral("nkulisse"), TKartenMass::NKulisse}};
    // Full display names are checked first, then short keys. Both "rest-n nach planung" and
    // "RestN" give RestNPlanung. On failure mass is left unchanged.
    const QString t = text.trimmed().toCaseFolded();
    for (TKartenMass m : Masse())
        if (Name(m).toCaseFolded() == t) {
            mass = m;
            return true;
        }
    const auto it = kurz.find(t);
    if (it == kurz.end())
        return false;
    mass = it->second;
    return true;
}

TKartenFaerbung TKartenLegende::Faerben(const std::vector<TSchlagKennzahl> &kennzahlen, TKartenMass mass)
{
    TKartenFaerbung f;
    switch (mass) {
    case TKartenMass::RestNPlanung:
    case TKartenMass::RestNDokumentation:
    case TKartenMass::NBedarf: {
        f.Titel = Name(mass) + QStringLiteral(" (kg N/ha)");
        const QString texte[] = {QStringLiteral("gedeckt (≤ 0)"), QStringLiteral("1 bis 30"), QStringLiteral("31 bis 60"),
                                 QStringLiteral("61 bis 100"), QStringLiteral("über 100")};
        for (int i = 0; i < 5; ++i)
            f.Legende.push_back({Stufen[i], texte[i]});
        f.Legende.push_back({Grau, QStringLiteral("keine Kultur")});
        for (const TSchlagKennzahl &k : kennzahlen) {
            // Schläge without a crop get grey and no label value.
            if (k.AnzahlKulturen == 0) {
                f.Farbe.insert(k.SchlagID, Grau);
                continue;
            }
            // NBedarf shows NKorrigiert.
            const double w = mass == TKartenMass::RestNPlanung ? k.NRestPlanung
                             : mass == TKartenMass::RestNDokumentation ? k.NRestDokumentation
                                                                       : k.NKorrigiert;
            f.Farbe.insert(k.SchlagID, Stufen[stufe(w)]);
            // Labels are rounded to whole kg, e.g. 47.6 → "48 kg".
            f.Wert.insert(k.SchlagID, Zahltext::format(u"%.0f", w) + QStringLiteral(" kg"));
        }
        break;
    }
    case TKartenMass::VersorgungP:
    case TKartenMass::VersorgungK: {
        f.Titel = Name(mass) + QStringLiteral(" (Gehaltsklasse)");
        // The legend follows this array: below C red, C light green, above C blue, unknown grey.
        const std::pair<TVersorgung, QColor> stufen[] = {{TVersorgung::UnterC, Stufen[4]}, {TVersorgung::C, Stufen[1]},
                                                         {TVersorgung::UeberC, QColor(0x2b, 0x83, 0xba)}, {TVersorgung::Unbekannt, Grau}};
        for (const auto &[v, farbe] : stufen)
            f.Legende.push_back({farbe, VersorgungText(v)});
        for (const TSchlagKennzahl &k : kennzahlen) {
            const TVersorgung v = mass == TKartenMass::VersorgungP ? k.VersorgungP : k.VersorgungK;
            for (const auto &[s, farbe] : stufen)
                if (s == v)
                    f.Farbe.insert(k.SchlagID, farbe);
        }
        break;
    }
    case TKartenMass::Kultur: {
        f.Titel = Name(mass);
        // std::map sorts crop names, so colours are assigned alphabetically and the same set of
        // crops always gets the same colours. An eleventh crop reuses the first colour (i % 10).
        std::map<QString, QColor> farben;
        for (const TSchlagKennzahl &k : kennzahlen)
            if (!k.Kultur.isEmpty())
                farben.emplace(k.Kultur, QColor());
        int i = 0;
        for (auto &[name, farbe] : farben) {
            farbe = KulturFarben[i++ % 10];
            f.Legende.push_back({farbe, name});
        }
        f.Legende.push_back({Grau, QStringLiteral("keine Kultur")});
        for (const TSchlagKennzahl &k : kennzahlen)
            f.Farbe.insert(k.SchlagID, k.Kultur.isEmpty() ? Grau : farben[k.Kultur]);
        break;
    }
    case TKartenMass::NKulisse: {
        f.Titel = Name(mass);
        const QColor ja(0xd7, 0x19, 0x1c), nein(0xa6, 0xd9, 0x6a);
        f.Legende = {{ja, QStringLiteral("in der N-Kulisse")}, {nein, QStringLiteral("außerhalb")}};
        for (const TSchlagKennzahl &k : kennzahlen)
            f.Farbe.insert(k.SchlagID, k.NKulisse ? ja : nein);
        break;
    }
    }
    return f;
}
