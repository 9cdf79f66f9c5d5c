#include "planning/duengerdeckung.h"

#include "core/zahltext.h"
#include "farm/betrieb.h"

#include <QHash>

#include <array>
#include <cmath>

namespace {

const std::array<QString, TDuengerDeckung::AnzahlNaehrstoffe> &restNamen()
{
    static const std::array<QString, TDuengerDeckung::AnzahlNaehrstoffe> namen = {
        QStringLiteral("N_Rest"), QStringLiteral("P_Rest"), QStringLiteral("K_Rest"), QStringLiteral("M_Rest"),
        QStringLiteral("C_Rest"), QStringLiteral("S_Rest"), QStringLiteral("P_A_Rest")};
    return namen;
}

const QString SatzM = QStringLiteral("_M");
const QString SatzW = QStringLiteral("_W");

void abziehen(TFrucht &f, TDuengerDeckung::Naehrstoff n, QStringView satz, double wert)
{
    const QString name = TDuengerDeckung::RestName(n, satz);
    f.SetValueFloat(name, f.GetValueExt(name) - wert);
}

void satzReduzieren(TFrucht &f, QStringView satz, const TDuengerDeckung::TGaben &gaben)
{
    for (int i = 0; i < TDuengerDeckung::AnzahlNaehrstoffe; ++i)
        abziehen(f, TDuengerDeckung::Naehrstoff(i), satz, gaben[size_t(i)]);
}

// Organische Zuteilung auf ihre Kultur anrechnen (BedarfReduzierenDurchWirtschaftsdung).
void bedarfReduzierenDurchWirtschaftsdung(TFrucht &f, TWirtschaftsDungZuteilung &z, bool zaehlt, bool angerechnet)
{
    const double wirksamkeit = f.IstGruenland() ? z.WirksamkeitGruenland() : z.WirksamkeitAcker();
    z.SetZugeteilt_N_Wirksam_ha(z.Menge() * z.Inhalt_N() * wirksamkeit / 100.0);
    z.SetZugeteilt_N_Gesamt_ha(z.Inhalt_N() * z.Menge());
    if (!zaehlt)
        return;
    if (angerechnet) {
        const auto gaben = TDuengerDeckung::Gaben(z, z.Zugeteilt_N_Wirksam_ha());
        satzReduzieren(f, {}, gaben);
        satzReduzieren(f, SatzM, gaben);
    }
    f.SetValueFloat(QStringLiteral("Zugeteilt_N_Gesamt_ha"),
                    f.GetValueExt(QStringLiteral("Zugeteilt_N_Gesamt_ha")) + z.Zugeteilt_N_Gesamt_ha());
}

struct UebertragSpalten
{
    QString p, pAbfuhr, k, m, c;
};

const UebertragSpalten &uebertragSpalten(bool planung)
{
    static const UebertragSpalten plan = {QStringLiteral("SALDO_VORKULTUR_P2O5"), QStringLiteral("SALDO_VORKULTUR_P2O5_ABFUHR"),
                                          QStringLiteral("SALDO_VORKULTUR_K2O"), QStringLiteral("SALDO_VORKULTUR_MGO"),
                                          QStringLiteral("SALDO_VORKULTUR_CAO")};
    static const UebertragSpalten doku = {QStringLiteral("SALDO_VORKULTUR_DOKU_P2O5"),
                                          QStringLiteral("SALDO_VORKULTUR_DOKU_P2O5_AB"),
                                          QStringLiteral("SALDO_VORKULTUR_DOKU_K2O"), QStringLiteral("SALDO_VORKULTUR_DOKU_MGO"),
                                          QStringLiteral("SALDO_VORKULTUR_DOKU_CAO")};
    return planung ? plan : doku;
}

// Einen Restwert der Vorkultur in alle drei Sätze der Kultur übernehmen; liefert den übertragenen Betrag.
double uebertragen(TFrucht &f, TDuengerDeckung::Naehrstoff n, double betrag)
{
    for (QStringView satz : {QStringView(), QStringView(SatzW), QStringView(SatzM)})
        abziehen(f, n, satz, -betrag);
    return betrag;
}

// Überschüsse der Vorkultur auf die folgende Kultur desselben Schlags übertragen (NaehrstoffeUebertragen).
// Nachschlagen nach Schlag und Kultur über einmal gebaute Indizes statt einer Suche je Eintrag: der
// Aufwand wächst linear mit der Größe des Betriebs. Wie bei den Suchfunktionen der Listen gilt bei
// doppelten Schlüsseln der letzte Eintrag.
struct Indizes
{
    QHash<int, const TBodenProbe *> proben;
    QHash<int, TSchlag *> schlaege;
    QHash<qint64, TFrucht *> fruechte;
    QHash<int, size_t> gruppeVon;
    std::vector<TFruchtAnsicht> gruppen;

