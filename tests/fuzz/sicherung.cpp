// Rücksicherung bis vor das Schreiben: das erste Byte wählt, was der Rest ist.
//   gerade: eine ganze ZIP-Datei wie vom Benutzer gewählt (Kopf im ZIP-Kommentar, Einträge je Tabelle);
//   ungerade: der Inhalt einer Tabellendatei, das zweite Byte wählt die Tabelle des Katalogs.
// Gelesen und geprüft wird wie vor dem Schreiben (Kopf, Eintragsnamen, Größen, CSV, jeder Wert nach der Art
// seiner Spalte); die Datenbank wird nicht berührt: die Spalten kommen aus den Definitionen des Programms.
// Zusagen: kein Absturz, kein unbegrenzter Speicher; jede Ablehnung hat einen Grund mit Datei und Zeile;
// jeder angenommene Text lässt sich wieder sichern.

#include "backup/dmsicherung.h"
#include "backup/sicherungscsv.h"
#include "backup/sicherungsheader.h"
#include "backup/sicherungstexte.h"
#include "backup/zipdatei.h"
#include "core/felddef.h"
#include "core/formatfehler.h"
#include "fuzz/aufnahme.h"
#include "storage/tabellendefinitionen.h"

namespace {

TSpaltenArt ArtDerSpalte(const QString &tabelle, const QString &spalte, bool &bekannt)
{
    for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(tabelle))
        if (f.Name.compare(spalte, Qt::CaseInsensitive) == 0) {
            bekannt = true;
            switch (TDatenTypAllgemein::Art(f.Type_)) {
            case TDatenArt::Ganz: return TSpaltenArt::Ganz;
            case TDatenArt::Gleit: return TSpaltenArt::Gleit;
            default: return TSpaltenArt::Text;
            }
        }
    bekannt = false;
    return TSpaltenArt::Text;
}

// Die Prüfung einer Tabellendatei ohne Datenbank: CSV lesen, Spalten zuordnen, jeden Wert umwandeln.
void TabellePruefen(const TTabelle &t, const QByteArray &inhalt)
{
    const QString datei = TDMSicherung::DateiName(t);
    TCsvTabelle csv;
    try {
        csv = TSicherungsCsv::Lies(inhalt, datei);
    } catch (const TFormatFehler &e) {
        Fuzz::Pruefe(TSicherungsCsv::Meldung(e).contains(datei), "Meldung nennt die Datei", TSicherungsCsv::Meldung(e));
        return;
    }
    std::vector<TSpaltenArt> arten;
    for (const QString &name : csv.Spalten) {
        bool bekannt = false;
        arten.push_back(ArtDerSpalte(t.TbName, name, bekannt));
        if (!bekannt)
            return; // abgewiesen: die Spalte gibt es nicht
    }
    for (const TCsvZeile &z : csv.Zeilen) {
        Fuzz::Pruefe(z.Felder.size() == arten.size(), "Zeile mit so vielen Feldern wie Spalten");
        Fuzz::Pruefe(z.ZeilenNr >= 2, "Zeilennummer einer Datenzeile");
        for (size_t i = 0; i < z.Felder.size(); ++i) {
            QVariant wert;
            try {
                wert = TDMSicherung::FDBMRueckSichernWriteValue(z.Felder[i], arten[i]);
            } catch (const TFormatFehler &e) {
                Fuzz::Pruefe(!e.Meldung().isEmpty(), "Ablehnung mit Grund");
                return;
            }
            if (arten[i] == TSpaltenArt::Text && !wert.isNull())
                Fuzz::PruefeText(wert.toString(), "angenommener Text einer Sicherung");
            if (arten[i] == TSpaltenArt::Gleit && !wert.isNull())
                Fuzz::Pruefe(std::isfinite(wert.toDouble()), "angenommene Zahl einer Sicherung", z.Felder[i].Text);
            qint64 ganz = 0;
            (void)TSicherungsCsv::LiesGanz(z.Felder[i].Text.trimmed(), ganz);
        }
    }
}

void ZipPruefen(const QByteArray &bytes)
{
    const QString pfad = Fuzz::AlsDatei(QStringLiteral("Sicherung.zip"), bytes);
    TZipLeser zip;
    const QString kommentar = zip.Oeffnen(pfad) ? zip.Kommentar() : QString();
    const TSicherungsHeader h =
        TSicherungsHeader::AusZipKommentar(kommentar, Sicherungstexte::Kennung(), Sicherungstexte::ProgrammName());
    (void)h.Text();
    (void)h.ZipKommentar();
    const bool gesamt = h.IstGesamtSicherung();
    for (int i = 0; i < zip.Anzahl(); ++i) {
        const TTabelle *t = TDMSicherung::TabelleZuDatei(zip.Name(i));
        if (!t || !TDMSicherung::GehoertZurSicherung(*t, gesamt))
            continue;
        QByteArray inhalt;
        if (!zip.Lies(i, TDMSicherung::MaxDateiGroesse, inhalt))
            continue;
        Fuzz::Pruefe(inhalt.size() <= TDMSicherung::MaxDateiGroesse, "Größengrenze je Tabelle");
        TabellePruefen(*t, inhalt);
    }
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
