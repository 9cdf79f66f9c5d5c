#include "farm/frucht.h"

#include "core/zahltext.h"
#include "reference/abschlagleguminose.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/kulturarten.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "storage/tabellendefinitionen.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

bool nummerIn(int nr, std::initializer_list<int> liste)
{
    return std::find(liste.begin(), liste.end(), nr) != liste.end();
}

bool null(double x)
{
    return std::fabs(x) < Zahltext::Toleranz;
}

} // namespace

void TFrucht::SetN_Bedarf_Kulisse_Korr_kg_ha(double v)
{
    SetValueFloat(QStringLiteral("N_KORR_KULISSE"), std::trunc(v));
}

bool TFrucht::IstAckerbau() const { return TKulturArten::IstAckerbau(KulturArt()); }
bool TFrucht::IstGemuese() const { return TKulturArten::IstGemueseBau(KulturArt()); }
bool TFrucht::IstGruenland() const { return TKulturArten::IstGruenland(KulturArt()); }
bool TFrucht::IstHerbstDuengung() const { return nummerIn(FruchtNr(), {10, 25, 142}); }
bool TFrucht::IstImmerHerbstansaat() const { return nummerIn(FruchtNr(), {101, 106, 102, 107, 271}); }
bool TFrucht::IstKoernerleguminose() const { return nummerIn(FruchtNr(), {15, 17, 18, 19}); }
bool TFrucht::IstNebenKulturOhne_N_ErnterestAufnahme() const
{
    return nummerIn(FruchtNr(), {80, 104, 105, 106, 107, 314});
}

bool TFrucht::IstOhneErnte() const
{
    return IstOhneErnteMitBedarf() || null(Erntemenge());
}

bool TFrucht::KulturIstGruenland(const QString &kulturArt)
{
    return TKulturArten::IstGruenland(kulturArt);
}

bool TFrucht::AckerGruenlandFolgtAufAckerGruenland(const QString &kulturArt, const QString &vorKulturArt,
                                                   int vorFruchtNr, int fruchtNr)
{
    const bool kultur = KulturIstGruenland(kulturArt) || KulturIstAckerGras(fruchtNr);
    const bool vorKultur = KulturIstGruenland(vorKulturArt) || KulturIstAckerGras(vorFruchtNr);
    return kultur && vorKultur;
}

bool TFrucht::DauerhafterAnbauOhneUmbruch(int fruchtNr, int vorFruchtNr)
{
    return fruchtNr == vorFruchtNr && nummerIn(fruchtNr, {95, 313, 282});
}

bool TFrucht::N_MinEingabeMoeglich() const
{
    if (IstGemuese())
        return true;
    if (!IstAckerbau())
        return false;
    const int nr = FruchtNr();
    if (KulturIstAckerGras(nr) || nummerIn(nr, {85, 86, 87, 69, 104, 280}))
        return false;
    return !HerbstDuengung() && !AnbauNachJuni();
}

double TFrucht::N_Bedarf() const
{
    const double std = ErtragStd();
    const double ertrag = Erntemenge();
    double zuschlag = 0;
    if (IstGemuese()) {
        // Gemüse in Stufen von 20 % Mehr- oder Minderertrag; angefangene Stufen zählen nicht.
        // Die kleine Zugabe hält eine genau erreichte Stufe gegen Rundungsfehler (480/400 = 1,2).
        double stufen = 0;
        if (!null(std)) {
            stufen = (ertrag / std * 100.0 - 100.0) / 20.0;
            stufen += stufen >= 0 ? 1e-9 : -1e-9;
        }
        const double faktor = std < ertrag ? GetValueExt(QStringLiteral("BEDARF_NZUSCHLAG"))
                                           : -GetValueExt(QStringLiteral("BEDARF_NABSCHLAG"));
        zuschlag = std::fabs(std::trunc(stufen)) * faktor;
    } else {
        // Der Abschlag steht im Katalog mit Vorzeichen und wird so angewandt.
        const double d = std - ertrag;
        const double faktor = d >= 0 ? GetValueExt(QStringLiteral("BEDARF_NABSCHLAG"))
                                     : GetValueExt(QStringLiteral("BEDARF_NZUSCHLAG"));
        zuschlag = std::fabs(d) * faktor;
    }
    double n = GetValueExt(QStringLiteral("BEDARF_N")) + zuschlag;
    const double nMax = GetValueExt(QStringLiteral("BEDARF_NMAX"));
    if (!null(nMax) && n > nMax)
        n = nMax;
    return n < 0 ? 0.0 : n;
}

