// Reportvorlagen (*.lst): die Eingabe ist der Dateiinhalt. Geprüft werden Kopf, Mustache-Syntax und
// Tags wie beim Laden, dann jedes Tag wie beim Drucken zerlegt und mit Beispielwerten formatiert, und
// der Rumpf über leeren Daten gesetzt.
// Zusagen: kein Absturz, kein Stapelüberlauf; eine abgewiesene Vorlage hat eine Meldung mit dem
// Dateinamen; was die Prüfung annimmt, lässt sich auch setzen.

#include "core/textdatei.h"
#include "fuzz/fuzzhilfe.h"
#include "reports/reportfehler.h"
#include "reports/reportvorlage.h"
#include "reports/vorlagenausdruck.h"

#include <kainjow/mustache.hpp>

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QString text = Textdatei::dekodiere(Fuzz::Bytes(daten, groesse), Textdatei::Kodierung::Utf8OderAnsi);
    const QString datei = QStringLiteral("Fuzz.lst");
    std::unique_ptr<TReportVorlage> v;
    try {
        v = TReportVorlage::ausText(text, datei);
    } catch (const TReportFehler &e) {
        Fuzz::Pruefe(e.Meldung().contains(datei), "Meldung nennt die Vorlage", e.Meldung());
        return 0;
    }
    Fuzz::Pruefe(v != nullptr, "angenommene Vorlage fehlt");

    const auto istTabelle = [](const QString &name) {
        return name.compare(QStringLiteral("SCHLAEGE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("SCHLAEGE") : QString();
    };
    const QVariant werte[] = {QVariant(), QVariant(QStringLiteral("12,5")), QVariant(1e308), QVariant(-7),
                              QVariant(QDate(2025, 3, 1)), QVariant(QStringLiteral("Nordfeld <&>"))};
    const TReportSpaltenTyp typen[] = {TReportSpaltenTyp::Text, TReportSpaltenTyp::Gleitkomma,
                                       TReportSpaltenTyp::Gleitkomma, TReportSpaltenTyp::Ganzzahl,
                                       TReportSpaltenTyp::Datum, TReportSpaltenTyp::Text};
    for (const TVorlagenTag &tag : v->Tags()) {
        TVorlagenAusdruck a;
        if (!TVorlagenAusdruck::Zerlegen(tag.Name, istTabelle, a).isEmpty())
            continue;
        if (!TVorlagenAusdruck::FormatGueltig(a.Format))
            continue;
        for (size_t i = 0; i < std::size(werte); ++i) {
            (void)TVorlagenAusdruck::Formatiere(werte[i], typen[i], a.Format);
            (void)TVorlagenAusdruck::AlsZahl(werte[i], typen[i]);
            (void)TVorlagenAusdruck::IstWahr(werte[i], typen[i]);
        }
    }

    kainjow::mustache::mustache m(v->RumpfUtf8());
    Fuzz::Pruefe(m.is_valid(), "geprüfte Vorlage ist ungültig");
    kainjow::mustache::data leer;
    (void)m.render(leer);
    return 0;
}
