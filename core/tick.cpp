#include "core/core.h"

#include "agw/engine_link.h"
#include "mailbox/mailbox.h"
#include "terminal/channels.h"

void Core::StartTickTimer()
{
    tickTimer.setInterval(1000);
    QObject::connect(&tickTimer, &QTimer::timeout, [this] { TickTimerTimeout(); });
    tickTimer.start();
}

void Core::TickTimerTimeout()
{
    if (closing || !started)
        return;
    SecondTick();
}

void Core::SecondTick()
{
    // Only started here; the result arrives later as a socket event, so the
    // rest of this tick still finds the link down.
    if (terminal.link.tncState == TncState::Inactive)
        terminal.link.OpenTnc(terminal.settings.tncHost, terminal.settings.tncPort);
    // The steps below run whatever the link does; each checks it itself.
    mailbox.MbxPoll();
    terminal.channels.PollOutstandingFrames();
    yapp.CheckTransferTimeouts();
    SendChatKeepalive();
    BeaconTick();
}

void Core::SendChatKeepalive()
{
    if (!terminal.options.chatKeepalive)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        Channel& ch = terminal.channels[c];
        if (ch.linkState != LinkState::Linked)
            continue;
        if (ch.mode != ChannelMode::Talk) {
            // A transfer keeps the link busy by itself.
            ch.keepaliveTicks = 0;
        } else if (ch.keepaliveTicks >= KeepaliveTicksLimit) {
            // The pump sends the byte and starts the count again.
            ch.txBuffer.append('\0');
            terminal.channels.SendQueuedData(c);
        } else {
            ++ch.keepaliveTicks;
        }
    }
}

void Core::BeaconTick()
{
    if (terminal.beacon.BeaconTick())
        BeaconCycle();
}

void Core::BeaconCycle()
{
    terminal.beacon.SendUnproto(terminal.beacon.text);
    mailbox.SendMailForBeacon();
    terminal.beacon.SendHeardBeacon();
}
