#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

// Channel numbers: 0 to 7 are the connected-mode channels (buttons 1 to 8),
// 8 is the monitor.
constexpr int MonitorChannel = 8;
constexpr int LinkChannels = 8;

// Link states of a channel.
enum : quint8 {
    LinkFree = 0,
    LinkConnecting = 1,
    LinkLinked = 2,
    LinkDisconnecting = 3,
    LinkMonitoring = 4,
};

// Channel modes.
enum : quint8 {
    ModeTalk = 0,
    ModeYapp = 2,
    ModeMonitor = 3,
};

struct TZelkChannel {
    quint8 Port = 0;            // radio port of the link, 0-based
    quint8 Outstanding = 0;     // data frames not yet acknowledged
    quint8 LastOutstanding = 0; // Outstanding at the previous poll
    QByteArray OwnCall;         // our call on the link
    QByteArray RemoteCall;      // the other station's call
    QByteArray TxWinText;       // typing-pane text kept while another channel is shown
    QByteArray RxWinText;       // receive-pane text (monitor text for channel 8)
    QByteArray TxBuffer;        // bytes waiting to be sent as data frames
    QByteArray AutosaveText;    // text waiting for the channel log
    quint16 KeepaliveTicks = 0; // seconds since the send pump last ran
    quint8 ChannelMode = 0;     // ModeTalk, ModeYapp, ModeMonitor
    quint8 LinkState = 0;       // LinkFree .. LinkMonitoring
    bool Outgoing = false;      // true when we started the link
    QDateTime ConnectTime;      // local time the link was established
    quint8 YappState = 0;       // 0 while no transfer runs
    QByteArray YappRxBuffer;    // received bytes not yet consumed by YappInput
    QByteArray YappReadAhead;   // file bytes read ahead, not yet cut into blocks
    QString YappFilePath;       // full path of the file in transfer
    QByteArray YappFileName;    // file name of the YAPP header
    qint64 YappFileSize = 0;
    qint64 YappFilePos = 0;
    qint64 YappBytesDone = 0;
    qint32 YappFileHandle = 0;
    QByteArray YappWriteBuffer; // received file data not yet written
    quint16 YappIdleTicks = 0;  // seconds without transfer progress
    QByteArray RemoteInput;     // received text not yet cut into slash-command lines
    bool DisconnectWhenSent = false;
};

using TChannelTable = std::array<TZelkChannel, 9>;

// Appends the channel's YappWriteBuffer to YappFilePath and empties the
// buffer, whether the append worked or not. An empty buffer touches no file.
void YappFlushReceived(TZelkChannel& channel);
