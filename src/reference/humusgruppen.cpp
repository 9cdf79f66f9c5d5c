#include "reference/humusgruppen.h"

#include "core/zahltext.h"

THumusGruppen::THumusGruppen(const QString &dateiName)
{
    lies(dateiName, {true, [](const QString &zeile, QStringList &) { return !BeginntMit(zeile, u"Symbol"); }});
    // Symbol, Gruppe und die Zahlen der Bodenprobe und des Humusabschlags; eine leere Tabelle gäbe einen
    // Abschlag von 0.
    FormPruefen({.MindestSpalten = SpORVA + 1,
                 .Texte = {SpSymbol, SpHumusGruppe},
                 .Zahlen = {SpWichtungsfaktor, SpStandardGehalt, SpNAbschlagAcker, SpNAbschlagGruenland}});
}

std::unique_ptr<THumusGruppen> THumusGruppen::MyCreate(const QString &dateiName)
{
    return std::make_unique<THumusGruppen>(dateiName);
}

bool THumusGruppen::LaesstBodenGruppeZu(int Zeile, int BodenGruppenNr) const
{
    QString text = GetWert(Zeile, SpBodenGruppen);
    text.remove(u'.');
    const QStringList teile = text.split(u'-');
    qint64 von = 0, bis = 0;
    if (teile.size() == 1) {
        if (!Zahltext::leseInt64(teile[0], von))
            return false;
        return BodenGruppenNr == von;
    }
    if (teile.size() == 2) {
        if (!Zahltext::leseInt64(teile[0], von) || !Zahltext::leseInt64(teile[1], bis))
            return false;
        return von <= BodenGruppenNr && BodenGruppenNr <= bis;
    }
    return false;
}

void THumusGruppen::GetHumusgruppen(int BodenGruppenNr, QStringList &Ziel) const
{
    Ziel.clear();
    for (int i = 0; i < Count(); ++i)
        if (LaesstBodenGruppeZu(i, BodenGruppenNr))
            Ziel.append(QStringLiteral("%1 (%2 = %3)").arg(GetWert(i, SpName), GetWert(i, SpSymbol),
                                                           GetWert(i, SpBereich)));
}

QString THumusGruppen::getSymbolFromComboBoxString(const QString &text)
{
    const qsizetype auf = text.lastIndexOf(u'(');
    if (auf < 0)
        return QString();
    const qsizetype gleich = text.indexOf(QStringLiteral(" = "), auf + 1);
    if (gleich < 0)
        return QString();
    return text.mid(auf + 1, gleich - auf - 1);
}

bool THumusGruppen::HumusGehaltImGueltigenBereich(int Zeile, double Humusgehalt) const
{
    if (Zeile < 0)
        return true;
    QString bereich = GetWert(Zeile, SpBereich);
    bereich.remove(u' ').remove(u'>').remove(u'%');
    const QStringList teile = bereich.split(u'-');
    if (teile.size() == 1)
        return Humusgehalt > Zahltext::floatOder0(teile[0]);
    const double a = Zahltext::floatOder0(teile[0]);
    const double b = Zahltext::floatOder0(teile[1]);
    return a < Humusgehalt && Humusgehalt <= b;
}

QString THumusGruppen::HumusSysmbol2ORVA(const QString &Symbol) const
{
    const int z = FindeZeile(SpSymbol, Symbol);
    return z < 0 ? QString() : GetWert(z, SpORVA);
}

void THumusGruppen::NachSchlageWerteLaden(int AusZeile, TWertListe &Ziel) const
{
    static const TSpaltenZuordnung werte[] = {
        {SpWichtungsfaktor, QStringLiteral("WICHTUNGSFAKTOR"), u'F'},
        {SpHumusGruppe, QStringLiteral("HUMUSGRUPPE"), u'S'},
        {SpNAbschlagAcker, QStringLiteral("N_ABSCHLAGACKER"), u'F'},
        {SpNAbschlagGruenland, QStringLiteral("N_ABSCHLAGGRUENLAND"), u'F'},
    };
    UebernehmeDaten(AusZeile, Ziel, werte);
}
