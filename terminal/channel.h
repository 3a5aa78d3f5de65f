#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>

// Channel numbers: 0 to 7 are the connected-mode channels (buttons 1 to 8),
// 8 is the monitor.
constexpr int MonitorChannel = 8;
constexpr int LinkChannels = 8;

// A connected-mode channel (0 to 7), not the monitor.
inline bool IsLinkChannel(int c) { return c >= 0 && c < LinkChannels; }

// Where a channel's link stands; the monitor channel is always monitoring.
enum class LinkState : quint8 { Free, Connecting, Linked, Disconnecting, Monitoring };

// What a channel's received data goes to: the conversation, a YAPP
// transfer, or (the monitor channel) monitored frames.
enum class ChannelMode : quint8 { Talk, Yapp, Monitor };

// Where a channel stands in a YAPP transfer; the status bar shows the
// states in this order.
enum class YappState : quint8 {
    Idle,        // no transfer
    WaitHeader,  // receiver: RR sent, waiting for the header
    Receiving,   // receiver: taking data
    WaitAnswer,  // sender: SI or ET sent, waiting for an answer
    Sending,     // sender: sending data
    WaitFileAck, // sender: EF sent, waiting for AF
};

// One channel: its link, what waits to be sent on it, its transfer and the
// texts of its panes.
struct Channel {
    quint8 port = 0;            // radio port of the link, 0-based
    quint8 outstanding = 0;     // data frames not yet acknowledged
    quint8 lastOutstanding = 0; // outstanding at the previous poll
    QByteArray ownCall;         // our call on the link
    QByteArray remoteCall;      // the other station's call
    QByteArray typingText;      // typing-pane text kept while another channel is shown
    QByteArray receiveText;     // receive-pane text (monitor text for channel 8)
    QByteArray txBuffer;        // bytes waiting to be sent as data frames
    QByteArray logText;         // text waiting for the channel log
    quint16 keepaliveTicks = 0; // seconds since the send pump last ran
    ChannelMode mode = ChannelMode::Talk;
    LinkState linkState = LinkState::Free;
    bool outgoing = false; // true when we started the link
    QDateTime connectTime; // local time the link was established
    YappState yappState = YappState::Idle;
    QByteArray yappRxBuffer;  // received bytes not yet consumed by YappInput
    QByteArray yappReadAhead; // file bytes read ahead, not yet cut into blocks
    QString yappFilePath;     // full path of the file in transfer
    QByteArray yappFileName;  // file name of the YAPP header
    qint64 yappFileSize = 0;
    qint64 yappFilePos = 0;
    qint64 yappBytesDone = 0;
    qint32 yappFileHandle = 0;
    QByteArray yappWriteBuffer; // received file data not yet written
    quint16 yappIdleTicks = 0;  // seconds without transfer progress
    QByteArray remoteInput;     // received text not yet cut into slash-command lines
    bool disconnectWhenSent = false;
};

using ChannelTable = std::array<Channel, 9>;

// Appends the channel's yappWriteBuffer to yappFilePath and empties the
// buffer, whether the append worked or not. An empty buffer touches no file.
void YappFlushReceived(Channel& channel);
