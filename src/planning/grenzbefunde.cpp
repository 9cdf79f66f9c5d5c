#include "planning/grenzbefunde.h"

#include "core/zahltext.h"
#include "farm/betrieb.h"
#include "farm/bodenprobe.h"
#include "farm/kulturindex.h"
#include "farm/pflanzenschutzgabe.h"
#include "farm/wertebereich.h"
#include "planning/duengerdeckung.h"
#include "planning/nkulisse.h"
#include "planning/sperrfristpruefung.h"
#include "reference/sperrfristen.h"

#include <QDate>
#include <QHash>
#include <QTime>

#include <algorithm>

namespace Grenzbefunde {

namespace {

// Formularnummern der Arbeitsschritte, an denen sich ein Befund beheben lässt.
constexpr int FormSchlaege = 10040;
constexpr int FormBodenproben = 10030;
constexpr int FormKulturen = 10041;
constexpr int FormNKulisse = 10070;
constexpr int FormPflanzenschutz = 100150;

const QString R170 = QStringLiteral("170 kg N-Obergrenze");
const QString RLager = QStringLiteral("Wirtschaftsdüngerlager überzogen");
const QString RBedarf = QStringLiteral("N-Düngebedarf überschritten");
const QString RHerbst = QStringLiteral("Herbstdüngung über der Grenze");
const QString RKulisse = QStringLiteral("N-Kulisse über 80 %");
const QString RSperrfrist = QStringLiteral("Ausbringung in der Sperrfrist");
const QString RDatum = QStringLiteral("Datum außerhalb des Düngejahres");
const QString RAufwand = QStringLiteral("Pflanzenschutz über der zugelassenen Aufwandmenge");
const QString RZeit = QStringLiteral("Pflanzenschutz: Beginn nach dem Ende");
const QString RWerte = QStringLiteral("Unmögliche oder fragliche Werte");

QString kg(double w)
{
    return Zahltext::format(u"%.1n kg N/ha", w);
}

QDate alsDatum(int d)
{
    return QDate(d / 10000, (d / 100) % 100, d % 100);
}

QString datum(int d)
{
    return alsDatum(d).toString(QStringLiteral("dd.MM.yyyy"));
}

struct TSammler
{
    TBetrieb &b;
    std::vector<TBefund> liste;
    // Schläge und Kulturen nachschlagen ohne Suche in der ganzen Liste je Befund und Zuteilung; die Regeln
    // rechnen Werte neu, ändern aber weder Listen noch Schlüssel.
    const TKulturIndex kulturen{b.Fruechte};
    const QHash<int, const TSchlag *> schlaege = schlagIndex(b.Schlaege);

    static QHash<int, const TSchlag *> schlagIndex(const TSchlagListe &liste)
    {
        QHash<int, const TSchlag *> index;
        index.reserve(liste.Count());
        for (const TSchlag *s : liste)
            index.insert(s->ID(), s); // der letzte gilt, wie bei FindeSchlag
        return index;
    }
    const TSchlag *schlag(int id) const { return schlaege.value(id, nullptr); }

    TBefund &neu(const QString &regel, int formular, int schlagID = -1, int fruchtID = -1)
    {
        TBefund x;
        x.Regel = regel;
        x.Formular = formular;
        x.SchlagID = schlagID;
        x.FruchtID = fruchtID;
        if (const TSchlag *s = schlagID >= 0 ? schlag(schlagID) : nullptr)
            x.Schlag = s->Name();
        if (const TFrucht *f = fruchtID >= 0 ? kulturen.Frucht(schlagID, fruchtID) : nullptr)
            x.Kultur = f->FruchtName();
        liste.push_back(x);
        return liste.back();
    }

