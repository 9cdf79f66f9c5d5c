#pragma once

// Was ein Import übernimmt, muss sich speichern und sichern lassen: keine Steuerzeichen, die die Sicherung
// abweist (sonst ließe sich der Betrieb danach nicht mehr sichern), und keine nicht endlichen Zahlen.

#include "backup/sicherungscsv.h"
#include "core/wertliste.h"
#include "fuzz/fuzzhilfe.h"

#include <cmath>
#include <vector>

namespace Fuzz {

// Die gelesenen Datensätze eines Imports als Liste des Programms; der Vektor bleibt leer zurück.
template <class Liste, class Zeiger>
Liste AlsListe(std::vector<Zeiger> &gelesen)
{
    Liste liste;
    for (auto &e : gelesen)
        liste.Add(std::move(e));
    gelesen.clear();
    return liste;
}

inline void PruefeText(const QString &text, const char *was)
{
    Pruefe(TSicherungsCsv::UnzulaessigesSteuerzeichen(text).isEmpty(), was, text);
}

inline void PruefeAufnehmbar(const TWertListe &werte, const char *was)
{
    for (const TWert &w : werte.Werte()) {
        PruefeText(w.Name + u'=' + w.Wert, was);
        if (w.ParamTyp == u'F')
            Pruefe(std::isfinite(w.AsFloat()), was, w.Name + u'=' + w.Wert);
    }
}

} // namespace Fuzz
