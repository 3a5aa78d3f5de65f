#pragma once

#include <QByteArray>

// Text for a pane: TAB and the bytes 32 to 255 are kept, a carriage return
// becomes carriage return and line feed, every other control byte is dropped.
QByteArray FilterScreenText(const QByteArray &text);
// Only the digits 0 to 9, in order.
QByteArray KeepDigits(const QByteArray &text);