    Indizes(const TFruchtListe &fl, const TSchlagListe &sl, const TBodenProbenListe &bl)
        : gruppen(fl.FruchtlistenJeSchlag())
    {
        for (const TBodenProbe *p : bl)
            proben.insert(p->Schlag_ID(), p);
        for (TSchlag *s : sl)
            schlaege.insert(s->ID(), s);
        for (TFrucht *f : fl)
            fruechte.insert(schluessel(f->Schlag_ID(), f->Frucht_ID()), f);
        for (size_t i = 0; i < gruppen.size(); ++i)
            gruppeVon.insert(gruppen[i][0]->Schlag_ID(), i);
    }

    static qint64 schluessel(int schlag, int frucht) { return (qint64(schlag) << 32) | quint32(frucht); }
    const TBodenProbe *probe(int schlag) const { return proben.value(schlag, nullptr); }
    TSchlag *schlag(int id) const { return schlaege.value(id, nullptr); }
    TFrucht *frucht(int schlag, int frucht) const { return fruechte.value(schluessel(schlag, frucht), nullptr); }
    const TFruchtAnsicht *kulturen(int schlag) const
    {
        const auto it = gruppeVon.constFind(schlag);
        return it == gruppeVon.constEnd() ? nullptr : &gruppen[*it];
    }
    bool istLetzte(const TFrucht &f) const
    {
        const TFruchtAnsicht *k = kulturen(f.Schlag_ID());
        return k && k->Count() > 0 && (*k)[k->Count() - 1] == &f;
    }
};

void naehrstoffeUebertragen(const Indizes &index, const TSchlagListe &schlaege, bool planung)
{
    const UebertragSpalten &sp = uebertragSpalten(planung);
    const UebertragSpalten &alle1 = uebertragSpalten(true);
    const UebertragSpalten &alle2 = uebertragSpalten(false);
    for (const TSchlag *schlag : schlaege) {
        const TFruchtAnsicht *kulturen = index.kulturen(schlag->ID());
        if (!kulturen)
            continue;
        const TBodenProbe *probe = index.probe(schlag->ID());
        const TFrucht *vor = nullptr;
        for (TFrucht *f : *kulturen) {
            if (!vor) {
                for (const UebertragSpalten *s : {&alle1, &alle2})
                    for (const QString *name : {&s->p, &s->pAbfuhr, &s->k, &s->m, &s->c})
                        f->SetValueFloat(*name, 0.0);
                vor = f;
                continue;
            }
            using D = TDuengerDeckung;
            const double vorP = D::Rest(*vor, D::P), vorPA = D::Rest(*vor, D::P_A), vorK = D::Rest(*vor, D::K),
                         vorM = D::Rest(*vor, D::M), vorC = D::Rest(*vor, D::C);
            // Nur ein Überschuss (negativer Rest) wandert weiter; Kalk immer, die P2O5-Abfuhr bei hohem Gehalt.
            f->SetValueFloat(sp.p, vorP < 0 ? uebertragen(*f, D::P, vorP) : 0.0);
            f->SetValueFloat(sp.pAbfuhr, probe && probe->P2O5() > 13 ? uebertragen(*f, D::P_A, vorPA) : 0.0);
            f->SetValueFloat(sp.k, vorK < 0 ? uebertragen(*f, D::K, vorK) : 0.0);
            f->SetValueFloat(sp.m, vorM < 0 ? uebertragen(*f, D::M, vorM) : 0.0);
            f->SetValueFloat(sp.c, uebertragen(*f, D::C, vorC));
            vor = f;
        }
    }
}

} // namespace

QString TDuengerDeckung::RestName(Naehrstoff n, QStringView satz)
{
    return restNamen()[size_t(n)] + satz.toString();
}

double TDuengerDeckung::Rest(const TFrucht &frucht, Naehrstoff n, QStringView satz)
{
    return frucht.GetValueExt(RestName(n, satz));
}

