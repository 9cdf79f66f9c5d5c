#include "farm/durchschnittsertrag.h"

#include "core/zahltext.h"

#include <cmath>

namespace {

bool null(double x)
{
    return std::fabs(x) < 1e-5;
}

QString dName(int n)
{
    return QStringLiteral("D") + QString::number(n);
}

// Merkt, dass Dn ein Formelwert ist (Erntemenge/Fläche), der bei jedem Lesen neu ausgewertet wird.
QString formelMarke(int n)
{
    return QStringLiteral("_D") + QString::number(n) + QStringLiteral("_Formel");
}

} // namespace

TDurchschnittsertragObj::TDurchschnittsertragObj()
{
    for (int n = 1; n <= AnzahlJahre; ++n)
        SetImSchnitt(n, n <= 5);
    SetValueInt(QStringLiteral("Anz"), 5);
}

QString TDurchschnittsertragObj::jahresName(int n, QStringView was)
{
    return QStringLiteral("VJ") + QString::number(n) + u'_' + was.toString();
}

bool TDurchschnittsertragObj::istFormel(int n) const
{
    return GetValueInt(formelMarke(n)) != 0;
}

double TDurchschnittsertragObj::Durchschnitt_VJ(int n) const
{
    if (!istFormel(n))
        return GetValueExt(dName(n));
    // ".VJn_ERNTEMENGE/.VJn_FLAECHE"; eine Division durch 0 ergibt 0.
    const double flaeche = Flaeche(n);
    return std::fabs(flaeche) <= 1e-16 ? 0.0 : Erntemenge(n) / flaeche;
}

void TDurchschnittsertragObj::SetDurchschnitt_VJ(int n, double x)
{
    const double flaeche = Flaeche(n);
    const double ernte = Erntemenge(n);
    if (null(flaeche) && null(ernte)) {
        if (!null(x))
            SetFlaeche(n, 1);
        SetErntemenge(n, x);
    } else if (!null(flaeche) || null(x)) {
        SetErntemenge(n, flaeche * x);
    } else {
        SetFlaeche(n, ernte / x);
    }
    SetValueInt(formelMarke(n), 0);
    SetValueFloat(dName(n), x);
}

void TDurchschnittsertragObj::SetFlaecheUndErnte(int n, double flaeche, double ernte)
{
    SetFlaeche(n, flaeche);
    SetErntemenge(n, ernte);
    SetValueInt(formelMarke(n), 1);
    SetValueFloat(dName(n), Durchschnitt_VJ(n));
}

void TDurchschnittsertragObj::Berechne()
{
    int schlecht = 0;
    int anzahl = 0;
    double summe = 0;
    for (int n = AnzahlJahre; n >= 1; --n) {
        if (null(Durchschnitt_VJ(n)))
            SetValueInt(formelMarke(n), 1);
        const double dn = Durchschnitt_VJ(n);
        SetValueFloat(dName(n), dn);
        if (n < AnzahlJahre) {
            // A(n+1) = (Dn - Dn+1) / Dn+1 * 100; ohne Ertrag im Jahr n gegen einen im Jahr n+1: -100.
            const double dn1 = Durchschnitt_VJ(n + 1);
            double a = 0;
            if (null(dn) && !null(dn1))
                a = -100;
            else if (std::fabs(dn1) > 1e-16)
                a = (dn - dn1) / dn1 * 100.0;
            SetValueFloat(QStringLiteral("A") + QString::number(n + 1), a);
            if ((a < -20 || std::isnan(a)) && !ImSchnitt(n))
                ++schlecht;
        }
        if (ImSchnitt(n)) {
            ++anzahl;
            summe += dn;
        }
    }
    SetValueInt(QStringLiteral("Schlecht"), schlecht);
    SetValueInt(QStringLiteral("AnzJahreImSchnitt"), anzahl);
    SetValueFloat(QStringLiteral("Durchschnitt"), anzahl > 0 ? summe / anzahl : 0.0);
}

int TDurchschnittsertragsListe::Vergleich(const TDurchschnittsertragObj &a, const TDurchschnittsertragObj &b)
{
    if (a.FruchtNr() != b.FruchtNr())
        return a.FruchtNr() < b.FruchtNr() ? -1 : 1;
    if (a.N_Kulisse() != b.N_Kulisse())
        return a.N_Kulisse() ? 1 : -1;
    // Auf 0,1 dt/ha gerundet, halbe Werte zur geraden Zahl: näher als 0,05 gilt als gleich.
    const double d = std::nearbyint((a.GetDurchschnitt() - b.GetDurchschnitt()) * 10.0);
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

void TDurchschnittsertragsListe::Sortieren()
{
    Sort([](const TDurchschnittsertragObj &a, const TDurchschnittsertragObj &b) { return Vergleich(a, b) < 0; });
}

TDurchschnittsertragsAnsicht TDurchschnittsertragsListe::GetKulturen(int fruchtNr, int) const
{
    TDurchschnittsertragsAnsicht ansicht;
    ansicht.CloneFrom(*this, [fruchtNr](const TDurchschnittsertragObj &e) { return e.FruchtNr() == fruchtNr; });
    ansicht.Sort([](const TDurchschnittsertragObj &a, const TDurchschnittsertragObj &b) { return Vergleich(a, b) < 0; });
    return ansicht;
}

TDurchschnittsertragsAnsicht TDurchschnittsertragsListe::GetErtraege(bool nKulisse) const
{
    TDurchschnittsertragsAnsicht ansicht;
    ansicht.CloneFrom(*this, [nKulisse](const TDurchschnittsertragObj &e) { return e.N_Kulisse() == nKulisse; });
    ansicht.Sort([](const TDurchschnittsertragObj &a, const TDurchschnittsertragObj &b) { return Vergleich(a, b) < 0; });
    return ansicht;
}

void TDurchschnittsertragsListe::AlleBerechnen()
{
    for (TDurchschnittsertragObj *e : *this)
        e->Berechne();
}

QStringList TDurchschnittsertragsListe::ErtragsInfo(int fruchtNr) const
{
    QStringList zeilen;
    for (const TDurchschnittsertragObj *e : GetKulturen(fruchtNr))
        zeilen.append(Zahltext::format(u"%9s %4.1n dt/ha Ø Ertrag (%d von 5 Jahre) %s",
                                       QVariantList{e->Get_N_Kulisse_Txt(), e->GetDurchschnitt(), e->AnzJahreImSchnitt(),
                                                    e->Kommentar()}));
    if (zeilen.isEmpty())
        zeilen.append(QStringLiteral("Es wurden keine Daten zu dem Durchschnittsertrag gefunden."));
    return zeilen;
}