double TFrucht::P_Bedarf() const
{
    return GetValueExt(QStringLiteral("GRUNDBEDARF_P2O5")) + GetValueExt(QStringLiteral("BEDARF_P2O5")) * Erntemenge();
}

double TFrucht::K_Bedarf() const
{
    return GetValueExt(QStringLiteral("GRUNDBEDARF_K2O")) + GetValueExt(QStringLiteral("BEDARF_K2O")) * Erntemenge();
}

double TFrucht::M_Bedarf() const
{
    return GetValueExt(QStringLiteral("GRUNDBEDARF_MGO")) + GetValueExt(QStringLiteral("BEDARF_MGO")) * Erntemenge();
}

void TFrucht::Set_P_Abfuhr()
{
    const double jeEinheit = ErnterestVerbleibFeld() ? GetValueExt(QStringLiteral("P2O5_ABFUHR_STROH"))
                                                     : GetValueExt(QStringLiteral("P2O5_ABFUHR_STROH_KORN"));
    SetValueFloat(QStringLiteral("P2O5_ABFUHR"), Erntemenge() * jeEinheit);
}

QString TFrucht::MeldungsBezeichnung() const
{
    return QString::number(Frucht_ID()) + u' ' + FruchtName();
}

double TFrucht::formelWert(const QString &formel) const
{
    return Zahltext::floatOder0(calc(formel));
}

bool TFrucht::N_Bedarf_Kulisse_Ausgangswert_Gesetzt() const
{
    return std::fabs(N_Bedarf_Kulisse_Korr_kg_ha() - KulisseNichtGesetzt) >= Zahltext::Toleranz;
}

void TFrucht::Setze_N_Bedarf_Kulisse_Ausgangswert(bool immerSetzen)
{
    if (immerSetzen || !N_Bedarf_Kulisse_Ausgangswert_Gesetzt())
        SetN_Bedarf_Kulisse_Korr_kg_ha(formelWert(QStringLiteral(".N_BEDARF_NETTO*c0,80")));
}

double TFrucht::N_Bedarf_Netto_Wirksam() const
{
    return N_Bedarf_Kulisse_Ausgangswert_Gesetzt() ? N_Bedarf_Kulisse_Korr_kg_ha()
                                                   : GetValueExt(QStringLiteral("N_BEDARF_NETTO"));
}

double TFrucht::N_Bedarf_Gesamt_Netto() const { return formelWert(QStringLiteral(".N_BEDARF_NETTO*.Fläche")); }
double TFrucht::N_Bedarf_Kulisse_ha() const { return formelWert(QStringLiteral(".N_BEDARF_NETTO*c0,80")); }
double TFrucht::N_Bedarf_Kulisse_Gesamt() const { return formelWert(QStringLiteral(".N_BEDARF_NETTO*c0,80*.Fläche")); }
double TFrucht::N_Bedarf_Kulisse_Gesamt_Korr() const { return formelWert(QStringLiteral(".N_KORR_KULISSE*.Fläche")); }
double TFrucht::N_Bedarf_Kulisse_Anteil() const
{
    return formelWert(QStringLiteral(".N_KORR_KULISSE/.N_BEDARF_NETTO*c100"));
}
double TFrucht::N_Bedarf_Ueber_Unterschuss_Gesamt() const
{
    return N_Bedarf_Kulisse_Gesamt() - N_Bedarf_Kulisse_Gesamt_Korr();
}

