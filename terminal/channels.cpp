#include "terminal/channels.h"

#include "agw/frames.h"
#include "core/core.h"
#include "mailbox/mailbox_sessions.h"
#include "terminal/send_pump.h"
#include "yapp/yapp.h"

namespace {

// A free channel's button: its number and three dots, no unread text.
void ShowStartCaption(Core& z, int c)
{
    z.Panes.SetChannelButton(c, QStringLiteral("%1 ...").arg(c + 1), false, true);
}

void RefreshChannelControls(Core& z, int c)
{
    UpdateConnectButtons(z, c);
    UpdateChannelButton(z, c, false);
    UpdateYappButtons(z);
    ShowChannelMode(z);
    ShowChannelStatus(z);
}

} // namespace

void ResetChannel(Core& z, int c)
{
    if (c < 0 || c > MonitorChannel)
        return;
    Channel& ch = z.channelTable[c];
    Channel fresh;
    fresh.typingText = ch.typingText;
    fresh.receiveText = ch.receiveText;
    fresh.connectTime = ch.connectTime;
    if (c == MonitorChannel) {
        fresh.linkState = LinkState::Monitoring;
        fresh.mode = ChannelMode::Monitor;
    }
    ch = fresh;
    if (c != MonitorChannel)
        ShowStartCaption(z, c);
}

void ResetAllChannels(Core& z)
{
    const int shown = CurrentChannel(z);
    // The engine link ending must not lose what was received: the log text
    // and file data of each link go out as they do when a link ends normally.
    for (int c = 0; c < LinkChannels; ++c) {
        YappFlushReceived(z, c);
        FlushChannelLog(z, c);
    }
    for (int c = 0; c <= MonitorChannel; ++c)
        ResetChannel(z, c);
    for (int s = 0; s < MailBoxCount; ++s)
        MbxReset(z, s);
    z.Link.radioPorts.clear();
    RefreshChannelControls(z, shown);
    ApplyOemCharset(z);
}

int FindChannel(const Core& z, const QByteArray& ownCall, const QByteArray& remoteCall, quint8 port)
{
    for (int c = 0; c < LinkChannels; ++c) {
        const Channel& ch = z.channelTable[c];
        if (SameCallSign(ch.ownCall, ownCall) && SameCallSign(ch.remoteCall, remoteCall) &&
            ch.port == port)
            return c;
    }
    return -1;
}

int FindFreeChannel(const Core& z)
{
    for (int c = 0; c < LinkChannels; ++c)
        if (z.channelTable[c].linkState == LinkState::Free)
            return c;
    return -1;
}

int CurrentChannel(const Core& z) { return z.Panes.ShownChannel; }

void ConnectChannel(Core& z, int c, const QByteArray& ownCall, const QByteArray& remoteCall,
                    const QByteArray& digipeaters, quint8 port)
{
    if (!IsLinkChannel(c) || z.Link.tncState != TncState::Active ||
        z.channelTable[c].linkState != LinkState::Free)
        return;
    Channel& ch = z.channelTable[c];
    ch.linkState = LinkState::Connecting;
    ch.ownCall = ownCall;
    ch.remoteCall = remoteCall;
    ch.port = port;
    if (digipeaters.isEmpty())
        z.Link.AgwSend(AgwConnectFrame(port, ownCall, remoteCall, AgwPidText));
    else
        z.Link.AgwSend(AgwConnectViaFrame(port, ownCall, remoteCall, digipeaters, AgwPidText));
    RefreshChannelControls(z, c);
}

void DisconnectChannel(Core& z, int c)
{
    if (!IsLinkChannel(c) || z.Link.tncState != TncState::Active ||
        z.channelTable[c].linkState == LinkState::Free)
        return;
    Channel& ch = z.channelTable[c];
    z.Link.AgwSend(AgwDisconnectFrame(ch.port, ch.ownCall, ch.remoteCall, AgwPidText));
    YappFlushReceived(z, c);
    FlushChannelLog(z, c);
    // A second request while the engine has not confirmed the first frees
    // the channel at once.
    if (ch.linkState == LinkState::Disconnecting)
        ResetChannel(z, c);
    else
        ch.linkState = LinkState::Disconnecting;
    RefreshChannelControls(z, c);
}

void ChannelLinked(Core& z, int c, quint8 port, const QByteArray& ownCall,
                   const QByteArray& remoteCall)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = z.channelTable[c];
    ch.linkState = LinkState::Linked;
    ch.ownCall = ownCall;
    ch.remoteCall = remoteCall;
    ch.port = port;
    UpdateConnectButtons(z, c);
    UpdateYappButtons(z);
    ShowChannelMode(z);
    ShowChannelStatus(z);
    UpdateChannelButton(z, c, c != CurrentChannel(z));
}

void ChannelClosed(Core& z, int c)
{
    if (!IsLinkChannel(c))
        return;
    YappFlushReceived(z, c);
    FlushChannelLog(z, c);
    ResetChannel(z, c);
    UpdateConnectButtons(z, c);
    UpdateYappButtons(z);
    ShowChannelMode(z);
    ShowChannelStatus(z);
}
