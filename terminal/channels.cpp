/*
 * Keeps the channel table and moves each link channel through its states. ConnectChannel and
 * DisconnectChannel send a frame to the engine and set a state that awaits its answer;
 * ChannelLinked and ChannelClosed record the outcome. Resetting a channel discards what it still
 * holds, so the paths that end a link write out file data and log text first. The buttons and
 * status are refreshed last, from the new state.
 */
#include "terminal/channels.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "terminal/panes.h"
#include "terminal/terminal_hooks.h"

Channels::Channels(EngineLink& link, const Settings& settings, const MenuOptions& options,
                   Panes& panes, Beacon& beacon, platform::MessageBoxes& boxes,
                   const TerminalHooks& hooks)
    : link_(link), settings_(settings), options_(options), panes_(panes), beacon_(beacon),
      boxes_(boxes), hooks_(hooks)
{
}

// A free channel's button: its number and three dots, no unread text.
void Channels::ShowStartCaption(int c)
{
    panes_.SetChannelButton(c, QStringLiteral("%1 ...").arg(c + 1), false, true);
}

void Channels::RefreshChannelControls(int c)
{
    panes_.UpdateConnectButtons(c);
    panes_.UpdateChannelButton(c, false);
    hooks_.ShowTransferButtons();
    panes_.ShowChannelMode();
    panes_.ShowChannelStatus();
}

// Overwrites the channel with a default one, so a field not copied here goes back to its default,
// including new fields. Unwritten file data, log text and bytes waiting to be sent are lost, which
// is why callers flush before this.
void Channels::ResetChannel(int c)
{
    if (c < 0 || c > MonitorChannel)
        return;
    Channel& ch = table[c];
    Channel fresh;
    fresh.typingText = ch.typingText;
    fresh.receiveText = ch.receiveText;
    fresh.connectTime = ch.connectTime;
    // The defaults, Free and Talk, do not fit the monitor.
    if (c == MonitorChannel) {
        fresh.linkState = LinkState::Monitoring;
        fresh.mode = ChannelMode::Monitor;
    }
    ch = fresh;
    if (c != MonitorChannel)
        ShowStartCaption(c);
}

void Channels::ResetAllChannels()
{
    const int shown = panes_.ShownChannel();
    // The engine link ending must not lose what was received: the log text
    // and file data of each link go out as they do when a link ends normally.
    for (int c = 0; c < LinkChannels; ++c) {
        // Must come before the resets below, which clear both the buffer and the file path it
        // belongs to.
        YappFlushReceived(table[c]);
        panes_.FlushChannelLog(c);
    }
    for (int c = 0; c <= MonitorChannel; ++c)
        ResetChannel(c);
    hooks_.ResetSessions();
    link_.ClearPortList();
    RefreshChannelControls(shown);
    panes_.ApplyOemCharset();
}

// The port is part of the match: the same two calls on another port are another link. The link
// state is not looked at, so a channel that is still connecting or disconnecting is found too.
int Channels::FindChannel(const QByteArray& ownCall, const QByteArray& remoteCall,
                          quint8 port) const
{
    for (int c = 0; c < LinkChannels; ++c) {
        const Channel& ch = table[c];
        if (SameCallSign(ch.ownCall, ownCall) && SameCallSign(ch.remoteCall, remoteCall) &&
            ch.port == port)
            return c;
    }
    return -1;
}

// Takes the lowest free number, or -1; the monitor is outside the loop and cannot be returned.
int Channels::FindFreeChannel() const
{
    for (int c = 0; c < LinkChannels; ++c)
        if (table[c].linkState == LinkState::Free)
            return c;
    return -1;
}

void Channels::ConnectChannel(int c, const QByteArray& ownCall, const QByteArray& remoteCall,
                              const QByteArray& digipeaters, quint8 port)
{
    if (!IsLinkChannel(c) || link_.tncState != TncState::Active ||
        table[c].linkState != LinkState::Free)
        return;
    Channel& ch = table[c];
    // From here on FindFreeChannel passes over this channel, though the engine has not answered
    // yet.
    ch.linkState = LinkState::Connecting;
    ch.ownCall = ownCall;
    ch.remoteCall = remoteCall;
    ch.port = port;
    if (digipeaters.isEmpty())
        link_.AgwSend(AgwConnectFrame(port, ownCall, remoteCall, AgwPidText));
    else
        link_.AgwSend(AgwConnectViaFrame(port, ownCall, remoteCall, digipeaters, AgwPidText));
    RefreshChannelControls(c);
}

// After a first request the channel keeps its calls and port, so FindChannel still matches it
// while the engine's answer is due.
void Channels::DisconnectChannel(int c)
{
    if (!IsLinkChannel(c) || link_.tncState != TncState::Active ||
        table[c].linkState == LinkState::Free)
        return;
    Channel& ch = table[c];
    link_.AgwSend(AgwDisconnectFrame(ch.port, ch.ownCall, ch.remoteCall, AgwPidText));
    YappFlushReceived(table[c]);
    panes_.FlushChannelLog(c);
    // A second request while the engine has not confirmed the first frees
    // the channel at once.
    if (ch.linkState == LinkState::Disconnecting)
        ResetChannel(c);
    else
        ch.linkState = LinkState::Disconnecting;
    RefreshChannelControls(c);
}

// The previous state is not checked: the calls and port given here replace whatever ConnectChannel
// stored.
void Channels::ChannelLinked(int c, quint8 port, const QByteArray& ownCall,
                             const QByteArray& remoteCall)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = table[c];
    ch.linkState = LinkState::Linked;
    ch.ownCall = ownCall;
    ch.remoteCall = remoteCall;
    ch.port = port;
    panes_.UpdateConnectButtons(c);
    hooks_.ShowTransferButtons();
    panes_.ShowChannelMode();
    panes_.ShowChannelStatus();
    panes_.UpdateChannelButton(c, c != panes_.ShownChannel());
}

void Channels::ChannelClosed(int c)
{
    if (!IsLinkChannel(c))
        return;
    YappFlushReceived(table[c]);
    panes_.FlushChannelLog(c);
    ResetChannel(c);
    RefreshChannelControls(c);
}
