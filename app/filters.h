#pragma once

#include <QByteArray>

// Small pure functions on 8-bit texts that many parts of the program share.

// TAB, carriage return and every byte from 32 to 255 stay; every other
// control byte, line feed included, is dropped.
QByteArray FilterPlainText(const QByteArray &text);
// Only the digits 0 to 9 stay, in order.
QByteArray KeepDigits(const QByteArray &text);
// A base of 1 to 6 capital letters and digits, optionally "-" and an SSID of
// digits worth 0 to 15 (leading zeros allowed).
bool IsValidCallsign(const QByteArray &text);
// Without the leading and trailing bytes of code 32 and below.
QByteArray TrimText(const QByteArray &text);
// "a" to "z" become capitals; every other byte stays.
QByteArray UpperCaseText(const QByteArray &text);
