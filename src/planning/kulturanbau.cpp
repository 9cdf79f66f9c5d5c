/*
 * Holds the rules for creating, adding, replacing, filtering and deleting the crops of a farm
 * year, without any user interface. NeueKultur builds a crop from a catalogue row. That crop then
 * serves as the template that KulturAnfuegen copies onto a field, or that KulturErsetzen copies
 * over an existing crop. Both set the area, reset the N-zone correction, adjust K2O by soil and
 * rerun the June special cases and the first-main-crop marking on the farm's crop list. Rejections
 * come back as message text, and an added crop that fails a check is removed from the list again.
 * LoeschFrage and the diagnose methods only read data to build texts and CSV lines.
 */
#include "planning/kulturanbau.h"

#include "calc/herbstduengungspruefung.h"
#include "core/csv.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "reference/kulturnachschlageliste.h"

namespace {

// K2O aus Ernteresten nach der Bodenart der Bodenprobe des Schlags: ein schwerer Boden nimmt den
// Katalogwert für bessere Böden.
void k2oNachBoden(const TBetrieb &betrieb, TFrucht &kultur)
{
    // Only a field that has a soil sample, and whose sample is not light soil, gets the catalogue
    // value for better soils. With no sample, or with light soil, the K2O value copied from the
    // template stays.
    const TBodenProbe *probe = betrieb.BodenProben.GetBodenProbeFuerSchlag(kultur.Schlag_ID());
    if (probe && !probe->IstLeichterBoden())
        kultur.SetK2O_Ernterest(kultur.GetValueExt(QStringLiteral("ERNTEREST_K2O_Besser")));
}

QString herbstPruefung(const TBetrieb &betrieb, const TFrucht &kultur, const TSchlag &schlag,
                       const TBedarfsRechner *rechner)
{
    // Without a calculator, or when the crop has no autumn fertilisation, nothing is checked, and
    // the empty text means no objection.
    if (!rechner || !kultur.HerbstDuengung())
        return {};
    return Herbstduengungspruefung::HerbstduengungPruefen(*rechner, kultur, schlag, betrieb.Fruechte,
                                                          betrieb.BodenProben);
}

} // namespace

std::unique_ptr<TFrucht> TKulturAnbau::NeueKultur(const TKulturNachSchlageListe &katalog, int fruchtNr,
                                                  const TBetrieb &betrieb)
{
    // A negative row means the crop number is not in the catalogue, so no crop is built and the
    // caller gets nullptr.
    const int zeile = katalog.GetZeile(fruchtNr);
    if (zeile < 0)
        return nullptr;
    auto f = std::make_unique<TFrucht>();
    katalog.NachSchlageWerteLaden(zeile, *f);
    betrieb.SetDefaultWertFelderInWertListe(*f, true);
    // The harvest amount starts at the catalogue's standard yield, so a fresh crop has a yield
    // before anyone enters one.
    f->SetErntemenge(f->ErtragStd());
    f->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
    if (katalog.IstZweitfrucht(fruchtNr))
        f->SetAnbauNachJuni(true);
    return f;
}

