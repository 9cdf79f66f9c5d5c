// Rücksicherung bis vor das Schreiben: das erste Byte wählt, was der Rest ist.
//   gerade: eine ganze ZIP-Datei wie vom Benutzer gewählt (Kopf im ZIP-Kommentar, Einträge je Tabelle);
//   ungerade: der Inhalt einer Tabellendatei, das zweite Byte wählt die Tabelle des Katalogs; dazu kommt
//   eine gültige BETRIEBE.csv.
// Geprüft wird mit derselben Prüfung wie vor dem Schreiben (TDMSicherung::Pruefen: Einträge Stück für Stück
// ausgepackt mit den Größengrenzen, CSV Zeile für Zeile, Spalten, Schlüssel, Betrieb und Düngejahr, jeder
// Wert nach der Art seiner Spalte); die Datenbank wird nicht berührt: die Spalten kommen aus den
// Definitionen des Programms.
// Zusagen: kein Absturz, kein unbegrenzter Speicher; jede Ablehnung hat einen Grund, und nennt sie eine
// Datei, dann eine der Sicherung; jeder angenommene Text lässt sich wieder sichern, jede angenommene Zahl
// ist endlich.

#include "backup/dmsicherung.h"
#include "backup/sicherungscsv.h"
#include "backup/sicherungscsvleser.h"
#include "backup/sicherungsheader.h"
#include "backup/sicherungsquelle.h"
#include "backup/sicherungstexte.h"
#include "backup/zipdatei.h"
#include "core/formatfehler.h"
#include "fuzz/aufnahme.h"
#include "storage/tabellendefinitionen.h"

namespace {

// Jeder Wert einer angenommenen Tabellendatei, wie ihn das Schreiben bindet.
void AngenommeneWerte(TSicherungsQuelle &quelle, const TTabelle &t, const QString &name)
{
    const std::vector<TDMSicherung::TSpalte> spalten = TDMSicherung::SpaltenNachDefinition(t.TbName);
    Fuzz::Pruefe(!spalten.empty(), "Katalogtabelle ohne Definition", t.TbName);
    TSicherungsCsvLeser leser(quelle.Oeffnen(name), name);
    std::vector<TSpaltenArt> arten;
    for (const QString &s : leser.Spalten())
        for (const TDMSicherung::TSpalte &k : spalten)
            if (k.Name.compare(s, Qt::CaseInsensitive) == 0)
                arten.push_back(k.Art);
    Fuzz::Pruefe(arten.size() == size_t(leser.Spalten().size()), "angenommene Spalte ohne Definition");
    TCsvZeile z;
    while (leser.Naechste(z)) {
        Fuzz::Pruefe(z.Felder.size() == arten.size(), "Zeile mit so vielen Feldern wie Spalten");
        for (size_t i = 0; i < z.Felder.size(); ++i) {
            const QVariant wert = TDMSicherung::FDBMRueckSichernWriteValue(z.Felder[i], arten[i]);
            if (wert.isNull())
                continue;
            if (arten[i] == TSpaltenArt::Text)
                Fuzz::PruefeText(wert.toString(), "angenommener Text einer Sicherung");
            if (arten[i] == TSpaltenArt::Gleit)
                Fuzz::Pruefe(std::isfinite(wert.toDouble()), "angenommene Zahl einer Sicherung", z.Felder[i].Text);
        }
    }
}

// Prüft wie vor dem Schreiben; wird die Sicherung angenommen, dann auch jeden Wert der gelesenen Dateien.
void Pruefen(TSicherungsQuelle &quelle, bool gesamt)
{
    const QStringList namen = quelle.Namen();
    TDMSicherung::TGepruefteSicherung g;
    try {
        g = TDMSicherung::Pruefen(quelle, gesamt, &TDMSicherung::SpaltenNachDefinition);
    } catch (const TFormatFehler &e) {
        const QString meldung = TSicherungsCsv::Meldung(e);
        Fuzz::Pruefe(!e.Text().isEmpty(), "Ablehnung mit Grund", meldung);
        Fuzz::Pruefe(e.Datei().isEmpty() || namen.contains(e.Datei()), "Meldung nennt eine Datei der Sicherung", meldung);
        return;
    }
    Fuzz::Pruefe(g.BetNr > 0, "angenommene Sicherung ohne Betrieb");
    for (const auto &[t, name] : g.Dateien)
        if (TDMSicherung::GehoertZurSicherung(*t, gesamt))
            AngenommeneWerte(quelle, *t, name);
}

void ZipPruefen(const QByteArray &bytes)
{
    const QString pfad = Fuzz::AlsDatei(QStringLiteral("Sicherung.zip"), bytes);
    TZipLeser zip;
    if (!zip.Oeffnen(pfad))
        return;
    const TSicherungsHeader h =
        TSicherungsHeader::AusZipKommentar(zip.Kommentar(), Sicherungstexte::Kennung(), Sicherungstexte::ProgrammName());
    (void)h.Text();
    (void)h.ZipKommentar();
    TZipQuelle quelle(zip);
    Pruefen(quelle, h.IstGesamtSicherung());
}

void TabellePruefen(const TTabelle &t, const QByteArray &inhalt)
{
    TSicherungsDateien dateien;
    if (&t != &Tabellenkatalog().front())
        dateien.push_back({TDMSicherung::DateiName(Tabellenkatalog().front()),
                           QByteArrayLiteral("BETRIEBSNUMMER;WJVON;BETRIEBSNAME\r\n276000000001;20260101;\"Hof\"\r\n")});
    dateien.push_back({TDMSicherung::DateiName(t), inhalt});
    TSpeicherQuelle quelle(dateien);
    Pruefen(quelle, t.NurGesamtsicherung);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    if (groesse < 2)
        return 0;
    if (daten[0] % 2 == 0) {
        ZipPruefen(Fuzz::Bytes(daten + 1, groesse - 1));
        return 0;
    }
    const std::vector<TTabelle> &katalog = Tabellenkatalog();
    TabellePruefen(katalog[daten[1] % katalog.size()], Fuzz::Bytes(daten + 2, groesse - 2));
    return 0;
}
