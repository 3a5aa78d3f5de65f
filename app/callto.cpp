/*
 * Empties both connect-history lists together, so their entries stay paired.
 */
#include "app/callto.h"

#include "app/zelk.h"

void CreateCallToLists(Zelk& z)
{
    z.CallTo.CallToCalls.clear();
    z.CallTo.CallToDigis.clear();
}

void FreeCallToLists(Zelk& z) { CreateCallToLists(z); }
