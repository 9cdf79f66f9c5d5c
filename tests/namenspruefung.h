#pragma once

// In Testläufen liest ein Datensatz keinen Namen, den weder eine Tabelle des Schemas noch die Liste der
// berechneten Werte kennt: der Test scheitert mit dem Namen, statt still 0 oder leer zu lesen. Flüchtige
// Namen ("_" am Anfang) sind ausgenommen. Nicht in tests/calc: die Formeltests lesen frei gewählte Namen.

#include "core/wertnamen.h"
#include "storage/tabellendefinitionen.h"

#include <QSet>

#include <gtest/gtest.h>

inline void NamenspruefungEinschalten()
{
    static const QSet<QString> bekannt = [] {
        QSet<QString> namen;
        for (const QString &tabelle : TTabellenDefinitionen::Tabellennamen())
            for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(tabelle))
                namen.insert(f.Name);
        // Werte, die das Programm in die Datensätze rechnet oder aus den Katalogen übernimmt (keine Spalten).
        for (const char16_t *n : {u"A", u"Anz", u"AnzJahreImSchnitt", u"Bezeichnung", u"D1", u"D2", u"D3", u"D4", u"D5",
                                  u"D6", u"DungArt", u"Durchschnitt", u"EBA", u"EHG", u"ERNTEREST_K2O_Besser", u"EWA",
                                  u"EWG", u"Fläche", u"HerbstKultur", u"PSM_Uebernehmen",
                                  u"SchlagFlaeche", u"Schlecht", u"WirksamkeitAcker", u"WirksamkeitGruenland",
                                  u"Zugeteilt", u"Zugeteilt_N_Gesamt_ha", u"Zugeteilt_N_Wirksam_ha"})
            namen.insert(QString::fromUtf16(n));
        return namen;
    }();
    Wertnamen::PruefungSetzen([](const QString &name) {
        if (!bekannt.contains(name))
            ADD_FAILURE() << "Den Wertnamen \"" << name.toStdString() << "\" hat keine Tabelle.";
    });
}
