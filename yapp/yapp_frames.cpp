/*
 * Cuts a channel's received bytes into YAPP frames and builds the frames that go out. Input
 * gathers in yappRxBuffer until the check for the channel's state finds a complete frame at its
 * start, removes it and calls the handler. A handler may change the state, so the check is chosen
 * anew for each frame. Outgoing frames are appended to txBuffer, and the send pump runs at once.
 */
#include "yapp/yapp_frames.h"

#include "terminal/terminal.h"
#include "yapp/yapp_transfers.h"

#include <limits>

namespace {

QByteArray Pair(char kind, char code) { return QByteArray(1, kind) + code; }

bool StartsWith(const QByteArray& buffer, char kind, char code)
{
    return buffer.size() >= 2 && buffer.at(0) == kind && buffer.at(1) == code;
}

// A frame with a length byte at the start of the buffer: whether it is all
// there yet, and its payload once it is.
bool TakeLengthFrame(QByteArray& buffer, bool dataBlock, QByteArray& payload)
{
    // Without the cast a length byte from 0x80 up would turn negative where char is signed. The
    // caller must have at least two bytes in the buffer.
    qsizetype length = quint8(buffer.at(1));
    // A block starting 02 00 thus needs 258 bytes in the buffer, while a zero length in the other
    // kinds means an empty payload.
    if (dataBlock && length == 0)
        length = YappMaxBlock;
    // The buffer stays untouched, so the next input completes the frame where it stands.
    if (buffer.size() < length + 2)
        return false;
    payload = buffer.mid(2, length);
    buffer.remove(0, length + 2);
    return true;
}

// What a waiting sender knows at the start of the buffer.
bool AnswerAt(const QByteArray& buffer, qsizetype i)
{
    // Reads the byte after i for an acknowledgement, so the caller must make sure that i + 1 is
    // inside the buffer.
    const char kind = buffer.at(i);
    if (kind == YappNak || kind == YappCan)
        return true;
    const char code = buffer.at(i + 1);
    return kind == YappAck && (code == 0x01 || code == 0x02 || code == 0x04);
}

} // namespace

void YappTransfers::Queue(int c, const QByteArray& frame)
{
    if (!IsLinkChannel(c))
        return;
    terminal_.channels[c].txBuffer += frame;
    terminal_.channels.SendQueuedData(c);
}

void YappTransfers::QueueWithNotice(int c, const QByteArray& frame, const QByteArray& reason)
{
    if (!IsLinkChannel(c))
        return;
    terminal_.channels[c].txBuffer += frame;
    terminal_.panes.AddChannelText(c, reason, true);
    terminal_.channels.SendQueuedData(c);
}

// A cancel frame that is still incomplete stays in the buffer and the state does not change; the
// check runs again with the next input.
void YappTransfers::CheckCancel(int c, QByteArray& buffer)
{
    QByteArray payload;
    if (TakeLengthFrame(buffer, false, payload))
        YappOnCancel(c, payload);
}

bool YappTransfers::IdleChecks(int c, QByteArray& buffer)
{
    // The request may stand anywhere in the talk text, and whatever surrounds it is dropped. When
    // 05 ends one input and 01 begins the next, the kept 05 makes the pair whole here.
    if (buffer.contains(Pair(YappEnq, 0x01))) {
        if (terminal_.options.yappAutoReceive)
            YappStartReceive(c);
        buffer.clear();
        return false;
    }
    // Talk text was shown before it came here; only an offer cut in two by
    // the frames keeps its first byte.
    if (buffer.endsWith(YappEnq))
        buffer = QByteArray(1, YappEnq);
    else
        buffer.clear();
    return false;
}

