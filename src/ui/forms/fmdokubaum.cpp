#include "ui/forms/fmdokubaum.h"

#include "farm/betrieb.h"
#include "farm/kulturindex.h"

TFmDokuBaum::TFmDokuBaum(QWidget *owner, const TFormularKontext &kontext)
    : TFmListenFormular(owner, kontext)
{
}

QString TFmDokuBaum::SchlagKennung(int schlagID)
{
    return QStringLiteral("S%1").arg(schlagID);
}

QString TFmDokuBaum::KulturKennung(int schlagID, int fruchtID)
{
    return QStringLiteral("K%1_%2").arg(schlagID).arg(fruchtID);
}

QString TFmDokuBaum::EintragKennung(int nr)
{
    return QStringLiteral("E%1").arg(nr);
}

std::vector<TRGridSpalte> TFmDokuBaum::Baumspalten(std::vector<TRGridSpalte> weitere)
{
    using A = TAusrichtung;
    using F = TZellFormat;
    using Q = TQuelle;
    std::vector<TRGridSpalte> s{
        {.Ueberschrift = QStringLiteral("Nr."), .Breite = 25, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl0,
         .HerkunftStr = QStringLiteral("SORT_ID"), .HerkunftInt = Q::Schlag},
        {.Ueberschrift = QStringLiteral("Nr. Flächen-;antrag"), .Breite = 25, .Ausrichtung = A::Rechts,
         .HerkunftStr = QStringLiteral("SCHLAG_NR_ANTRAG"), .HerkunftInt = Q::Schlag},
        {.Ueberschrift = QStringLiteral("Schlagname"), .Breite = 100, .HerkunftStr = QStringLiteral("SCHLAGNAME"),
         .HerkunftInt = Q::Schlag},
        {.Ueberschrift = QStringLiteral("Schlag-;größe (ha)"), .Breite = 30, .Ausrichtung = A::Rechts, .Formatierung = F::Zahl2,
         .HerkunftStr = QStringLiteral("FLAECHE"), .HerkunftInt = Q::Schlag},
        {.Breite = 15, .Formatierung = F::Knoten},
    };
    for (TRGridSpalte &w : weitere)
        s.push_back(std::move(w));
    return s;
}

std::vector<const TSchlag *> TFmDokuBaum::sichtbareSchlaege() const
{
    std::vector<const TSchlag *> r;
    if (!Arbeitskopie())
        return r;
    for (const TSchlag *s : Arbeitskopie()->Schlaege)
        if (!s->Inaktiv() && SchlagSichtbar(s))
            r.push_back(s);
    return r;
}

std::vector<TGridZeile> TFmDokuBaum::ZeilenErstellen()
{
    std::vector<TGridZeile> zeilen;
    if (!Arbeitskopie())
        return zeilen;
    TBetrieb &kopie = *Arbeitskopie();
    kopie.Schlaege.SetzeSortID();
    const auto eintragZeilen = [&](TSchlag *s, TFrucht *f, int fruchtID, int ebene) {
        for (TWertListe *e : Eintraege(s->ID(), fruchtID)) {
            TGridZeile z{.Quellen = {{int(TQuelle::Eigen), e}, {ZeileSchlag, s}}, .Kennung = EintragKennung(EintragNummer(*e)),
                         .Ebene = ebene};
            if (f)
                z.Quellen[ZeileKultur] = f;
            zeilen.push_back(std::move(z));
        }
    };
    // Die Kulturen je Schlag einmal verzeichnet: die Suche je Schlag in der ganzen Liste machte den Aufbau
    // bei großen Betrieben quadratisch.
    const TKulturIndex kulturen(kopie.Fruechte);
    for (const TSchlag *sichtbar : sichtbareSchlaege()) {
        auto *s = const_cast<TSchlag *>(sichtbar);
        zeilen.push_back({.Quellen = {{int(TQuelle::Schlag), s}, {ZeileSchlag, s}}, .Kennung = SchlagKennung(s->ID())});
        eintragZeilen(s, nullptr, -1, 1);
        for (TFrucht *f : kulturen.Kulturen(s->ID())) {
            if (!KulturSichtbar(f))
                continue;
            zeilen.push_back({.Quellen = {{int(TQuelle::Kultur), f}, {ZeileSchlag, s}, {ZeileKultur, f}},
                              .Kennung = KulturKennung(s->ID(), f->Frucht_ID()),
                              .Ebene = 1});
            eintragZeilen(s, f, f->Frucht_ID(), 2);
        }
    }
    return zeilen;
}

QString TFmDokuBaum::InfoText() const
{
    double flaeche = 0;
    const std::vector<const TSchlag *> schlaege = sichtbareSchlaege();
    for (const TSchlag *s : schlaege)
        flaeche += s->Flaeche();
    return SchlagInfoText(int(schlaege.size()), flaeche, Gefiltert());
}

std::vector<const TFrucht *> TFmDokuBaum::GewaehlteKulturen() const
{
    std::vector<const TFrucht *> r;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && z->Ebene > 0 && z->Quellen.count(int(TQuelle::Kultur)))
            r.push_back(static_cast<const TFrucht *>(z->Quellen.at(int(TQuelle::Kultur))));
    return r;
}

std::vector<TWertListe *> TFmDokuBaum::GewaehlteEintraege() const
{
    std::vector<TWertListe *> r;
    for (int i : Gitter()->AusgewaehlteZeilen())
        if (const TGridZeile *z = Modell()->Zeile(i); z && z->Quellen.count(int(TQuelle::Eigen)))
            r.push_back(z->Quellen.at(int(TQuelle::Eigen)));
    return r;
}

double TFmDokuBaum::GewaehlteFlaeche() const
{
    double flaeche = 0;
    if (!Arbeitskopie())
        return flaeche;
    for (const TFrucht *f : GewaehlteKulturen())
        if (const TSchlag *s = Arbeitskopie()->Schlaege.FindeSchlag(f->Schlag_ID()))
            flaeche += s->Flaeche();
    return flaeche;
}
