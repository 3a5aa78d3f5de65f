#include "core/tick.h"

#include "agw/engine_link.h"
#include "core/core.h"
#include "mailbox/mailbox.h"
#include "terminal/channels.h"

void StartTickTimer(Core& z)
{
    z.TickTimer.setInterval(1000);
    QObject::connect(&z.TickTimer, &QTimer::timeout, [&z] { TickTimerTimeout(z); });
    z.TickTimer.start();
}

void TickTimerTimeout(Core& z)
{
    if (z.Closing || !z.Started)
        return;
    SecondTick(z);
}

void SecondTick(Core& z)
{
    // Only started here; the result arrives later as a socket event, so the
    // rest of this tick still finds the link down.
    if (z.terminal.link.tncState == TncState::Inactive)
        z.terminal.link.OpenTnc(z.terminal.settings.tncHost, z.terminal.settings.tncPort);
    // The steps below run whatever the link does; each checks it itself.
    z.mailbox.MbxPoll();
    z.terminal.channels.PollOutstandingFrames();
    z.yapp.CheckTransferTimeouts();
    SendChatKeepalive(z);
    BeaconTick(z);
}

void SendChatKeepalive(Core& z)
{
    if (!z.terminal.options.chatKeepalive)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        Channel& ch = z.terminal.channels[c];
        if (ch.linkState != LinkState::Linked)
            continue;
        if (ch.mode != ChannelMode::Talk) {
            // A transfer keeps the link busy by itself.
            ch.keepaliveTicks = 0;
        } else if (ch.keepaliveTicks >= KeepaliveTicksLimit) {
            // The pump sends the byte and starts the count again.
            ch.txBuffer.append('\0');
            z.terminal.channels.SendQueuedData(c);
        } else {
            ++ch.keepaliveTicks;
        }
    }
}

void BeaconTick(Core& z)
{
    if (z.terminal.beacon.BeaconTick())
        BeaconCycle(z);
}

void BeaconCycle(Core& z)
{
    z.terminal.beacon.SendUnproto(z.terminal.beacon.text);
    z.mailbox.SendMailForBeacon();
    z.terminal.beacon.SendHeardBeacon();
}
