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
    TZelkChannel& ch = z.ChannelTable[c];
    ch.KeepaliveTicks = 0;
    YappPumpSend(z, c);
    if (PumpData(z.Link, z.Cfg.Paclen,
                 {ch.Port, ch.OwnCall, ch.RemoteCall, ch.TxBuffer, ch.Outstanding}) > 0)
        ch.YappIdleTicks = 0;
}

void PollOutstandingFrames(Core& z)
{
    const int shown = CurrentChannel(z);
    if (z.Link.tncState != TncState::Active)
        return;
    for (int c = 0; c < LinkChannels; ++c) {
        TZelkChannel& ch = z.ChannelTable[c];
        if (ch.Outstanding != 0)
            z.Link.AgwSend(AgwOutstandingFrame(ch.Port, ch.OwnCall, ch.RemoteCall));
        if (c == shown)
            z.Panes.SetStatusText(StatusBarText::Buffer,
                                  QStringLiteral("Buffer: %1").arg(int(ch.Outstanding)));
        // A moving count is progress for the transfer time-out.
        if (ch.LastOutstanding != ch.Outstanding)
            ch.YappIdleTicks = 0;
        ch.LastOutstanding = ch.Outstanding;
    }
}

void ApplyOemCharset(Core& z)
{
    const bool oem = z.Options.Oem;
    if (z.Panes.OemPanes == oem)
        return;
    z.Panes.OemPanes = oem;
    emit z.Panes.PaneCodePageChanged();
}

void SendTypedLine(Core& z, const QByteArray& line)
{
    const int c = CurrentChannel(z);
    TZelkChannel& ch = z.ChannelTable[c];
    if (ch.ChannelMode == ModeYapp) {
        z.Boxes.Warning(QStringLiteral("The terminal operates in the YAPP mode!"));
        return;
    }
    if (z.Link.tncState != TncState::Active)
        return;
    if (c < LinkChannels && ch.LinkState == LinkLinked && ch.ChannelMode == ModeTalk) {
        if (z.Options.Echo)
            AddChannelText(z, c, line, true);
        ch.TxBuffer += line + '\r';
        SendQueuedData(z, c);
    } else if (ch.LinkState == LinkFree || ch.LinkState == LinkMonitoring) {
        SendUnproto(z, line + '\r');
    }
}