bool YappTransfers::WaitHeaderChecks(int c, QByteArray& buffer)
{
    // A repeated request starts the receive afresh and is answered again, so a sender that missed
    // the first answer can go on.
    if (StartsWith(buffer, YappEnq, 0x01)) {
        buffer.remove(0, 2);
        YappStartReceive(c);
        return true;
    }
    if (buffer.at(0) == YappSoh) {
        QByteArray payload;
        if (!TakeLengthFrame(buffer, false, payload))
            return false;
        // Returns true even if the header was refused: the channel is then idle, and the next
        // round gives the remaining bytes to the idle check.
        YappOnHeader(c, payload);
        return true;
    }
    if (StartsWith(buffer, YappEot, 0x01)) {
        buffer.remove(0, 2);
        YappOnEndOfTransfer(c);
        return true;
    }
    if (buffer.at(0) == YappCan) {
        CheckCancel(c, buffer);
        return false;
    }
    // Anything else breaks off the transfer. YappAbort empties the buffer and sends a cancel, so
    // nothing is left to look at.
    YappAbort(c);
    return false;
}

bool YappTransfers::ReceivingChecks(int c, QByteArray& buffer)
{
    if (buffer.at(0) == YappStx) {
        QByteArray payload;
        if (!TakeLengthFrame(buffer, true, payload))
            return false;
        YappOnData(c, payload);
        // The handler may have ended the transfer. After an abort the buffer is empty and the loop
        // stops; after a write error the rest goes to the idle check.
        return true;
    }
    if (StartsWith(buffer, YappEtx, 0x01)) {
        buffer.remove(0, 2);
        YappOnEndOfFile(c);
        return true;
    }
    if (buffer.at(0) == YappCan) {
        CheckCancel(c, buffer);
        return false;
    }
    YappAbort(c);
    return false;
}

// Serves two waits: for the answer to the request or the header, and, after the file is
// acknowledged, for the answer to the end of transfer.
bool YappTransfers::WaitAnswerChecks(int c, QByteArray& buffer)
{
    if (StartsWith(buffer, YappAck, 0x01)) {
        buffer.remove(0, 2);
        YappOnReceiveReady(c);
        return true;
    }
    if (StartsWith(buffer, YappAck, 0x02)) {
        buffer.remove(0, 2);
        YappOnReceiveFile(c);
        return true;
    }
    if (StartsWith(buffer, YappAck, 0x04)) {
        buffer.remove(0, 2);
        YappOnAckEndOfTransfer(c);
        return true;
    }
    if (buffer.at(0) == YappNak) {
        QByteArray payload;
        if (TakeLengthFrame(buffer, false, payload)) {
            YappOnNak(c, payload);
            // A resume puts the channel into Sending, where any byte but a cancel aborts, so bytes
            // left behind the frame must not reach that check.
            terminal_.channels[c].yappRxBuffer.clear();
        }
        return false;
    }
    if (buffer.at(0) == YappCan) {
        CheckCancel(c, buffer);
        return false;
    }
    // Unknown bytes (the other operator typing, say) are skipped one by one
    // until an answer or a last single byte stands at the start; the run of
    // them goes at once rather than byte by byte through a large buffer.
    qsizetype skip = 1;
    // The size test keeps AnswerAt inside the buffer. "hi" before 06 01 is skipped in one go;
    // "abc" leaves "c", since a last byte may be the first half of an answer.
    while (buffer.size() - skip >= 2 && !AnswerAt(buffer, skip))
        ++skip;
    buffer.remove(0, skip);
    return true;
}

// The receiver has nothing to say while data blocks go out, except to cancel.
bool YappTransfers::SendingChecks(int c, QByteArray& buffer)
{
    if (buffer.at(0) == YappCan) {
        CheckCancel(c, buffer);
        return false;
    }
    YappAbort(c);
    return false;
}

bool YappTransfers::WaitFileAckChecks(int c, QByteArray& buffer)
{
    if (StartsWith(buffer, YappAck, 0x03)) {
        buffer.remove(0, 2);
        YappOnAckEndOfFile(c);
        return true;
    }
    if (buffer.at(0) == YappCan) {
        CheckCancel(c, buffer);
        return false;
    }
    YappAbort(c);
    return false;
}

QByteArray YappLengthFrame(char kind, const QByteArray& payload)
{
    const qsizetype most = kind == YappStx ? YappMaxBlock : YappMaxPayload;
    const QByteArray body = payload.left(most);
    QByteArray frame;
    frame.reserve(body.size() + 2);
    frame += kind;
    // A full block of 256 bytes gets length byte 0, which TakeLengthFrame turns back into 256.
    frame += char(quint8(body.size() & 0xFF));
    frame += body;
    return frame;
}

