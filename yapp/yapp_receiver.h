#pragma once

#include <QByteArray>

struct Core;

// Received data is written to the file once this much is gathered.
constexpr qsizetype YappWriteThreshold = 4000;

// The name under which a file from the air is stored in "YAPP": the last
// component of what the other station sent (after its last backslash, slash
// or colon). Empty when that leaves no usable name: nothing, "." or "..",
// or a name holding control characters.
QByteArray YappReceivedFileName(const QByteArray& sentName);

// The handlers of the receiving side, called by the input state machine
// when it has recognised a frame (channel 0 to 7).
void YappStartReceive(Core& z, int c);
void YappOnHeader(Core& z, int c, const QByteArray& payload);
void YappOnData(Core& z, int c, const QByteArray& payload);
void YappOnEndOfFile(Core& z, int c);
void YappOnEndOfTransfer(Core& z, int c);
// A cancel ends any transfer, sending or receiving.
void YappOnCancel(Core& z, int c, const QByteArray& payload);
// Breaks any transfer off with CN "Aborted!".
void YappAbort(Core& z, int c);
