#include "platform/codepage.h"

#include <QList>

#include <array>

namespace platform {

namespace {

using HighHalf = std::array<char16_t, 128>;

// Bytes 0x80..0xFF of Windows-1252. The undefined bytes keep their own value
// as C1 control characters.
constexpr HighHalf AnsiHigh = {
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
    // 0xA0 .. 0xFF are the Latin-1 characters of the same value.
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, //
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, //
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, //
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, //
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, //
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, //
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, //
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, //
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, //
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF, //
};

// Bytes 0x80..0xFF of IBM 437.
constexpr HighHalf OemHigh = {
    // 0x80: accented letters
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, //
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, //
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, //
    // 0xB0: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, //
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, //
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, //
    // 0xE0: Greek letters and mathematical signs
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, //
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, //
};

QString ToUnicode(const QByteArray& bytes, const HighHalf& high)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b < 0x80 ? char16_t(b) : high[b - 0x80]);
    }
    return text;
}

// The byte of a character in a page, or -1.
int ByteOf(char32_t ch, const HighHalf& high)
{
    if (ch < 0x80)
        return int(ch);
    for (int i = 0; i < 128; ++i)
        if (high[i] == ch)
            return 0x80 + i;
    return -1;
}

QByteArray FromUnicode(const QString& text, const HighHalf& high)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // By code point, so that a character outside the BMP gives one '?', not two.
    for (char32_t ch : text.toUcs4()) {
        const int b = ByteOf(ch, high);
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

// A look-alike in the OEM page for a character it lacks, or -1. Only
// printable look-alikes are taken: the picture glyphs that IBM 437 shows for
// 0..31 are control bytes here, and a typed character must never turn into
// one.
int OemLookAlike(char16_t ch)
{
    switch (ch) {
    case 0x201A: // single low quote
        return ',';
    case 0x201E: // double low quote
    case 0x201C:
    case 0x201D:
    case 0x00A8: // diaeresis
        return '"';
    case 0x2018:
    case 0x2019:
    case 0x00B4: // acute accent
        return '\'';
    case 0x2039:
        return '<';
    case 0x203A:
        return '>';
    case 0x2013:
    case 0x2014:
    case 0x00AD: // soft hyphen
    case 0x00AF: // macron
        return '-';
    case 0x02C6:
        return '^';
    case 0x02DC:
        return '~';
    case 0x2026: // ellipsis
        return '.';
    case 0x2022: // bullet
        return 0xF9;
    case 0x00A6: // broken bar
        return '|';
    case 0x00B8: // cedilla
        return ',';
    case 0x00D7: // multiplication sign
        return 'x';
    case 0x00D8:
        return 'O';
    case 0x00F8:
        return 'o';
    case 0x00D0: // eth
        return 'D';
    case 0x00F0:
        return 'd';
    default:
        break;
    }
    // A letter or digit with a mark (an accent, a caron, a superscript): the
    // plain letter or digit, when the page has it.
    const QChar qch(ch);
    const QString parts = qch.decomposition();
    if (parts.isEmpty())
        return -1;
    const QChar base = parts.at(0);
    if (!base.isLetterOrNumber())
        return -1;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (!parts.at(i).isMark())
            return -1;
    return ByteOf(base.unicode(), OemHigh);
}

} // namespace

QString AnsiToUnicode(const QByteArray& bytes) { return ToUnicode(bytes, AnsiHigh); }

QByteArray UnicodeToAnsi(const QString& text) { return FromUnicode(text, AnsiHigh); }

QString OemToUnicode(const QByteArray& bytes) { return ToUnicode(bytes, OemHigh); }

QByteArray UnicodeToOem(const QString& text) { return FromUnicode(text, OemHigh); }

QByteArray AnsiToOem(const QByteArray& text)
{
    QByteArray out = text;
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            continue;
        const char16_t ch = AnsiHigh[b - 0x80];
        int oem = ByteOf(ch, OemHigh);
        if (oem < 0)
            oem = OemLookAlike(ch);
        c = oem < 0 ? '?' : static_cast<char>(oem);
    }
    return out;
}

bool StartsWithByteOrderMark(const QByteArray& fileBytes)
{
    return fileBytes.startsWith(Utf8ByteOrderMark);
}

QByteArray WithoutByteOrderMark(const QByteArray& fileBytes)
{
    return StartsWithByteOrderMark(fileBytes)
               ? fileBytes.mid(qsizetype(sizeof Utf8ByteOrderMark) - 1)
               : fileBytes;
}

QByteArray WithByteOrderMark(const QByteArray& text, bool fileHadMark)
{
    return fileHadMark || StartsWithByteOrderMark(text) ? Utf8ByteOrderMark + text : text;
}

} // namespace platform