void TFrucht::CheckParagraf3(bool inNKulisse, QString &ret)
{
    const double netto = GetValueExt(QStringLiteral("N_BEDARF_NETTO"));
    const double basis = inNKulisse ? netto * 0.8 : netto;
    const double zuschlag = GetValueExt(QStringLiteral("ZU_ABSCHLAG_P3"));
    const double grenze = std::min((basis - zuschlag) * 0.1, 15.0);
    if (zuschlag > grenze) {
        SetValueFloat(QStringLiteral("ZU_ABSCHLAG_P3"), grenze);
        ret = Zahltext::format(u"N Zuschlag nach § 3 ist zu hoch, Maximalwert %.1f wurde eingesetzt.", grenze);
    } else {
        ret.clear();
    }
}

void TFrucht::SetzeErnterestK2O(bool neu, double k2oLeicht, double k2oBesser, bool leichterBodenOderKeineProbe)
{
    if (neu) {
        SetValueFloat(QStringLiteral("ERNTEREST_K2O"), k2oLeicht);
        SetValueFloat(QStringLiteral("ERNTEREST_K2O_Besser"), k2oBesser);
    } else {
        SetValueFloat(QStringLiteral("ERNTEREST_K2O"), leichterBodenOderKeineProbe ? k2oLeicht : k2oBesser);
    }
}

void TFrucht::SetzeAbschlagZwischenfrucht(const TAbschlagVorZwischenfrucht &tabelle, const QString &zeilenName)
{
    const int nr = FruchtNr();
    if (!TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(nr)) {
        SetLIEFERUNG_N_ZWISCHENFRUCHT(0);
        SetIND_ABSCHLAG_N_ZWISCHENFRUCHT(0);
        SetValueFloat(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR"), 0);
        return;
    }
    const int zeile = tabelle.FindeZeile(TAbschlagVorZwischenfrucht::SpName, zeilenName);
    if (zeile < 0 || !tabelle.ZeileGueltigFuerKultur(zeile, nr))
        return;
    SetLIEFERUNG_N_ZWISCHENFRUCHT(tabelle.GetWertFloat(zeile, TAbschlagVorZwischenfrucht::SpNAbschlag));
    SetIND_ABSCHLAG_N_ZWISCHENFRUCHT(tabelle.GetWertInt(zeile, TAbschlagVorZwischenfrucht::SpCode));
    SetValueFloat(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR"),
                  tabelle.GetWertFloat(zeile, TAbschlagVorZwischenfrucht::SpNAbschlagGWS));
}

void TFrucht::SetzeAbschlagLeguminose(const TAbschlagLeguminose &tabelle, double anteil)
{
    if (tabelle.IstAbschlagzuBeruecksichtigen(FruchtNr())) {
        SetANTEIL_LEGUMINOSE(anteil);
        SetN_ABSCHLAG_LEGUMINOSE(tabelle.GetAbschlag(FruchtNr(), anteil));
    } else {
        SetANTEIL_LEGUMINOSE(0);
        SetN_ABSCHLAG_LEGUMINOSE(0);
    }
}

void TFrucht::EingabeRegelnAnwenden(bool istZweitfrucht)
{
    if (istZweitfrucht)
        SetValueFloat(QStringLiteral("N_MIN"), 0);
    if (!IstAckerbau())
        SetValueInt(QStringLiteral("ALS_GPS"), 0);
    if (!IstHerbstDuengung())
        SetValueFloat(QStringLiteral("N_HERBST"), 0);
    if (!IstGemuese())
        SetGemuese_N_MinProbeMind4WochenNachEinarbeitung(false);
}

// ---------------------------------------------------------------------------------------------

TFrucht *TFruchtListe::Anfuegen(int schlagID)
{
    const int naechste = GetMaxFruchtID(schlagID) + 1;
    TFrucht *f = Anfuegen();
    f->SetSchlag_ID(schlagID);
    f->SetFrucht_ID(naechste);
    return f;
}

TFrucht *TFruchtListe::GetFrucht(int schlagID, int fruchtID) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        TFrucht *f = Items(i);
        if (f->Schlag_ID() == schlagID && f->Frucht_ID() == fruchtID)
            return f;
    }
    return nullptr;
}

