#include "app/beispielbetrieb.h"

#include "backup/bedarfswerte.h"
#include "farm/bedarfsberechnung.h"
#include "farm/betrieb.h"
#include "farm/betriebsliste.h"
#include "planning/zuteilungspflege.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/mineraldungnachschlagewerte.h"
#include "reference/nachschlagedatei.h"
#include "reference/nachschlagefehler.h"
#include "reference/wirtschaftsdungnachschlagewerte.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <tuple>
#include <vector>

namespace {

// Bedarf und Deckung mit dem Bedarfsrechner des Programmlaufs, wie beim Laden eines Betriebsjahrs.
class TProgrammBedarfsBerechnung : public TBedarfsBerechnung
{
public:
    void Neuberechnen(TBetrieb &betrieb) override { TBedarfswerte::RechneBedarfswerteNeu(betrieb); }
};

// Eine Kultur des Beispielbetriebs: Fruchtnummer aus "Kulturen.csv", Ertrag (dt/ha) und Nmin (kg N/ha).
struct Anbau
{
    int FruchtNr;
    double Ertrag;
    double NMin;
    bool ErnterestAufFeld = false;
    bool AnbauNachJuni = false;
};

// Ein Schlag mit Bodenprobe, Vorfrucht des Vorjahrs und Kulturen in Anbaufolge.
struct Schlagangaben
{
    const char16_t *Name;
    double Flaeche;   // ha
    int NutzungsCode; // Nutzungscode des Flächenantrags
    bool NRot;        // nitratbelastetes Gebiet
    bool WSG;         // Wasserschutzgebiet
    // Bodenprobe: Bodenart-Kürzel, Humussymbol, Humus %, pH, Gehalte in mg je 100 g Boden
    const char16_t *BodenArt;
    const char16_t *Humus;
    double HumusAnteil;
    double PH, P2O5, K2O, MgO;
    // Vorfrucht: Fruchtnummer und Ertrag des Vorjahrs
    int VorfruchtNr;
    double VorfruchtErtrag;
    bool VorfruchtErnterestAufFeld;
    std::vector<Anbau> Kulturen;
};

// Ein Ackerbau- und Futterbaubetrieb in Niedersachsen-Größe: elf Ackerschläge, zwei Grünlandschläge.
const std::vector<Schlagangaben> &schlaege()
{
    static const std::vector<Schlagangaben> liste = {
        {u"Am Kirchweg", 8.45, 115, false, false, u"lS", u"h2", 1.8, 6.2, 14, 16, 7, 10, 38, true, {{1, 85, 35}}},
        {u"Lange Breite", 12.30, 131, false, false, u"sL", u"h2", 1.9, 6.6, 18, 17, 9, 1, 82, false,
         {{25, 75, 30}, {100, 0, 0, false, true}}},
        {u"Hohes Feld", 10.80, 311, false, false, u"U", u"h2", 1.6, 6.8, 22, 15, 8, 25, 72, false, {{10, 40, 20, true}}},
        {u"Rübenstück", 6.20, 603, false, false, u"L", u"h3", 2.4, 7.1, 20, 18, 10, 1, 80, false, {{35, 700, 40, true}}},
        {u"Maisacker Süd", 9.60, 411, true, false, u"Sl", u"h3", 2.6, 5.8, 12, 10, 5, 27, 450, false, {{27, 480, 45}}},
        {u"Hinterm Hof", 7.15, 115, false, false, u"lS", u"h2", 1.7, 6.3, 11, 12, 6, 35, 680, true, {{1, 90, 50}}},
        {u"Sandkamp", 5.40, 121, false, false, u"S", u"h2", 1.4, 5.6, 9, 8, 4, 9, 60, false, {{9, 65, 25}}},
        {u"Mühlenwiese", 4.75, 451, false, false, u"sL", u"h4", 5.5, 5.9, 10, 14, 12, 63, 88, false, {{63, 90, 0}}},
        {u"Bachweide", 3.90, 459, false, true, u"U", u"h4", 6.2, 6.0, 8, 11, 13, 67, 80, false, {{67, 85, 0}}},
        {u"Nordschlag", 5.80, 156, false, false, u"lS", u"h2", 1.9, 6.1, 13, 14, 6, 27, 450, false, {{8, 70, 30}}},
        {u"Gerstenstück", 4.25, 132, false, false, u"Su", u"h2", 1.5, 6.0, 15, 13, 5, 1, 78, false, {{23, 55, 40}}},
        {u"Kartoffelacker", 3.60, 602, false, false, u"Sl", u"h2", 1.6, 5.9, 16, 12, 5, 9, 62, false, {{37, 420, 30}}},
    };
    return liste;
}

// Geplante Gaben; markiert dokumentierte werden außerdem mit dem Tag der Ausbringung dokumentiert.
struct OrgGabe
{
    int Schlag;   // Index in schlaege()
    int Dung;     // 0 Rindergülle, 1 Schweinegülle
    double Menge; // m³ je ha
    int Monat;
    int GabeNr;
    int Tag;      // > 0: auch dokumentiert, am Tag im Monat der Gabe
};

struct MinGabe
{
    int Schlag;
    const char16_t *Duenger; // Name in "Düngemittel.csv"
    double Menge;            // dt je ha
    int Monat;
    int GabeNr;
    int Tag;
};

const QString RinderGuelle = QStringLiteral("Rindergülle 8 % TS");
const QString SchweineGuelle = QStringLiteral("Schweinegülle 5 % TS (Mast)");

const std::vector<OrgGabe> &orgGaben()
{
    static const std::vector<OrgGabe> liste = {
        {0, 0, 20, 3, 1, 12}, {3, 1, 20, 3, 1, 0}, {4, 1, 25, 4, 1, 22},
        {5, 1, 15, 3, 1, 0},  {7, 0, 20, 3, 1, 18}, {7, 0, 15, 6, 2, 0},
        {8, 0, 15, 4, 1, 0},
    };
    return liste;
}

const std::vector<MinGabe> &minGaben()
{
    static const std::vector<MinGabe> liste = {
        {0, u"Kalkammonsalpeter", 2.0, 3, 1, 18}, {0, u"Kalkammonsalpeter", 1.5, 5, 2, 0},
        {1, u"Kalkammonsalpeter", 2.5, 3, 1, 10}, {2, u"Ammonsulfatsalpeter", 3.0, 3, 1, 5},
        {4, u"Diammonphosphat", 1.0, 4, 1, 23},   {5, u"Kalkammonsalpeter", 2.0, 4, 1, 0},
        {9, u"Kalkammonsalpeter", 2.0, 3, 1, 0},  {10, u"Kalkammonsalpeter", 2.0, 4, 1, 0},
    };
    return liste;
}

int katalogZeile(int zeile, const QString &was, const QString &datei)
{
    if (zeile < 0)
        throw TNachschlageFehler(QStringLiteral("%1 fehlt in der Datei %2.").arg(was, datei));
    return zeile;
}

int datum(int jahr, int monat, int tag)
{
    return jahr * 10000 + monat * 100 + tag;
}

QString schluessel(qint64 betNr, int wjVon)
{
    return QStringLiteral("%1 (Düngejahr ab %2)")
        .arg(TBetrieb::BetNr2String(betNr), QStringLiteral("%1.%2.%3")
                                                 .arg(wjVon % 100, 2, 10, QLatin1Char('0'))
                                                 .arg(wjVon / 100 % 100, 2, 10, QLatin1Char('0'))
                                                 .arg(wjVon / 10000));
}

// Füllt alle Listen des neuen Betriebsjahrs aus den Katalogen seines Düngejahrs.
void listenFuellen(TBetrieb &b)
{
    const QString version = QString::number(b.GetDuengeJahr());
    const auto kulturen = TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), version);
    const auto dungKatalog = TWirtschaftsDungNachSchlagewerte::MyCreate(TNachschlageDatei::Wirtschaftsduenger(), version);
    const auto minKatalog = TMineralDungNachSchlagewerte::MyCreate(TNachschlageDatei::Mineralduenger());
    const TBodenProbeNachschlageWerte boden;
    const int jahr = b.GetDuengeJahr();

    std::vector<TSchlag *> schlagZeiger;
    std::vector<std::vector<const TFrucht *>> kulturenJeSchlag;
    int antragsNr = 0;
    for (const Schlagangaben &a : schlaege()) {
        TSchlag *s = b.Schlaege.NeuerSchlag();
        b.SetDefaultWertFelderInWertListe(*s, false);
        s->SetSortID(s->ID());
        s->SetName(QString::fromUtf16(a.Name));
        s->SetFlaeche(a.Flaeche);
        s->SetNutzungsCode(a.NutzungsCode);
        s->SetN_Rot(a.NRot);
        s->SetP_Rot(false);
        s->SetWSG(a.WSG);
        s->SetStatus(0);
        s->SetBetriebsTeil(0);
        s->SetFlaechenAntragsNr(QString::number(++antragsNr));
        s->SetSchlagIdentifier(s->GenIdentifier());
        schlagZeiger.push_back(s);

        TBodenProbe *p = b.BodenProben.GetBodenProbeFuerSchlag(s->ID(), true);
        b.SetDefaultWertFelderInWertListe(*p, false);
        p->SetProbeJahr(jahr - 1);
        p->SetBodenArt(QString::fromUtf16(a.BodenArt));
        p->SetHumusgruppe(QString::fromUtf16(a.Humus));
        p->SetHumusAnteil(a.HumusAnteil);
        p->SetPHWert(a.PH);
        p->SetP2O5(a.P2O5);
        p->SetK2O(a.K2O);
        p->SetMgO(a.MgO);
        boden.EingabeUebernehmen(*p);

        TVorfrucht *v = b.VorFruechte.GetVorfruchtFuerSchlag(s->ID(), true);
        b.SetDefaultWertFelderInWertListe(*v, false);
        const int vZeile = katalogZeile(kulturen->GetZeile(a.VorfruchtNr),
                                        QStringLiteral("Die Kultur %1").arg(a.VorfruchtNr), TNachschlageDatei::Kulturen());
        v->KatalogWerteUebernehmen(*kulturen, vZeile, p->IstLeichterBoden());
        v->SetErntemenge(a.VorfruchtErtrag);
        v->SetErnterestAufFeld(a.VorfruchtErnterestAufFeld);

        TVorjahresDuenger *vjd = b.VorjahresDuengerListe.GetVorjahresDuengerFuerSchlag(s->ID(), true);
        b.SetDefaultWertFelderInWertListe(*vjd, false);
        vjd->RechneFormeln_DefaultSetzen(a.WSG);

        std::vector<const TFrucht *> eigene;
        bool ersteHauptfrucht = true;
        for (const Anbau &k : a.Kulturen) {
            TFrucht *f = b.Fruechte.Anfuegen(s->ID());
            const int zeile = katalogZeile(kulturen->GetZeile(k.FruchtNr), QStringLiteral("Die Kultur %1").arg(k.FruchtNr),
                                           TNachschlageDatei::Kulturen());
            kulturen->NachSchlageWerteLaden(zeile, *f);
            b.SetDefaultWertFelderInWertListe(*f, true);
            f->SetErntemenge(k.Ertrag);
            f->SetValueFloat(QStringLiteral("N_MIN"), k.NMin);
            f->SetErnterestVerbleibFeld(k.ErnterestAufFeld);
            f->SetAnbauNachJuni(k.AnbauNachJuni);
            f->SetHerbstDuengung(false);
            f->SetErnteVerfruehung(false);
            f->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
            f->SetzeErnterestK2O(false, kulturen->GetWertFloat(zeile, TKulturNachSchlageListe::SpErnterestK2OLeicht),
                                 kulturen->GetWertFloat(zeile, TKulturNachSchlageListe::SpErnterestK2OBesser),
                                 p->IstLeichterBoden());
            f->EingabeRegelnAnwenden(!ersteHauptfrucht && f->IstHauptFrucht());
            ersteHauptfrucht = ersteHauptfrucht && !f->IstHauptFrucht();
            eigene.push_back(f);
        }
        kulturenJeSchlag.push_back(eigene);
    }

    // Gülle im Vorjahr auf zwei Schlägen (m³ je ha, kg N je m³); die Nachwirkung mindert den N-Bedarf.
    for (const auto &[index, menge, inhalt] : {std::tuple{1, 20.0, 3.6}, std::tuple{7, 15.0, 3.6}}) {
        TVorjahresDuenger *vjd = b.VorjahresDuengerListe.GetVorjahresDuengerFuerSchlag(schlagZeiger[size_t(index)]->ID(), true);
        vjd->SetValueFloat(QStringLiteral("MENGE_VJ1"), menge);
        vjd->SetValueFloat(QStringLiteral("INHALT_N_VJ1"), inhalt);
        vjd->RechneFormeln_DefaultSetzen(schlagZeiger[size_t(index)]->WSG());
    }

    // Erträge der Vorjahre (Fläche ha, Ernte dt je Jahr, Jahr 1 zuerst) für den Durchschnittsertrag.
    struct Ertragsreihe
    {
        int FruchtNr;
        bool NKulisse;
        std::vector<std::pair<double, double>> Jahre;
    };
    const Ertragsreihe reihen[] = {
        {1, false, {{15.6, 1326}, {14.2, 1136}, {16.0, 1392}, {12.8, 1049}, {15.1, 1163}, {13.9, 1098}}},
        {1, true, {{9.6, 739}, {9.6, 778}, {9.2, 681}, {9.6, 758}, {9.4, 705}}},
        {10, false, {{10.8, 778}, {11.2, 862}, {10.5, 693}, {10.8, 821}, {11.0, 792}, {10.9, 785}}},
        {27, false, {{9.6, 4416}, {9.8, 4214}, {9.6, 4560}, {9.4, 4136}, {9.6, 4320}}},
    };
    for (const Ertragsreihe &r : reihen) {
        const int zeile = katalogZeile(kulturen->GetZeile(r.FruchtNr), QStringLiteral("Die Kultur %1").arg(r.FruchtNr),
                                       TNachschlageDatei::Kulturen());
        TDurchschnittsertragObj *e = b.DurchschnittsErtraege.GetNeuesDurchschnittsertragsObj();
        b.SetDefaultWertFelderInWertListe(*e, true);
        e->SetFruchtNr(r.FruchtNr);
        e->SetFruchtName(kulturen->GetWert(zeile, TKulturNachSchlageListe::SpFruchtName));
        e->SetN_Kulisse(r.NKulisse);
        for (size_t n = 0; n < r.Jahre.size(); ++n)
            e->SetFlaecheUndErnte(int(n) + 1, r.Jahre[n].first, r.Jahre[n].second);
        e->Berechne();
    }

    // Rinder- und Schweinegülle aus dem Wirtschaftsdüngerkatalog, mit der Jahresmenge des Betriebs.
    std::vector<int> dungIDs;
    for (const auto &[name, menge] : {std::pair{RinderGuelle, 1800.0}, std::pair{SchweineGuelle, 900.0}}) {
        const int zeile = katalogZeile(dungKatalog->GetZeile(name), QStringLiteral("Der Wirtschaftsdünger %1").arg(name),
                                       TNachschlageDatei::Wirtschaftsduenger());
        TWirtschaftsDung *d = b.OrgDungVerfuegbar.DungAusKatalog(*dungKatalog, zeile);
        b.SetDefaultWertFelderInWertListe(*d, false);
        d->SetMenge(menge);
        dungIDs.push_back(d->ID());
    }

    for (const OrgGabe &g : orgGaben()) {
        const TFrucht *kultur = kulturenJeSchlag[size_t(g.Schlag)].front();
        TWirtschaftsDungZuteilung vorlage;
        vorlage.SetMenge(g.Menge);
        vorlage.SetMonat(g.Monat);
        vorlage.SetGabe_Nr(g.GabeNr);
        vorlage.SetHerbstDuengung(false);
        vorlage.SetOhneBeerntung(false);
        TZuteilungsPflege::OrgZuteilungenAnlegen(b, b.OrgDungZuteilung, vorlage, dungIDs[size_t(g.Dung)], {kultur});
        if (g.Tag > 0) {
            vorlage.SetAusgebrachtAm(datum(jahr, g.Monat, g.Tag));
            TZuteilungsPflege::OrgZuteilungenAnlegen(b, b.DokuOrgDungZuteilung, vorlage, dungIDs[size_t(g.Dung)], {kultur});
        }
    }

    for (const MinGabe &g : minGaben()) {
        const TFrucht *kultur = kulturenJeSchlag[size_t(g.Schlag)].front();
        const QString name = QString::fromUtf16(g.Duenger);
        TMineralDungZuteilung vorlage;
        minKatalog->NachSchlageWerteLaden(
            katalogZeile(minKatalog->GetZeile(name), QStringLiteral("Der Dünger %1").arg(name), TNachschlageDatei::Mineralduenger()),
            vorlage);
        vorlage.SetMenge(g.Menge);
        vorlage.SetMonat(g.Monat);
        vorlage.SetGabe_Nr(g.GabeNr);
        TZuteilungsPflege::MinZuteilungenAnlegen(b, b.MinDungZuteilung, vorlage, {kultur});
        if (g.Tag > 0) {
            vorlage.SetAusgebrachtAm(datum(jahr, g.Monat, g.Tag));
            TZuteilungsPflege::MinZuteilungenAnlegen(b, b.DokuMinDungZuteilung, vorlage, {kultur});
        }
    }
}

} // namespace

