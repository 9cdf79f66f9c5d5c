#include "exchange/schlagexport.h"
#include "exchange/importexportparams.h"

#include "core/csv.h"
#include "core/felddef.h"
#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "storage/tabellendefinitionen.h"

#include "core/formatfehler.h"
#include "core/textdatei.h"

#include <QHash>
#include <QSet>

namespace {

// Der erste Datensatz je Schlag; einmal aufgebaut, damit der Export nicht für jeden Schlag alle Listen durchsucht.
template <typename Liste>
QHash<int, const TWertListe *> ersterJeSchlag(const Liste &liste)
{
    QHash<int, const TWertListe *> r;
    r.reserve(liste.Count());
    for (const auto *d : liste)
        if (!r.contains(d->Schlag_ID()))
            r.insert(d->Schlag_ID(), d);
    return r;
}

// "Datenart" mit den Überschriften, dann je Datensatz das Schlüsselwort mit den Werten.
template <typename Datensaetze>
void blockSchreiben(QStringList &zeilen, const TExportBlock &block, const Datensaetze &datensaetze)
{
    if (datensaetze.empty())
        return;
    QStringList kopf{QStringLiteral("Datenart")};
    for (const TExportSpalte &sp : block.Spalten)
        kopf.append(Schlagexport::Zelle(sp.Ueberschrift));
    zeilen.append(kopf.join(u';'));
    for (const TWertListe *d : datensaetze) {
        QStringList z{Schlagexport::Zelle(block.Schluesselwort)};
        for (const TExportSpalte &sp : block.Spalten)
            z.append(Schlagexport::Zelle(TImportExportParams::ZellWert(d, sp.Feld, block.Tabelle)));
        zeilen.append(z.join(u';'));
    }
}

qint64 kulturSchluessel(int schlagID, int fruchtID)
{
    return (qint64(schlagID) << 32) | quint32(fruchtID);
}

// Die Gaben einer Liste je Kultur (Schlag und Kultur), in der Reihenfolge der Liste.
template <typename Liste>
QHash<qint64, std::vector<const TWertListe *>> jeKultur(const Liste &liste)
{
    QHash<qint64, std::vector<const TWertListe *>> r;
    for (const auto *z : liste)
        r[kulturSchluessel(z->Schlag_ID(), z->Frucht_ID())].push_back(z);
    return r;
}

} // namespace

