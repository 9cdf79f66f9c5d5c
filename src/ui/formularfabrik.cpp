#include "ui/formularfabrik.h"

#include "ui/fmbetriebsdaten.h"
#include "ui/fmbodenproben.h"
#include "ui/fmdokupflanzenschutz.h"
#include "ui/fmdokuweidetiere.h"
#include "ui/fmduengervorjahre.h"
#include "ui/fmdurchschnittsertrag.h"
#include "ui/fmkorrekturnkulisse.h"
#include "ui/fmkulturen.h"
#include "ui/fmleer.h"
#include "ui/fmmineralduenger.h"
#include "ui/fmorgdung.h"
#include "ui/fmschlaege.h"
#include "ui/fmvorfruechte.h"
#include "ui/fmzuteilungmineraldung.h"
#include "ui/fmzuteilungorgdung.h"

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
