// Mineraldüngerliste als CSV: die Eingabe ist der Dateiinhalt (Bytes), gelesen wie vom Programm.
// Zusagen: kein Absturz; eine abgewiesene Datei liefert keine Dünger und eine Meldung, die die Datei nennt;
// jeder gelesene Dünger hat Gehalte von 0 bis 100 % und Texte ohne Steuerzeichen, die die Sicherung abweist;
// was gelesen wurde, schreibt der Export so, dass der Import es wieder liest, und ein zweiter Durchgang
// ändert den Text nicht mehr.

#include "core/textdatei.h"
#include "exchange/mineralduengercsv.h"
#include "fuzz/aufnahme.h"

namespace {

TMineralDungEigenListe AlsListe(TMineralDuengerCsv::TLeseErgebnis &gelesen)
{
    return Fuzz::AlsListe<TMineralDungEigenListe>(gelesen.Duenger);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QString dateiname = QStringLiteral("Mineraldüngerliste_000000012345-20250701.csv");
    const QString text = Textdatei::dekodiere(Fuzz::Bytes(daten, groesse), Textdatei::Kodierung::Utf8OderAnsi);

    auto gelesen = TMineralDuengerCsv::LiesText(text, dateiname);
    if (!gelesen.Ok()) {
        Fuzz::Pruefe(gelesen.Duenger.empty(), "abgewiesene Datei mit Düngern");
        Fuzz::Pruefe(gelesen.Fehler.contains(dateiname), "Meldung nennt die Datei", gelesen.Fehler);
        return 0;
    }
    const TMineralDungEigenListe liste = AlsListe(gelesen);
    for (const TMineralDungEigen *d : liste) {
        Fuzz::PruefeAufnehmbar(*d, "Mineraldünger");
        for (const QString &spalte : TMineralDuengerCsv::Spalten().mid(2))
            Fuzz::Pruefe(TMineralDungEigen::GehaltGueltig(d->GetValueExt(spalte)),
                         "Gehalt außerhalb von 0 bis 100 %", spalte + u'=' + d->GetValue(spalte));
        Fuzz::Pruefe(d->MineralDungName().size() <= TMineralDungEigen::MaxTextLaenge, "Bezeichnung zu lang");
    }

    const QString export1 = TMineralDuengerCsv::Text(liste);
    auto wieder = TMineralDuengerCsv::LiesText(export1, dateiname);
    Fuzz::Pruefe(wieder.Ok(), "Export lässt sich nicht wieder lesen", wieder.Fehler);
    Fuzz::Pruefe(wieder.Duenger.size() == size_t(liste.Count()), "Export verliert Dünger");
    const TMineralDungEigenListe liste2 = AlsListe(wieder);
    const QString export2 = TMineralDuengerCsv::Text(liste2);
    auto dritte = TMineralDuengerCsv::LiesText(export2, dateiname);
    Fuzz::Pruefe(TMineralDuengerCsv::Text(AlsListe(dritte)) == export2, "Export nicht beständig", export2);
    return 0;
}
