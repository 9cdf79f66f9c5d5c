#include "exchange/orva.h"

#include "calc/bedarfsrechnerhalter.h"
#include "calc/herbstduengungspruefung.h"
#include "core/zahltext.h"
#include "exchange/tessaroimport.h"
#include "farm/betrieb.h"
#include "planning/nkulisse.h"
#include "reference/abschlagleguminose.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/bodengruppen.h"
#include "reference/humusgruppen.h"
#include "reference/kulturarten.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "reference/nutzungscodesohneaufzeichnung.h"
#include "reference/wirtschaftsdungorva.h"

#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Die Nachschlagetabellen einer Ausgabe, einmal gelesen.
struct TKataloge
{
    explicit TKataloge(int jahr)
        : Kulturen(TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(jahr))),
          KulturenVorjahr(TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(jahr - 1))),
          AbschlagZw(TAbschlagVorZwischenfrucht::MyCreate(TNachschlageDatei::AbschlagVorZwischenfrucht())),
          Leguminose(TAbschlagLeguminose::MyCreate(TNachschlageDatei::LeguminoseAnbaujahr(), QString::number(jahr))),
          LeguminoseVorjahr(TAbschlagLeguminose::MyCreate(TNachschlageDatei::LeguminoseVorjahr(), QString::number(jahr - 1))),
          Humus(THumusGruppen::MyCreate(TNachschlageDatei::HumusGruppen())),
          Boden(TBodenGruppen::MyCreate(TNachschlageDatei::Bodengruppen())),
          Codes(TNutzungsCodesOhneAufzeichnung::MyCreate(TNachschlageDatei::CodesOhneAufzeichnung())),
          DungORVA(TWirtschaftsDung_ORVA::MyCreate(TNachschlageDatei::WirtschaftsduengerORVA(), QString::number(jahr)))
    {
    }

    std::unique_ptr<TKulturNachSchlageListe> Kulturen, KulturenVorjahr;
    std::unique_ptr<TAbschlagVorZwischenfrucht> AbschlagZw;
    std::unique_ptr<TAbschlagLeguminose> Leguminose, LeguminoseVorjahr;
    std::unique_ptr<THumusGruppen> Humus;
    std::unique_ptr<TBodenGruppen> Boden;
    std::unique_ptr<TNutzungsCodesOhneAufzeichnung> Codes;
    std::unique_ptr<TWirtschaftsDung_ORVA> DungORVA;
};

QString kulturArt(const TKulturNachSchlageListe &katalog, int fruchtNr)
{
    const int zeile = katalog.GetZeile(fruchtNr);
    if (zeile < 0)
        return QStringLiteral("Nicht gefunden für Kultur ") + QString::number(fruchtNr);
    return katalog.GetWert(zeile, TKulturNachSchlageListe::SpKulturArt);
}

std::vector<const TFrucht *> kulturenDesSchlags(const TBetrieb &b, int schlagID)
{
    std::vector<const TFrucht *> r;
    const TFruchtAnsicht a = b.Fruechte.GetFruchtlisteFuerSchlag(schlagID);
    for (int i = 0; i < a.Count(); ++i)
        r.push_back(a.Items(i));
    return r;
}

const TVorfrucht *vorfrucht(const TBetrieb &b, int schlagID)
{
    for (const TVorfrucht *v : b.VorFruechte)
        if (v->Schlag_ID() == schlagID)
            return v;
    return nullptr;
}

QString nutzungsArt(const TBetrieb &b, const TSchlag &s, const TKataloge &k)
{
    if (s.KeineAufzeichnung())
        return QStringLiteral("KEINE-AUFZEICHNUNGSPFLICHT");
    const std::vector<const TFrucht *> fruechte = kulturenDesSchlags(b, s.ID());
    if (fruechte.empty())
        return {};
    const TFrucht *massgeblich = fruechte.front();
    for (const TFrucht *f : fruechte)
        if (f->IstErsteHauptFrucht()) {
            massgeblich = f;
            break;
        }
    return TORVA::NutzungAusKulturArt(kulturArt(*k.Kulturen, massgeblich->FruchtNr()));
}

// Die gespeicherten 170-kg-N-Zeilen nach LFDNR, roh oder nur die Datenzeilen.
QStringList tessaroZeilen(const TBetrieb &b, bool roh)
{
    std::vector<const TTessaro170KgNDatenZeile *> z;
    for (const TTessaro170KgNDatenZeile *x : b.Tessaro170KgNDaten)
        z.push_back(x);
    std::stable_sort(z.begin(), z.end(), [](auto *a, auto *c) { return a->LfdNr() < c->LfdNr(); });
    QStringList r;
    for (const TTessaro170KgNDatenZeile *x : z)
        if (roh || x->IstDatenZeile())
            r.append(x->Daten());
    return r;
}

