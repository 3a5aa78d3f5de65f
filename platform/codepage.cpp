#include "platform/codepage.h"

// Stand-in until the code-page tables arrive: both pages read as Latin-1,
// which keeps every byte and the length of every text.

QString AnsiToUnicode(const QByteArray &bytes) { return QString::fromLatin1(bytes); }
QByteArray UnicodeToAnsi(const QString &text) { return text.toLatin1(); }
QString OemToUnicode(const QByteArray &bytes) { return QString::fromLatin1(bytes); }
QByteArray UnicodeToOem(const QString &text) { return text.toLatin1(); }
QByteArray AnsiToOem(const QByteArray &bytes) { return bytes; }