TDuengerDeckung::TKulturStand TDuengerDeckung::Stand(const TFrucht &f)
{
    TKulturStand s;
    s.NBedarf = f.N_Bedarf_Netto_Wirksam();
    s.NRest = Rest(f, N);
    // _M: nach organisch, _W: nach mineralisch; beide beginnen beim wirksamen Bedarf.
    s.NOrganisch = s.NBedarf - Rest(f, N, SatzM);
    s.NMineralisch = s.NBedarf - Rest(f, N, SatzW);
    s.P2O5Rest = Rest(f, P);
    s.P2O5 = (Rest(f, P, SatzW) - s.P2O5Rest) + (Rest(f, P, SatzM) - s.P2O5Rest);
    s.NGesamtOrganisch = f.GetValueExt(QStringLiteral("Zugeteilt_N_Gesamt_ha"));
    return s;
}

void TDuengerDeckung::InitRestBedarf(TFrucht &f, const TBodenProbe *probe)
{
    TGaben rest = {f.N_Bedarf_Netto_Wirksam(),
                   f.GetValueExt(QStringLiteral("P_BEDARF_NETTO")),
                   f.GetValueExt(QStringLiteral("K_BEDARF_NETTO")),
                   f.GetValueExt(QStringLiteral("MG_BEDARF_NETTO")),
                   f.GetValueExt(QStringLiteral("CAO_BEDARF_NETTO")),
                   f.GetValueExt(QStringLiteral("S_BEDARF_NETTO")),
                   f.GetValueExt(QStringLiteral("P2O5_ABFUHR"))};
    // Die Salden der Bodenprobe gehören der ersten Hauptfrucht des Schlags.
    if (probe && f.IstErsteHauptFrucht()) {
        rest[P] -= probe->GetValueExt(QStringLiteral("SALDO_P2O5"));
        rest[K] -= probe->GetValueExt(QStringLiteral("SALDO_K2O"));
        rest[M] -= probe->GetValueExt(QStringLiteral("SALDO_MGO"));
        rest[C] -= probe->GetValueExt(QStringLiteral("SALDO_CAO"));
        rest[P_A] -= probe->GetValueExt(QStringLiteral("SALDO_P2O5_ABFUHR"));
    }
    for (int i = 0; i < AnzahlNaehrstoffe; ++i)
        f.SetValueFloat(RestName(Naehrstoff(i)), rest[size_t(i)]);
    // Die beiden Teilsätze beginnen mit denselben Werten; N wieder aus dem wirksamen Nettobedarf.
    rest[N] = f.N_Bedarf_Netto_Wirksam();
    for (QStringView satz : {QStringView(SatzM), QStringView(SatzW)})
        for (int i = 0; i < AnzahlNaehrstoffe; ++i)
            f.SetValueFloat(RestName(Naehrstoff(i), satz), rest[size_t(i)]);
    f.SetValueFloat(QStringLiteral("Zugeteilt_N_Gesamt_ha"), 0.0);
}

