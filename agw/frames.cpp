#include "agw/frames.h"

#include <QList>

#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Trimming removes every byte of 32 and below, not only what isspace() calls
// blank: control bytes around a call are as meaningless as spaces.
QByteArray TrimControls(const QByteArray& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<uchar>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<uchar>(text[end - 1]) <= 32)
        --end;
    return text.mid(begin, end - begin);
}

quint8 ByteAt(const QByteArray& bytes, qsizetype index)
{
    return index < bytes.size() ? static_cast<quint8>(bytes[index]) : 0;
}

// Header and data as one frame, or nothing when the data cannot be framed.
QByteArray Frame(quint8 port, char kind, quint8 pid, const QByteArray& from, const QByteArray& to,
                 const QByteArray& data = {})
{
    if (data.size() > AgwMaxDataLen)
        return {};
    return BuildAgwHeader(port, kind, pid, from, to, int(data.size())) + data;
}

// The length, header included, of the frame that starts at offset at of
// the bytes (which must hold its header). Bytes 30 and 31 of the length are
// not looked at: no frame can carry more than 16 bits of length.
qsizetype FrameLengthAt(const QByteArray& bytes, qsizetype at)
{
    return AgwHeaderSize + ByteAt(bytes, at + 28) + (qsizetype(ByteAt(bytes, at + 29)) << 8);
}

// The length of the frame at offset at when the bytes hold all of it, else 0.
qsizetype WholeFrameAt(const QByteArray& bytes, qsizetype at)
{
    const qsizetype available = bytes.size() - at;
    if (available < AgwHeaderSize)
        return 0;
    const qsizetype length = FrameLengthAt(bytes, at);
    return available < length ? 0 : length;
}

// The whole frame at offset at, which moves past it; empty when the bytes
// hold no whole frame there. A copy, not a view: a nested Receive may
// reallocate the bytes while the frame is still being handled.
QByteArray TakeFrame(const QByteArray& bytes, qsizetype& at)
{
    const qsizetype length = WholeFrameAt(bytes, at);
    if (length == 0)
        return {};
    const QByteArray frame = bytes.mid(at, length);
    at += length;
    return frame;
}

// Big enough that a nested Receive rarely compacts, small enough that a
// long nested event loop (a message box left open) does not keep the whole
// stream it received.
constexpr qsizetype NestedCompactThreshold = 1024 * 1024;

} // namespace

QByteArray StripSsidZero(const QByteArray& call)
{
    const qsizetype dash = call.lastIndexOf('-');
    if (dash < 0 || dash + 1 >= call.size())
        return call;
    for (qsizetype i = dash + 1; i < call.size(); ++i)
        if (!IsDigit(call[i]))
            return call;
    qsizetype firstSignificant = dash + 1;
    while (firstSignificant < call.size() && call[firstSignificant] == '0')
        ++firstSignificant;
    if (firstSignificant == call.size())
        return call.left(dash);
    if (firstSignificant == dash + 1)
        return call;
    return call.left(dash + 1) + call.mid(firstSignificant);
}

bool SameCallSign(const QByteArray& a, const QByteArray& b)
{
    return StripSsidZero(a) == StripSsidZero(b);
}

QByteArray BuildAgwHeader(quint8 port, char kind, quint8 pid, const QByteArray& callFrom,
                          const QByteArray& callTo, int dataLen)
{
    if (dataLen < 0 || dataLen > AgwMaxDataLen)
        return {};
    QByteArray header(AgwHeaderSize, '\0');
    header[0] = char(port);
    header[4] = kind;
    header[6] = char(pid);
    header.replace(8, AgwCallFieldSize, CallField(callFrom));
    header.replace(18, AgwCallFieldSize, CallField(callTo));
    header[28] = char(dataLen & 0xFF);
    header[29] = char((dataLen >> 8) & 0xFF);
    return header;
}

QByteArray CallField(const QByteArray& call)
{
    QByteArray field = StripSsidZero(call).left(AgwCallFieldSize);
    field.append(AgwCallFieldSize - field.size(), '\0');
    return field;
}

QByteArray DigipeaterBlock(const QByteArray& digis)
{
    QByteArray fields;
    int count = 0;
    for (const QByteArray& piece : digis.split(',')) {
        const QByteArray call = TrimControls(piece);
        if (call.isEmpty())
            continue;
        fields += CallField(call);
        if (++count == AgwMaxDigipeaters)
            break;
    }
    if (count == 0)
        return {};
    return char(count) + fields;
}

QByteArray CleanCallField(const QByteArray& field)
{
    QByteArray text = field;
    const qsizetype nul = text.indexOf('\0');
    if (nul > 0)
        text.truncate(nul);
    text.removeIf([](char c) { return static_cast<uchar>(c) < 32; });
    return text;
}

QByteArray AgwRegisterFrame(const QByteArray& call) { return Frame(0, 'X', 0, call, {}); }

QByteArray AgwPortInfoFrame() { return Frame(0, 'G', 0, {}, {}); }

QByteArray AgwMonitorOnFrame() { return Frame(0, 'm', 0, {}, {}); }

QByteArray AgwOutstandingFrame(quint8 port, const QByteArray& from, const QByteArray& to)
{
    return Frame(port, 'Y', 0, from, to);
}

QByteArray AgwUnprotoFrame(quint8 port, const QByteArray& from, const QByteArray& to, quint8 pid,
                           const QByteArray& text)
{
    return Frame(port, 'M', pid, from, to, text);
}

QByteArray AgwConnectFrame(quint8 port, const QByteArray& from, const QByteArray& to, quint8 pid)
{
    return Frame(port, 'C', pid, from, to);
}

