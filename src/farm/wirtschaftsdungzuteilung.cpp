#include "farm/wirtschaftsdungzuteilung.h"

#include "farm/wirtschaftsdung.h"

void TWirtschaftsDungZuteilung::UebernehmeInhaltsstoffe(const TWirtschaftsDung &dung)
{
    for (const QString &name : {QStringLiteral("N"), QStringLiteral("P2O5"), QStringLiteral("K2O"), QStringLiteral("MGO"),
                                QStringLiteral("CAO"), QStringLiteral("S"), QStringLiteral("NH4N")})
        SetValueFloat(name, dung.GetValueExt(name));
    SetWirksamkeitAcker(dung.MindestWirksamkeit_Acker());
    SetWirksamkeitGruenland(dung.Mindestwirksamkeit_Gruenland());
    SetValue(QStringLiteral("Bezeichnung"), dung.GetBezeichnung(), u'S');
    SetValueInt(QStringLiteral("DungArt"), dung.DungArt());
}

bool TWirtschaftsDungZuteilung::Check_N_HerbstAnrechnung() const
{
    return !(HerbstKultur() && DungArt() != TWirtschaftsDung::ArtGuelleUsw);
}

double TWirtschaftsDungZuteilungsListe::GetN_Gesamt() const
{
    double summe = 0.0;
    for (const TWirtschaftsDungZuteilung *z : *this)
        summe += z->Zugeteilt_N_Gesamt_ha() * z->Flaeche();
    return summe;
}
