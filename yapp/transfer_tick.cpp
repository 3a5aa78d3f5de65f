#include "yapp/transfer_tick.h"

#include "core/core.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "yapp/yapp.h"
#include "yapp/yapp_control.h"
#include "yapp/yapp_frames.h"

void CheckTransferTimeouts(Core& z)
{
    DrawYappProgress(z, CurrentChannel(z));
    ShowChannelMode(z);
    // Silence while the link to the engine is down is not the other
    // station's: the count waits for the link.
    if (z.Link.tncState != TncState::Active)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        TZelkChannel& ch = z.ChannelTable[c];
        if (ch.YappState == YappIdle)
            continue;
        if (ch.YappIdleTicks < YappIdleLimit) {
            ++ch.YappIdleTicks;
            continue;
        }
        YappFlushReceived(z, c);
        ch.YappIdleTicks = 0;
        ch.YappState = YappIdle;
        YappSendCN(z, c, "Timeout!");
        ch.ChannelMode = ModeTalk;
        UpdateYappButtons(z);
    }
}