// Hängt die Knoten des XML-Bruchstücks an; ohne Writer nur prüfen. Liefert die Fehlermeldung oder leer.
// Eine DTD wird abgewiesen, Entitäten außer den fünf vordefinierten kennt der Leser nicht.
QString fragmentKopieren(const QString &fragment, QXmlStreamWriter *w)
{
    QXmlStreamReader r(QStringLiteral("<tessaro-170>") + fragment + QStringLiteral("</tessaro-170>"));
    int tiefe = 0;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            return QStringLiteral("Die 170-kg-N-Daten enthalten eine DTD oder Entität; sie werden nicht übernommen.");
        if (t == QXmlStreamReader::StartElement && ++tiefe == 1)
            continue;
        if (t == QXmlStreamReader::EndElement && tiefe-- == 1)
            continue;
        if (tiefe < 1 || t == QXmlStreamReader::StartDocument || t == QXmlStreamReader::EndDocument)
            continue;
        if (t == QXmlStreamReader::Characters && r.isWhitespace())
            continue;
        if (w && !r.hasError())
            w->writeCurrentToken(r);
    }
    if (r.hasError())
        return QStringLiteral("Die gespeicherten 170-kg-N-Daten aus Tessaro sind kein wohlgeformtes XML (Zeile %1: %2). "
                              "Bitte die Daten neu einlesen oder löschen.")
            .arg(r.lineNumber())
            .arg(r.errorString());
    return {};
}

class TSchreiber
{
public:
    TSchreiber(const TBetrieb &b, const TKataloge &k, QXmlStreamWriter &w) : b(b), k(k), w(w) {}

    void Schlag(const TSchlag &s);
    void Duengemittel();

    TMineralDungListeORVA Mineral;

private:
    void e(const QString &name, const QString &text) { w.writeTextElement(name, text); }
    void anbauten(const TSchlag &s, const QString &nutzung, const TVorjahresDuenger &vj);
    void duengungen(const TFrucht &f);
    QString ernterueckstand(int index, bool verbleibt) const
    {
        const QString t = index != 0 ? k.AbschlagZw->Get_ORVA_String(k.AbschlagZw->GetZeile(index)) : QString();
        if (!t.isEmpty())
            return t;
        return verbleibt ? QStringLiteral("VERBLEIBT") : QStringLiteral("ABGEFAHREN");
    }
    QString naehrstofftraegerart(const QString &orvaName, int spalte) const
    {
        const int zeile = k.DungORVA->GetZeile(orvaName);
        return zeile < 0 ? QString() : k.DungORVA->GetWert(zeile, spalte);
    }

    const TBetrieb &b;
    const TKataloge &k;
    QXmlStreamWriter &w;
};

void TSchreiber::Schlag(const TSchlag &s)
{
    const QString nutzung = nutzungsArt(b, s, k);
    w.writeStartElement(QStringLiteral("schlag"));
    e(QStringLiteral("schlagnummer"), s.FlaechenAntragsNr());
    e(QStringLiteral("schlagname"), s.Name());
    e(QStringLiteral("flaeche"), TBasisORVA::FmtFloat(s.Flaeche()));
    e(QStringLiteral("flik"), s.FLIK());
    e(QStringLiteral("nutzungsart"), nutzung);
    if (TORVA::MitNRestriktion(s.N_Grenze_170(), s.In170erBetriebsFlaeche()))
        e(QStringLiteral("n-restriktion-kg-pro-ha"), TBasisORVA::FmtFloat(s.N_Grenze_170()));
    e(QStringLiteral("n-kulisse"), TBasisORVA::Bool2Str(s.N_Rot()));
    // Die P-Kulisse wird für jeden Schlag gemeldet, unabhängig vom Kennzeichen P_ROT des Schlags.
    e(QStringLiteral("p-kulisse"), QStringLiteral("true"));
    TVorjahresDuenger leer;
    const TVorjahresDuenger *vj = &leer;
    for (const TVorjahresDuenger *d : b.VorjahresDuengerListe)
        if (d->Schlag_ID() == s.ID())
            vj = d;
    const std::pair<const char16_t *, double> kompost[] = {
        {u"n-kompost-vor-einem-jahr", vj->Get_N_Kompost_VJ1_ORVA()},
        {u"n-kompost-vor-zwei-jahren", vj->Get_N_Kompost_VJ2_ORVA()},
        {u"n-kompost-vor-drei-jahren", vj->Get_N_Kompost_VJ3_ORVA()}};
    for (const auto &[name, wert] : kompost)
        if (!Zahltext::gleich(wert, 0))
            e(QString::fromUtf16(name), TBasisORVA::FmtFloat(wert));
    if (!Zahltext::gleich(vj->Get_N_Gesamt_ORVA(), 0) || b.Hat_Andere_Duenger_Ausgebracht())
        e(QStringLiteral("n-org-duengung-vorjahr"), TBasisORVA::FmtFloat(vj->Get_N_Gesamt_ORVA()));
    if (s.KeineAufzeichnung()) {
        w.writeStartElement(QStringLiteral("anbau-keine-aufzeichnungspflicht"));
        e(QStringLiteral("bezeichnung"), k.Codes->BezeichnungFromCode(s.NutzungsCode()));
        e(QStringLiteral("kulturcode"), QString::number(s.NutzungsCode()));
        w.writeEndElement();
        w.writeEndElement();
        return;
    }
    const TBodenProbe *probe = b.BodenProben.GetBodenProbeFuerSchlag(s.ID());
    TBodenProbe leereProbe;
    if (!probe)
        probe = &leereProbe;
    w.writeStartElement(QStringLiteral("bodenuntersuchungen"));
    w.writeStartElement(QStringLiteral("bodenuntersuchung"));
    e(QStringLiteral("analysedatum"),
      probe->ProbeJahr() < 1 ? QString() : QStringLiteral("%1-01-01").arg(probe->ProbeJahr(), 4, 10, QLatin1Char('0')));
    e(QStringLiteral("analysenr"), QStringLiteral("1"));
    e(QStringLiteral("bodenartgruppe"), k.Boden->GruppenKuerzel2Name(probe->BodenArt()));
    e(QStringLiteral("gehalt-p2o5"), TBasisORVA::FmtFloat(probe->P2O5()));
    e(QStringLiteral("humusklasse"), k.Humus->HumusSysmbol2ORVA(probe->Humusgruppe()));
    w.writeEndElement();
    w.writeEndElement();
    anbauten(s, nutzung, *vj);
    bool beweidung = false;
    for (const TWeideTier *t : b.WeideTiere) {
        if (t->Schlag_ID() != s.ID())
            continue;
        if (!beweidung)
            w.writeStartElement(QStringLiteral("beweidungen"));
        beweidung = true;
        w.writeStartElement(QStringLiteral("beweidung"));
        e(QStringLiteral("bemerkung"), t->Bemerkung());
        e(QStringLiteral("tieranzahl"), QString::number(TBasisORVA::TierAnzahl(t->GetValueExt(QStringLiteral("TIERZAHL")))));
        e(QStringLiteral("weidetierart"), t->Bezeichnung());
        e(QStringLiteral("weidetage"), QString::number(t->WeideTage()));
        w.writeEndElement();
    }
    if (beweidung)
        w.writeEndElement();
    w.writeEndElement();
}

