#include "ui/formularfabrik.h"

#include "ui/fmbetriebsdaten.h"
#include "ui/fmleer.h"
#include "ui/fmschlaege.h"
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
        {10040, fabrik<TFmSchlaege>()},
        {100090, fabrik<TFmZuteilungOrgDung>()},
        {100100, fabrik<TFmZuteilungMineralDung>()},
        {100110, fabrik<TFmZuteilungOrgDung>()},
        {100120, fabrik<TFmZuteilungMineralDung>()},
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
