#pragma once

#include "support/bare_terminal.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_transfers.h"

#include <QDir>

// The terminal reaches its file transfers through the hooks, as in the
// program: the send pump's top-up, the buttons and the display.
inline void HookTransfers(Terminal& terminal, YappTransfers& yapp)
{
    TerminalHooks& hooks = terminal.hooks;
    hooks.topUpTransmit = [&yapp](int c) { yapp.YappPumpSend(c); };
    hooks.showTransferButtons = [&yapp] { yapp.UpdateYappButtons(); };
    hooks.showTransferDisplay = [&yapp](int c) { yapp.DrawYappProgress(c); };
}

// The terminal and its file transfers without the core above them, in a
// fresh program directory.
class BareTransfers : public BareTerminal {
protected:
    BareTransfers() { HookTransfers(terminal, yapp); }

    YappTransfers yapp{terminal};
};

// The transfers of a terminal whose channel 0 is a linked talk channel.
// Twenty frames count as outstanding, so the send pump hands nothing to the
// engine: what the transfer queues stays in the channel's transmit buffer,
// where Sent() takes it.
class YappChannel : public BareTransfers {
protected:
    YappChannel()
    {
        QDir(dir.path()).mkdir(QStringLiteral("YAPP"));
        Channel& c = Ch();
        c.linkState = LinkState::Linked;
        c.ownCall = "N0CALL";
        c.remoteCall = "AB1CD";
        c.outstanding = 20;
    }

    Channel& Ch() { return terminal.channels[0]; }
    void Feed(const QByteArray& bytes) { yapp.YappInput(0, bytes); }
    // What the channel queued since the last call.
    QByteArray Sent() { return std::exchange(Ch().txBuffer, QByteArray()); }
    // The local notices shown on the channel, one per entry.
    QList<QByteArray> Notices() const
    {
        QList<QByteArray> out;
        for (const QByteArray& line : terminal.channels[0].receiveText.split('\n'))
            if (line.startsWith(":>"))
                out << line.mid(2).chopped(1);
        return out;
    }
    // A receive waiting for its header.
    void StartReceive()
    {
        Feed(QByteArray("\x05\x01", 2));
        Sent();
    }
    // A receive taking data for a header of this name and size.
    void Receiving(const QByteArray& name, qint64 size)
    {
        StartReceive();
        Feed(Header(name, QByteArray::number(size)));
        Sent();
    }
    static QByteArray Header(const QByteArray& name, const QByteArray& size)
    {
        return YappLengthFrame(YappSoh, name + '\0' + size + '\0');
    }
    static QByteArray Block(const QByteArray& data) { return YappLengthFrame(YappStx, data); }
    static QByteArray Pair(char kind, char code) { return QByteArray(1, kind) + code; }
};

// Bytes that show their place in a file.
inline QByteArray Pattern(qsizetype size, int seed = 0)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 7 + seed + i / 251) & 0xFF);
    return b;
}
