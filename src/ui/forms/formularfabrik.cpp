#include "ui/forms/formularfabrik.h"

#include "ui/forms/fmbetriebsdaten.h"
#include "ui/forms/fmbodenproben.h"
#include "ui/forms/fmdokupflanzenschutz.h"
#include "ui/forms/fmdokuweidetiere.h"
#include "ui/forms/fmduengervorjahre.h"
#include "ui/forms/fmkarte.h"
#include "ui/forms/fmdurchschnittsertrag.h"
#include "ui/forms/fmkorrekturnkulisse.h"
#include "ui/forms/fmkulturen.h"
#include "ui/forms/fmleer.h"
#include "ui/forms/fmmineralduenger.h"
#include "ui/forms/fmorgdung.h"
#include "ui/forms/fmpruefliste.h"
#include "ui/forms/fmschlaege.h"
#include "ui/forms/fmvorfruechte.h"
#include "ui/forms/fmzuteilungmineraldung.h"
#include "ui/forms/fmzuteilungorgdung.h"

#include <functional>

namespace {

using TFabrik = std::function<TFmArbeitsformular *(QWidget *, const TFormularKontext &)>;

struct TFormularEintrag
{
    int Funktion;
    TFabrik Fabrik;
};

template <typename Formular>
TFabrik fabrik()
{
    return [](QWidget *owner, const TFormularKontext &kontext) -> TFmArbeitsformular * {
        return new Formular(owner, kontext);
    };
}

// Formularnummer des Navigationsbaums -> Arbeitsformular.
const std::vector<TFormularEintrag> &formulare()
{
    static const std::vector<TFormularEintrag> tabelle{
        {10020, fabrik<TFmBetriebsdaten>()},
        {10030, fabrik<TFmBodenproben>()},
        {10040, fabrik<TFmSchlaege>()},
        {10041, fabrik<TFmKulturen>()},
        {10045, fabrik<TFmKarte>()},
        {10050, fabrik<TFmVorfruechte>()},
        {10060, fabrik<TFmDuengerVorjahre>()},
        {10070, fabrik<TFmKorrekturNKulisse>()},
        {100080, fabrik<TFmOrgDung>()},
        {100085, fabrik<TFmMineralDuenger>()},
        {100090, fabrik<TFmZuteilungOrgDung>()},
        {100100, fabrik<TFmZuteilungMineralDung>()},
        {100110, fabrik<TFmZuteilungOrgDung>()},
        {100120, fabrik<TFmZuteilungMineralDung>()},
        {100130, fabrik<TFmDurchschnittsErtrag>()},
        {100135, fabrik<TFmDurchschnittsErtrag>()},
        {100140, fabrik<TFmDokuWeideTiere>()},
        {100150, fabrik<TFmDokuPflanzenschutz>()},
        {100190, fabrik<TFmPruefliste>()},
    };
    return tabelle;
}

const TFormularEintrag *eintrag(int funktion)
{
    for (const TFormularEintrag &e : formulare())
        if (e.Funktion == funktion)
            return &e;
    return nullptr;
}

} // namespace

bool TFormularFabrik::HatFormular(int funktion)
{
    return eintrag(funktion) != nullptr;
}

TFmArbeitsformular *TFormularFabrik::Erzeugen(QWidget *owner, const TFormularKontext &kontext)
{
    const int funktion = kontext.Eintrag ? kontext.Eintrag->Funktion : 0;
    if (kontext.Betrieb)
        if (const TFormularEintrag *e = eintrag(funktion))
            return e->Fabrik(owner, kontext);
    return new TFmLeer(owner, kontext);
}
