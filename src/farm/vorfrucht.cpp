#include "farm/vorfrucht.h"

#include "core/zahltext.h"
#include "farm/frucht.h"
#include "reference/abschlagvorzwischenfrucht.h"
#include "reference/kulturnachschlageliste.h"
#include "reference/nachschlagedatei.h"
#include "storage/tabellendefinitionen.h"

#include <memory>

void TVorfrucht::KatalogWerteUebernehmen(const TKulturNachSchlageListe &kulturen, int zeile, bool leichterBoden)
{
    kulturen.UebernehmeDatenVorfrucht(zeile, *this, leichterBoden);
}

void TVorfrucht::AbschlagZwischenfruchtLoeschen()
{
    SetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT"), 0);
    SetValueFloat(QStringLiteral("N_ZWISCHENFRUCHT"), 0);
    SetValueFloat(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR"), 0);
}

void TVorfrucht::SetzeAbschlagZwischenfrucht(const TAbschlagVorZwischenfrucht &tabelle, const QString &zeilenName)
{
    const int nr = FruchtNr();
    if (!TKulturNachSchlageListe::FruchtOeffnet_Abschlag_N_Vor_Zwischenfrucht(nr)) {
        AbschlagZwischenfruchtLoeschen();
        return;
    }
    const int zeile = tabelle.FindeZeile(TAbschlagVorZwischenfrucht::SpName, zeilenName);
    if (zeile < 0 || !tabelle.ZeileGueltigFuerKultur(zeile, nr))
        return;
    SetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT"), tabelle.GetWertInt(zeile, TAbschlagVorZwischenfrucht::SpCode));
    SetValueFloat(QStringLiteral("N_ZWISCHENFRUCHT"), tabelle.GetWertFloat(zeile, TAbschlagVorZwischenfrucht::SpNAbschlag));
    SetValueFloat(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR"),
                  tabelle.GetWertFloat(zeile, TAbschlagVorZwischenfrucht::SpNAbschlagGWS));
}

void TVorfrucht::AusKulturUebernehmen(const TFrucht &kultur, const TKulturNachSchlageListe *kulturen, bool leichterBoden)
{
    SetFruchtNr(kultur.FruchtNr());
    SetErntemenge(kultur.Erntemenge());
    SetErnterestAufFeld(kultur.ErnterestVerbleibFeld());
    SetValueFloat(QStringLiteral("LEGUMINOSE_ANTEIL"), kultur.ANTEIL_LEGUMINOSE());
    SetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT"), kultur.IND_ABSCHLAG_N_ZWISCHENFRUCHT());
    SetValueFloat(QStringLiteral("N_ZWISCHENFRUCHT"), kultur.LIEFERUNG_N_ZWISCHENFRUCHT());
    SetValueFloat(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR"),
                  kultur.GetValueExt(QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR")));
    if (kulturen) {
        const int zeile = kulturen->GetZeile(kultur.FruchtNr());
        if (zeile >= 0)
            KatalogWerteUebernehmen(*kulturen, zeile, leichterBoden);
    }
}

TVorfrucht *TVorfruchtListe::GetVorfruchtFuerSchlag(int schlagID, bool anlegenWennNichtGefunden)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Schlag_ID() == schlagID)
            return Items(i);
    if (!anlegenWennNichtGefunden)
        return nullptr;
    TVorfrucht *neu = Anfuegen();
    neu->SetSchlag_ID(schlagID);
    return neu;
}

TVorfruchtAnsicht TVorfruchtListe::CloneFrom(const TMyListFilterFunc<TVorfrucht> &filter) const
{
    TVorfruchtAnsicht ansicht;
    ansicht.CloneFrom(*this, filter);
    return ansicht;
}

void TVorfruchtListe::Sortieren()
{
    Sort([](const TVorfrucht &a, const TVorfrucht &b) { return a.SortKennzeichen() < b.SortKennzeichen(); });
}

void TVorfruchtListe::GetFruchtListe(QStringList &ziel) const
{
    for (const TVorfrucht *v : *this)
        ziel.append(v->FruchtName());
}

bool TVorfruchtListe::KorrigiereNachSchlageWerte(int duengeJahr)
{
    return KorrigiereNachSchlageWerte(nullptr, nullptr, duengeJahr);
}

bool TVorfruchtListe::KorrigiereNachSchlageWerte(const TKulturNachSchlageListe *kulturen,
                                                 const TAbschlagVorZwischenfrucht *abschlaege, int duengeJahr)
{
    std::unique_ptr<TKulturNachSchlageListe> eigeneKulturen;
    std::unique_ptr<TAbschlagVorZwischenfrucht> eigeneAbschlaege;
    const TFDFieldDefList &felder = TTabellenDefinitionen::Vorfruechte();
    bool geaendert = false;

    // In umgekehrter Spaltenfolge der Tabelle.
    for (const bool ausKatalog : {false, true}) {
        const QString feld = ausKatalog ? QStringLiteral("LIEFERUNG_N_GEWAESSERSCHUTZ")
                                        : QStringLiteral("GEW_SCHUTZ_N_ABSCHLAG_VOR_ZW_FR");
        const QString vorgabe = felder[size_t(TDefaultFeldNamen::FindFieldDef(feld, felder))].DefaultWennNULL;
        for (TVorfrucht *v : *this) {
            if (!KorrekturNotwendig(*v, feld, false, vorgabe))
                continue;
            const TCustomNachschlageListe *quelle = nullptr;
            int zeile = -1;
            if (ausKatalog) {
                if (!kulturen) {
                    eigeneKulturen =
                        TKulturNachSchlageListe::MyCreate(TNachschlageDatei::Kulturen(), QString::number(duengeJahr));
                    kulturen = eigeneKulturen.get();
                }
                quelle = kulturen;
                zeile = kulturen->GetZeile(v->FruchtNr());
            } else {
                if (!abschlaege) {
                    eigeneAbschlaege = TAbschlagVorZwischenfrucht::MyCreate(TNachschlageDatei::AbschlagVorZwischenfrucht());
                    abschlaege = eigeneAbschlaege.get();
                }
                quelle = abschlaege;
                zeile = abschlaege->GetZeile(v->GetValueInt(QStringLiteral("IND_ABSCHLAG_N_ZWISCHENFRUCHT")));
            }
            if (zeile < 0)
                continue;
            const int spalte = ausKatalog ? TKulturNachSchlageListe::SpLieferungNGewaesserschutz
                                          : TAbschlagVorZwischenfrucht::SpNAbschlagGWS;
            quelle->UebernehmeDaten(zeile, *v, {spalte}, {feld}, QStringLiteral("F"));
            if (KorrekturWertAndersAlsDefault(*v, feld, false, vorgabe))
                geaendert = true;
        }
    }
    return geaendert;
}

QString TVorfrucht::NachlieferungsFormel(const QString &lieferungsWert)
{
    if (lieferungsWert == u"LIEFERUNG_N")
        return QStringLiteral(".LIEFERUNG_N*.ERNTEREST_VERBLEIB_FELD");
    return u'.' + lieferungsWert + QStringLiteral("*.ERNTEMENGE/.REST_MITTLERER_ERTRAG*.ERNTEREST_VERBLEIB_FELD");
}

double TVorfrucht::Nachlieferung(const QString &lieferungsWert) const
{
    return Zahltext::floatOder0(calc(NachlieferungsFormel(lieferungsWert)));
}
