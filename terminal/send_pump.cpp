#include "terminal/send_pump.h"

#include "agw/data_pump.h"
#include "agw/engine_link.h"
#include "agw/frames.h"
#include "core/core.h"
#include "platform/message_boxes.h"
#include "terminal/beacon.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "yapp/yapp.h"

void SendQueuedData(Core& z, int c)
{
    if (c < 0 || c >= LinkChannels)
        return;
    Channel& ch = z.channelTable[c];
    ch.keepaliveTicks = 0;
    YappPumpSend(z, c);
    if (PumpData(z.Link, z.Cfg.paclen,
                 {ch.port, ch.ownCall, ch.remoteCall, ch.txBuffer, ch.outstanding}) > 0)
        ch.yappIdleTicks = 0;
}

void PollOutstandingFrames(Core& z)
{
    const int shown = CurrentChannel(z);
    if (z.Link.tncState != TncState::Active)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        Channel& ch = z.channelTable[c];
        if (ch.outstanding != 0)
            z.Link.AgwSend(AgwOutstandingFrame(ch.port, ch.ownCall, ch.remoteCall));
        if (c == shown)
            z.Panes.SetStatusText(StatusBarText::Buffer,
                                  QStringLiteral("Buffer: %1").arg(int(ch.outstanding)));
        // A moving count is progress for the transfer time-out.
        if (ch.lastOutstanding != ch.outstanding)
            ch.yappIdleTicks = 0;
        ch.lastOutstanding = ch.outstanding;
    }
}

void ApplyOemCharset(Core& z)
{
    const bool oem = z.Options.oem;
    if (z.Panes.OemPanes == oem)
        return;
    z.Panes.OemPanes = oem;
    emit z.Panes.PaneCodePageChanged();
}

void SendTypedLine(Core& z, const QByteArray& line)
{
    const int c = CurrentChannel(z);
    Channel& ch = z.channelTable[c];
    if (ch.mode == ChannelMode::Yapp) {
        z.Boxes.Warning(QStringLiteral("The terminal operates in the YAPP mode!"));
        return;
    }
    if (z.Link.tncState != TncState::Active)
        return;
    if (c < LinkChannels && ch.linkState == LinkState::Linked && ch.mode == ChannelMode::Talk) {
        if (z.Options.echo)
            AddChannelText(z, c, line, true);
        ch.txBuffer += line + '\r';
        SendQueuedData(z, c);
    } else if (ch.linkState == LinkState::Free || ch.linkState == LinkState::Monitoring) {
        SendUnproto(z, line + '\r');
    }
}
