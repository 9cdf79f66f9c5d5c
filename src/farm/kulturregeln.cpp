#include "farm/kulturregeln.h"

#include "core/zahltext.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Kulturregeln {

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

bool IstOhneBedarf_Brache(int fruchtNr)
{
    return fruchtNr >= 90 && fruchtNr <= 92;
}

bool IstKoernerleguminose(int fruchtNr)
{
    return nummerIn(fruchtNr, {15, 17, 18, 19});
}

bool IstNebenKulturOhne_N_ErnterestAufnahme(int fruchtNr)
{
    return nummerIn(fruchtNr, {80, 104, 105, 106, 107, 314});
}

bool IstHerbstDuengung(int fruchtNr)
{
    return nummerIn(fruchtNr, {10, 25, 142});
}

bool IstImmerHerbstansaat(int fruchtNr)
{
    return nummerIn(fruchtNr, {101, 106, 102, 107, 271});
}

bool DauerhafterAnbauOhneUmbruch(int fruchtNr, int vorFruchtNr)
{
    return fruchtNr == vorFruchtNr && nummerIn(fruchtNr, {95, 313, 282});
}

bool OhneNMinEingabe(int fruchtNr)
{
    return nummerIn(fruchtNr, {85, 86, 87, 69, 104, 280});
}

double N_Bedarf(const TNBedarfWerte &w)
{
    double anpassung = 0;
    if (w.Gemuese) {
        // Gemüse in Stufen von 20 % Mehr- oder Minderertrag; angefangene Stufen zählen nicht. Die kleine
        // Zugabe hält eine genau erreichte Stufe gegen Rundungsfehler (480 / 400 = 1,2).
        double stufen = 0;
        if (!null(w.ErtragStd)) {
            stufen = (w.Ertrag / w.ErtragStd * 100.0 - 100.0) / 20.0;
            stufen += stufen >= 0 ? 1e-9 : -1e-9;
        }
        const double faktor = w.ErtragStd < w.Ertrag ? w.Zuschlag : -w.Abschlag;
        anpassung = std::fabs(std::trunc(stufen)) * faktor;
    } else {
        // Ackerbau und Grünland je dt Abweichung; der Abschlag steht mit Vorzeichen im Katalog.
        const double d = w.ErtragStd - w.Ertrag;
        anpassung = std::fabs(d) * (d >= 0 ? w.Abschlag : w.Zuschlag);
    }
    double n = w.BedarfN + anpassung;
    if (!null(w.Hoechstwert) && n > w.Hoechstwert)
        n = w.Hoechstwert;
    return n < 0 ? 0.0 : n;
}

} // namespace Kulturregeln
