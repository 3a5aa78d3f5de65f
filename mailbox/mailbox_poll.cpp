#include "mailbox/mailbox_poll.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "core/core.h"

void MbxPoll(Core& z)
{
    if (z.terminal.link.tncState != TncState::Active)
        return;
    // The engine's answers set each count and run the session's pump again,
    // so text held back by the limit of outstanding frames goes on.
    for (const TMailBox& m : z.Mbx.MailBoxes)
        if (m.Outstanding != 0)
            z.terminal.link.AgwSend(AgwOutstandingFrame(m.Port, m.OwnCall, m.RemoteCall));
}
