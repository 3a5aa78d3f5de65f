/*
 * Frees session slots by overwriting them with a default TMailBox.
 */
#include "mailbox/p_mailbox.h"

#include "app/zelk.h"

void MailboxInit(Zelk& z)
{
    for (int i = 0; i < MailBoxCount; ++i)
        MbxReset(z, i);
}

void MailboxDone(Zelk&) {}

// session must be 0 to 7.
void MbxReset(Zelk& z, int session) { z.Mbx.MailBoxes[session] = TMailBox{}; }

void UpdateMailInfo(Zelk&) {}