bool TFruchtListe::Vergleich(const TFrucht &a, const TFrucht &b)
{
    if (a.Schlag_ID() != b.Schlag_ID())
        return a.Schlag_ID() < b.Schlag_ID();
    return a.Frucht_ID() < b.Frucht_ID();
}

TFruchtAnsicht TFruchtListe::GetFruchtlisteFuerSchlag(int schlagID) const
{
    TFruchtAnsicht ansicht;
    ansicht.CloneFrom(*this, [schlagID](const TFrucht &f) { return f.Schlag_ID() == schlagID; });
    ansicht.Sort(&Vergleich);
    return ansicht;
}

TFruchtAnsicht TFruchtListe::CloneFrom(const TMyListFilterFunc<TFrucht> &filter) const
{
    TFruchtAnsicht ansicht;
    ansicht.CloneFrom(*this, filter);
    return ansicht;
}

int TFruchtListe::GetMaxFruchtID(int schlagID) const
{
    int max = 0;
    for (const TFrucht *f : *this)
        if (f->Schlag_ID() == schlagID)
            max = std::max(max, f->Frucht_ID());
    return max;
}

bool TFruchtListe::HauptKulturVorhanden(int schlagID) const
{
    for (const TFrucht *f : *this)
        if (f->Schlag_ID() == schlagID && f->IstHauptFrucht())
            return true;
    return false;
}

bool TFruchtListe::IstLetzteKulturAufDemSchlag(const TFrucht &frucht) const
{
    const TFruchtAnsicht liste = GetFruchtlisteFuerSchlag(frucht.Schlag_ID());
    return liste.Count() > 0 && liste[liste.Count() - 1] == &frucht;
}

void TFruchtListe::GetFruchtListe(QStringList &ziel) const
{
    for (const TFrucht *f : *this)
        ziel.append(f->FruchtName());
}

void TFruchtListe::Sortieren()
{
    Sort(&Vergleich);
}

std::vector<TFruchtAnsicht> TFruchtListe::FruchtlistenJeSchlag() const
{
    // Ein Durchgang über die Liste statt einer Suche je Schlag: der Aufwand wächst linear.
    std::vector<TFruchtAnsicht> gruppen;
    QHash<int, size_t> index;
    for (TFrucht *f : *this) {
        const int id = f->Schlag_ID();
        auto it = index.constFind(id);
        if (it == index.constEnd()) {
            it = index.insert(id, gruppen.size());
            gruppen.emplace_back();
        }
        gruppen[*it].Add(f);
    }
    for (TFruchtAnsicht &g : gruppen)
        g.Sort(&Vergleich);
    return gruppen;
}

void TFruchtListe::MarkiereErsteHauptFruechteJeSchlag()
{
    for (const TFruchtAnsicht &liste : FruchtlistenJeSchlag())
        MarkiereErsteHauptfrucht(liste);
}

void TFruchtListe::MarkiereErsteHauptfrucht(const TFruchtAnsicht &fruechteDesSchlags)
{
    bool gefunden = false;
    for (TFrucht *f : fruechteDesSchlags) {
        const bool erste = !gefunden && f->IstHauptFrucht();
        gefunden = gefunden || erste;
        f->SetValueInt(QStringLiteral("ERSTE_HAUPTKULTUR"), erste ? 1 : 0);
        // Nmin gilt nur für die erste Hauptfrucht (und Gemüse).
        if (!(erste || f->IstGemuese()) && f->N_MinEingabeMoeglich())
            f->SetValueFloat(QStringLiteral("N_MIN"), 0);
    }
}

