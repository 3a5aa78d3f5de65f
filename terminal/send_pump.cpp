#include "agw/data_pump.h"
#include "agw/engine_link.h"
#include "agw/frames.h"
#include "platform/message_boxes.h"
#include "terminal/beacon.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "terminal/settings.h"
#include "terminal/terminal_hooks.h"

void Channels::SendQueuedData(int c)
{
    if (c < 0 || c >= LinkChannels)
        return;
    Channel& ch = table[c];
    ch.keepaliveTicks = 0;
    hooks_.TopUpTransmit(c);
    if (PumpData(link_, settings_.paclen,
                 {ch.port, ch.ownCall, ch.remoteCall, ch.txBuffer, ch.outstanding}) > 0)
        ch.yappIdleTicks = 0;
}

void Channels::PollOutstandingFrames()
{
    const int shown = panes_.ShownChannel();
    if (link_.tncState != TncState::Active)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        Channel& ch = table[c];
        if (ch.outstanding != 0)
            link_.AgwSend(AgwOutstandingFrame(ch.port, ch.ownCall, ch.remoteCall));
        if (c == shown)
            panes_.SetStatusText(StatusBarText::Buffer,
                                 QStringLiteral("Buffer: %1").arg(int(ch.outstanding)));
        // A moving count is progress for the transfer time-out.
        if (ch.lastOutstanding != ch.outstanding)
            ch.yappIdleTicks = 0;
        ch.lastOutstanding = ch.outstanding;
    }
}

void Channels::SendTypedLine(const QByteArray& line)
{
    const int c = panes_.ShownChannel();
    Channel& ch = table[c];
    if (ch.mode == ChannelMode::Yapp) {
        boxes_.Warning(QStringLiteral("The terminal operates in the YAPP mode!"));
        return;
    }
    if (link_.tncState != TncState::Active)
        return;
    if (c < LinkChannels && ch.linkState == LinkState::Linked && ch.mode == ChannelMode::Talk) {
        if (options_.echo)
            panes_.AddChannelText(c, line, true);
        ch.txBuffer += line + '\r';
        SendQueuedData(c);
    } else if (ch.linkState == LinkState::Free || ch.linkState == LinkState::Monitoring) {
        beacon_.SendUnproto(line + '\r');
    }
}
