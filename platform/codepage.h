#pragma once

// The two single-byte code pages of the program's texts: the ANSI page
// (Windows-1252) for typed text and the OEM page (IBM 437) that the panes
// show while "OEM" is checked. Every function keeps one character per byte.

#include <QByteArray>
#include <QString>

QString AnsiToUnicode(const QByteArray &bytes);
QByteArray UnicodeToAnsi(const QString &text);
QString OemToUnicode(const QByteArray &bytes);
QByteArray UnicodeToOem(const QString &text);
// The ANSI bytes as the OEM page writes the same characters; the length is kept.
QByteArray AnsiToOem(const QByteArray &bytes);
