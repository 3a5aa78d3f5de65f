#pragma once

// The frame layer of the AGW Packet Engine TCP interface: builders for every
// frame the program sends, the parser of a received frame and the cutting of
// the received byte stream into whole frames. Nothing here touches a socket.

#include <QByteArray>
#include <QtGlobal>

#include <functional>

// Every frame is this header followed by DataLen data bytes.
constexpr int AgwHeaderSize = 36;
// The length field carries 16 bits on receipt, so no frame of either
// direction holds more data than this.
constexpr int AgwMaxDataLen = 65535;
// Width of a call-sign field in the header.
constexpr int AgwCallFieldSize = 10;
// The engine takes at most this many digipeaters in a v or V frame.
constexpr int AgwMaxDigipeaters = 7;
// The protocol identifier of every frame the program sends: plain text,
// no layer 3.
constexpr quint8 AgwPidText = 0xF0;
// The engine keeps at most this many data frames of one link unacknowledged.
constexpr int MaxOutstanding = 20;
// The most text that one unproto frame carries; a longer text goes in
// pieces of this size.
constexpr qsizetype AgwUnprotoPiece = 255;

// The call sign as it goes into a frame. An SSID of zero is the same station
// as no SSID, and the engine wants the short form: a trailing "-0" or "-00"
// is dropped and the leading zeros of an SSID are removed ("AB1CD-05" gives
// "AB1CD-5"). Only an SSID of digits at the end counts; every other text
// comes back unchanged.
QByteArray StripSsidZero(const QByteArray& call);
// Whether two call signs are the same station in the frames: "N0CALL-07" as
// configured is the "N0CALL-7" that the engine registers and reports.
// Letter case counts.
bool SameCallSign(const QByteArray& a, const QByteArray& b);

// The 36 header bytes. dataLen must be 0 to AgwMaxDataLen; any other value
// gives an empty result, since it cannot be written into the length field.
QByteArray BuildAgwHeader(quint8 port, char kind, quint8 pid, const QByteArray& callFrom,
                          const QByteArray& callTo, int dataLen);

// A 10-byte call-sign field: the call after StripSsidZero, cut to 10 bytes
// and padded with NUL bytes.
QByteArray CallField(const QByteArray& call);

// The digipeater block of a v or V frame from a comma-separated list of
// calls: a count byte and one call field per call, at most 7 calls (the rest
// of the list is ignored). Blank pieces are skipped; with no call at all the
// block is empty, without a count byte.
QByteArray DigipeaterBlock(const QByteArray& digis);

// A received call-sign field reduced to printable text: cut before the first
// NUL unless the NUL is the first byte, then every byte below 32 dropped.
QByteArray CleanCallField(const QByteArray& field);

// The frames the program sends, header and data. A frame whose data part
// would exceed AgwMaxDataLen cannot be framed and comes back empty (nothing
// to send); every caller keeps its data far below that.
QByteArray AgwRegisterFrame(const QByteArray& call);
QByteArray AgwPortInfoFrame();
QByteArray AgwMonitorOnFrame();
QByteArray AgwOutstandingFrame(quint8 port, const QByteArray& from, const QByteArray& to);
QByteArray AgwUnprotoFrame(quint8 port, const QByteArray& from, const QByteArray& to, quint8 pid,
                           const QByteArray& text);
QByteArray AgwConnectFrame(quint8 port, const QByteArray& from, const QByteArray& to, quint8 pid);
QByteArray AgwDataFrame(quint8 port, const QByteArray& from, const QByteArray& to, quint8 pid,
                        const QByteArray& data);
QByteArray AgwDisconnectFrame(quint8 port, const QByteArray& from, const QByteArray& to,
                              quint8 pid);
QByteArray AgwConnectViaFrame(quint8 port, const QByteArray& from, const QByteArray& to,
                              const QByteArray& digis, quint8 pid);
QByteArray AgwUnprotoViaFrame(quint8 port, const QByteArray& from, const QByteArray& to,
                              const QByteArray& digis, quint8 pid, const QByteArray& text);

// One frame split into its fields.
struct AgwFrame {
    quint8 port = 0;
    char dataKind = 0;
    quint8 pid = 0;
    QByteArray callFrom, callTo;
    quint16 dataLen = 0;
    QByteArray data;
};

// Splits a received frame. A frame shorter than the header gives its missing
// fields as zero or empty; data holds at most dataLen bytes from offset 36.
AgwFrame ParseAgwFrame(const QByteArray& frame);

// Cuts the byte stream from the engine into whole frames.
class AgwStream {
public:
    // Appends the chunk and hands every whole frame to dispatch, in order.
    // Each frame leaves the buffer before it is dispatched, so dispatch may
    // run a nested event loop that calls Receive (or Clear) again on this
    // stream: the inner call takes what is whole, and the outer one goes on
    // with whatever is left. No frame is dispatched twice or lost.
    void Receive(const QByteArray& chunk,
                 const std::function<void(const QByteArray& frame)>& dispatch);
    // Forgets the bytes of an unfinished frame, for a new connection.
    void Clear();
    // Bytes received and not yet cut into a frame.
    qsizetype Pending() const;

private:
    using Dispatch = std::function<void(const QByteArray& frame)>;
    // Cuts what is whole in the buffer, in order.
    void CutBuffer(const Dispatch& dispatch);
    // The rest of a chunk that the outer call cuts in place goes into the
    // buffer, for a nested call to append behind.
    void MoveChunkToBuffer();
    // Outside a handler: the unfinished frame in the buffer, finished with
    // the first bytes of the chunk, into frame (left empty when the buffer
    // holds nothing). Gives how many bytes of the chunk it took, or -1 when
    // the chunk ended before the frame did and went into the buffer.
    qsizetype CompleteFrame(const QByteArray& chunk, QByteArray& frame);
    qsizetype Buffered() const { return buffer_.size() - readPos_; }
    void Compact();

    // The received bytes; those before readPos_ are already dispatched.
    // Keeping an offset instead of erasing from the front makes cutting a
    // frame cost the same however many bytes follow it.
    QByteArray buffer_;
    qsizetype readPos_ = 0;
    // The chunk that the outermost call cuts where it lies, and how far it
    // has got; null while the stream's bytes are all in the buffer.
    const QByteArray* inPlace_ = nullptr;
    qsizetype inPlacePos_ = 0;
    // Receive calls under way on this stream (nested through dispatch).
    int depth_ = 0;
};
