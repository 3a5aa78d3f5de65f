#include "agw/frames.h"

#include <QList>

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
    parsed.Port = ByteAt(frame, 0);
    parsed.DataKind = char(ByteAt(frame, 4));
    parsed.PID = ByteAt(frame, 6);
    parsed.CallFrom = CleanCallField(frame.mid(8, AgwCallFieldSize));
    parsed.CallTo = CleanCallField(frame.mid(18, AgwCallFieldSize));
    parsed.DataLen = quint16(ByteAt(frame, 28) | (ByteAt(frame, 29) << 8));
    if (frame.size() > AgwHeaderSize)
        parsed.Data = frame.mid(AgwHeaderSize, parsed.DataLen);
    return parsed;
}

void AgwStream::Receive(const QByteArray& chunk,
                        const std::function<void(const QByteArray& frame)>& dispatch)
{
    AgwRxBuffer += chunk;
    ++depth;
    // Every pass reads the buffer and the offset afresh: a nested Receive or
    // Clear inside dispatch may have changed both.
    for (;;) {
        const qsizetype available = AgwRxBuffer.size() - readPos;
        if (available < AgwHeaderSize)
            break;
        // Bytes 30 and 31 of the length are not looked at: no frame can
        // carry more than 16 bits of length.
        const qsizetype length = AgwHeaderSize + ByteAt(AgwRxBuffer, readPos + 28) +
                                 (qsizetype(ByteAt(AgwRxBuffer, readPos + 29)) << 8);
        if (available < length)
            break;
        // A copy, not a view: a nested Receive may reallocate the buffer
        // while the frame is still being handled.
        const QByteArray frame = AgwRxBuffer.mid(readPos, length);
        readPos += length;
        dispatch(frame);
        if (depth > 1 && readPos >= NestedCompactThreshold && readPos >= Pending())
            Compact();
    }
    --depth;
    if (depth == 0)
        Compact();
}

void AgwStream::Clear()
{
    AgwRxBuffer.clear();
    readPos = 0;
}

void AgwStream::Compact()
{
    if (readPos == 0)
        return;
    AgwRxBuffer.remove(0, readPos);
    readPos = 0;
}

void AgwClose() {}
