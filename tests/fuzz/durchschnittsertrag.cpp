// Durchschnittserträge als CSV: die Eingabe ist der Dateiinhalt (Bytes), gelesen wie vom Programm.
// Zusagen: kein Absturz; eine abgewiesene Datei liefert keine Datensätze und eine Meldung; jede Zahl eines
// gelesenen (und berechneten) Datensatzes ist endlich, kein Text enthält Steuerzeichen, die die Sicherung abweist; was gelesen wurde, schreibt der Export so, dass der
// Import es wieder liest, und ein zweiter Durchgang ändert den Text nicht mehr.

#include "core/textdatei.h"
#include "farm/durchschnittsertrag.h"
#include "farm/durchschnittsertragcsv.h"
#include "fuzz/aufnahme.h"

namespace {

TDurchschnittsertragsListe AlsListe(TDurchschnittsertragCsv::TLeseErgebnis &gelesen)
{
    return Fuzz::AlsListe<TDurchschnittsertragsListe>(gelesen.Datensaetze);
}

void Aufnehmbar(const TDurchschnittsertragsListe &liste)
{
    for (const TDurchschnittsertragObj *e : liste)
        Fuzz::PruefeAufnehmbar(*e, "Durchschnittsertrag");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QString dateiname = QStringLiteral("Durchschnittserträge_000000012345-20250101.csv");
    const QString text = Textdatei::dekodiere(Fuzz::Bytes(daten, groesse), Textdatei::Kodierung::Utf8OderAnsi);
    const bool nKulisse = groesse % 2 == 1;

    auto gelesen = TDurchschnittsertragCsv::LiesText(text, dateiname, nKulisse);
    if (!gelesen.Ok()) {
        Fuzz::Pruefe(gelesen.Datensaetze.empty(), "abgewiesene Datei mit Datensätzen");
        Fuzz::Pruefe(gelesen.Fehler.contains(dateiname), "Meldung nennt die Datei", gelesen.Fehler);
        return 0;
    }
    TDurchschnittsertragsListe liste = AlsListe(gelesen);
    Aufnehmbar(liste);
    for (const TDurchschnittsertragObj *e : liste)
        (void)liste.ErtragsInfo(e->GetValueInt(QStringLiteral("FRUCHTNR")));

    const QString export1 = TDurchschnittsertragCsv::Text(liste, nKulisse);
    auto wieder = TDurchschnittsertragCsv::LiesText(export1, dateiname, nKulisse);
    Fuzz::Pruefe(wieder.Ok(), "Export lässt sich nicht wieder lesen", wieder.Fehler);
    Fuzz::Pruefe(wieder.Datensaetze.size() == size_t(liste.Count()), "Export verliert Datensätze");
    TDurchschnittsertragsListe liste2 = AlsListe(wieder);
    const QString export2 = TDurchschnittsertragCsv::Text(liste2, nKulisse);
    auto dritte = TDurchschnittsertragCsv::LiesText(export2, dateiname, nKulisse);
    TDurchschnittsertragsListe liste3 = AlsListe(dritte);
    Fuzz::Pruefe(TDurchschnittsertragCsv::Text(liste3, nKulisse) == export2, "Export nicht beständig",
                 export2);
    return 0;
}