QString TKulturAnbau::KulturAnfuegen(TBetrieb &betrieb, const TFrucht &vorlage, const TSchlag &schlag,
                                     bool istZweitfrucht, const TBedarfsRechner *rechner, TFrucht **angefuegt)
{
    if (angefuegt)
        *angefuegt = nullptr;
    TFruchtListe &liste = betrieb.Fruechte;
    // Vor dem Anfügen fragen: eine Zweitfrucht zählt selbst als Hauptfrucht.
    const bool hauptkultur = liste.HauptKulturVorhanden(schlag.ID());
    // The new crop number is one above the highest on this field. For example, crops 1 and 3 give
    // 4; a gap left by a deletion is not reused.
    const int naechste = liste.GetMaxFruchtID(schlag.ID()) + 1;
    // The crop is appended before any check, so the June special cases and the autumn check below
    // work on a list that already contains it.
    TFrucht *neu = liste.Anfuegen();
    // CopyFrom takes every value from the template, so the field, crop number and area must be set
    // after it.
    neu->CopyFrom(vorlage);
    neu->SetSchlag_ID(schlag.ID());
    neu->SetFrucht_ID(naechste);
    neu->SetValueFloat(QStringLiteral("Fläche"), schlag.Flaeche());
    neu->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
    k2oNachBoden(betrieb, *neu);
    // The June special cases are recomputed over the whole list with the new crop included. After
    // a rejection they are recomputed again without it.
    liste.CheckSonderfaelle_N_Abzug_Anbau_Nach_Juni();

    QString text = herbstPruefung(betrieb, *neu, schlag, rechner);
    // Both reasons can appear in one message: the autumn text comes first and the second-crop text
    // is appended to it.
    if (istZweitfrucht && !hauptkultur)
        text += QStringLiteral("Zweitfrucht ohne Hauptkultur ist nicht erlaubt!");
    if (!text.isEmpty()) {
        // The name is read before Remove, and the crop pointer is not used after it.
        const QString name = neu->FruchtName();
        liste.Remove(neu);
        liste.CheckSonderfaelle_N_Abzug_Anbau_Nach_Juni();
        // The message is the field info, a line break, the reasons, a line break, then the crop
        // name with "wurde nicht angefügt!". In this case angefuegt stays nullptr.
        return QStringLiteral("Schlag ") + schlag.MeldungsInfoText() + QStringLiteral(":\r\n") + text
               + QStringLiteral("\r\n") + name + QStringLiteral(" wurde nicht angefügt!");
    }
    // Only an accepted crop reaches this point. The marking of the first main crop is redone over
    // all crops of the field.
    TFruchtListe::MarkiereErsteHauptfrucht(liste.GetFruchtlisteFuerSchlag(schlag.ID()));
    // The out pointer points into the farm's crop list and is set only on success.
    if (angefuegt)
        *angefuegt = neu;
    return {};
}

QString TKulturAnbau::KulturErsetzen(TBetrieb &betrieb, TFrucht &kultur, const TFrucht &vorlage,
                                     const TBedarfsRechner *rechner)
{
    // Field and crop number are saved before CopyFrom and restored after it. The crop therefore
    // keeps its identity while every other value comes from the template.
    const int schlagID = kultur.Schlag_ID();
    const int fruchtID = kultur.Frucht_ID();
    kultur.CopyFrom(vorlage);
    kultur.SetSchlag_ID(schlagID);
    kultur.SetFrucht_ID(fruchtID);
    const TSchlag *schlag = betrieb.Schlaege.FindeSchlag(schlagID);
    // When the field is not found, the area becomes 0 and the autumn check is skipped, so an
    // unknown field never produces a message.
    kultur.SetValueFloat(QStringLiteral("Fläche"), schlag ? schlag->Flaeche() : 0.0);
    kultur.SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
    k2oNachBoden(betrieb, kultur);
    QString text;
    if (schlag) {
        text = herbstPruefung(betrieb, kultur, *schlag, rechner);
        if (!text.isEmpty())
            text = QStringLiteral("Schlag ") + schlag->MeldungsInfoText() + QStringLiteral(":\r\n") + text;
    }
    // Replacing never rejects. The crop keeps the new values even when the autumn check returns a
    // message, and the June cases and first-main-crop marking are recomputed either way.
    betrieb.Fruechte.CheckSonderfaelle_N_Abzug_Anbau_Nach_Juni();
    TFruchtListe::MarkiereErsteHauptfrucht(betrieb.Fruechte.GetFruchtlisteFuerSchlag(schlagID));
    return text;
}

