#include "geo/nitratgebiet.h"

#include "farm/betrieb.h"
#include "geo/ogrhilfen.h"
#include "planning/nkulisse.h"
#include "storage/datenmodul.h"
#include "storage/transaktion.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using namespace OgrHilfen;

// Das System, in dem gerechnet wird: das der meisten Feldgrenzen.
int rechenEpsg(const TBetrieb &b)
{
    std::map<int, int> anzahl;
    for (const TSchlagGrenze *g : b.SchlagGrenzen)
        ++anzahl[g->EPSG()];
    int epsg = 25832, meiste = 0;
    for (const auto &[e, n] : anzahl)
        if (n > meiste && e > 0) {
            epsg = e;
            meiste = n;
        }
    return epsg;
}

// Einfaches Gitter über die Umringe der Gebietsflächen: jede Fläche steht in jeder Zelle, die ihr Umring berührt.
class TGitter
{
public:
    TGitter(double minX, double minY, double maxX, double maxY, double zelle)
        : m_minX(minX), m_minY(minY), m_zelle(zelle)
        , m_nx(std::max(1, int(std::ceil((maxX - minX) / zelle)))), m_ny(std::max(1, int(std::ceil((maxY - minY) / zelle))))
        , m_zellen(size_t(m_nx) * size_t(m_ny))
    {
    }
    template <typename F>
    void ueber(double minX, double minY, double maxX, double maxY, F f) const
    {
        const int x0 = std::clamp(int((minX - m_minX) / m_zelle), 0, m_nx - 1), x1 = std::clamp(int((maxX - m_minX) / m_zelle), 0, m_nx - 1);
        const int y0 = std::clamp(int((minY - m_minY) / m_zelle), 0, m_ny - 1), y1 = std::clamp(int((maxY - m_minY) / m_zelle), 0, m_ny - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                f(size_t(y) * size_t(m_nx) + size_t(x));
    }
    void einfuegen(int id, double minX, double minY, double maxX, double maxY)
    {
        ueber(minX, minY, maxX, maxY, [&](size_t z) { m_zellen[z].push_back(id); });
    }
    const std::vector<int> &zelle(size_t z) const { return m_zellen[z]; }

private:
    double m_minX, m_minY, m_zelle;
    int m_nx, m_ny;
    std::vector<std::vector<int>> m_zellen;
};

bool ueberlappt(const OGREnvelope &a, const TGrenzObjekt &b)
{
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

} // namespace

TNitratgebiet::TNitratgebiet(const TBetrieb &betrieb, const QString &datei, int epsg)
    : m_betrieb(betrieb)
{
    TGrenzDatei::TOptionen o;
    o.EPSG = epsg;
    o.ZielEPSG = rechenEpsg(betrieb);
    o.MaxObjekte = 2000000;
    o.AttributeLesen = false;
    // Aus einer landesweiten Kulisse nur die Flächen um die Schläge lesen (1 km Rand).
    OGREnvelope umring;
    bool einSystem = true;
    for (const TSchlagGrenze *g : betrieb.SchlagGrenzen) {
        einSystem = einSystem && g->EPSG() == o.ZielEPSG;
        if (TGeometrie geo = AusWkbHex(g->GeometrieWkbHex())) {
            OGREnvelope e;
            geo->getEnvelope(&e);
            umring.Merge(e);
        }
    }
    if (einSystem && umring.IsInit())
        o.Ausschnitt = QRectF(QPointF(umring.MinX - 1000, umring.MinY - 1000), QPointF(umring.MaxX + 1000, umring.MaxY + 1000));
    rechnen(TGrenzDatei::Lesen(datei, o));
}

TNitratgebiet::TNitratgebiet(const TBetrieb &betrieb, const TGrenzDatei &gebiet)
    : m_betrieb(betrieb)
{
    rechnen(gebiet);
}

void TNitratgebiet::rechnen(const TGrenzDatei &gebiet)
{
    Initialisieren();
    m_anzahlGebiet = int(gebiet.Objekte.size());
    const int epsg = gebiet.ZielEPSG;
    std::map<int, TTransformation> umrechnung;

    // Feldgrenzen im System der Kulisse.
    struct Feld
    {
        TNitratAnteil anteil;
        TGeometrie geo;
        OGREnvelope umring;
    };
    std::vector<Feld> felder;
    OGREnvelope alle;
    for (const TSchlag *s : m_betrieb.Schlaege) {
        const TSchlagGrenze *g = m_betrieb.SchlagGrenzen.Grenze(s->ID());
        TGeometrie geo = g ? AusWkbHex(g->GeometrieWkbHex()) : nullptr;
        if (!geo) {
            m_ohneGrenze.append(s->Name());
            continue;
        }
        if (g->EPSG() != epsg && g->EPSG() > 0) {
            auto &t = umrechnung[g->EPSG()];
            if (!t)
                t = Transformation(g->EPSG(), epsg);
            if (!t || geo->transform(t.get()) != OGRERR_NONE) {
                m_ohneGrenze.append(s->Name());
                continue;
            }
        }
        Feld f;
        f.anteil.SchlagID = s->ID();
        f.anteil.Name = s->Name();
        f.anteil.FlaecheHa = Flaeche(*geo) / 10000.0;
        f.anteil.Bisher = s->N_Rot();
        geo->getEnvelope(&f.umring);
        alle.Merge(f.umring);
        f.geo = std::move(geo);
        felder.push_back(std::move(f));
    }

    if (!felder.empty() && !gebiet.Objekte.empty()) {
        // Nur Gebietsflächen, deren Umring die Schläge berührt, kommen ins Gitter (1 km Zellen).
        TGitter gitter(alle.MinX, alle.MinY, alle.MaxX, alle.MaxY, 1000.0);
        std::vector<TGeometrie> gebietGeo(gebiet.Objekte.size());
        for (size_t i = 0; i < gebiet.Objekte.size(); ++i) {
            const TGrenzObjekt &o = gebiet.Objekte[i];
            if (ueberlappt(alle, o))
                gitter.einfuegen(int(i), o.MinX, o.MinY, o.MaxX, o.MaxY);
        }
        std::vector<int> kandidaten;
        for (Feld &f : felder) {
            kandidaten.clear();
            gitter.ueber(f.umring.MinX, f.umring.MinY, f.umring.MaxX, f.umring.MaxY,
                         [&](size_t z) { kandidaten.insert(kandidaten.end(), gitter.zelle(z).begin(), gitter.zelle(z).end()); });
            std::sort(kandidaten.begin(), kandidaten.end());
            kandidaten.erase(std::unique(kandidaten.begin(), kandidaten.end()), kandidaten.end());
            OGRMultiPolygon stuecke;
            bool ganz = false;
            for (int k : kandidaten) {
                const TGrenzObjekt &o = gebiet.Objekte[size_t(k)];
                if (!ueberlappt(f.umring, o))
                    continue;
                TGeometrie &g = gebietGeo[size_t(k)];
                if (!g)
                    g = AusWkbHex(o.WkbHex);
                if (!g || !g->Intersects(f.geo.get()))
                    continue;
                if (g->Contains(f.geo.get())) {
                    ganz = true;
                    break;
                }
                TGeometrie schnitt(g->Intersection(f.geo.get()));
                if (!schnitt)
                    continue;
                const OGRwkbGeometryType t = wkbFlatten(schnitt->getGeometryType());
                if (t == wkbPolygon)
                    stuecke.addGeometry(schnitt.get());
                else if (t == wkbMultiPolygon || t == wkbGeometryCollection)
                    for (const OGRGeometry *teil : *schnitt->toGeometryCollection())
                        if (wkbFlatten(teil->getGeometryType()) == wkbPolygon)
                            stuecke.addGeometry(teil);
            }
            double m2 = 0;
            if (ganz)
                m2 = Flaeche(*f.geo);
            else if (stuecke.getNumGeometries() == 1)
                m2 = Flaeche(stuecke);
            else if (stuecke.getNumGeometries() > 1) {
                // Überlappende Gebietsflächen zählen nur einmal; berühren sich die Umringe der Stücke nicht,
                // genügt die Summe.
                bool getrennt = true;
                const int n = stuecke.getNumGeometries();
                std::vector<OGREnvelope> e(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    stuecke.getGeometryRef(i)->getEnvelope(&e[size_t(i)]);
                for (int i = 0; i < n && getrennt; ++i)
                    for (int j = i + 1; j < n && getrennt; ++j)
                        getrennt = !e[size_t(i)].Intersects(e[size_t(j)]);
                if (getrennt)
                    m2 = Flaeche(stuecke);
                else {
                    TGeometrie vereint(stuecke.UnionCascaded());
                    m2 = vereint ? Flaeche(*vereint) : Flaeche(stuecke);
                }
            }
            f.anteil.ImGebietHa = m2 / 10000.0;
        }
    }
    for (Feld &f : felder)
        m_anteile.push_back(f.anteil);
    vorschlagen();
}

void TNitratgebiet::SetSchwelle(double hektar)
{
    m_schwelle = std::max(0.0, hektar);
    vorschlagen();
}

void TNitratgebiet::vorschlagen()
{
    // Eine Berührung an der Kante (Fläche 0) zählt nie; sonst ab der Schwelle.
    for (TNitratAnteil &a : m_anteile)
        a.Vorschlag = a.ImGebietHa > 0.00001 && a.ImGebietHa + 0.00001 >= m_schwelle;
}

int TNitratgebiet::AnzahlNeu() const
{
    return int(std::count_if(m_anteile.begin(), m_anteile.end(), [](const TNitratAnteil &a) { return a.Vorschlag && !a.Bisher; }));
}

QString TNitratgebiet::Uebernehmen(TDM &dm, TBetrieb &betrieb, const std::vector<TNitratAnteil> &anteile,
                                   TBedarfsBerechnung *berechnung)
{
    std::unique_ptr<TBetrieb> kopie = betrieb.CreateCopy();
    int gesetzt = 0;
    for (const TNitratAnteil &a : anteile)
        if (a.Vorschlag)
            if (TSchlag *s = kopie->Schlaege.GetSchlag(a.SchlagID, false); s && !s->N_Rot()) {
                s->SetN_Rot(true);
                ++gesetzt;
            }
    if (gesetzt == 0)
        return QString();
    // Wie im Schlagformular: die Prüfung der N-Kulisse vergleicht das Betriebsjahr mit den neuen Schlägen,
    // der Abgleich setzt den Ausgangswert der Korrektur an den Kulturen der neuen Kulisse-Schläge.
    const QString meldung = TNKulisse::Check_Aenderung_N_Kulisse(betrieb, kopie->Schlaege);
    kopie->GleicheSchlaegeUndDatenAb(dm, false);
    using L = TBetriebsjahrListe;
    const std::vector<L> listen = {L::Schlaege, L::Fruechte};
    {
        TTransaktion transaktion(dm.Verbindung());
        if (berechnung)
            kopie->RechneBedarfswerteNeu(dm, *berechnung);
        for (L l : listen)
            kopie->ListeSpeichern(dm, l);
        transaktion.Commit();
    }
    for (L l : listen)
        betrieb.ListeTauschen(*kopie, l);
    return meldung.isEmpty() ? QStringLiteral("N-Kulisse für %1 Schläge gesetzt.").arg(gesetzt)
                             : QStringLiteral("N-Kulisse für %1 Schläge gesetzt.\r\n\r\n%2").arg(gesetzt).arg(meldung);
}