void TDuengerDeckung::BerechneDuengerVerbrauchUndDeckung(TFruchtListe &fruechte, TSchlagListe &schlaege,
                                                         TWirtschaftsDungListe &wirtDungVerfuegbar,
                                                         bool folgeJahrBerechnen, bool planung,
                                                         const TBodenProbenListe &bodenproben,
                                                         TMineralDungZuteilungsListe &mineralZuteilungen,
                                                         TWirtschaftsDungZuteilungsListe &orgZuteilungen)
{
    // 1. Zähler leeren
    for (TWirtschaftsDung *d : wirtDungVerfuegbar)
        d->SetZugeteilt(0.0);
    for (TSchlag *s : schlaege)
        s->SetN_Zugeteilt(0.0);

    const Indizes index(fruechte, schlaege, bodenproben);

    // 2. Restbedarf jeder Kultur vor den Zuteilungen
    for (TFrucht *f : fruechte)
        InitRestBedarf(*f, index.probe(f->Schlag_ID()));

    // 3. Wirtschaftsdünger in Listenreihenfolge
    for (TWirtschaftsDungZuteilung *z : orgZuteilungen) {
        TSchlag *schlag = index.schlag(z->Schlag_ID());
        z->SetFlaeche(schlag ? schlag->Flaeche() : 0.0);
        if (TWirtschaftsDung *dung = wirtDungVerfuegbar.GetDung(z->Dung_ID())) {
            dung->SetZugeteilt(dung->GetZugeteilt() + z->Flaeche() * z->Menge());
            z->UebernehmeInhaltsstoffe(*dung);
        } else {
            // Ohne Dünger keine Gehalte: alte Werte aus einer früheren Rechnung dürfen nicht weiterwirken.
            for (const QString &name : {QStringLiteral("N"), QStringLiteral("NH4N"), QStringLiteral("P2O5"),
                                        QStringLiteral("K2O"), QStringLiteral("MGO"), QStringLiteral("CAO"),
                                        QStringLiteral("S")})
                z->SetValueFloat(name, 0.0);
        }
        const bool zaehlt = !folgeJahrBerechnen || z->istAusgebracht();
        if (TFrucht *f = index.frucht(z->Schlag_ID(), z->Frucht_ID())) {
            // Herbst- und Nichterntegaben auf der letzten Kultur des Schlags zählen nur für Herbstdüngungskulturen.
            bool angerechnet = true;
            if ((z->HerbstDuengung() || z->OhneBeerntung()) && index.istLetzte(*f))
                angerechnet = f->HerbstDuengung();
            bedarfReduzierenDurchWirtschaftsdung(*f, *z, zaehlt, angerechnet);
            z->SetHerbstKultur(f->HerbstDuengung());
        } else {
            z->SetZugeteilt_N_Wirksam_ha(z->Zugeteilt_N_Acker());
            z->SetZugeteilt_N_Gesamt_ha(z->Inhalt_N() * z->Menge());
        }
        // Auf dem Schlag liegt der Stickstoff in jedem Fall.
        if (schlag)
            schlag->SetN_Zugeteilt(schlag->N_Zugeteilt() + z->Zugeteilt_N_Gesamt_ha());
    }

    // 4. Mineraldünger, N voll wirksam
    for (TMineralDungZuteilung *z : mineralZuteilungen) {
        const TSchlag *schlag = index.schlag(z->Schlag_ID());
        z->SetFlaeche(schlag ? schlag->Flaeche() : 0.0);
        if (folgeJahrBerechnen && !z->Ausgebracht())
            continue;
        if (TFrucht *f = index.frucht(z->Schlag_ID(), z->Frucht_ID())) {
            const TGaben gaben = Gaben(*z, z->Zugeteilt_N());
            satzReduzieren(*f, {}, gaben);
            satzReduzieren(*f, SatzW, gaben);
        }
    }

    // 5. Überträge auf die Folgekulturen
    naehrstoffeUebertragen(index, schlaege, planung);
}

void TDuengerDeckung::BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(TBetrieb &b, int modus)
{
    if (modus == ZuteilungsModus::OrgPlanung)
        BerechneDuengerVerbrauchUndDeckung(b.Fruechte, b.Schlaege, b.OrgDungVerfuegbar, false, true, b.BodenProben,
                                           b.MinDungZuteilung, b.OrgDungZuteilung);
    else
        BerechneDuengerVerbrauchUndDeckung(b.Fruechte, b.Schlaege, b.OrgDungVerfuegbar, false, false, b.BodenProben,
                                           b.DokuMinDungZuteilung, b.DokuOrgDungZuteilung);
}

void TDuengerDeckung::ZuteilungsansichtBerechnen(TBetrieb &b, int modus)
{
    BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(
        b, ZuteilungsModus::IstPlanung(modus) ? ZuteilungsModus::OrgPlanung : ZuteilungsModus::OrgDoku);
}

void TDuengerDeckung::PlanungUndDokumentationBerechnen(TBetrieb &b)
{
    BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(b, ZuteilungsModus::OrgPlanung);
    BerechneWirtschaftsDuengerVerbrauchUndDeckungBedarfswerte(b, ZuteilungsModus::OrgDoku);
}

bool TDuengerDeckung::OrgNJeHa(const TWirtschaftsDungZuteilungsListe &orgZuteilungen, const TSchlagListe &schlaege,
                               double &nJeHa, double &flaeche170)
{
    flaeche170 = schlaege.GesamtFlaeche170();
    nJeHa = 0.0;
    if (Zahltext::gleich(flaeche170, 0.0, 1e-5))
        return false;
    nJeHa = orgZuteilungen.GetN_Gesamt() / flaeche170;
    return true;
}

