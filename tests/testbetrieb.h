#pragma once

// Die Beispielbetriebe der Tests und ihre Bausteine an einer Stelle:
// - Planungstest::Beispielbetrieb(): vier Schläge, Gülle, Mineraldünger, Herbstgabe, ein Schlag außerhalb
//   der Fläche der 170-kg-N-Grenze (Bedarfsdeckung, Prüfungen, Planungsbefehle);
// - Folgejahrtest::Beispieljahr(): ein Betriebsjahr 01.07.2024 für die Tests des Jahreswechsels.

#include "farm/betrieb.h"

#include <memory>
#include <optional>

namespace Testbetrieb {

// Ein neuer Schlag mit den Schlüsseln des Betriebsjahrs und seiner Nummer.
inline TSchlag *neuerSchlag(TBetrieb &b, int id)
{
    TSchlag *s = b.Schlaege.Anfuegen();
    b.SetDefaultWertFelderInWertListe(*s, false);
    s->SetID(id);
    return s;
}

// Nummer auch als Sortierung, Name, Fläche und Status; 170-kg-N-Grenze 170.
inline void schlagWerte(TSchlag &s, int id, const QString &name, double ha, int status)
{
    s.SetSortID(id);
    s.SetName(name);
    s.SetFlaeche(ha);
    s.SetStatus(status);
    s.SetN_Grenze_170(170);
}

// Die Nettobedarfe einer Kultur (kg/ha) und ihre P2O5-Abfuhr.
struct TNetto
{
    double n = 0, p = 0, k = 0, mg = 0, p2o5Abfuhr = 0;
};

// Eine Hauptfrucht mit Nettobedarfen, ohne Korrektur in der N-Kulisse; erntemenge und ersteHauptkultur
// nur, wenn angegeben.
inline TFrucht *kultur(TBetrieb &b, int schlagID, int fruchtID, int fruchtNr, const QString &name, const QString &art,
                       const TNetto &netto, bool herbst, std::optional<double> erntemenge = std::nullopt,
                       std::optional<bool> ersteHauptkultur = std::nullopt)
{
    TFrucht *f = b.Fruechte.Anfuegen();
    b.SetDefaultWertFelderInWertListe(*f, false);
    f->SetSchlag_ID(schlagID);
    f->SetFrucht_ID(fruchtID);
    f->SetFruchtNr(fruchtNr);
    f->SetValue(QStringLiteral("FRUCHTNAME"), name, u'S');
    f->SetValue(QStringLiteral("KULTURART"), art, u'S');
    f->SetValue(QStringLiteral("KULTURVERWENDUNG"), QStringLiteral("HF"), u'S');
    f->SetValueFloat(QStringLiteral("N_BEDARF_NETTO"), netto.n);
    f->SetValueFloat(QStringLiteral("P_BEDARF_NETTO"), netto.p);
    f->SetValueFloat(QStringLiteral("K_BEDARF_NETTO"), netto.k);
    f->SetValueFloat(QStringLiteral("MG_BEDARF_NETTO"), netto.mg);
    f->SetValueFloat(QStringLiteral("CAO_BEDARF_NETTO"), 0);
    f->SetValueFloat(QStringLiteral("S_BEDARF_NETTO"), 0);
    f->SetValueFloat(QStringLiteral("P2O5_ABFUHR"), netto.p2o5Abfuhr);
    if (erntemenge)
        f->SetErntemenge(*erntemenge);
    f->SetN_Bedarf_Kulisse_Korr_kg_ha(TFrucht::KulisseNichtGesetzt);
    if (ersteHauptkultur)
        f->SetValueInt(QStringLiteral("ERSTE_HAUPTKULTUR"), *ersteHauptkultur ? 1 : 0);
    f->SetHerbstDuengung(herbst);
    return f;
}

// Eine Wirtschaftsdüngergabe in eine Liste der Planung oder Dokumentation.
inline TWirtschaftsDungZuteilung *dungGabe(TBetrieb &b, TWirtschaftsDungZuteilungsListe &liste, int schlagID,
                                          int fruchtID, int dungID, double menge, int gabeNr, int monat)
{
    TWirtschaftsDungZuteilung *z = liste.NeueZuteilung();
    b.SetDefaultWertFelderInWertListe(*z, false);
    z->SetSchlag_ID(schlagID);
    z->SetFrucht_ID(fruchtID);
    z->SetDung_ID(dungID);
    z->SetMenge(menge);
    z->SetGabe_Nr(gabeNr);
    z->SetMonat(monat);
    return z;
}

// Eine Mineraldüngergabe in eine Liste der Planung oder Dokumentation.
inline TMineralDungZuteilung *mineralGabe(TBetrieb &b, TMineralDungZuteilungsListe &liste, int schlagID, int fruchtID,
                                          const QString &name, double n)
{
    TMineralDungZuteilung *z = liste.NeueZuteilung();
    b.SetDefaultWertFelderInWertListe(*z, false);
    z->SetSchlag_ID(schlagID);
    z->SetFrucht_ID(fruchtID);
    z->SetMineralDungName(name);
    z->SetInhalt_N(n);
    return z;
}

} // namespace Testbetrieb