namespace Schlagexport {

QStringList Ueberschriften()
{
    return TImportExportParams::Ueberschriften();
}

QStringList Kommentar()
{
    return {QStringLiteral("* Die Spaltenüberschriften müssen erhalten bleiben damit der Import durchgeführt wird."),
            QStringLiteral("* Die Schläge werden über den Wert in der Spalte SchlagIdent zugeordnet."),
            QStringLiteral("* Beim Abgleich behalten leere Felder den ursprünglichen Wert"),
            QStringLiteral("* Beim Import erfolgt KEINE Prüfung auf das Jahr in das importiert wird!"),
            QStringLiteral("* Humussymbol und Bodenart (Spalte konventionell) sind der Hilfe unter Bodenanalyse zu "
                           "entnehmen."),
            QStringLiteral("* ACHTUNG: Schreibweisen beachten! Leerzeichen beachten!"),
            QStringLiteral("* Zeilen mit führendem * gelten als Kommentare und werden ignoriert.")};
}

QString Zelle(const QString &wert)
{
    return Csv::ExportFeld(wert);
}

QStringList Zeilen(const TBetrieb &betrieb, const std::vector<const TSchlag *> &schlaege, bool erweitert)
{
    QStringList zeilen = Kommentar();
    QStringList kopf;
    for (const QString &u : Ueberschriften())
        kopf.append(Zelle(u));
    zeilen.append(kopf.join(u';'));
    const QHash<int, const TWertListe *> proben = ersterJeSchlag(betrieb.BodenProben);
    const QHash<int, const TWertListe *> vorfruechte = ersterJeSchlag(betrieb.VorFruechte);
    const QHash<int, const TWertListe *> vorjahresDuenger = ersterJeSchlag(betrieb.VorjahresDuengerListe);
    QHash<int, std::vector<const TFrucht *>> kulturen;
    QHash<qint64, std::vector<const TWertListe *>> gaben[4];
    if (erweitert) {
        for (const TFrucht *k : betrieb.Fruechte)
            kulturen[k->Schlag_ID()].push_back(k);
        gaben[0] = jeKultur(betrieb.OrgDungZuteilung);
        gaben[1] = jeKultur(betrieb.MinDungZuteilung);
        gaben[2] = jeKultur(betrieb.DokuOrgDungZuteilung);
        gaben[3] = jeKultur(betrieb.DokuMinDungZuteilung);
    }
    for (const TSchlag *s : schlaege) {
        const TWertListe *quellen[] = {s, proben.value(s->ID()), vorfruechte.value(s->ID()), vorjahresDuenger.value(s->ID())};
        QStringList zellen;
        const std::vector<TExportBlock> &bloecke = TImportExportParams::SchlagBloecke();
        for (size_t b = 0; b < bloecke.size(); ++b)
            for (const TExportSpalte &sp : bloecke[b].Spalten)
                zellen.append(Zelle(TImportExportParams::ZellWert(quellen[b], sp.Feld, bloecke[b].Tabelle)));
        zeilen.append(zellen.join(u';'));
        if (!erweitert)
            continue;
        // Die Kulturen des Schlags mit ihrer geplanten und dokumentierten Düngung.
        for (const TFrucht *k : kulturen.value(s->ID())) {
            using A = TImportDatenArt;
            const qint64 schluessel = kulturSchluessel(k->Schlag_ID(), k->Frucht_ID());
            blockSchreiben(zeilen, TImportExportParams::Block(A::Kultur), std::vector<const TWertListe *>{k});
            blockSchreiben(zeilen, TImportExportParams::Block(A::OrgDungPlan), gaben[0].value(schluessel));
            blockSchreiben(zeilen, TImportExportParams::Block(A::MinDungPlan), gaben[1].value(schluessel));
            blockSchreiben(zeilen, TImportExportParams::Block(A::OrgDungDoku), gaben[2].value(schluessel));
            blockSchreiben(zeilen, TImportExportParams::Block(A::MinDungDoku), gaben[3].value(schluessel));
        }
    }
    if (erweitert) {
        std::vector<const TWertListe *> duenger;
        for (const TWirtschaftsDung *d : betrieb.OrgDungVerfuegbar)
            duenger.push_back(d);
        blockSchreiben(zeilen, TImportExportParams::Block(TImportDatenArt::OrgDungVerfuegbar), duenger);
    }
    return zeilen;
}

QString DateiVorschlag(const TBetrieb &betrieb)
{
    return QStringLiteral("Schlagexport_") + betrieb.BetNrAsString() + u'-' + QString::number(betrieb.WJVon)
           + QStringLiteral(".csv");
}

QStringList NichtEindeutig(const TSchlagListe &schlaege)
{
    QSet<QString> gesehen;
    QStringList r;
    for (const TSchlag *s : schlaege) {
        const QString id = s->SchlagIdentifier();
        const QString schluessel[] = {id + u'-' + s->FLIK() + u'-' + s->FlaechenAntragsNr(),
                                      id + u'-' + u'-' + s->FlaechenAntragsNr(), id + u'-' + s->FLIK() + u'-',
                                      id + u'-' + u'-'};
        // Nur gegen frühere Schläge: die vier Schlüssel eines Schlags fallen ohne FLIK und Nummer zusammen.
        bool doppelt = false;
        for (const QString &k : schluessel)
            doppelt = doppelt || gesehen.contains(k);
        for (const QString &k : schluessel)
            gesehen.insert(k);
        if (doppelt)
            r.append(Zahltext::format(u"Schlag: %s Fläche: %.2n FLIK: %s AntragsNR.: %s",
                                      QVariantList{s->Name().trimmed(), s->Flaeche(), s->FLIK(), s->FlaechenAntragsNr()}));
    }
    return r;
}

void Schreiben(const QString &pfad, const QStringList &zeilen)
{
    QString text;
    for (const QString &z : zeilen)
        text += z + QStringLiteral("\r\n");
    try {
        Textdatei::schreibe(pfad, text, Textdatei::Ziel::Ansi);
    } catch (const TFormatFehler &e) {
        if (e.Zeile() == 0)
            throw TSchlagExportFehler(e.Text().toStdString());
        throw TSchlagExportFehler(QStringLiteral("%1: Zeile %2: %3 Nichts wurde geschrieben.")
                                      .arg(pfad)
                                      .arg(e.Zeile())
                                      .arg(e.Text())
                                      .toStdString());
    }
}

} // namespace Schlagexport