void TFruchtListe::CheckSonderfaelle_N_Abzug_Anbau_Nach_Juni()
{
    for (const TFruchtAnsicht &liste : FruchtlistenJeSchlag()) {
        int m = -1;
        int g = -1;
        for (int i = 0; i < liste.Count(); ++i) {
            if (m < 0 && liste[i]->IstHauptFrucht())
                m = i;
            if (g < 0 && liste[i]->FruchtNr() == 80)
                g = i;
        }
        if (g > 0)
            liste[g]->SetAnbauNachJuni(m >= 0 && g >= m);
    }
}

template <typename F>
double TFruchtListe::summeKulisse(F wert) const
{
    double summe = 0;
    for (const TFrucht *f : *this)
        if (f->N_Bedarf_Kulisse_Ausgangswert_Gesetzt() && !f->HerbstDuengung())
            summe += wert(*f);
    return summe;
}

double TFruchtListe::N_Bedarf_Gesamt_Netto() const
{
    return summeKulisse([](const TFrucht &f) { return f.N_Bedarf_Gesamt_Netto(); });
}

double TFruchtListe::Get_N_Bedarf_Kulisse_Gesamt() const
{
    return summeKulisse([](const TFrucht &f) { return f.N_Bedarf_Kulisse_Gesamt(); });
}

double TFruchtListe::Get_N_Bedarf_Kulisse_Gesamt_Korr() const
{
    return summeKulisse([](const TFrucht &f) { return f.N_Bedarf_Kulisse_Gesamt_Korr(); });
}

double TFruchtListe::Get_N_Bedarf_Ueber_Unterschuss_Gesamt() const
{
    return summeKulisse([](const TFrucht &f) { return f.N_Bedarf_Ueber_Unterschuss_Gesamt(); });
}

void TFruchtListe::Set_N_Bedarf_Korr_Kulisse(bool immerSetzen)
{
    for (TFrucht *f : *this)
        f->Setze_N_Bedarf_Kulisse_Ausgangswert(immerSetzen);
}

bool TFruchtListe::KorrigiereNachSchlageWerte(int duengeJahr)
{
    return KorrigiereNachSchlageWerte(nullptr, nullptr, duengeJahr);
}

bool TFruchtListe::KorrigiereNachSchlageWerte(const TKulturNachSchlageListe *kulturen,
                                              const TAbschlagVorZwischenfrucht *abschlaege, int duengeJahr)
{
    // Die Tabellen werden erst geöffnet, wenn ein Wert wirklich nachgetragen werden muss.
    std::unique_ptr<TKulturNachSchlageListe> eigeneKulturen;
    std::unique_ptr<TAbschlagVorZwischenfrucht> eigeneAbschlaege;
    auto katalog = [&]() {
        if (!kulturen) {
            eigeneKulturen = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(duengeJahr));
            kulturen = eigeneKulturen.get();
        }
        return kulturen;
    };
    auto abschlagTabelle = [&]() {
        if (!abschlaege) {
            eigeneAbschlaege = TAbschlagVorZwischenfrucht::MyCreate(TNachschlageDatei::AbschlagVorZwischenfrucht());
            abschlaege = eigeneAbschlaege.get();
        }
        return abschlaege;
    };

    struct Korrektur
    {
        QString feld;
        bool ausKatalog;
        int spalte;
        QString typ;
    };
    // In umgekehrter Spaltenfolge der Tabelle.
    const Korrektur korrekturen[] = {
        {QStringLiteral("EPPO_CODE"), true, TKulturNachSchlageListe::SpEppoCode, QStringLiteral("S")},
        {QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ"), true, TKulturNachSchlageListe::SpLieferungNGewaesserschutz,
         QStringLiteral("F")},
        {QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR"), false, TAbschlagVorZwischenfrucht::SpNAbschlagGWS,
         QStringLiteral("F")},
    };
    const TFDFieldDefList &felder = TTabellenDefinitionen::Fruchtfolge();

    bool geaendert = false;
    for (const Korrektur &k : korrekturen) {
        const TFDFieldDef &def = felder[size_t(TDefaultFeldNamen::FindFieldDef(k.feld, felder))];
        const bool istText = TDatenTypAllgemein::get(def.Type_) == 1;
        for (TFrucht *f : *this) {
            if (!KorrekturNotwendig(*f, k.feld, istText, def.DefaultWennNULL))
                continue;
            const TCustomNachschlageListe *quelle = nullptr;
            int zeile = -1;
            if (k.ausKatalog) {
                quelle = katalog();
                zeile = kulturen->GetZeile(f->FruchtNr());
            } else {
                quelle = abschlagTabelle();
                zeile = abschlaege->GetZeile(f->IND_ABSCHLAG_N_ZWISCHENFRUCHT());
            }
            if (zeile < 0)
                continue;
            quelle->UebernehmeDaten(zeile, *f, {k.spalte}, {k.feld}, k.typ);
            if (KorrekturWertAndersAlsDefault(*f, k.feld, istText, def.DefaultWennNULL))
                geaendert = true;
        }
    }
    return geaendert;
}

