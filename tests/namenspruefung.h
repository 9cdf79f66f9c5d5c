#pragma once

// In Testläufen liest ein Datensatz keinen Namen, den weder eine Tabelle des Schemas noch die Liste der
// berechneten Werte kennt: der Test scheitert mit dem Namen, statt still 0 oder leer zu lesen. Flüchtige
// Namen ("_" am Anfang) sind ausgenommen. Nicht in tests/calc: die Formeltests lesen frei gewählte Namen.

#include "core/wertnamen.h"
#include "farm/zuteilungsangaben.h"
#include "storage/tabellendefinitionen.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

// Werte, die das Programm in die Datensätze rechnet oder aus den Katalogen übernimmt (keine Spalten).
inline const QSet<QString> &BerechneteWertnamen()
{
    static const QSet<QString> namen = [] {
        QSet<QString> n;
        for (const char16_t *w : {u"A", u"Anz", u"AnzJahreImSchnitt", u"Bezeichnung", u"D1", u"D2", u"D3", u"D4", u"D5",
                                  u"D6", u"DungArt", u"Durchschnitt", u"EBA", u"EHG", u"ERNTEREST_K2O_Besser", u"EWA",
                                  u"EWG", u"Fläche", u"HerbstKultur", u"PSM_Uebernehmen",
                                  u"SchlagFlaeche", u"Schlecht", u"WirksamkeitAcker", u"WirksamkeitGruenland",
                                  u"Zugeteilt", u"Zugeteilt_N_Gesamt_ha", u"Zugeteilt_N_Wirksam_ha"})
            n.insert(QString::fromUtf16(w));
        return n;
    }();
    return namen;
}

// Die Spaltennamen einer Tabelle des Schemas, oder aller Tabellen für eine leere Angabe.
inline const QSet<QString> &Spaltennamen(const QString &tabelle)
{
    static const QHash<QString, QSet<QString>> jeTabelle = [] {
        QHash<QString, QSet<QString>> h;
        for (const QString &t : TTabellenDefinitionen::Tabellennamen())
            for (const TFDFieldDef &f : TTabellenDefinitionen::Felder(t)) {
                h[t].insert(f.Name);
                h[QString()].insert(f.Name);
            }
        // Die Auswertungslisten übernehmen Angaben von Kultur und Schlag in die Zuteilungen.
        for (const char16_t *t : {u"ORG_DUNG_ZUTEILUNG", u"DOKU_ORG_DUNG_ZUTEILUNG", u"MINERAL_DUNG_ZUTEILUNG",
                                  u"DOKU_MINERAL_DUNG_ZUTEILUNG"})
            for (const QStringList *namen : {&Zuteilungsangaben::VonDerKultur(), &Zuteilungsangaben::VomSchlag()})
                for (const QString &n : *namen)
                    h[QString::fromUtf16(t)].insert(n);
        return h;
    }();
    static const QSet<QString> leer;
    const auto it = jeTabelle.constFind(tabelle);
    return it == jeTabelle.constEnd() ? leer : *it;
}

// Ein Name ist bekannt, wenn eine der Tabellen des Datensatzes (ohne Angabe: irgendeine Tabelle) ihn als
// Spalte hat oder das Programm ihn rechnet.
inline bool WertnameBekannt(const QString &name, const QStringList &tabellen)
{
    if (BerechneteWertnamen().contains(name))
        return true;
    if (tabellen.isEmpty())
        return Spaltennamen(QString()).contains(name);
    for (const QString &t : tabellen)
        if (Spaltennamen(t).contains(name))
            return true;
    return false;
}

inline void NamenspruefungEinschalten()
{
    Wertnamen::PruefungSetzen([](const QString &name, const QStringList &tabellen) {
        if (WertnameBekannt(name, tabellen))
            return;
        if (tabellen.isEmpty())
            ADD_FAILURE() << "Den Wertnamen \"" << name.toStdString() << "\" hat keine Tabelle.";
        else
            ADD_FAILURE() << "Den Wertnamen \"" << name.toStdString() << "\" hat die Tabelle "
                          << tabellen.join(QStringLiteral("/")).toStdString() << " nicht.";
    });
}
