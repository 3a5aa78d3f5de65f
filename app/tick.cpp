/*
 * Calls OpenTnc on each tick that finds the link TncInactive; in other states a tick changes
 * nothing.
 */
#include "app/tick.h"

#include "agw/engine_link.h"
#include "app/zelk.h"

void SecondTick(Zelk& z)
{
    if (z.Link.TncState == TncInactive)
        OpenTnc(z);
}