TKulturAuswahlListe TKulturAnbau::Auswahl(const TKulturAuswahlListe &alle, const TKulturNachSchlageListe &katalog,
                                          bool ohneZweitfruechte)
{
    // Without filtering, the full list is returned unchanged as a copy.
    if (!ohneZweitfruechte)
        return alle;
    TKulturAuswahlListe r;
    // The code text is turned into a crop number by intOder0, and only entries the catalogue calls
    // second crops are dropped.
    for (const TKulturWahl &w : alle)
        if (!katalog.IstZweitfrucht(Zahltext::intOder0(w.Code_)))
            r.push_back(w);
    return r;
}

QString TKulturAnbau::LoeschFrage(const TBetrieb &betrieb, const std::vector<const TFrucht *> &kulturen)
{
    QString liste;
    for (const TFrucht *f : kulturen) {
        // Only crops with documentation are listed; the others can be deleted without that
        // warning.
        if (!betrieb.DokuVorhanden(*f))
            continue;
        const TSchlag *s = betrieb.Schlaege.FindeSchlag(f->Schlag_ID());
        liste += Zahltext::format(u"%sSchlag: %s Kultur : %s",
                                  QVariantList{QStringLiteral("\r\n"), s ? s->Name() : QStringLiteral("???"),
                                               f->FruchtName()});
    }
    QString frage;
    // Outcomes: a single undocumented crop gives an empty text, so deletion goes ahead without
    // asking. Several crops always produce a question, even without documentation. Any documented
    // crop adds the warning followed by its list.
    if (kulturen.size() > 1)
        frage = QStringLiteral("Es wurden mehrere Kulturen zum Löschen gewählt.\r\n");
    if (!liste.isEmpty())
        frage += QStringLiteral("Achtung : \r\nEs sind Düngemaßnahmen, Weidetiere und/oder Pflanzenschutzmaßnahmen "
                                "\r\ndokumentiert worden, \r\ndiese würden ebenfalls gelöscht werden!\r\n")
                 + liste + QStringLiteral("\r\n");
    if (frage.isEmpty())
        return {};
    return frage + QStringLiteral("\r\nMit Löschen fortsetzen?");
}

QStringList TKulturAnbau::DiagnoseZeilen(const TSchlag &schlag, const std::vector<const TFrucht *> &kulturen)
{
    QStringList zeilen;
    if (kulturen.empty())
        return zeilen;
    // Column names come from the first crop only. Later crops are written in that column order,
    // and a value a crop lacks becomes an empty cell.
    const TFrucht &erste = *kulturen.front();
    QStringList namen;
    for (int i = 0; i < erste.Count(); ++i)
        namen << erste.GetWert(i)->Name;
    zeilen << Csv::ExportZeile(namen);
    // The second line describes the field: its number, name, area with two decimals and "ha", then
    // the N-zone and WSG flags as 0 or 1.
    zeilen << Csv::ExportZeile({schlag.GetValue(QStringLiteral("SCHLAG_NR")), schlag.Name(),
                          Zahltext::format(u"%.2n ha", schlag.Flaeche()),
                          QStringLiteral("N-Kulisse=") + QString::number(schlag.N_Rot() ? 1 : 0),
                          QStringLiteral("WSG=") + QString::number(schlag.WSG() ? 1 : 0)});
    for (const TFrucht *f : kulturen) {
        QStringList werte;
        for (const QString &name : namen) {
            // Float values get four decimals and integers none. Every other type is written as its
            // stored text.
            const TWert *w = f->GetWert(name);
            if (!w) {
                werte << QString();
            } else if (w->ParamTyp == u'F') {
                werte << Zahltext::format(u"%.4n", f->GetValueExt(name));
            } else if (w->ParamTyp == u'I') {
                werte << Zahltext::format(u"%.0n", double(f->GetValueInt(name)));
            } else {
                werte << w->Wert;
            }
        }
        zeilen << Csv::ExportZeile(werte);
    }
    return zeilen;
}

QString TKulturAnbau::DiagnoseDateiname(const TBetrieb &betrieb)
{
    return QStringLiteral("Kulturen_") + betrieb.BetNrAsString() + u'-' + QString::number(betrieb.WJVon)
           + QStringLiteral(".csv");
}
