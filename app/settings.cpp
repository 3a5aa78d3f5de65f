/*
 * Loading derives the working call signs from the incoming ones; saving just reports success.
 */
#include "app/settings.h"

#include "app/zelk.h"

void LoadSettings(Zelk& z)
{
    z.Cfg.TerminalCall = z.Cfg.IncomingCall;
    z.Cfg.MbxCall = z.Cfg.MbxIncomingCall;
    z.Cfg.LastCallFrom = z.Cfg.TerminalCall;
}

bool SaveSettings(Zelk&, QString*) { return true; }
