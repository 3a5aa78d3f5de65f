#include "yapp/transfer_tick.h"

#include "core/core.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "yapp/yapp.h"
#include "yapp/yapp_control.h"
#include "yapp/yapp_frames.h"

void CheckTransferTimeouts(Core& z)
{
    DrawYappProgress(z, z.terminal.panes.ShownChannel());
    z.terminal.panes.ShowChannelMode();
    // Silence while the link to the engine is down is not the other
    // station's: the count waits for the link.
    if (z.terminal.link.tncState != TncState::Active)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        Channel& ch = z.terminal.channels[c];
        if (ch.yappState == YappState::Idle)
            continue;
        if (ch.yappIdleTicks < YappIdleLimit) {
            ++ch.yappIdleTicks;
            continue;
        }
        YappFlushReceived(z, c);
        ch.yappIdleTicks = 0;
        ch.yappState = YappState::Idle;
        YappSendCN(z, c, "Timeout!");
        ch.mode = ChannelMode::Talk;
        UpdateYappButtons(z);
    }
}