qint32 YappNumber(const QByteArray& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == '-' || text.at(i) == '+')) {
        negative = text.at(i) == '-';
        ++i;
    }
    if (i == text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char ch = text.at(i);
        if (ch < '0' || ch > '9')
            return 0;
        value = value * 10 + (ch - '0');
        // Stopping here keeps value far from overflowing. The limit is one above the maximum so
        // that "-2147483648" passes; "2147483648" passes too and is refused after the sign is
        // applied.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(value);
}

void YappTransfers::YappSendSI(int c) { Queue(c, Pair(YappEnq, 0x01)); }
void YappTransfers::YappSendRR(int c) { Queue(c, Pair(YappAck, 0x01)); }
void YappTransfers::YappSendRF(int c) { Queue(c, Pair(YappAck, 0x02)); }
void YappTransfers::YappSendAF(int c) { Queue(c, Pair(YappAck, 0x03)); }
void YappTransfers::YappSendAT(int c) { Queue(c, Pair(YappAck, 0x04)); }
void YappTransfers::YappSendCA(int c) { Queue(c, Pair(YappAck, 0x05)); }
void YappTransfers::YappSendEF(int c) { Queue(c, Pair(YappEtx, 0x01)); }
void YappTransfers::YappSendET(int c) { Queue(c, Pair(YappEot, 0x01)); }

void YappTransfers::YappSendHD(int c)
{
    if (!IsLinkChannel(c))
        return;
    const Channel& ch = terminal_.channels[c];
    // For "a.txt" of 1200 bytes the payload is the name, a zero byte, "1200" and a zero byte: 11
    // bytes behind 01 0B.
    Queue(c, YappLengthFrame(YappSoh,
                             ch.yappFileName + '\0' + QByteArray::number(ch.yappFileSize) + '\0'));
}

void YappTransfers::YappSendDT(int c, const QByteArray& data)
{
    Queue(c, YappLengthFrame(YappStx, data));
}

void YappTransfers::YappSendRE(int c, qint64 offset)
{
    // The explicit length 2 keeps the zero byte after R, at which a plain C string would end.
    // Offset 500 gives a payload of six bytes.
    Queue(c, YappLengthFrame(YappNak, QByteArray("R\0", 2) + QByteArray::number(offset) + '\0'));
}

void YappTransfers::YappSendNR(int c, const QByteArray& reason)
{
    QueueWithNotice(c, YappLengthFrame(YappNak, reason), reason);
}

void YappTransfers::YappSendCN(int c, const QByteArray& reason)
{
    QueueWithNotice(c, YappLengthFrame(YappCan, reason), reason);
}

void YappTransfers::YappInput(int c, const QByteArray& data)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    // Any input counts as a sign of life, even bytes that complete no frame.
    ch.yappIdleTicks = 0;
    ch.yappRxBuffer += data;
    bool again = true;
    // The checks read the first two bytes without testing the size, so a single byte waits here.
    // The loop ends because a check that returns true has taken at least one byte out.
    while (again && ch.yappRxBuffer.size() >= 2) {
        QByteArray& buffer = ch.yappRxBuffer;
        switch (ch.yappState) {
        case YappState::Idle:
            again = IdleChecks(c, buffer);
            break;
        case YappState::WaitHeader:
            again = WaitHeaderChecks(c, buffer);
            break;
        case YappState::Receiving:
            again = ReceivingChecks(c, buffer);
            break;
        case YappState::WaitAnswer:
            again = WaitAnswerChecks(c, buffer);
            break;
        case YappState::Sending:
            again = SendingChecks(c, buffer);
            break;
        case YappState::WaitFileAck:
            again = WaitFileAckChecks(c, buffer);
            break;
        default:
            // No state of the program's own: nothing here would ever take
            // the bytes, so they are not kept.
            buffer.clear();
            again = false;
            break;
        }
    }
}
