#include "platform/codepage.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray AllBytes()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    return all;
}

} // namespace

TEST(CodePages, EveryByteRoundTripsThroughBothPages)
{
    const QByteArray all = AllBytes();
    const QString ansi = AnsiToUnicode(all);
    const QString oem = OemToUnicode(all);
    ASSERT_EQ(ansi.size(), 256);
    ASSERT_EQ(oem.size(), 256);
    EXPECT_EQ(UnicodeToAnsi(ansi), all);
    EXPECT_EQ(UnicodeToOem(oem), all);
    // No two bytes may share a character, or the way back would be ambiguous.
    EXPECT_EQ(QSet<QChar>(ansi.begin(), ansi.end()).size(), 256);
    EXPECT_EQ(QSet<QChar>(oem.begin(), oem.end()).size(), 256);
}

TEST(CodePages, KnownCharactersOfEachPage)
{
    struct {
        unsigned char byte;
        char16_t ansi;
        char16_t oem;
    } const cases[] = {
        {0x09, 0x0009, 0x0009}, {0x0D, 0x000D, 0x000D}, {0x41, 'A', 'A'},
        {0x7F, 0x007F, 0x007F}, {0x80, 0x20AC, 0x00C7}, {0x81, 0x0081, 0x00FC},
        {0x8D, 0x008D, 0x00EC}, {0x9D, 0x009D, 0x00A5}, {0x9F, 0x0178, 0x0192},
        {0xB0, 0x00B0, 0x2591}, {0xC4, 0x00C4, 0x2500}, {0xE1, 0x00E1, 0x00DF},
        {0xE9, 0x00E9, 0x0398}, {0xFF, 0x00FF, 0x00A0},
    };
    for (const auto& c : cases) {
        const QByteArray b(1, static_cast<char>(c.byte));
        EXPECT_EQ(AnsiToUnicode(b), QString(QChar(c.ansi))) << int(c.byte);
        EXPECT_EQ(OemToUnicode(b), QString(QChar(c.oem))) << int(c.byte);
    }
}

TEST(CodePages, MissingCharactersBecomeOneQuestionMarkEach)
{
    // Cyrillic Zhe, and an emoji outside the BMP (a surrogate pair).
    const QString text = QString::fromUtf8("a\u0416b\U0001F600c");
    EXPECT_EQ(UnicodeToAnsi(text), "a?b?c");
    EXPECT_EQ(UnicodeToOem(text), "a?b?c");
    EXPECT_EQ(UnicodeToOem(QString::fromUtf8("\u20AC\u00E9")), QByteArray("?\x82"));
    EXPECT_EQ(UnicodeToAnsi(QString::fromUtf8("\u2591\u00E9")), QByteArray("?\xe9"));
}

TEST(AnsiToOemConversion, ConvertsByCharacterOrLookAlike)
{
    struct {
        unsigned char ansi;
        unsigned char oem;
    } const cases[] = {
        {0xE9, 0x82}, // é
        {0xFC, 0x81}, // ü
        {0xC4, 0x8E}, // Ä
        {0xDF, 0xE1}, // ß
        {0xA0, 0xFF}, // no-break space
        {0xB0, 0xF8}, // degree sign
        {0x83, 0x9F}, // ƒ
        {0xC0, 'A'},  // À has no OEM byte: the letter without its accent
        {0xD5, 'O'},  // Õ
        {0x8A, 'S'},  // Š
        {0x9F, 'Y'},  // Ÿ
        {0x93, '"'},  // left double quote
        {0x92, '\''}, // right single quote
        {0x96, '-'},  // en dash
        {0x80, '?'},  // euro sign
        {0x81, '?'},  // undefined in the ANSI page
        {0xA9, '?'},  // copyright sign
        {0xA7, '?'},  // section sign: its OEM glyph is a control byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnsiToOem(QByteArray(1, static_cast<char>(c.ansi))),
                  QByteArray(1, static_cast<char>(c.oem)))
            << std::hex << int(c.ansi);
}

TEST(AnsiToOemConversion, KeepsLengthAsciiAndControlBytes)
{
    const QByteArray all = AllBytes();
    const QByteArray oem = AnsiToOem(all);
    ASSERT_EQ(oem.size(), 256);
    EXPECT_EQ(oem.left(128), all.left(128));
    for (int i = 128; i < 256; ++i)
        EXPECT_GE(static_cast<unsigned char>(oem[i]), 32) << i;
    EXPECT_EQ(AnsiToOem(QByteArray()), QByteArray());
    EXPECT_EQ(AnsiToOem(QByteArray("gr\xfc\xdf"
                                   "e\r",
                                   6)),
              QByteArray("gr\x81\xe1"
                         "e\r",
                         6));
}
