#include "reference/bodengruppen.h"

TBodenGruppen::TBodenGruppen(const QString &dateiName)
{
    lies(dateiName, {true, [](const QString &zeile, QStringList &) { return !BeginntMit(zeile, u"Natur"); }});
    // Kürzel, Gruppe und Name braucht die Bodenprobe; eine leere oder halbe Tabelle gäbe Gruppe 0.
    FormPruefen({.MindestSpalten = SpName + 1, .Texte = {SpKuerzel, SpName}, .Ganzzahlen = {SpGruppenNr}});
}

std::unique_ptr<TBodenGruppen> TBodenGruppen::MyCreate(const QString &dateiName)
{
    return std::make_unique<TBodenGruppen>(dateiName);
}

void TBodenGruppen::GetComboEintraege(QStringList &Ziel) const
{
    Ziel.clear();
    for (int i = 0; i < Count(); ++i)
        Ziel.append(QStringLiteral("%1 (%2)").arg(GetWert(i, SpName), GetWert(i, SpKuerzel)));
}

QString TBodenGruppen::GetBodenGruppenKuerzelFromComboBoxString(const QString &text)
{
    const qsizetype auf = text.lastIndexOf(u'(');
    if (auf < 0)
        return QString();
    const qsizetype zu = text.indexOf(u')', auf + 1);
    if (zu < 0)
        return QString();
    return text.mid(auf + 1, zu - auf - 1);
}

int TBodenGruppen::GetGruppenNr(const QString &Bezeichnung) const
{
    const int z = FindeZeile(SpKuerzel, GetBodenGruppenKuerzelFromComboBoxString(Bezeichnung));
    return z < 0 ? 0 : GetWertInt(z, SpGruppenNr);
}

QString TBodenGruppen::GruppenKuerzel2Name(const QString &Kuerzel) const
{
    const int z = FindeZeile(SpKuerzel, Kuerzel);
    if (z < 0)
        return QString();
    const QString &alternativ = GetWert(z, SpAlternativName);
    return alternativ.isEmpty() ? GetWert(z, SpName) : alternativ;
}

void TBodenGruppen::NachSchlageWerteLaden(int AusZeile, TWertListe &Ziel) const
{
    static const TSpaltenZuordnung werte[] = {
        {SpGruppenNr, QStringLiteral("BODENGRUPPE"), u'I'},
    };
    UebernehmeDaten(AusZeile, Ziel, werte);
}