namespace Planungstest {

// Schlag-Nummern des Betriebs
enum : int { Nord = 1, Wiese = 2, Sued = 3, Brache = 4 };

inline TSchlag *schlag(TBetrieb &b, int id, const QString &name, double ha, int status = 0)
{
    TSchlag *s = Testbetrieb::neuerSchlag(b, id);
    Testbetrieb::schlagWerte(*s, id, name, ha, status);
    s->SetIn170erBetriebsFlaeche(false);
    return s;
}

inline TFrucht *kultur(TBetrieb &b, int schlagID, int fruchtID, int fruchtNr, const QString &name, const QString &art,
                       double nNetto, double pNetto, double kNetto)
{
    return Testbetrieb::kultur(b, schlagID, fruchtID, fruchtNr, name, art, {.n = nNetto, .p = pNetto, .k = kNetto}, false,
                               std::nullopt, fruchtID == 1);
}

inline TWirtschaftsDungZuteilung *gabe(TBetrieb &b, TWirtschaftsDungZuteilungsListe &liste, int schlagID, int fruchtID,
                                      int dungID, double menge, int datum = 0)
{
    TWirtschaftsDungZuteilung *z = Testbetrieb::dungGabe(b, liste, schlagID, fruchtID, dungID, menge, 1, 3);
    z->SetHerbstDuengung(false);
    z->SetOhneBeerntung(false);
    if (&liste == &b.DokuOrgDungZuteilung)
        z->SetAusgebrachtAm(datum);
    return z;
}

inline TMineralDungZuteilung *mineral(TBetrieb &b, TMineralDungZuteilungsListe &liste, int schlagID, int fruchtID,
                                      const QString &name, double n, double p, double menge, int datum = 0)
{
    TMineralDungZuteilung *z = Testbetrieb::mineralGabe(b, liste, schlagID, fruchtID, name, n);
    z->SetInhalt_P(p);
    z->SetMenge(menge);
    z->SetGabe_Nr(1);
    z->SetMonat(4);
    if (&liste == &b.DokuMinDungZuteilung)
        z->SetAusgebrachtAm(datum);
    return z;
}

// Der Beispielbetrieb:
// - Nord (10 ha): Winterweizen, 180 kg N, 60 P2O5, 80 K2O, 20 m³/ha Gülle; Bodenprobe mit P2O5-Saldo 10.
// - Wiese (5 ha): Grünland, 200 kg N, 20 m³/ha Gülle.
// - Süd (5 ha): Winterweizen (P2O5 20, Abfuhr 50) mit 2 dt/ha DAP, danach Senf (60 kg N, P2O5 30) mit
//   15 m³/ha Gülle im Herbst; Bodenprobe mit 20 mg P2O5.
// - Brache (3 ha): inaktiv, Nutzungscode 846 außerhalb der 170-kg-N-Fläche.
// Gülle: 4 kg N, 2 kg NH4-N, 1,5 kg P2O5, 4,8 kg K2O je m³; Mindestwirksamkeit Acker 60 %, Grünland 70 %.
inline std::unique_ptr<TBetrieb> Beispielbetrieb()
{
    auto b = std::make_unique<TBetrieb>();
    b->BetNR = 4711;
    b->WJVon = 20240701;
    b->BetName = QStringLiteral("Testhof");

    schlag(*b, Nord, QStringLiteral("Nordfeld"), 10);
    schlag(*b, Wiese, QStringLiteral("Bachwiese"), 5);
    schlag(*b, Sued, QStringLiteral("Südacker"), 5);
    // 846 (Weihnachtsbaumkulturen) zählt nach "KeineAufzeichnung.csv" nicht zur Fläche der 170-kg-N-Grenze.
    schlag(*b, Brache, QStringLiteral("Brache"), 3, 1)->SetNutzungsCode(846);

    kultur(*b, Nord, 1, 1, QStringLiteral("Winterweizen"), QStringLiteral("AB"), 180, 60, 80);
    kultur(*b, Wiese, 1, 63, QStringLiteral("Grünland 4 Schnitte"), QStringLiteral("GL"), 200, 40, 100);
    TFrucht *ww = kultur(*b, Sued, 1, 1, QStringLiteral("Winterweizen"), QStringLiteral("AB"), 150, 20, 40);
    ww->SetValueFloat(QStringLiteral("P2O5_ABFUHR"), 50);
    TFrucht *senf = kultur(*b, Sued, 2, 101, QStringLiteral("Senf"), QStringLiteral("AB"), 60, 30, 0);
    senf->SetValue(QStringLiteral("KULTURVERWENDUNG"), QStringLiteral("WB"), u'S');

    TBodenProbe *nord = b->BodenProben.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*nord, false);
    nord->SetSchlag_ID(Nord);
    nord->SetValueFloat(QStringLiteral("SALDO_P2O5"), 10);
    nord->SetP2O5(8);
    TBodenProbe *sued = b->BodenProben.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*sued, false);
    sued->SetSchlag_ID(Sued);
    sued->SetP2O5(20);

    TWirtschaftsDung *guelle = b->OrgDungVerfuegbar.NeuerDung();
    b->SetDefaultWertFelderInWertListe(*guelle, false);
    guelle->SetBezeichnung(QStringLiteral("Rindergülle 8 % TS"));
    guelle->SetMenge(1000);
    guelle->SetDungArt(TWirtschaftsDung::ArtGuelleUsw);
    guelle->SetValueFloat(QStringLiteral("N"), 4);
    guelle->SetValueFloat(QStringLiteral("NH4N"), 2);
    guelle->SetValueFloat(QStringLiteral("P2O5"), 1.5);
    guelle->SetValueFloat(QStringLiteral("K2O"), 4.8);
    guelle->SetValueFloat(QStringLiteral("WIRKSAMKEIT_ACKER"), 60);
    guelle->SetValueFloat(QStringLiteral("WIRKSAMKEIT_GRUENLAND"), 70);

    gabe(*b, b->OrgDungZuteilung, Nord, 1, guelle->ID(), 20);
    gabe(*b, b->OrgDungZuteilung, Wiese, 1, guelle->ID(), 20);
    gabe(*b, b->OrgDungZuteilung, Sued, 2, guelle->ID(), 15)->SetHerbstDuengung(true);
    mineral(*b, b->MinDungZuteilung, Sued, 1, QStringLiteral("DAP"), 18, 46, 2);
    return b;
}

} // namespace Planungstest