    // Regeln, die von der Deckung eines Modus abhängen (Planung oder Dokumentation).
    void deckung(int orgModus, int minModus, const QString &art)
    {
        TDuengerDeckung::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(b, orgModus);
        const auto &org = ZuteilungsModus::IstPlanung(orgModus) ? b.OrgDungZuteilung : b.DokuOrgDungZuteilung;
        const auto &min = ZuteilungsModus::IstPlanung(orgModus) ? b.MinDungZuteilung : b.DokuMinDungZuteilung;
        const double ueber = TDuengerDeckung::Ueberschreitung170(org, b.Schlaege);
        if (ueber > 0.0) {
            double nJeHa = 0, flaeche = 0;
            TDuengerDeckung::OrgNJeHa(org, b.Schlaege, nJeHa, flaeche);
            TBefund &x = neu(R170, orgModus);
            x.Kultur = art + QStringLiteral(", Betriebsdurchschnitt");
            x.Wert = Zahltext::format(u"%.1n kg N/ha (%.1n kg N/ha zu viel)", QVariantList{nJeHa, ueber});
            x.Grenze = Zahltext::format(u"%.0n kg N/ha", TDuengerDeckung::Obergrenze170(b.Schlaege));
        }
        for (const TWirtschaftsDung *d : b.OrgDungVerfuegbar) {
            if (d->Rest() >= -0.005)
                continue;
            TBefund &x = neu(RLager, orgModus);
            x.Kultur = art + QStringLiteral(", ") + d->GetBezeichnung();
            x.Wert = Zahltext::format(u"%.1n zugeteilt", QVariantList{d->GetZugeteilt()});
            x.Grenze = Zahltext::format(u"%.1n vorhanden", QVariantList{d->Menge()});
        }
        const TWirtschaftsDungZuteilungsListe::TJeKultur orgJeKultur(org);
        const TMineralDungZuteilungsListe::TJeKultur minJeKultur(min);
        for (const TFrucht *f : b.Fruechte) {
            const TSchlag *s = schlag(f->Schlag_ID());
            if (!s || !s->Aktiv())
                continue;
            if (f->HerbstDuengung()) {
                const auto h = TDuengerDeckung::HerbstGaben(*f, orgJeKultur, minJeKultur, orgModus);
                if (h.Ueberschritten()) {
                    TBefund &x = neu(RHerbst, minModus, f->Schlag_ID(), f->Frucht_ID());
                    x.Wert = art + QStringLiteral(": ") + h.Text();
                    x.Grenze = Zahltext::format(u"%.0n kg NH4-N, %.0n kg N", QVariantList{TDuengerDeckung::MaxNH4NHerbst, h.NMax});
                }
                continue;
            }
            const double rest = TDuengerDeckung::Rest(*f, TDuengerDeckung::N);
            if (rest < -0.5) {
                TBefund &x = neu(RBedarf, minModus, f->Schlag_ID(), f->Frucht_ID());
                x.Wert = art + QStringLiteral(": Restbedarf ") + kg(rest);
                x.Grenze = QStringLiteral("Restbedarf nicht unter 0");
            }
        }
    }

