#pragma once

#include <QByteArray>
#include <QtGlobal>

class EngineLink;

// The sending side of one connected link, as a terminal channel and a
// mailbox session both keep it.
struct LinkSendQueue {
    quint8 port;
    const QByteArray& ownCall;
    const QByteArray& remoteCall;
    QByteArray& txBuffer; // bytes waiting to go out as data frames
    quint8& outstanding;  // data frames not yet acknowledged
};

// The data pump of a link: cuts the front of its transmit buffer into data
// frames of at most paclen bytes while fewer than MaxOutstanding are out.
// Pieces cut while the link to the server is not active are dropped. What
// went is removed from the buffer once, at the end: removing piece by piece
// would move the rest of a long text every time. Gives the number of frames
// sent.
int PumpData(EngineLink& link, int paclen, const LinkSendQueue& queue);
