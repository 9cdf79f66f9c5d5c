// Prüfungen des Betriebsjahrs: Bodenproben, Kulturen, Weidetiere. Sie liefern Texte für den Benutzer
// (leer, wenn alles in Ordnung ist) und ändern außer den Fehlermarken der Bodenproben nichts.
#include "farm/betrieb.h"
#include "farm/jeschlag.h"
#include "farm/kulturindex.h"

#include "reference/weidetiere.h"

namespace {

const QString Zeilenende = QStringLiteral("\r\n");

} // namespace

QString TBetrieb::CheckBodenProben(TBodenProbenListe *bodenProben)
{
    TBodenProbenListe &proben = bodenProben ? *bodenProben : BodenProben;
    // Fehlt eine Referenzdatei, gilt ihre Tabelle als leer: jedes Symbol und jede Bodenart ist dann ungültig.
    const auto nachschlag = TBodenProbeNachschlageWerte::Nachsichtig();
    QString ergebnis;
    const TJeSchlag<TBodenProbenListe> probeVon(proben);
    for (const TSchlag *schlag : Schlaege) {
        TBodenProbe *probe = probeVon.Finde(schlag->ID());
        if (!probe)
            continue;
        const QString meldung = nachschlag->Pruefen(*probe);
        if (!meldung.isEmpty())
            ergebnis += schlag->MeldungsBezeichnung() + u':' + Zeilenende + meldung;
    }
    if (!ergebnis.isEmpty())
        ergebnis.prepend(QStringLiteral("Achtung: Die Erfassung der Bodenproben ist für die korrekte Ermittlung des N- und "
                                        "P2O5-Bedarfs notwendig! \r\n"));
    return ergebnis;
}

QString TBetrieb::CheckKulturen(const TFruchtListe *kulturen, const TSchlagListe *schlaege) const
{
    if (!kulturen) {
        kulturen = &Fruechte;
        schlaege = &Schlaege;
    } else if (!schlaege) {
        schlaege = &Schlaege;
    }
    QString ergebnis;
    const TKulturIndex index(*kulturen);
    for (const TSchlag *schlag : *schlaege)
        for (const TFrucht *f : index.Kulturen(schlag->ID()))
            if (f->Fehler_Herbstduengung_Und_Juni())
                ergebnis += schlag->MeldungsBezeichnung() + QStringLiteral(" -> ") + f->MeldungsBezeichnung() + Zeilenende;
    if (!ergebnis.isEmpty())
        ergebnis.prepend(QStringLiteral("Herbstdüngung und Anbau nach 1. Juni dürfen nicht zusammen gewählt sein!\r\n"));
    return ergebnis;
}

QString TBetrieb::CheckWeideTiere() const
{
    const TWeideTiere erlaubt;
    for (int i = WeideTiere.Count() - 1; i >= 0; --i) {
        const QString name = WeideTiere[i]->Bezeichnung();
        if (name.trimmed().isEmpty())
            continue;
        // Der Name selbst wird ungetrimmt verglichen: " Schafe " ist keine erlaubte Bezeichnung.
        if (erlaubt.IndexOf(name) < 0)
            return QStringLiteral("Bitte die Bezeichnung der Weidetiere prüfen, \r\nda nur noch ausgewählte "
                                  "Tierbezeichnungen erlaubt sind!");
    }
    return {};
}