namespace Folgejahrtest {

enum : int { Weizen = 1, Raps = 2, Kalk = 3, Mist = 4 };
enum : int { Guelle = 1, Kompost = 2, Rindermist = 3, Schweinemist = 4, Schweineguelle = 5, Pferdemist = 6 };

inline TSchlag *schlag(TBetrieb &b, int id, const QString &name, double ha)
{
    TSchlag *s = Testbetrieb::neuerSchlag(b, id);
    s->SetValueInt(QStringLiteral("URSPRUNGS_ID"), id);
    Testbetrieb::schlagWerte(*s, id, name, ha, 0);
    return s;
}

inline TFrucht *kultur(TBetrieb &b, int schlagID, int fruchtID, int fruchtNr, const QString &name, bool herbst,
                       double pNetto = 0, double kNetto = 0, double mNetto = 0, double pAbfuhr = 0)
{
    return Testbetrieb::kultur(b, schlagID, fruchtID, fruchtNr, name, QStringLiteral("AB"),
                               {.n = 150, .p = pNetto, .k = kNetto, .mg = mNetto, .p2o5Abfuhr = pAbfuhr}, herbst, 80);
}

inline TWirtschaftsDung *dung(TBetrieb &b, int id, const QString &name, int art, const QString &orva, double menge,
                              double n, double p = 0, double k = 0, double m = 0, double c = 0)
{
    TWirtschaftsDung *d = b.OrgDungVerfuegbar.GetDung(id, true);
    b.SetDefaultWertFelderInWertListe(*d, false);
    d->SetBezeichnung(name);
    d->SetDungArt(art);
    d->SetORVA_Bezeichnung(orva);
    d->SetMenge(menge);
    d->SetValueFloat(QStringLiteral("N"), n);
    d->SetValueFloat(QStringLiteral("NH4N"), n / 2);
    d->SetValueFloat(QStringLiteral("P2O5"), p);
    d->SetValueFloat(QStringLiteral("K2O"), k);
    d->SetValueFloat(QStringLiteral("MGO"), m);
    d->SetValueFloat(QStringLiteral("CAO"), c);
    d->SetValueFloat(QStringLiteral("WIRKSAMKEIT_ACKER"), 60);
    d->SetValueFloat(QStringLiteral("WIRKSAMKEIT_GRUENLAND"), 60);
    return d;
}

// Eine dokumentierte Wirtschaftsdüngergabe (datum 0: noch nicht ausgebracht).
inline TWirtschaftsDungZuteilung *gabe(TBetrieb &b, int schlagID, int fruchtID, int dungID, double menge, int datum,
                                      bool herbst = false, bool ohneBeerntung = false)
{
    TWirtschaftsDungZuteilung *z = Testbetrieb::dungGabe(b, b.DokuOrgDungZuteilung, schlagID, fruchtID, dungID, menge,
                                                         b.DokuOrgDungZuteilung.Count() + 1, datum ? datum / 100 % 100 : 3);
    z->SetAusgebrachtAm(datum);
    z->SetHerbstDuengung(herbst);
    z->SetOhneBeerntung(ohneBeerntung);
    return z;
}

inline TMineralDungZuteilung *mineral(TBetrieb &b, int schlagID, int fruchtID, const QString &name, double n, double cao,
                                      double menge, int datum)
{
    TMineralDungZuteilung *z = Testbetrieb::mineralGabe(b, b.DokuMinDungZuteilung, schlagID, fruchtID, name, n);
    z->SetInhalt_C(cao);
    z->SetMenge(menge);
    z->SetGabe_Nr(b.DokuMinDungZuteilung.Count());
    z->SetMonat(datum / 100 % 100);
    z->SetAusgebrachtAm(datum);
    return z;
}

inline TPflanzenSchutzGabe *psm(TBetrieb &b, int schlagID, int fruchtID, const QString &produkt, bool herbst)
{
    TPflanzenSchutzGabe *p = b.DokuPflanzenschutz.GetPSMNeu();
    b.SetDefaultWertFelderInWertListe(*p, false);
    p->SetSchlag_ID(schlagID);
    p->SetFrucht_ID(fruchtID);
    p->SetBezeichnung(produkt);
    p->SetHerbstMassnahme(herbst);
    p->SetPSM_LfdNr(0);
    p->SetBearbeiteteFlaeche(1);
    return p;
}

inline TBodenProbe *probe(TBetrieb &b, int schlagID, int bodenGruppe, double p2o5)
{
    TBodenProbe *p = b.BodenProben.GetBodenProbeFuerSchlag(schlagID, true);
    b.SetDefaultWertFelderInWertListe(*p, false);
    p->SetBodenGruppe(bodenGruppe);
    p->SetP2O5(p2o5);
    p->SetProbeJahr(2023);
    return p;
}

inline std::unique_ptr<TBetrieb> Beispieljahr()
{
    auto b = std::make_unique<TBetrieb>();
    b->BetNR = 4711;
    b->WJVon = 20240701;
    b->BetName = QStringLiteral("Testhof");
    b->AnbauUmfang = QStringLiteral("M");

    schlag(*b, Weizen, QStringLiteral("Weizenschlag"), 10);
    schlag(*b, Raps, QStringLiteral("Rapsschlag"), 5);
    schlag(*b, Kalk, QStringLiteral("Kalkschlag"), 2);
    schlag(*b, Mist, QStringLiteral("Mistschlag"), 1);
    b->Schlaege.GetMaxID();

    // Gülle: 1,5 kg P2O5, 5 kg K2O, 1 kg MgO, 2 kg CaO je m³.
    dung(*b, Guelle, QStringLiteral("Rindergülle"), TWirtschaftsDung::ArtGuelleUsw, QStringLiteral("Rindergülle"), 500, 4,
         1.5, 5, 1, 2);
    dung(*b, Kompost, QStringLiteral("Grüngutkompost"), TWirtschaftsDung::ArtKompost, QStringLiteral("Grüngutkompost"), 50, 7);
    dung(*b, Rindermist, QStringLiteral("Rinderfestmist"), TWirtschaftsDung::ArtMist, QStringLiteral("Rinderfestmist"), 100, 5);
    dung(*b, Schweinemist, QStringLiteral("Schweinefestmist"), TWirtschaftsDung::ArtMist, QStringLiteral("Schweinefestmist"),
         100, 8);
    dung(*b, Schweineguelle, QStringLiteral("Schweinegülle"), TWirtschaftsDung::ArtGuelleUsw, QStringLiteral("Schweinegülle"),
         100, 6)
        ->SetValueFloat(QStringLiteral("WIRKSAMKEIT_ACKER"), 70);
    dung(*b, Pferdemist, QStringLiteral("Pferdefestmist"), TWirtschaftsDung::ArtMist, QStringLiteral("Pferdefestmist"), 100, 4);

    // Weizen: P2O5 20, K2O 80, MgO 30, Abfuhr 50; 20 m³ Gülle im Frühjahr (angerechnet), 4 m³ im Herbst (nicht).
    TFrucht *ww = kultur(*b, Weizen, 1, 1, QStringLiteral("Winterweizen A/B"), false, 20, 80, 30, 50);
    ww->SetErntemenge(85);
    ww->SetErnterestVerbleibFeld(true);
    gabe(*b, Weizen, 1, Guelle, 20, 20240315);
    gabe(*b, Weizen, 1, Guelle, 4, 20240901, true);
    mineral(*b, Weizen, 1, QStringLiteral("Kohlensaurer Kalk"), 0, 10, 2, 20240320);
    TBodenProbe *pw = probe(*b, Weizen, 3, 20);
    pw->SetValueFloat(QStringLiteral("GABE_CAO_ANFANGSJAHR"), 2023);
    pw->SetValueFloat(QStringLiteral("GABE_CAO_VJ1"), 100);
    pw->SetValueFloat(QStringLiteral("P2O5_ABFUHR_ANFANGSJAHR"), 2024);

    // Raps: Wintergerste, dann Winterraps mit Herbstdüngung, 16 m³ Gülle und 1 dt KAS (27 % N) im Herbst.
    kultur(*b, Raps, 1, 25, QStringLiteral("Wintergerste"), false);
    kultur(*b, Raps, 2, 10, QStringLiteral("Winterraps"), true);
    gabe(*b, Raps, 2, Guelle, 16, 20240905, true);
    mineral(*b, Raps, 2, QStringLiteral("KAS"), 27, 0, 1, 20240910);
    probe(*b, Raps, 2, 10);

    // Kalk: ohne Kulturen.
    TBodenProbe *pk = probe(*b, Kalk, 4, 15);
    pk->SetValueFloat(QStringLiteral("GABE_CAO_ANFANGSJAHR"), 2022);
    pk->SetValueFloat(QStringLiteral("GABE_CAO_VJ1"), 300);
    pk->SetValueFloat(QStringLiteral("GABE_CAO_VJ2"), 200);
    pk->SetValueFloat(QStringLiteral("SALDO_CAO"), 500);
    pk->SetValueFloat(QStringLiteral("P2O5_ABFUHR_ANFANGSJAHR"), 2023);
    pk->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR"), -30);
    pk->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR_VJ2"), -20);
    pk->SetValueFloat(QStringLiteral("SALDO_P2O5_ABFUHR_VJ3"), -10);
    pk->SetValueFloat(QStringLiteral("SALDO_P2O5"), 40);
    TVorjahresDuenger *vk = b->VorjahresDuengerListe.GetVorjahresDuengerFuerSchlag(Kalk, true);
    b->SetDefaultWertFelderInWertListe(*vk, false);
    vk->SetValueFloat(QStringLiteral("MENGE_KOMPOST_VJ1"), 30);
    vk->SetValueFloat(QStringLiteral("N_KOMPOST_VJ1"), 5);
    vk->SetValueFloat(QStringLiteral("MENGE_KOMPOST_VJ2"), 20);
    vk->SetValueFloat(QStringLiteral("N_KOMPOST_VJ2"), 6);
    vk->SetValueFloat(QStringLiteral("UEBERTRAG_ORG_DUN_MENGE"), 12);
    vk->SetValueFloat(QStringLiteral("UEBERTRAG_ORG_DUN_INHALT_N"), 3);
    vk->SetValueFloat(QStringLiteral("MENGE_VJ1"), 15);
    vk->SetValueFloat(QStringLiteral("INHALT_N_VJ1"), 4);
    vk->SetValueFloat(QStringLiteral("MIST_HERBST_MENGE"), 9);

    // Mist: Sommerweizen mit allen Arten organischer Düngung.
    kultur(*b, Mist, 1, 5, QStringLiteral("Sommerweizen"), false);
    gabe(*b, Mist, 1, Kompost, 10, 20240310);
    gabe(*b, Mist, 1, Rindermist, 15, 20240312);
    gabe(*b, Mist, 1, Pferdemist, 7, 20240313);
    gabe(*b, Mist, 1, Rindermist, 5, 20240915, true);
    gabe(*b, Mist, 1, Schweinemist, 8, 20240916, true);
    gabe(*b, Mist, 1, Schweineguelle, 6, 20240801, false, true);
    gabe(*b, Mist, 1, Schweineguelle, 9, 0);  // nicht ausgebracht: zählt nicht
    probe(*b, Mist, 3, 10);

    // Pflanzenschutz in dieser Reihenfolge: übernommen aus 2023, gewöhnlich, Herbstmaßnahme, im Raps.
    TPflanzenSchutzGabe *alt = psm(*b, Weizen, -1, QStringLiteral("Vorvorjahr"), true);
    alt->SetPSM_LfdNr(1);
    psm(*b, Weizen, 1, QStringLiteral("Fungizid"), false);
    psm(*b, Weizen, 1, QStringLiteral("Herbizid Herbst"), true);
    psm(*b, Raps, 2, QStringLiteral("Rapsherbizid"), false);

    // Erträge: eine Reihe außerhalb, eine innerhalb der N-Kulisse.
    TDurchschnittsertragObj *e = b->DurchschnittsErtraege.GetNeuesDurchschnittsertragsObj();
    b->SetDefaultWertFelderInWertListe(*e, false);
    e->SetFruchtNr(1);
    e->SetFruchtName(QStringLiteral("Winterweizen A/B"));
    for (int n = 1; n <= 6; ++n) {
        e->SetFlaeche(n, 10);
        e->SetErntemenge(n, 0);
    }
    e->SetErntemenge(1, 80);
    e->SetErntemenge(2, 75);
    e->SetErntemenge(5, 60);
    e->SetN_Kulisse(false);
    e->Berechne();
    TDurchschnittsertragObj *k = b->DurchschnittsErtraege.GetNeuesDurchschnittsertragsObj();
    b->SetDefaultWertFelderInWertListe(*k, false);
    k->SetFruchtNr(1);
    k->SetFruchtName(QStringLiteral("Winterweizen A/B"));
    k->SetErntemenge(1, 70);
    k->SetErntemenge(2, 65);
    k->SetN_Kulisse(true);
    k->Berechne();

    TMineralDungEigen *md = b->MineralDuengerEigen.Anfuegen();
    b->SetDefaultWertFelderInWertListe(*md, false);
    md->SetValueInt(QStringLiteral("LFDNR"), 1);
    md->SetValue(QStringLiteral("MINERAL_DUENGER_NAME"), QStringLiteral("Eigener NPK"), u'S');
    return b;
}

} // namespace Folgejahrtest
