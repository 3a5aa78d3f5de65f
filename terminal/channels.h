#pragma once

#include "terminal/channel.h"

#include <QByteArray>

class EngineLink;
class Panes;
class Beacon;
struct MenuOptions;
struct Settings;
struct TerminalHooks;
namespace platform {
class MessageBoxes;
}

// The connected-mode channels and the monitor channel: their links, the
// send pump and the lines typed on them.
class Channels {
public:
    Channels(EngineLink& link, const Settings& settings, const MenuOptions& options, Panes& panes,
             Beacon& beacon, platform::MessageBoxes& boxes, const TerminalHooks& hooks);
    Channels(const Channels&) = delete;
    Channels& operator=(const Channels&) = delete;

    Channel& operator[](int c) { return table[c]; }
    const Channel& operator[](int c) const { return table[c]; }

    void ResetChannel(int c);
    // Every channel free, the radio ports forgotten: the link to the server
    // came or went.
    void ResetAllChannels();
    int FindChannel(const QByteArray& ownCall, const QByteArray& remoteCall, quint8 port) const;
    int FindFreeChannel() const;
    void ConnectChannel(int c, const QByteArray& ownCall, const QByteArray& remoteCall,
                        const QByteArray& digipeaters, quint8 port);
    void DisconnectChannel(int c);
    void ChannelLinked(int c, quint8 port, const QByteArray& ownCall, const QByteArray& remoteCall);
    void ChannelClosed(int c);

    // The send pump of channel c (0..7): cuts its transmit buffer into data
    // frames of at most Paclen bytes while fewer than MaxOutstanding are out.
    void SendQueuedData(int c);
    // Asks the engine how many frames of each busy channel are still out.
    void PollOutstandingFrames();
    // A line typed on the shown channel, in the bytes the station gets:
    // refused in a transfer, sent on a linked talk channel (with its echo in
    // the pane), as unproto on a free channel or the monitor; dropped while
    // the link to the server is down or the channel's link changes.
    void SendTypedLine(const QByteArray& line);

    ChannelTable table;

private:
    // A free channel's button: its number and three dots, no unread text.
    void ShowStartCaption(int c);
    void RefreshChannelControls(int c);

    EngineLink& link_;
    const Settings& settings_;
    const MenuOptions& options_;
    Panes& panes_;
    Beacon& beacon_;
    platform::MessageBoxes& boxes_;
    const TerminalHooks& hooks_;
};
