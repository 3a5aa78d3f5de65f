#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Byte filters shared by the panes, the beacons, the slash commands and the
// mailbox. The texts are 8-bit; every class below is a set of byte values.
// Each function looks at every byte of its input, whatever its length.

// Only the digits 0-9 and the capitals A-Z, in their order.
QByteArray KeepCallChars(const QByteArray& text);

// Only the digits 0-9, in their order.
QByteArray KeepDigits(const QByteArray& text);

// Text for a pane: TAB and 32..255 stay, CR becomes CR LF, every other
// control byte (LF included) is dropped. A single CR ends a line on the air,
// and a CR LF pair in the input still gives one line break.
QByteArray FilterScreenText(const QByteArray& text);

// Text that is stored or sent: TAB, CR and 32..255 stay, every other control
// byte (LF included) is dropped, so line ends are single CRs as on the air.
QByteArray FilterPlainText(const QByteArray& text);

// A base of 1 to 6 capitals and digits, optionally "-" and an SSID of digits
// worth 0 to 15 (leading zeros allowed). The text is taken as it is: callers
// trim or upper-case it first where they need to.
bool IsValidCallsign(const QByteArray& text);

// Removes the leading and trailing bytes of code 32 and below (blanks and
// control characters); TrimView without a copy.
QByteArray TrimText(const QByteArray& text);
QByteArrayView TrimView(QByteArrayView text);

// "a" to "z" become capitals; every other byte stays.
QByteArray UpperCaseText(const QByteArray& text);
