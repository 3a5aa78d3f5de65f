#pragma once

#include <QByteArray>
#include <QString>

// The program's texts are 8-bit bytes; a pane shows them through one
// single-byte code page. The two pages of the program are fixed, whatever
// the system's locale:
//   ANSI page: Windows-1252 (Western European).
//   OEM page:  IBM 437 (the original PC character set).
// The bytes 0..127 are ASCII in both. Bytes 0..31 of IBM 437 stand for the C0
// control characters here (not for the PC's picture glyphs), so that line
// ends and TAB stay what they are. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the
// same value. So every byte 0..255 turns into one character and back again
// through each page.

namespace platform {

QString AnsiToUnicode(const QByteArray& bytes);
// Characters the page lacks become '?'.
QByteArray UnicodeToAnsi(const QString& text);

QString OemToUnicode(const QByteArray& bytes);
// Characters the page lacks become '?'.
QByteArray UnicodeToOem(const QString& text);

// The typed line from the ANSI page to the OEM page, byte for byte: each
// byte becomes the OEM byte of the same character, else of a look-alike
// (the letter without its accent, a plain quote for a curly one), else '?'.
// The length never changes.
QByteArray AnsiToOem(const QByteArray& text);

// The UTF-8 byte-order mark that many editors put at the start of a text file
// they save. It is no text of the file: the program's files are 8-bit text of
// no declared encoding.
inline constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Whether the bytes of a file begin with the mark.
bool StartsWithByteOrderMark(const QByteArray& fileBytes);
// The bytes of a file without the mark at their start, where they have one.
QByteArray WithoutByteOrderMark(const QByteArray& fileBytes);
// The bytes to write for a text: with the mark before them where the file
// had one, and where the text itself begins with the bytes of the mark,
// which would read back as the mark and be lost from the text.
QByteArray WithByteOrderMark(const QByteArray& text, bool fileHadMark);

} // namespace platform