TBeispielbetriebErgebnis TBeispielbetrieb::Anlegen(TDM &dm, const QDate &heute)
{
    TBeispielbetriebErgebnis ergebnis;
    ergebnis.BetNr = BetNr;
    ergebnis.WJVon = WJVonFuer(heute);

    TBetriebsListe liste;
    liste.Laden(dm);
    if (liste.BetriebWJVorhanden(BetNr, ergebnis.WJVon)) {
        ergebnis.Meldung = QStringLiteral("Der Beispielbetrieb %1 ist bereits vorhanden und bleibt unverändert.")
                               .arg(schluessel(BetNr, ergebnis.WJVon));
        return ergebnis;
    }

    TBetrieb b;
    b.BetNR = BetNr;
    b.WJVon = ergebnis.WJVon;
    b.BetName = Name();
    b.Vorname = QStringLiteral("Anna");
    b.Nachname = QStringLiteral("Beispiel");
    b.Strasse = QStringLiteral("Lindenweg 3");
    b.PLZ = 12345;
    b.Ort = QStringLiteral("Musterdorf");
    b.AnbauUmfang = QStringLiteral("MF");
    b.PlanungsUmfang = 1;
    b.STD_PSM_Anwender = QStringLiteral("Anna Beispiel");

    // Alles oder nichts: scheitert ein Schritt (Datenbank, fehlende Referenzdatei), bleibt kein halber Betrieb.
    TTransaktion transaktion(dm.Verbindung());
    b.BetriebAnlegen(dm);
    b.BetriebStammdatenSpeichern(dm);
    listenFuellen(b);

    // Abgleich wie beim Laden (Fläche der Kulturen, erste Hauptfrucht, 170-kg-N-Fläche) und alle Listen speichern.
    b.NutzungscodesIn170Setzen();
    b.GleicheSchlaegeUndDatenAb(dm, true);
    b.DurchschnittsErtraegeSpeichern(dm);

    TProgrammBedarfsBerechnung berechnung;
    b.RechneBedarfswerteNeu(dm, berechnung);
    // In der N-Kulisse setzt der Betrieb den korrigierten Bedarf auf 80 % des berechneten; danach die Deckung neu.
    bool kulisse = false;
    for (TFrucht *f : b.Fruechte) {
        const TSchlag *s = b.Schlaege.FindeSchlag(f->Schlag_ID());
        if (s && s->N_Rot() && !f->HerbstDuengung()) {
            f->Setze_N_Bedarf_Kulisse_Ausgangswert(true);
            kulisse = true;
        }
    }
    if (kulisse)
        b.RechneBedarfswerteNeu(dm, berechnung);
    transaktion.Commit();

    ergebnis.Angelegt = true;
    ergebnis.Meldung = QStringLiteral("Beispielbetrieb %1 angelegt: %2 Schläge, %3 Kulturen, %4 Wirtschaftsdünger, "
                                      "%5 geplante und %6 dokumentierte Gaben.")
                           .arg(schluessel(BetNr, ergebnis.WJVon))
                           .arg(b.Schlaege.Count())
                           .arg(b.Fruechte.Count())
                           .arg(b.OrgDungVerfuegbar.Count())
                           .arg(b.OrgDungZuteilung.Count() + b.MinDungZuteilung.Count())
                           .arg(b.DokuOrgDungZuteilung.Count() + b.DokuMinDungZuteilung.Count());
    return ergebnis;
}

void TBeispielbetrieb::AlsZuletztGewaehltMerken(TDM &dm, int wjVon)
{
    TBetrieb b;
    b.BetNR = BetNr;
    b.WJVon = wjVon;
    TTransaktion transaktion(dm.Verbindung());
    TBetrieb::ZuletztGewaehltenBetriebVergessen(dm);
    TBetrieb::ZuletztGewaehltenBetriebMerken(dm, b);
    transaktion.Commit();
}
