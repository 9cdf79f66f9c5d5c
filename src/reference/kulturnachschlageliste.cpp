#include "reference/kulturnachschlageliste.h"

#include "core/zahltext.h"
#include "reference/kulturarten.h"

TKulturNachSchlageListe::TKulturNachSchlageListe(const QString &dateiName, const QString &version)
{
    liesVersioniert(dateiName, version, {true, [](const QString &zeile, QStringList &) {
                        if (BeginntMit(zeile, u"Code"))
                            return false;
                        const QString getrimmt = zeile.trimmed();
                        return !getrimmt.startsWith(u';') && !getrimmt.startsWith(u'*');
                    }});
    // Jede Kultur mit allen Spalten bis zum EPPO-Code und lesbaren Zahlen: eine abgeschnittene Datei
    // übernähme sonst still 0 als Bedarf oder Nachlieferung (auch für die Vorfrüchte beim Jahreswechsel).
    FormPruefen({.MindestSpalten = 42,
                 .Ganzzahlen = {0},
                 .Zahlen = {11, 12, 15, 16, 17, 18, 19, 20, 22, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 36, 37, 38, 39, 40},
                 .LeereZahlenErlaubt = true});
}

std::unique_ptr<TKulturNachSchlageListe> TKulturNachSchlageListe::MyCreate(const QString &dateiName,
                                                                           const QString &version)
{
    return std::make_unique<TKulturNachSchlageListe>(dateiName, version);
}

void TKulturNachSchlageListe::NachSchlageWerteLaden(int AusZeile, TWertListe &Ziel) const
{
    static const TSpaltenZuordnung werte[] = {
        {0, QStringLiteral("FRUCHTNR"), u'F'},
        {1, QStringLiteral("FRUCHTNAME"), u'S'},
        {5, QStringLiteral("KULTURART"), u'S'},
        {9, QStringLiteral("KULTURVERWENDUNG"), u'S'},
        {10, QStringLiteral("KULTURAUSBRINGUNG"), u'S'},
        {11, QStringLiteral("ERTRAG_STD"), u'F'},
        {11, QStringLiteral("REST_MITTLERER_ERTRAG"), u'F'},
        {12, QStringLiteral("BEDARF_N"), u'F'},
        {15, QStringLiteral("BEDARF_NZUSCHLAG"), u'F'},
        {16, QStringLiteral("BEDARF_NMAX"), u'F'},
        {17, QStringLiteral("BEDARF_NABSCHLAG"), u'F'},
        {18, QStringLiteral("LIEFERUNG_N"), u'F'},
        {19, QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ"), u'F'},
        {20, QStringLiteral("LIEFERUNG_N_ZWISCHENFRUCHT"), u'F'},
        {22, QStringLiteral("LIEFERUNG_N_LEGUMINOSE"), u'F'},
        {25, QStringLiteral("BEDARF_P2O5"), u'F'},
        {26, QStringLiteral("BEDARF_K2O"), u'F'},
        {27, QStringLiteral("BEDARF_MGO"), u'F'},
        {28, QStringLiteral("ERNTEREST_P2O5"), u'F'},
        {29, QStringLiteral("ERNTEREST_K2O"), u'F'},
        {30, QStringLiteral("ERNTEREST_K2O_Besser"), u'F'},
        {31, QStringLiteral("ERNTEREST_MGO"), u'F'},
        {33, QStringLiteral("BEDARF_S"), u'F'},
        {34, QStringLiteral("RP_GRUENLAND"), u'F'},
        {34, QStringLiteral("RP_GRUENLAND_STD"), u'F'},
        {35, QStringLiteral("RP_GRUENLAND_ZUSCHLAG_PROZ"), u'F'},
        {36, QStringLiteral("P2O5_ABFUHR_STROH_KORN"), u'F'},
        {37, QStringLiteral("P2O5_ABFUHR_STROH"), u'F'},
        {38, QStringLiteral("GRUNDBEDARF_P2O5"), u'F'},
        {39, QStringLiteral("GRUNDBEDARF_K2O"), u'F'},
        {40, QStringLiteral("GRUNDBEDARF_MGO"), u'F'},
        {41, QStringLiteral("EPPO_CODE"), u'S'},
    };
    UebernehmeDaten(AusZeile, Ziel, werte);
}

void TKulturNachSchlageListe::UebernehmeDatenVorfrucht(int AusZeile, TWertListe &Ziel, bool LeichterBoden) const
{
    static const TSpaltenZuordnung werte[] = {
        {1, QStringLiteral("FRUCHTNAME"), u'S'},
        {0, QStringLiteral("FRUCHTNR"), u'I'},
        {28, QStringLiteral("LIEFERUNG_P2O5"), u'F'},
        {31, QStringLiteral("LIEFERUNG_MGO"), u'F'},
        {5, QStringLiteral("KULTURART"), u'S'},
        {11, QStringLiteral("REST_MITTLERER_ERTRAG"), u'F'},
    };
    UebernehmeDaten(AusZeile, Ziel, werte);
    Ziel.SetValueFloat(QStringLiteral("LIEFERUNG_N"), GetNachlieferung_N_Erntereste(AusZeile));
    Ziel.SetValueFloat(QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ"),
                       GetWertFloat(AusZeile, SpLieferungNGewaesserschutz));
    Ziel.SetValueFloat(QStringLiteral("LIEFERUNG_K2O"),
                       GetWertFloat(AusZeile, LeichterBoden ? SpErnterestK2OLeicht : SpErnterestK2OBesser));
}

double TKulturNachSchlageListe::GetNachlieferung_N_Erntereste(int Zeile) const
{
    if (!TKulturArten::IstGemueseBau(GetWert(Zeile, SpKulturArt)))
        return GetWertFloat(Zeile, SpLieferungN);
    const int fruchtNr = GetWertInt(Zeile, SpFruchtNr);
    if (TKulturArten::IstKohlgemuese(fruchtNr))
        return 10;
    if (TKulturArten::IstSteinKlee(fruchtNr))
        return 20;
    return 0;
}

QString TKulturNachSchlageListe::GetKultur_ORVA_ID(int KulturID) const
{
    const int z = GetZeile(KulturID);
    return z < 0 ? QString() : GetWert(z, SpORVAKulturCode);
}

QString TKulturNachSchlageListe::GetKulturArt_HumusAbschlag(int KulturID) const
{
    const int z = GetZeile(KulturID);
    return z < 0 ? QString() : GetWert(z, SpKulturArtHumusAbschlag);
}

bool TKulturNachSchlageListe::IstORVAHauptFrucht(int KulturID) const
{
    const int z = GetZeile(KulturID);
    return z >= 0 && GetWert(z, SpORVAKulturArt).compare(u"Hauptfrucht", Qt::CaseInsensitive) == 0;
}

bool TKulturNachSchlageListe::IstZweitfrucht(int KulturID) const
{
    const int z = GetZeile(KulturID);
    if (z < 0)
        return false;
    QString code = GetWert(z, SpORVAKulturCode);
    if (code == u"SGetreide013")
        return true;
    const qsizetype pos = code.indexOf(u"Zweitfrucht", 0, Qt::CaseInsensitive);
    if (pos >= 0)
        code.remove(pos, 11);
    qint64 nr = -1;
    if (!Zahltext::leseInt64(code, nr))
        nr = -1;
    return nr >= 2 && nr <= 6;
}

bool TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(int FruchtNr)
{
    return FruchtNr == 100 || FruchtNr == 101 || FruchtNr == 102 || FruchtNr == 271;
}
