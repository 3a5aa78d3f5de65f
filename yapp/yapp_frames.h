#pragma once

#include <QByteArray>

// Control bytes of the YAPP frames.
constexpr char YappSoh = 0x01; // HD header
constexpr char YappStx = 0x02; // DT data block
constexpr char YappEtx = 0x03; // EF end of file
constexpr char YappEot = 0x04; // ET end of transfer
constexpr char YappEnq = 0x05; // SI send init
constexpr char YappAck = 0x06; // RR, RF, AF, AT, CA
constexpr char YappNak = 0x15; // RE resume, NR not ready
constexpr char YappCan = 0x18; // CN cancel

// The most payload a frame with a length byte carries: 255 bytes, and 256
// for a data block, whose length byte 0 stands for 256.
constexpr qsizetype YappMaxPayload = 255;
constexpr qsizetype YappMaxBlock = 256;

// A frame with a length byte: kind, length, payload. A payload longer than
// the length byte can tell is cut to what it can tell, so that the other
// station never frames the bytes behind it wrongly.
QByteArray YappLengthFrame(char kind, const QByteArray& payload);

// Reads a size or an offset of a frame: decimal digits with an optional
// sign, worth a signed 32-bit number; 0 for anything else (empty, other
// bytes, out of range).
qint32 YappNumber(const QByteArray& text);
