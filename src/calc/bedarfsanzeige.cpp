#include "calc/bedarfsanzeige.h"

#include "storage/spalten.h"

#include <cmath>

namespace Bedarfsanzeige {

int Ueberschuss(double netto)
{
    const long long gerundet = std::llround(netto);
    return gerundet < 0 ? int(-gerundet) : 0;
}

QString Text(double netto, const QString &zahlText)
{
    const int ueberschuss = Ueberschuss(netto);
    if (ueberschuss == 0)
        return zahlText;
    return QStringLiteral("0 (Überschuss %1)").arg(ueberschuss);
}

QString Text(double netto)
{
    // −0,4 rundet auf 0 und ist kein Überschuss; "-0" soll nicht erscheinen.
    const long long gerundet = std::llround(netto);
    return Text(netto, QString::number(gerundet < 0 ? 0 : gerundet));
}

THerleitung Herleitung(double brutto, double abschlagGehaltsklasse, double abschlagErnterest, double netto)
{
    THerleitung h;
    h.Brutto = std::llround(brutto);
    h.Ernterest = -std::llround(abschlagErnterest);
    h.Ergebnis = std::llround(netto);
    const double summe = brutto - abschlagGehaltsklasse - abschlagErnterest;
    if (std::abs(summe - netto) < 0.01)
        h.Gehaltsklasse = h.Ergebnis - h.Brutto - h.Ernterest;
    else
        h.Gehaltsklasse = -std::llround(abschlagGehaltsklasse);
    return h;
}

bool GiltFuer(const QString &wertName)
{
    return wertName == Sp::P_BEDARF_NETTO || wertName == Sp::K_BEDARF_NETTO || wertName == Sp::MG_BEDARF_NETTO;
}

} // namespace Bedarfsanzeige