void TSchreiber::anbauten(const TSchlag &s, const QString &nutzung, const TVorjahresDuenger &vj)
{
    const int jahr = b.GetDuengeJahr();
    const bool gartenbau = nutzung == u"GARTENBAU";
    int lfd = 1;
    w.writeStartElement(QStringLiteral("anbauten"));
    if (nutzung == u"ACKER" || gartenbau) {
        TVorfrucht leer;
        const TVorfrucht *v = vorfrucht(b, s.ID());
        if (!v)
            v = &leer;
        w.writeStartElement(QStringLiteral("anbau"));
        QString klasse = TORVA::GetFruchtKlasse(kulturArt(*k.KulturenVorjahr, v->FruchtNr()), -1, false, nutzung);
        if (gartenbau)
            klasse.prepend(QStringLiteral("GARTENBAU-"));
        e(QStringLiteral("fruchtklasse"), klasse);
        if (gartenbau)
            e(QStringLiteral("kulturfolge"), QString::number(lfd));
        e(QStringLiteral("lfd-nr"), QString::number(lfd));
        ++lfd;
        e(QStringLiteral("fruchtart"), k.KulturenVorjahr->GetKultur_ORVA_ID(v->FruchtNr()));
        e(QStringLiteral("fruchtart-bezeichnung"), v->FruchtName());
        e(QStringLiteral("bezugszeitraum"), QString::number(gartenbau ? jahr : jahr - 1));
        e(QStringLiteral("ernterueckstand"),
          ernterueckstand(v->GetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT")), v->ErnterestAufFeld()));
        e(QStringLiteral("ertrag"), TBasisORVA::FmtFloat(v->Erntemenge()));
        const QString leg =
            k.LeguminoseVorjahr->GetORVA_String(v->FruchtNr(), v->GetValueExt(QStringLiteral("LEGUMINOSE_ANTEIL")));
        if (!leg.isEmpty())
            e(QStringLiteral("leguminosenanteil"), leg);
        w.writeEndElement();
    }
    const std::vector<const TFrucht *> fruechte = kulturenDesSchlags(b, s.ID());
    int gemuese = 0;
    for (size_t r = 0; r < fruechte.size(); ++r) {
        const TFrucht &f = *fruechte[r];
        const QString art = kulturArt(*k.Kulturen, f.FruchtNr());
        if (TKulturArten::IstGemueseBau(art))
            ++gemuese;
        const bool herbstansaat = f.IstOhneErnte() || f.HerbstDuengung() || f.IstImmerHerbstansaat();
        const QString klasse = TORVA::GetFruchtKlasse(art, int(r), herbstansaat, nutzung);
        w.writeStartElement(QStringLiteral("anbau"));
        e(QStringLiteral("fruchtklasse"), klasse);
        if (r == 0 && vj.Get_N_Mist_Herbst_ORVA() > 0)
            e(QStringLiteral("mistduengung-n-ausnutzung-aus-herbstduengung"), TBasisORVA::FmtFloat(vj.Get_N_Mist_Herbst_ORVA()));
        if (f.IstHerbstDuengung()) {
            double n = f.GetValueExt(QStringLiteral("N_HERBST"));
            if (r == 0)
                n += vj.Get_N_Vorjahr_Ohne_Beerntung_ORVA();
            e(QStringLiteral("n-ausnutzung-aus-herbstduengung"), TBasisORVA::FmtFloat(n));
        }
        if (f.HerbstDuengung() || f.IstImmerHerbstansaat())
            e(QStringLiteral("aussaattermin"),
              TORVA::GetAussaattermin(f.FruchtNr(), f.GetValue(QStringLiteral("AUSSAATDATUM"))));
        if (gartenbau) {
            e(QStringLiteral("kulturfolge"), QString::number(r + 1));
            e(QStringLiteral("lfd-nr"), QString::number(lfd));
            if (r > 0)
                e(QStringLiteral("vorkultur-lfd-nr"), QString::number(lfd - 1));
            if (gemuese > 1)
                e(QStringLiteral("n-min-probe-in-4-wochen-nach-einarbeitung-vorkultur"),
                  TBasisORVA::Bool2Str(!f.GetValueBool(QStringLiteral("GEMUESE_EINARBEITUNG"))));
        } else {
            e(QStringLiteral("lfd-nr"), TORVA::GetKultur_LfdNr_Ackerbau(klasse));
        }
        e(QStringLiteral("fruchtart"), k.Kulturen->GetKultur_ORVA_ID(f.FruchtNr()));
        e(QStringLiteral("fruchtart-bezeichnung"), f.FruchtName());
        const double p3 = f.GetValueExt(QStringLiteral("ZU_ABSCHLAG_P3"));
        if (!Zahltext::gleich(p3, 0))
            e(QStringLiteral("n-nachtraegliche-umstaende"), TBasisORVA::FmtFloat(p3));
        const double nMin = f.GetValueExt(QStringLiteral("N_MIN"));
        if (!Zahltext::gleich(nMin, 0))
            e(QStringLiteral("n-min"), TBasisORVA::FmtFloat(nMin));
        if (gartenbau)
            e(QStringLiteral("anbauflaeche"), TBasisORVA::FmtFloat(s.Flaeche()));
        e(QStringLiteral("bezugszeitraum"), QString::number(jahr));
        e(QStringLiteral("ernterueckstand"), ernterueckstand(f.IND_ABSCHLAG_N_ZWISCHENFRUCHT(), f.ErnterestVerbleibFeld()));
        e(QStringLiteral("ertrag"), TBasisORVA::FmtFloat(f.Erntemenge()));
        if (gartenbau)
            e(QStringLiteral("folie"), TBasisORVA::Bool2Str(f.ErnteVerfruehung()));
        if (nutzung == u"GRUENLAND" || TFrucht::KulturIstAckerGras(f.FruchtNr()))
            e(QStringLiteral("rp-gehalt-prozent"), TBasisORVA::FmtFloat(f.GetValueExt(QStringLiteral("RP_GRUENLAND"))));
        const QString leg = k.Leguminose->GetORVA_String(f.FruchtNr(), f.ANTEIL_LEGUMINOSE());
        if (!leg.isEmpty())
            e(QStringLiteral("leguminosenanteil"), leg);
        duengungen(f);
        w.writeEndElement();
        ++lfd;
    }
    w.writeEndElement();
}

void TSchreiber::duengungen(const TFrucht &f)
{
    bool offen = false;
    const auto beginnen = [&] {
        if (!offen)
            w.writeStartElement(QStringLiteral("duengungen"));
        offen = true;
    };
    for (const TWirtschaftsDungZuteilung *z : b.DokuOrgDungZuteilung) {
        if (z->Schlag_ID() != f.Schlag_ID() || z->Frucht_ID() != f.Frucht_ID() || !z->istAusgebracht())
            continue;
        beginnen();
        const TWirtschaftsDung *d = b.OrgDungVerfuegbar.GetDung(z->Dung_ID());
        w.writeStartElement(QStringLiteral("duengung"));
        e(QStringLiteral("aufbringdatum"), TBasisORVA::fmtDatum(z->AusgebrachtAm()));
        e(QStringLiteral("duenger-bezeichnung-betrieb"), d ? d->GetBezeichnung() : QString());
        e(QStringLiteral("naehrstofftraegerart"),
          d ? naehrstofftraegerart(d->ORVA_Bezeichnung(), TWirtschaftsDung_ORVA::SpNaehrstofftraegerart) : QString());
        e(QStringLiteral("menge-in-einheit-naehrstofftraeger-pro-ha"), TBasisORVA::FmtFloat(z->Menge()));
        e(QStringLiteral("mistduengung"), TBasisORVA::Bool2Str(z->HerbstDuengung() || z->OhneBeerntung()));
        w.writeEndElement();
    }
    for (const TMineralDungZuteilung *z : b.DokuMinDungZuteilung) {
        if (z->Schlag_ID() != f.Schlag_ID() || z->Frucht_ID() != f.Frucht_ID() || z->AusgebrachtAm() == 0)
            continue;
        beginnen();
        w.writeStartElement(QStringLiteral("duengung"));
        e(QStringLiteral("aufbringdatum"), TBasisORVA::fmtDatum(z->AusgebrachtAm()));
        e(QStringLiteral("duenger-bezeichnung-betrieb"), Mineral.AddMineralDung2MineralDungListe(*z));
        e(QStringLiteral("naehrstofftraegerart"), QStringLiteral("MINERALDUENGER"));
        e(QStringLiteral("menge-in-einheit-naehrstofftraeger-pro-ha"), TBasisORVA::FmtFloat(z->Menge()));
        e(QStringLiteral("mistduengung"), QStringLiteral("false"));
        w.writeEndElement();
    }
    if (offen)
        w.writeEndElement();
}

void TSchreiber::Duengemittel()
{
    w.writeStartElement(QStringLiteral("dokumentation-der-duengung"));
    w.writeStartElement(QStringLiteral("duengemittel"));
    for (const TWirtschaftsDung *d : b.OrgDungVerfuegbar) {
        w.writeStartElement(QStringLiteral("duenger"));
        e(QStringLiteral("duenger-bezeichnung"), d->ORVA_Bezeichnung());
        e(QStringLiteral("duenger-bezeichnung-betrieb"), d->GetBezeichnung());
        e(QStringLiteral("naehrstofftraegerart"), naehrstofftraegerart(d->ORVA_Bezeichnung(), TWirtschaftsDung_ORVA::SpNaehrstofftraegerart));
        e(QStringLiteral("org-duenger-id"), naehrstofftraegerart(d->ORVA_Bezeichnung(), TWirtschaftsDung_ORVA::SpORVAID));
        e(QStringLiteral("einheit"), QStringLiteral("kg / cbm"));
        e(QStringLiteral("art-der-werte"), QStringLiteral("ANALYSE"));
        e(QStringLiteral("gehalt-N-gesamt"), TBasisORVA::FmtFloat(d->GetValueExt(QStringLiteral("N"))));
        e(QStringLiteral("gehalt-NH4"), TBasisORVA::FmtFloat(d->GetValueExt(QStringLiteral("NH4N"))));
        e(QStringLiteral("gehalt-P2O5"), TBasisORVA::FmtFloat(d->GetValueExt(QStringLiteral("P2O5"))));
        e(QStringLiteral("anteil-trockensubstanz"), TBasisORVA::FmtFloat(d->GetValueExt(QStringLiteral("TS"))));
        w.writeEndElement();
    }
    for (const TMineralDungZuteilung *m : Mineral) {
        const QString name = m->GetValue(QStringLiteral("ORVA_NAME"));
        w.writeStartElement(QStringLiteral("duenger"));
        e(QStringLiteral("duenger-bezeichnung"), name);
        e(QStringLiteral("duenger-bezeichnung-betrieb"), name);
        e(QStringLiteral("naehrstofftraegerart"), QStringLiteral("MINERALDUENGER"));
        e(QStringLiteral("einheit"), QStringLiteral("kg / dt"));
        e(QStringLiteral("art-der-werte"), QStringLiteral("ANALYSE"));
        e(QStringLiteral("gehalt-N-gesamt"), TBasisORVA::FmtFloat(m->Inhalt_N()));
        e(QStringLiteral("gehalt-NH4"), TBasisORVA::FmtFloat(0));
        e(QStringLiteral("gehalt-P2O5"), TBasisORVA::FmtFloat(m->Inhalt_P()));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
}

} // namespace

QString TBasisORVA::FmtFloat(double wert)
{
    // Nie -0.000000 schreiben.
    if (wert == 0)
        wert = 0;
    return QString::number(wert, 'f', 6);
}

QString TBasisORVA::fmtDatum(int datum)
{
    return QStringLiteral("%1-%2-%3")
        .arg(datum / 10000, 4, 10, QLatin1Char('0'))
        .arg(datum / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(datum % 100, 2, 10, QLatin1Char('0'));
}

QString TBasisORVA::Version(int duengeJahr)
{
    if (duengeJahr >= 2023 && duengeJahr <= 2026)
        return QStringLiteral("Lomi2.") + QString::number(duengeJahr - 2020);
    return QStringLiteral("Lomi2.2");
}

QString TBasisORVA::MonatsName(int monat)
{
    return QLocale(QLocale::German, QLocale::Germany).monthName(monat, QLocale::LongFormat).toUpper();
}

qint64 TBasisORVA::TierAnzahl(double anzahl)
{
    return qint64(std::nearbyint(anzahl));
}

QString TMineralDungListeORVA::AddMineralDung2MineralDungListe(const TMineralDungZuteilung &zuteilung)
{
    const QString name = zuteilung.GetValue(QStringLiteral("BEZEICHNUNG"));
    int hoechste = 0;
    QString gefunden;
    for (int i = Count() - 1; i >= 0; --i) {
        const TMineralDungZuteilung *m = Items(i);
        if (m->GetValue(QStringLiteral("BEZEICHNUNG")) != name)
            continue;
        hoechste = std::max(hoechste, m->GetValueInt(QStringLiteral("ORVA_Nr")));
        if (gefunden.isEmpty() && Zahltext::gleich(m->Inhalt_N(), zuteilung.Inhalt_N())
            && Zahltext::gleich(m->Inhalt_P(), zuteilung.Inhalt_P()))
            gefunden = m->GetValue(QStringLiteral("ORVA_NAME"));
    }
    if (!gefunden.isEmpty())
        return gefunden;
    TMineralDungZuteilung *neu = Anfuegen();
    neu->CopyFrom(zuteilung);
    neu->SetValueInt(QStringLiteral("ORVA_Nr"), hoechste + 1);
    const QString orvaName = QStringLiteral("%1_%2").arg(name).arg(hoechste + 1);
    neu->SetValue(QStringLiteral("ORVA_NAME"), orvaName, u'S');
    return orvaName;
}

bool TORVA::FLIKGueltig(const QString &flik)
{
    return flik.startsWith(QStringLiteral("DE"), Qt::CaseInsensitive) && flik.size() >= 10;
}

bool TORVA::AntragsNrGueltig(const QString &nr)
{
    qint64 v = 0;
    return Zahltext::leseInt64(nr.trimmed(), v);
}

QString TORVA::NutzungAusKulturArt(const QString &art)
{
    if (TKulturArten::IstAckerbau(art))
        return QStringLiteral("ACKER");
    if (TKulturArten::IstGruenland(art))
        return QStringLiteral("GRUENLAND");
    if (TKulturArten::IstGemueseBau(art))
        return QStringLiteral("GARTENBAU");
    return {};
}

QString TORVA::GetFruchtKlasse(const QString &art, int index, bool herbstansaat, const QString &)
{
    if (TKulturArten::IstAckerbau(art)) {
        if (index < 0)
            return QStringLiteral("VORFRUCHT-ACKERBAU");
        if (index == 0)
            return QStringLiteral("ERSTEFRUCHT");
        return herbstansaat ? QStringLiteral("HERBSTANSAAT") : QStringLiteral("ZWEITEFRUCHT");
    }
    if (TKulturArten::IstGemueseBau(art))
        return index < 0 ? QStringLiteral("VORFRUCHT-GARTENBAU") : QStringLiteral("GARTENBAU");
    if (TKulturArten::IstGruenland(art))
        return index < 0 ? QStringLiteral("VORFRUCHT-GRUENLAND") : QStringLiteral("GRUENLAND");
    return {};
}

QString TORVA::GetKultur_LfdNr_Ackerbau(const QString &klasse)
{
    if (klasse == u"ERSTEFRUCHT")
        return QStringLiteral("3");
    if (klasse == u"ZWEITEFRUCHT")
        return QStringLiteral("4");
    if (klasse == u"HERBSTANSAAT")
        return QStringLiteral("5");
    return QStringLiteral("-1");
}

QString TORVA::GetAussaattermin(int fruchtNr, const QString &aussaatDatum)
{
    const int mmtt = aussaatDatum.mid(4, 4).toInt();
    if (fruchtNr == 25 || fruchtNr == 142)
        return mmtt != 0 && mmtt > 1001 ? QStringLiteral("nach 01.10.") : QStringLiteral("bis 01.10.");
    return mmtt != 0 && mmtt > 915 ? QStringLiteral("nach 15.09.") : QStringLiteral("bis 15.09.");
}

bool TORVA::MitNRestriktion(double nMax170, bool in170erFlaeche)
{
    return !Zahltext::gleich(nMax170, 170) && (in170erFlaeche || !Zahltext::gleich(nMax170, 0));
}

QString TORVA::Tessaro170Pruefen(const TBetrieb &betrieb)
{
    if (betrieb.Tessaro170KgNDaten.Count() == 0)
        return {};
    return fragmentKopieren(tessaroZeilen(betrieb, false).join(u'\n'), nullptr);
}

QString TORVA::DateiVorschlag(const TBetrieb &betrieb)
{
    return QStringLiteral("ORVA_") + betrieb.BetNrAsString() + u'-' + QString::number(betrieb.WJVon) + QStringLiteral(".xml");
}

QString TORVA::CheckNachArbeitenXMLExport(const TBetrieb &b)
{
    QString r;
    bool zwischenfrucht = false;
    for (const TFrucht *f : b.Fruechte)
        zwischenfrucht = zwischenfrucht || TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(f->FruchtNr());
    for (const TVorfrucht *v : b.VorFruechte)
        zwischenfrucht = zwischenfrucht || TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(v->FruchtNr());
    if (zwischenfrucht)
        r += QStringLiteral("Hinweis, da sich im Zeitablauf etwas geändert haben kann:\r\nBitte prüfen Sie bei den "
                            "Zwischenfrüchten, ob \r\n\"Abschlag in Abhängigkeit von Vor- und Zwischenfrüchten\" "
                            "\r\nkorrekt ausgewählt ist.")
             + CRLF;
    bool null170 = false;
    for (const TSchlag *s : b.Schlaege)
        null170 = null170 || (s->In170erBetriebsFlaeche() && Zahltext::gleich(s->N_Grenze_170(), 0));
    if (null170)
        r += QStringLiteral("Bitte prüfen:\r\nEs wurden ein oder mehrere Schläge mit 0 kg N bei \"N Zulässig (170 "
                            "kg-Grenze)\" gefunden.\r\nZur Vorbelegung können alle Schläge markiert, bearbeitet und "
                            "dann 170 eingegeben werden.")
             + CRLF;
    for (const TSchlag *s : b.Schlaege) {
        const std::vector<const TFrucht *> fruechte = kulturenDesSchlags(b, s->ID());
        for (size_t i = 0; i < fruechte.size(); ++i) {
            if (!fruechte[i]->IstWinterGersteMitHerbstDuengung())
                continue;
            if (i == 0) {
                r += QStringLiteral("Wintergerste mit Herbstdüngung ohne Vorkultur!") + CRLF;
                continue;
            }
            const QString t = Herbstduengungspruefung::HerbstduengungPruefen(
                GetBedarfsRechner(QString::number(b.GetDuengeJahr())), *fruechte[i], *s, b.Fruechte, b.BodenProben);
            if (!t.isEmpty())
                r += s->MeldungsInfoText() + CRLF + t + CRLF;
        }
    }
    if (b.Tessaro170KgNDaten.Count() > 0) {
        const QString t = TImport170Info(tessaroZeilen(b, true)).Check(b);
        if (!t.isEmpty())
            r += t + CRLF + QStringLiteral("ACHTUNG: Diese fehlerhaften Daten werden trotzdem in die ORVA-Daten eingefügt!")
                 + CRLF;
    }
    return r;
}

QString TORVA::CheckXMLExport(const TBetrieb &b)
{
    const TKataloge k(b.GetDuengeJahr());
    const int jahr = b.GetDuengeJahr();
    QString r;
    for (const TSchlag *s : b.Schlaege) {
        QStringList m;
        if (!s->Inaktiv() && !FLIKGueltig(s->FLIK()))
            m.append(QStringLiteral("FLIK ist nicht korrekt/fehlt. Bitte vollständig eingeben."));
        if (s->Aktiv()) {
            const TVorfrucht *v = vorfrucht(b, s->ID());
            if (!v || v->FruchtName().isEmpty())
                m.append(QStringLiteral("Vorkultur fehlt, bitte erfassen."));
            if (s->FlaechenAntragsNr().isEmpty())
                m.append(QStringLiteral("Schlagnummer Flächenantrag fehlt, bitte ausfüllen."));
            else if (!AntragsNrGueltig(s->FlaechenAntragsNr()))
                m.append(QStringLiteral("Schlagnummer Flächenantrag fehlerhaft, darf nur natürliche Zahlen, kein Punkt "
                                        "usw. enthalten!"));
            const TBodenProbe *p = b.BodenProben.GetBodenProbeFuerSchlag(s->ID());
            if (!p || p->Humusgruppe().isEmpty())
                m.append(QStringLiteral("Humussymbol in der Bodenanalyse fehlt, bitte auswählen."));
            const int probeJahr = p ? p->ProbeJahr() : 0;
            if (probeJahr < 2010 || probeJahr > jahr + 2)
                m.append(QStringLiteral("Das Probenahmejahr der Bodenanalyse ist fehlerhaft, bitte 4-stellige "
                                        "Jahreszahl eingeben."));
            const std::vector<const TFrucht *> fruechte = kulturenDesSchlags(b, s->ID());
            bool brache = false, hauptfrucht = false;
            for (const TFrucht *f : fruechte) {
                brache = brache || f->IstOhneBedarf_Brache();
                const QString art = kulturArt(*k.Kulturen, f->FruchtNr());
                hauptfrucht = hauptfrucht || TKulturArten::IstGruenland(art)
                              || (TKulturArten::IstAckerbau(art) && k.Kulturen->IstORVAHauptFrucht(f->FruchtNr()));
            }
            const QString nutzung = nutzungsArt(b, *s, k);
            if (brache)
                m.append(QStringLiteral("Brache ist nicht Aufzeichnungspflicht. Bitte den Schlag auf \"nicht "
                                        "Aufzeichnungspflicht\" umstellen und eine Nutzungsart bei ohne Aufzeichnung "
                                        "wählen!"));
            else if ((nutzung == u"ACKER" || nutzung == u"GRUENLAND" || fruechte.empty()) && !hauptfrucht)
                m.append(QStringLiteral("Es muss auf jedem Schlag eine Hauptfrucht angebaut werden. Überprüfen Sie das "
                                        "bitte vor der ORVA-Übergabe."));
        }
        if (!m.isEmpty())
            r += Zahltext::format(u"Fehler im Schlag %s %.2n ha:%s", QVariantList{s->Name(), s->Flaeche(), CRLF})
                 + m.join(CRLF) + CRLF + CRLF;
    }
    if (!b.Einhaltung_160_80_Durch_Anwender) {
        TSchlagListe schlaege;
        schlaege.CopyFrom(b.Schlaege);
        TFruchtListe fruechte;
        fruechte.CopyFrom(b.Fruechte);
        TNKulisse::FilterAuf_N_Kulisse_UndAktiv(schlaege, fruechte);
        if (!TNKulisse::BilanzEingehalten(fruechte))
            r += QStringLiteral("Schläge in N-Kulisse:") + CRLF
                 + QStringLiteral("Es sind in Summe über 80% des N-Düngebedarfs (-20%) zugeteilt worden!") + CRLF;
    }
    for (const TWirtschaftsDung *d : b.OrgDungVerfuegbar)
        if (d->ORVA_Bezeichnung().isEmpty())
            r += QStringLiteral("Zuordnung zu ORVA-Düngemitteln bei \"%1\" fehlt. Bitte Zuordnung auswählen.").arg(d->GetBezeichnung())
                 + CRLF;
    if (const QString t = Tessaro170Pruefen(b); !t.isEmpty())
        r += t + CRLF;
    return r;
}

QByteArray TORVA::Dokument(const TBetrieb &b, const QString &version)
{
    const TKataloge k(b.GetDuengeJahr());
    QByteArray daten;
    QXmlStreamWriter w(&daten);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(3);
    w.writeStartDocument();
    w.writeComment(QStringLiteral("Velmora Mirel ") + version);
    w.writeStartElement(QStringLiteral("orva"));
    w.writeAttribute(QStringLiteral("version"), TBasisORVA::Version(b.GetDuengeJahr()));

    w.writeStartElement(QStringLiteral("betrieb"));
    w.writeStartElement(QStringLiteral("betriebsstaette"));
    w.writeStartElement(QStringLiteral("adresse"));
    w.writeTextElement(QStringLiteral("firma"), b.BetName);
    w.writeTextElement(QStringLiteral("email"), b.EMail);
    w.writeTextElement(QStringLiteral("nachname"), b.Nachname);
    w.writeTextElement(QStringLiteral("ort"), b.Ort);
    w.writeTextElement(QStringLiteral("plz"), QString::number(b.PLZ));
    w.writeTextElement(QStringLiteral("strasse"), b.Strasse);
    w.writeTextElement(QStringLiteral("vorname"), b.Vorname);
    w.writeEndElement();
    w.writeEndElement();
    w.writeTextElement(QStringLiteral("betriebsnummer"), QStringLiteral("276") + b.BetNrAsString());
    w.writeEndElement();

    TSchreiber s(b, k, w);
    w.writeStartElement(QStringLiteral("duengebedarf"));
    w.writeTextElement(QStringLiteral("bezugsjahr"), QString::number(b.GetDuengeJahr()));
    w.writeTextElement(QStringLiteral("duengejahrbeginn"), TBasisORVA::MonatsName(b.WJVon / 100 % 100));
    w.writeStartElement(QStringLiteral("betriebsdaten"));
    w.writeTextElement(QStringLiteral("andere-duenger-ausgebracht"), TBasisORVA::Bool2Str(b.Hat_Andere_Duenger_Ausgebracht()));
    w.writeTextElement(QStringLiteral("kompost-ausgebracht"), QStringLiteral("false"));
    w.writeTextElement(QStringLiteral("duengungs-oder-beweidungseinschraenkungen"),
                       TBasisORVA::Bool2Str(b.HatDungWeideEinschraenkung()));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("schlaege"));
    for (const TSchlag *schlag : b.Schlaege)
        if (!schlag->Inaktiv())
            s.Schlag(*schlag);
    w.writeEndElement();
    w.writeEndElement();
    s.Duengemittel();

    if (b.Tessaro170KgNDaten.Count() > 0)
        if (const QString fehler = fragmentKopieren(tessaroZeilen(b, false).join(u'\n'), &w); !fehler.isEmpty())
            throw TORVAFehler(fehler.toStdString());
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError())
        throw TORVAFehler("Das ORVA-Dokument ließ sich nicht aufbauen.");
    return daten;
}

void TORVA::Schreiben(const TBetrieb &betrieb, const QString &pfad, const QString &version)
{
    const QByteArray daten = Dokument(betrieb, version);
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(daten) != daten.size() || !f.commit())
        throw TORVAFehler(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(pfad, f.errorString()).toStdString());
}