    void sperrfristenUndDaten(const TSperrfristen *fristen)
    {
        const auto pruefeDatum = [&](int d, int formular, int schlagID, int fruchtID, const QString &was) {
            if (d <= 0)
                return;
            const TBereichspruefung p = Wertebereiche::pruefeDatum(alsDatum(d), b.WJVon, false, was);
            if (p.Ok())
                return;
            TBefund &x = neu(RDatum, formular, schlagID, fruchtID);
            x.Wert = was + QStringLiteral(" ") + datum(d);
            x.Grenze = Wertebereiche::JahresAnfang(b.WJVon).toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ")
                       + Wertebereiche::JahresEnde(b.WJVon).toString(QStringLiteral("dd.MM.yyyy"));
        };
        const auto sperrfrist = [&](const TSchlag *s, const TFrucht *f, const QString &art, int d, bool nachErnte,
                                    int formular, const QString &duenger) {
            if (!fristen || !s || !f || d <= 0)
                return;
            if (const TSperrfrist *frist = Sperrfristpruefung::Pruefe(*fristen, *s, *f, art, alsDatum(d), nachErnte)) {
                TBefund &x = neu(RSperrfrist, formular, s->ID(), f->Frucht_ID());
                x.Wert = duenger + QStringLiteral(" am ") + datum(d);
                x.Grenze = frist->ZeitraumText()
                           + (frist->Rechtsgrundlage.isEmpty() ? QString() : QStringLiteral(" (") + frist->Rechtsgrundlage + u')');
            }
        };
        for (const TWirtschaftsDungZuteilung *z : b.DokuOrgDungZuteilung) {
            const TSchlag *s = schlag(z->Schlag_ID());
            const TFrucht *f = kulturen.Frucht(z->Schlag_ID(), z->Frucht_ID());
            const TWirtschaftsDung *d = b.OrgDungVerfuegbar.GetDung(z->Dung_ID());
            const int am = z->GetValueInt(QStringLiteral("AUSGEBRACHT_AM"));
            pruefeDatum(am, ZuteilungsModus::OrgDoku, z->Schlag_ID(), z->Frucht_ID(), QStringLiteral("Ausgebracht am"));
            if (d)
                sperrfrist(s, f, Sperrfristpruefung::Duengerart(*d), am, z->HerbstDuengung() || z->OhneBeerntung(),
                           ZuteilungsModus::OrgDoku, d->GetBezeichnung());
        }
        for (const TMineralDungZuteilung *z : b.DokuMinDungZuteilung) {
            const TSchlag *s = schlag(z->Schlag_ID());
            const TFrucht *f = kulturen.Frucht(z->Schlag_ID(), z->Frucht_ID());
            pruefeDatum(z->AusgebrachtAm(), ZuteilungsModus::MinDoku, z->Schlag_ID(), z->Frucht_ID(),
                        QStringLiteral("Ausgebracht am"));
            sperrfrist(s, f, Sperrfristpruefung::Duengerart(*z), z->AusgebrachtAm(), false, ZuteilungsModus::MinDoku,
                       z->MineralDungName());
        }
    }

    void pflanzenschutz()
    {
        for (const TPflanzenSchutzGabe *p : b.DokuPflanzenschutz) {
            const auto nummer = [&](TBefund &x) { x.EintragNr = p->PSM_ID(); };
            const TBereichspruefung a = Wertebereiche::pruefeAufwandmenge(
                p->GetValueExt(QStringLiteral("MENGE")), p->GetValueExt(QStringLiteral("MAX_MENGE")),
                p->GetValue(QStringLiteral("EINHEIT")));
            if (!a.Ok()) {
                TBefund &x = neu(RAufwand, FormPflanzenschutz, p->Schlag_ID(), p->Frucht_ID());
                nummer(x);
                x.Wert = p->Bezeichnung() + Zahltext::format(u": %.2n", p->GetValueExt(QStringLiteral("MENGE")));
                x.Grenze = Zahltext::format(u"%.2n", p->GetValueExt(QStringLiteral("MAX_MENGE")));
            }
            const QTime von = QTime::fromString(p->GetValue(QStringLiteral("ANWENDUNG_ANFANG")), QStringLiteral("HH:mm"));
            const QTime bis = QTime::fromString(p->GetValue(QStringLiteral("ANWENDUNG_ENDE")), QStringLiteral("HH:mm"));
            if (von.isValid() && bis.isValid() && von > bis) {
                TBefund &x = neu(RZeit, FormPflanzenschutz, p->Schlag_ID(), p->Frucht_ID());
                nummer(x);
                x.Wert = p->Bezeichnung() + QStringLiteral(": ") + von.toString(QStringLiteral("HH:mm"))
                         + QStringLiteral(" bis ") + bis.toString(QStringLiteral("HH:mm"));
                x.Grenze = QStringLiteral("Beginn vor dem Ende");
            }
            const int d = p->DatumAusbringung();
            if (d > 0 && !Wertebereiche::pruefeDatum(alsDatum(d), b.WJVon, false, {}).Ok()) {
                TBefund &x = neu(RDatum, FormPflanzenschutz, p->Schlag_ID(), p->Frucht_ID());
                nummer(x);
                x.Wert = p->Bezeichnung() + QStringLiteral(" am ") + datum(d);
                x.Grenze = QStringLiteral("im Düngejahr");
            }
        }
    }