// ---------------------------------------------------------------------------------------------

namespace {

struct Verwendung
{
    const char16_t *key;
    const char16_t *text;
};

constexpr Verwendung verwendungen[] = {
    {u"", u""},
    {u"HF", u"Hauptfrucht"},
    {u"ZW", u"Futterzwischenfrucht"},
    {u"WB", u"Gründüngungszwischenfrucht"},
};

} // namespace

void TKulturVerwendung::FillCombo(QStringList &ziel)
{
    for (const Verwendung &v : verwendungen)
        ziel.append(QString::fromUtf16(v.text));
}

QString TKulturVerwendung::GetComboTextFromKey(const QString &key)
{
    const int i = GetIndexFromKey(key);
    return i < 0 ? QString() : QString::fromUtf16(verwendungen[i].text);
}

QString TKulturVerwendung::GetKeyFromComboText(const QString &text)
{
    for (int i = int(std::size(verwendungen)) - 1; i >= 0; --i)
        if (text == QStringView(verwendungen[i].text))
            return QString::fromUtf16(verwendungen[i].key);
    return QString();
}

int TKulturVerwendung::GetIndexFromKey(const QString &key)
{
    for (int i = int(std::size(verwendungen)) - 1; i >= 0; --i)
        if (key == QStringView(verwendungen[i].key))
            return i;
    return -1;
}

QString TKulturWahl::getZelleText(int spalte) const
{
    switch (spalte) {
    case 1: return Code_;
    case 2: return KulturName;
    case 3: return Ertrag;
    default: return QString();
    }
}

bool TKulturWahl::FilternErfolgreich(const QString &suchstring) const
{
    return KulturName.contains(suchstring, Qt::CaseInsensitive) || Code_.startsWith(suchstring);
}

TKulturAuswahlListe KulturAuswahlListeFuellen(const QString &anbauUmfang, int duengeJahr)
{
    const auto kulturen = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(duengeJahr));
    return KulturAuswahlListeFuellen(*kulturen, anbauUmfang);
}

TKulturAuswahlListe KulturAuswahlListeFuellen(const TKulturNachSchlageListe &kulturen, const QString &anbauUmfang)
{
    TKulturAuswahlListe liste;
    for (int i = 0; i < kulturen.Count(); ++i) {
        const QString umfang = kulturen.GetWert(i, TKulturNachSchlageListe::SpAnbauUmfang);
        if (!anbauUmfang.isEmpty() && !umfang.isEmpty() && !anbauUmfang.contains(umfang))
            continue;
        liste.push_back({kulturen.GetWert(i, TKulturNachSchlageListe::SpFruchtName),
                         kulturen.GetWert(i, TKulturNachSchlageListe::SpFruchtNr),
                         kulturen.GetWert(i, TKulturNachSchlageListe::SpErtragStd), true});
    }
    return liste;
}
