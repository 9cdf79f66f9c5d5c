#include "farm/schlaggrenze.h"

TSchlagGrenze *TSchlagGrenzenListe::Grenze(int schlagID) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Schlag_ID() == schlagID)
            return Items(i);
    return nullptr;
}

TSchlagGrenze *TSchlagGrenzenListe::GrenzeAnlegen(int schlagID)
{
    if (TSchlagGrenze *g = Grenze(schlagID))
        return g;
    TSchlagGrenze *g = Anfuegen();
    g->SetSchlag_ID(schlagID);
    return g;
}

void TSchlagGrenzenListe::GrenzeEntfernen(int schlagID)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (Items(i)->Schlag_ID() == schlagID)
            Delete(i);
}