double TDuengerDeckung::Obergrenze170(const TSchlagListe &schlaege)
{
    double flaeche = 0.0, grenze = 0.0;
    for (const TSchlag *s : schlaege)
        if (s->In170erBetriebsFlaeche()) {
            flaeche += s->Flaeche();
            grenze += s->Flaeche() * s->N_Grenze_170();
        }
    return flaeche > 1e-5 ? grenze / flaeche : TSchlag::StandardGrenze170;
}

double TDuengerDeckung::Ueberschreitung170(const TWirtschaftsDungZuteilungsListe &orgZuteilungen,
                                           const TSchlagListe &schlaege)
{
    double nJeHa = 0.0, flaeche170 = 0.0;
    if (!OrgNJeHa(orgZuteilungen, schlaege, nJeHa, flaeche170))
        return 0.0;
    const double ueber = nJeHa - Obergrenze170(schlaege);
    return ueber > 1e-5 ? ueber : 0.0;
}

QString TDuengerDeckung::Ueberschreitung170Text(double ueberschreitung, double obergrenze)
{
    if (ueberschreitung <= 1e-5)
        return {};
    return Zahltext::format(u"Obergrenze von %.0n kg N / ha um %.1n kg N / ha überschritten!",
                            QVariantList{obergrenze, ueberschreitung});
}

QString TDuengerDeckung::Info170Text(int anzahlAngezeigt, double flaecheAngezeigt, double flaeche170Angezeigt,
                                     double nGesamt, double flaeche170Betrieb)
{
    QString text = TSchlagListe::AnzahlText(anzahlAngezeigt, flaecheAngezeigt);
    if (!Zahltext::gleich(flaeche170Angezeigt, 0.0, 1e-5) && !Zahltext::gleich(flaeche170Betrieb, 0.0, 1e-5))
        text += Zahltext::format(u",%s170 kg N-Obergrenze (Betriebsdurchschnitt): %.0n kg N / ha (%.2n ha berücksichtigt)",
                                 QVariantList{QStringLiteral("\r\n"), nGesamt / flaeche170Betrieb, flaeche170Betrieb});
    return text;
}

bool TDuengerDeckung::THerbstGaben::Ueberschritten() const
{
    return NH4N > MaxNH4NHerbst || N > NMax;
}

QString TDuengerDeckung::THerbstGaben::Text() const
{
    return Zahltext::format(u"%.1f (max. %.0f) kg NH4N, %.1f (max. %.0f) kg Gesamt N",
                            QVariantList{NH4N, MaxNH4NHerbst, N, NMax});
}

namespace {

template <typename Org, typename Mineral>
TDuengerDeckung::THerbstGaben herbstGaben(const TFrucht &f, const Org &org, const Mineral &mineral, int modus)
{
    TDuengerDeckung::THerbstGaben g;
    g.NH4N = mineral.GetNH4NJeHa(f.Schlag_ID(), f.Frucht_ID(), modus) + org.GetNH4NJeHa(f.Schlag_ID(), f.Frucht_ID(), modus);
    g.N = mineral.GetNJeHa(f.Schlag_ID(), f.Frucht_ID(), modus) + org.GetNJeHa(f.Schlag_ID(), f.Frucht_ID(), modus);
    g.NMax = f.N_Bedarf_Netto_Wirksam();
    return g;
}

} // namespace

TDuengerDeckung::THerbstGaben TDuengerDeckung::HerbstGaben(const TFrucht &f, const TWirtschaftsDungZuteilungsListe &org,
                                                         const TMineralDungZuteilungsListe &mineral, int modus)
{
    return herbstGaben(f, org, mineral, modus);
}

TDuengerDeckung::THerbstGaben TDuengerDeckung::HerbstGaben(const TFrucht &f,
                                                         const TWirtschaftsDungZuteilungsListe::TJeKultur &org,
                                                         const TMineralDungZuteilungsListe::TJeKultur &mineral, int modus)
{
    return herbstGaben(f, org, mineral, modus);
}

double TDuengerDeckung::WirksamerN(const TWirtschaftsDungZuteilung &z, const TFrucht &kultur)
{
    return kultur.IstGruenland() ? z.Zugeteilt_N_Gruenland() : z.Zugeteilt_N_Acker();
}

bool TDuengerDeckung::P2O5Hoch(const TBodenProbe *probe)
{
    return probe && probe->P2O5() >= 25.0;
}
