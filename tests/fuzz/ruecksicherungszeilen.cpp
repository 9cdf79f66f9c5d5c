// Zeilenprüfung der Rücksicherung: das erste Byte wählt eine Tabelle des Katalogs und ob die Sicherung eine
// Gesamtsicherung ist, der Rest sind die Datenzeilen ihrer Datei (die Kopfzeile kommt aus der Definition, damit
// jede Eingabe die Zeilen trifft). Die Sicherung hat zwei Düngejahre (20260101 und 20270101); gesichert ist
// das erste. Geprüft wird wie vor dem Schreiben (TDMSicherung::Pruefen mit den Spalten der Definition).
// Zusagen: kein Absturz; jede Ablehnung hat einen Grund und nennt höchstens eine Datei der Sicherung; in einer
// angenommenen Datei gehört jede Zeile zum Betrieb und zu einem Düngejahr der Sicherung (bei einer
// Jahressicherung genau zu ihrem), die eindeutigen Schlüssel kommen je Jahr nur einmal vor, und kein Text einer
// einzeiligen Spalte enthält einen Zeilenumbruch.

#include "backup/dmsicherung.h"
#include "backup/sicherungscsv.h"
#include "backup/sicherungscsvleser.h"
#include "backup/sicherungsquelle.h"
#include "core/formatfehler.h"
#include "fuzz/fuzzhilfe.h"
#include "storage/tabellendefinitionen.h"

#include <set>

namespace {

const QString Betrieb = QStringLiteral("276000000001");

void AngenommenPruefen(TSicherungsQuelle &quelle, const TTabelle &t, const QString &name, bool gesamt)
{
    const std::vector<TDMSicherung::TSpalte> spalten = TDMSicherung::SpaltenNachDefinition(t.TbName);
    TSicherungsCsvLeser leser(quelle.Oeffnen(name), name);
    std::vector<const TDMSicherung::TSpalte *> zuSpalte;
    for (const QString &s : leser.Spalten())
        for (const TDMSicherung::TSpalte &k : spalten)
            if (k.Name.compare(s, Qt::CaseInsensitive) == 0)
                zuSpalte.push_back(&k);
    Fuzz::Pruefe(zuSpalte.size() == size_t(leser.Spalten().size()), "angenommene Spalte ohne Definition");
    std::vector<int> schluessel;
    for (const TEindeutigerSchluessel &k : EindeutigeSchluessel())
        if (k.Tabelle == t.TbName)
            for (const QString &spalte : k.Spalten)
                for (size_t i = 0; i < zuSpalte.size(); ++i)
                    if (zuSpalte[i]->Name == spalte)
                        schluessel.push_back(int(i));
    std::set<std::vector<QString>> gesehen;
    TCsvZeile z;
    while (leser.Naechste(z)) {
        std::vector<QString> wert;
        for (size_t i = 0; i < z.Felder.size(); ++i) {
            const TDMSicherung::TSpalte &s = *zuSpalte[i];
            const QVariant v = TDMSicherung::FDBMRueckSichernWriteValue(z.Felder[i], s.Art);
            if (s.Name == u"BETRIEBSNUMMER")
                Fuzz::Pruefe(v.toString().trimmed().toLongLong() == Betrieb.toLongLong(), "Zeile eines anderen Betriebs",
                             v.toString());
            if (s.Name == u"WJVON") {
                const qint64 jahr = v.toLongLong();
                Fuzz::Pruefe(jahr == 20260101 || (gesamt && jahr == 20270101), "Zeile eines fremden Düngejahrs",
                             QString::number(jahr));
                wert.insert(wert.begin(), QString::number(jahr));
            }
            if (s.Art == TSpaltenArt::Text && s.Laenge > 0 && !v.isNull())
                Fuzz::Pruefe(!v.toString().contains(u'\n') && !v.toString().contains(u'\r'),
                             "Zeilenumbruch in einer einzeiligen Spalte", s.Name);
        }
        if (schluessel.empty())
            continue;
        for (int i : schluessel)
            wert.push_back(z.Felder[size_t(i)].IstNull() ? QStringLiteral("<leer>")
                                                         : TDMSicherung::FDBMRueckSichernWriteValue(
                                                               z.Felder[size_t(i)], zuSpalte[size_t(i)]->Art).toString());
        Fuzz::Pruefe(gesehen.insert(wert).second, "doppelter Schlüssel angenommen", t.TbName);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    if (groesse < 1)
        return 0;
    const std::vector<TTabelle> &katalog = Tabellenkatalog();
    const TTabelle &t = katalog[size_t(daten[0] & 0x7F) % katalog.size()];
    const bool gesamt = (daten[0] & 0x80) != 0;
    if (&t == &katalog.front() || (!gesamt && t.NurGesamtsicherung))
        return 0;

    QStringList kopf;
    for (const TDMSicherung::TSpalte &s : TDMSicherung::SpaltenNachDefinition(t.TbName))
        kopf.append(s.Name);
    TSicherungsDateien dateien;
    dateien.push_back({TDMSicherung::DateiName(katalog.front()),
                       QByteArrayLiteral("BETRIEBSNUMMER;WJVON;BETRIEBSNAME\r\n\"276000000001\";20260101;\"Hof\"\r\n") +
                           (gesamt ? QByteArrayLiteral("\"276000000001\";20270101;\"Hof\"\r\n") : QByteArray())});
    // Eine Gesamtsicherung bringt die Tabellen des ganzen Betriebs mit, hier leer.
    if (gesamt)
        for (const TTabelle &g : katalog)
            if (g.NurGesamtsicherung && &g != &katalog.front() && &g != &t)
                dateien.push_back({TDMSicherung::DateiName(g), QByteArrayLiteral("BETRIEBSNUMMER\r\n")});
    const QString name = TDMSicherung::DateiName(t);
    dateien.push_back({name, kopf.join(u';').toUtf8() + "\r\n" + Fuzz::Bytes(daten + 1, groesse - 1)});
    TSpeicherQuelle quelle(dateien);
    try {
        (void)TDMSicherung::Pruefen(quelle, gesamt, &TDMSicherung::SpaltenNachDefinition);
    } catch (const TFormatFehler &e) {
        Fuzz::Pruefe(!e.Text().isEmpty(), "Ablehnung mit Grund", TSicherungsCsv::Meldung(e));
        Fuzz::Pruefe(e.Datei().isEmpty() || quelle.Namen().contains(e.Datei()), "Meldung nennt eine Datei der Sicherung",
                     TSicherungsCsv::Meldung(e));
        return 0;
    }
    AngenommenPruefen(quelle, t, name, gesamt);
    return 0;
}
