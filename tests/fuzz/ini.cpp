// INI-Dateien (Konfig.ini, Bedarf.ini, KW.ini, Menübaum.ini): die Eingabe ist der Dateiinhalt.
// Zusagen: kein Absturz; was gelesen wurde, liest sich nach dem Zurückschreiben gleich (Abschnitte,
// Schlüssel, Werte); die Kennwerte überstehen Speichern und Laden, ab dem ersten Speichern unverändert.

#include "config/inidatei.h"
#include "fuzz/fuzzhilfe.h"
#include "reference/kennwert.h"
#include "reference/nachschlagefehler.h"

namespace {

// Alles, was ein Leser einer INI-Datei sehen kann, als ein Text.
QString Inhalt(const TIniDatei &ini)
{
    QString r;
    for (const QString &abschnitt : ini.ReadSections()) {
        r += u'[' + abschnitt + QStringLiteral("]\n");
        r += ini.ReadSectionValues(abschnitt).join(u'\n') + u'\n';
        for (const QString &schluessel : ini.ReadSection(abschnitt)) {
            r += ini.ReadString(abschnitt, schluessel) + u'\n';
            r += QString::number(ini.ReadInteger(abschnitt, schluessel, -7)) + u'\n';
            Fuzz::Pruefe(ini.ValueExists(abschnitt, schluessel), "ValueExists", abschnitt + u'/' + schluessel);
        }
    }
    return r;
}

// Die INI-Schreibweise des SQL kennt nur einen Zeilenumbruch: CR LF und CR allein werden zu LF.
QString Zeilenumbrueche(QString sql)
{
    return sql.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QString Kennwerte(const TKennwertListe &liste)
{
    QString r;
    for (int i = 0; i < liste.Count(); ++i) {
        const TKennwert &kw = *liste.Items(i);
        r += QString::number(kw.KwNr) + u'\n' + kw.Name + u'\n' + kw.Beschreibung + u'\n' + Zeilenumbrueche(kw.Abfrage) + u'\n';
    }
    return r;
}

bool NummernEindeutig(const TKennwertListe &liste)
{
    for (int i = 0; i < liste.Count(); ++i)
        if (liste.FindKennwert(liste.Items(i)->KwNr) != i)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *daten, size_t groesse)
{
    const QString pfad = Fuzz::AlsDatei(QStringLiteral("KW.ini"), Fuzz::Bytes(daten, groesse));

    const TIniDatei ini(pfad);
    const QString gelesen = Inhalt(ini);
    TIniDatei wieder;
    wieder.LadenAusText(ini.Text());
    Fuzz::Pruefe(Inhalt(wieder) == gelesen, "INI liest sich nach dem Zurückschreiben anders", ini.Text());
    (void)ini.ReadBool(QStringLiteral("Allgemein"), QStringLiteral("Portabel"));

    // Kennwerte: laden, in eine Kopie speichern, wieder laden.
    const TKennwertListe kw1(pfad);
    for (int i = 0; i < kw1.Count(); ++i)
        Fuzz::Pruefe(TKennwertListe::SqlAusIni(TKennwertListe::SqlFuerIni(kw1.Items(i)->Abfrage))
                         == Zeilenumbrueche(kw1.Items(i)->Abfrage),
                     "SQL übersteht die INI-Schreibweise nicht", kw1.Items(i)->Abfrage);
    const QString kopie = Fuzz::AlsDatei(QStringLiteral("KW-Kopie.ini"), Fuzz::Bytes(daten, groesse));
    try {
        kw1.Save2IniFile(kopie);
    } catch (const TNachschlageFehler &f) {
        Fuzz::Pruefe(false, "Kennwerte lassen sich nicht speichern", f.Meldung());
    }
    const TKennwertListe kw2(kopie);
    if (NummernEindeutig(kw1))
        Fuzz::Pruefe(Kennwerte(kw2) == Kennwerte(kw1), "Kennwerte ändern sich beim Speichern", Kennwerte(kw1));
    kw2.Save2IniFile(kopie);
    const TKennwertListe kw3(kopie);
    Fuzz::Pruefe(Kennwerte(kw3) == Kennwerte(kw2), "Kennwerte nach dem ersten Speichern nicht beständig",
                 Kennwerte(kw2));
    return 0;
}
