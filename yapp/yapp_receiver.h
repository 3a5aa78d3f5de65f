#pragma once

#include <QByteArray>

// Received data is written to the file once this much is gathered.
constexpr qsizetype YappWriteThreshold = 4000;

// The name under which a file from the air is stored in "YAPP": the last
// component of what the other station sent (after its last backslash, slash
// or colon). Empty when that leaves no usable name: nothing, "." or "..",
// or a name holding control characters.
QByteArray YappReceivedFileName(const QByteArray& sentName);