    void werte()
    {
        const auto bereich = [&](const TWertebereich &w, double wert, int formular, int schlagID, int fruchtID) {
            const TBereichspruefung p = Wertebereiche::pruefe(w, wert);
            if (p.Ok())
                return;
            TBefund &x = neu(RWerte, formular, schlagID, fruchtID);
            x.Wert = p.Text;
            x.Grenze = p.Ergebnis == TBereichspruefung::Abgewiesen ? QStringLiteral("unmöglich") : QStringLiteral("fraglich");
        };
        for (const TSchlag *s : b.Schlaege)
            bereich(Wertebereiche::Schlagflaeche(), s->Flaeche(), FormSchlaege, s->ID(), -1);
        for (const TBodenProbe *p : b.BodenProben) {
            bereich(Wertebereiche::PhWert(), p->GetValueExt(QStringLiteral("PHWERT")), FormBodenproben, p->Schlag_ID(), -1);
            bereich(Wertebereiche::Probenahmejahr(b.GetDuengeJahr()), p->ProbeJahr(), FormBodenproben, p->Schlag_ID(), -1);
        }
        for (const TFrucht *f : b.Fruechte)
            bereich(Wertebereiche::Ertrag(f->ErtragStd()), f->Erntemenge(), FormKulturen, f->Schlag_ID(), f->Frucht_ID());
    }
};

} // namespace

QStringList Regeln()
{
    return {R170, RLager, RBedarf, RHerbst, RKulisse, RSperrfrist, RDatum, RAufwand, RZeit, RWerte};
}

std::vector<TBefund> Sammeln(TBetrieb &betrieb, const TSperrfristen *sperrfristen)
{
    TSammler s{betrieb, {}};
    s.deckung(ZuteilungsModus::OrgPlanung, ZuteilungsModus::MinPlanung, QStringLiteral("Planung"));
    s.deckung(ZuteilungsModus::OrgDoku, ZuteilungsModus::MinDoku, QStringLiteral("Dokumentation"));
    for (const TFrucht *f : TNKulisse::KulturenUeber80Liste(betrieb)) {
        TBefund &x = s.neu(RKulisse, FormNKulisse, f->Schlag_ID(), f->Frucht_ID());
        x.Wert = Zahltext::format(u"%.1n %% (%.0n kg N/ha)", QVariantList{f->N_Bedarf_Kulisse_Anteil(),
                                                                           f->N_Bedarf_Kulisse_Korr_kg_ha()});
        x.Grenze = Zahltext::format(u"80 %% (%.0n kg N/ha)", QVariantList{f->N_Bedarf_Kulisse_ha()});
    }
    s.sperrfristenUndDaten(sperrfristen);
    s.pflanzenschutz();
    s.werte();
    const QStringList regeln = Regeln();
    std::stable_sort(s.liste.begin(), s.liste.end(), [&regeln](const TBefund &a, const TBefund &b) {
        return regeln.indexOf(a.Regel) < regeln.indexOf(b.Regel);
    });
    return s.liste;
}

QString Text(const std::vector<TBefund> &befunde)
{
    QString text;
    QString regel;
    for (const TBefund &x : befunde) {
        if (x.Regel != regel) {
            regel = x.Regel;
            text += regel + QStringLiteral(":\n");
        }
        QStringList teile;
        if (!x.Schlag.isEmpty())
            teile << x.Schlag;
        if (!x.Kultur.isEmpty())
            teile << x.Kultur;
        text += QStringLiteral("  ") + teile.join(QStringLiteral(", ")) + QStringLiteral(": ") + x.Wert
                + QStringLiteral(" (Grenze: ") + x.Grenze + QStringLiteral(")\n");
    }
    return text;
}

} // namespace Grenzbefunde
