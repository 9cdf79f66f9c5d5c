// Formelauswertung: beliebiger Formeltext (UTF-8) über einem festen Datensatz.
// Zusagen: keine Auswertung stürzt ab oder läuft über den Stapel; eine Formel, die die Prüfung besteht,
// wird ohne Ausnahme ausgewertet; die zerlegte Formel des Bedarfsrechners liefert genau das Ergebnis des
// Formelrechners (als Text und als Zahl); die schnellen Zahlleser lesen jede Konstante wie Zahltext.

#include "calc/formelprogramm.h"
#include "calc/schnellzahl.h"
#include "core/formelrechner.h"
#include "core/wertliste.h"
#include "core/zahltext.h"
#include "fuzz/fuzzhilfe.h"

namespace {

const TWertListe &Datensatz()
{
    static const TWertListe daten = [] {
        TWertListe d;
        const std::pair<const char16_t *, const char16_t *> werte[] = {
            {u"N_BEDARF_NETTO", u"180,00000000"}, {u"ERTRAG", u"75"}, {u"A", u"1"}, {u"B", u"-2,5"},
            {u"T", u"1.234,5"}, {u"P", u"1.5"}, {u"NULL", u"0"}, {u"TEXT", u"Winterweizen"},
            {u"LEER", u""}, {u"GROSS", u"1e308"}, {u"KLEIN", u"-1,7E308"}, {u"NAN", u"nan"},
            {u"INF", u"inf"}, {u"LANG", u"12345678901234567890,123456789"},
        };
        for (const auto &[name, wert] : werte)
            d.SetValue(QString::fromUtf16(name), QString::fromUtf16(wert));
        return d;
    }();
    return daten;
}

void ZahlleserGleich(const QString &text)
{
    Fuzz::Pruefe(Fuzz::GleicheZahl(Schnellzahl::floatOder0(text), Zahltext::floatOder0(text)), "floatOder0", text);
    const double x = Zahltext::floatFmtOder0(text);
    Fuzz::Pruefe(Fuzz::GleicheZahl(Schnellzahl::floatFmtOder0(text), x), "floatFmtOder0", text);
    QString schnell;
    Schnellzahl::festkommaSetzen(schnell, x);
    Fuzz::Pruefe(schnell == Zahltext::festkomma(x, 8), "festkommaSetzen", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QString formel = QString::fromUtf8(reinterpret_cast<const char *>(daten), qsizetype(groesse));
    const TWertListe &werte = Datensatz();

    QStringList tokens;
    FormelRechner::SplitFormel(formel, FormelRechner::FormelDelimiter, tokens);
    const bool gueltig = FormelRechner::Pruefe(tokens).isEmpty();

    QString rechner;
    bool rechnerFehler = false;
    try {
        rechner = werte.calcTokens(tokens);
    } catch (const TFormelFehler &) {
        rechnerFehler = true;
    }
    Fuzz::Pruefe(!(gueltig && rechnerFehler), "geprüfte Formel wirft", formel);

    const TFormelProgramm programm(formel);
    Fuzz::Pruefe(programm.Tokens() == tokens, "gleiche Zerlegung", formel);
    const auto wertVon = [&werte](const QString &name) { return werte.GetValue(name); };
    QString text;
    double zahl = 0;
    bool programmFehler = false;
    try {
        text = programm.Auswerten(wertVon);
        zahl = programm.AuswertenZahl(wertVon);
    } catch (const TFormelFehler &) {
        programmFehler = true;
    }
    Fuzz::Pruefe(programmFehler == rechnerFehler, "beide Auswertungen werfen gleich", formel);
    if (!rechnerFehler) {
        Fuzz::Pruefe(text == rechner, "gleicher Ergebnistext", formel + u'\n' + text + u'\n' + rechner);
        Fuzz::Pruefe(Fuzz::GleicheZahl(zahl, Zahltext::floatFmtOder0(rechner)), "gleiche Ergebniszahl",
                     formel + u'\n' + rechner);
    }

    for (const QString &tok : tokens)
        if (tok.startsWith(u'c') || tok.startsWith(u'C'))
            ZahlleserGleich(tok.mid(1));
    ZahlleserGleich(formel);
    return 0;
}