QByteArray AgwDataFrame(quint8 port, const QByteArray& from, const QByteArray& to, quint8 pid,
                        const QByteArray& data)
{
    return Frame(port, 'D', pid, from, to, data);
}

QByteArray AgwDisconnectFrame(quint8 port, const QByteArray& from, const QByteArray& to, quint8 pid)
{
    return Frame(port, 'd', pid, from, to);
}

QByteArray AgwConnectViaFrame(quint8 port, const QByteArray& from, const QByteArray& to,
                              const QByteArray& digis, quint8 pid)
{
    return Frame(port, 'v', pid, from, to, DigipeaterBlock(digis));
}

QByteArray AgwUnprotoViaFrame(quint8 port, const QByteArray& from, const QByteArray& to,
                              const QByteArray& digis, quint8 pid, const QByteArray& text)
{
    return Frame(port, 'V', pid, from, to, DigipeaterBlock(digis) + text);
}

AgwFrame ParseAgwFrame(const QByteArray& frame)
{
    AgwFrame parsed;
    parsed.port = ByteAt(frame, 0);
    parsed.dataKind = char(ByteAt(frame, 4));
    parsed.pid = ByteAt(frame, 6);
    parsed.callFrom = CleanCallField(frame.mid(8, AgwCallFieldSize));
    parsed.callTo = CleanCallField(frame.mid(18, AgwCallFieldSize));
    parsed.dataLen = quint16(ByteAt(frame, 28) | (ByteAt(frame, 29) << 8));
    if (frame.size() > AgwHeaderSize)
        parsed.data = frame.mid(AgwHeaderSize, parsed.dataLen);
    return parsed;
}

void AgwStream::Receive(const QByteArray& chunk,
                        const std::function<void(const QByteArray& frame)>& dispatch)
{
    if (depth_ > 0) {
        // Inside a handler: the chunk goes behind what the outer call has
        // still to cut, and this call takes what is whole.
        MoveChunkToBuffer();
        Compact();
        buffer_ += chunk;
        ++depth_;
        CutBuffer(dispatch);
        --depth_;
        return;
    }
    // Between calls the buffer holds at most the start of one frame. Only
    // that frame is put together; the chunk is cut where it lies, so a chunk
    // costs the same per byte whatever its size and its number of frames.
    QByteArray front;
    const qsizetype used = CompleteFrame(chunk, front);
    if (used < 0)
        return;
    ++depth_;
    inPlace_ = &chunk;
    inPlacePos_ = used;
    if (!front.isEmpty())
        dispatch(front);
    // Until a nested Receive or a Clear takes the chunk over.
    while (inPlace_) {
        const QByteArray frame = TakeFrame(chunk, inPlacePos_);
        if (frame.isEmpty())
            break;
        dispatch(frame);
    }
    if (inPlace_) {
        // The start of a frame, for the next chunk to finish: kept by
        // sharing the chunk, not by copying it.
        buffer_ = inPlacePos_ < chunk.size() ? chunk : QByteArray();
        readPos_ = inPlacePos_ < chunk.size() ? inPlacePos_ : 0;
        inPlace_ = nullptr;
    } else {
        CutBuffer(dispatch);
        Compact();
    }
    --depth_;
}

void AgwStream::CutBuffer(const std::function<void(const QByteArray& frame)>& dispatch)
{
    // Every pass reads the buffer and the offset afresh: a nested Receive or
    // Clear inside dispatch may have changed both.
    for (;;) {
        const QByteArray frame = TakeFrame(buffer_, readPos_);
        if (frame.isEmpty())
            break;
        dispatch(frame);
        if (depth_ > 1 && readPos_ >= NestedCompactThreshold && readPos_ >= Buffered())
            Compact();
    }
}

void AgwStream::MoveChunkToBuffer()
{
    if (!inPlace_)
        return;
    // The buffer is empty while a chunk is cut in place; sharing the chunk
    // copies nothing.
    buffer_ = *inPlace_;
    readPos_ = inPlacePos_;
    inPlace_ = nullptr;
}

qsizetype AgwStream::CompleteFrame(const QByteArray& chunk, QByteArray& frame)
{
    const qsizetype held = Buffered();
    if (held == 0)
        return 0;
    const auto byteAt = [&](qsizetype i) {
        return i < held ? ByteAt(buffer_, readPos_ + i) : ByteAt(chunk, i - held);
    };
    const qsizetype length = held + chunk.size() < AgwHeaderSize
                                 ? 0
                                 : AgwHeaderSize + byteAt(28) + (qsizetype(byteAt(29)) << 8);
    if (length == 0 || held + chunk.size() < length) {
        // Still unfinished: kept in a buffer of its own, which grows in place.
        Compact();
        buffer_ += chunk;
        return -1;
    }
    const qsizetype used = length - held;
    frame = QByteArray(length, Qt::Uninitialized);
    std::memcpy(frame.data(), buffer_.constData() + readPos_, size_t(held));
    std::memcpy(frame.data() + held, chunk.constData(), size_t(used));
    buffer_.clear();
    readPos_ = 0;
    return used;
}

qsizetype AgwStream::Pending() const
{
    return Buffered() + (inPlace_ ? inPlace_->size() - inPlacePos_ : 0);
}

void AgwStream::Clear()
{
    buffer_.clear();
    readPos_ = 0;
    inPlace_ = nullptr;
}

void AgwStream::Compact()
{
    if (readPos_ == 0)
        return;
    if (readPos_ >= buffer_.size())
        buffer_.clear(); // lets go of a chunk that was shared
    else
        buffer_.remove(0, readPos_);
    readPos_ = 0;
}
