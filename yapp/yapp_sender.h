#pragma once

#include <QByteArray>

// Data blocks of a send, and the transmit buffer's level up to which the
// send pump tops it up.
constexpr qsizetype YappBlockSize = 100;
constexpr qsizetype YappTopUpLevel = 2000;
// Name and size digits of a header together.
constexpr qsizetype YappHeaderNameRoom = 253;

// The name that the header carries for a file of this name and size: the
// name itself while it fits beside the size digits, else its head, "~1" and
// its extension, exactly as long as fits.
QByteArray YappHeaderName(const QByteArray& fileName, qint64 size);
