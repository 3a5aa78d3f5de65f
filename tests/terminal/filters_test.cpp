/*
 * Fixes, byte by byte, what the text helpers keep, change or drop, and which callsigns are valid.
 * The helpers are plain functions without shared state, so the tests hand them literals, or all
 * 256 byte values in order, and compare the result. Literals with a NUL inside state their length,
 * since they would otherwise end there.
 */
#include "terminal/filters.h"

#include <gtest/gtest.h>

namespace {

QByteArray AllBytes()
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = static_cast<char>(i);
    return all;
}

// BytesFrom(32) gives the 224 bytes from the space up to 255, which both filters pass unchanged.
QByteArray BytesFrom(int first) { return AllBytes().mid(first); }

struct FilterCase {
    const char* name;
    QByteArray in;
    QByteArray screen;
    QByteArray plain;
};

} // namespace

TEST(TextFilters, ScreenAndPlainFiltersFollowTheirByteClasses)
{
    // Line ends hang on the CR alone: the screen filter writes CR LF for it, the plain filter
    // keeps the bare CR, and both drop LF. A CR LF pair therefore comes out once and is not
    // doubled on the screen.
    const FilterCase cases[] = {
        {"empty", "", "", ""},
        {"cr lf pair", "ab\r\nc", "ab\r\nc", "ab\rc"},
        {"lone lf", "ab\nc", "abc", "abc"},
        {"lone cr", "ab\rc", "ab\r\nc", "ab\rc"},
        {"tab bel 255", QByteArray("\t\a\xff"), QByteArray("\t\xff"), QByteArray("\t\xff")},
        {"nul and esc", QByteArray("a\0b\x1b", 4), "ab", "ab"},
        {"two crs", "\r\r", "\r\n\r\n", "\r\r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FilterScreenText(c.in), c.screen) << c.name;
        EXPECT_EQ(FilterPlainText(c.in), c.plain) << c.name;
    }
}

TEST(TextFilters, EveryByteValueGoesThroughBothFilters)
{
    // The LF in this result is written for byte 13; byte 10 itself is dropped.
    EXPECT_EQ(FilterScreenText(AllBytes()), QByteArray("\t\r\n") + BytesFrom(32));
    EXPECT_EQ(FilterPlainText(AllBytes()), QByteArray("\t\r") + BytesFrom(32));
}

TEST(TextFilters, LongTextIsFilteredWhole)
{
    QByteArray text;
    // An LF stands at every hundredth place, 700 in all, and 69300 letters remain. There is no CR,
    // so both filters agree.
    for (int i = 0; i < 70000; ++i)
        text.append(i % 100 == 99 ? '\n' : 'x');
    const QByteArray plain = FilterPlainText(text);
    EXPECT_EQ(plain.size(), 70000 - 700);
    EXPECT_EQ(plain.count('x'), 70000 - 700);
    EXPECT_EQ(FilterScreenText(text), plain);
}

TEST(TextFilters, KeepOnlyTheirCharacters)
{
    // The last row holds the neighbours of the accepted ranges, such as "/" and ":" around the
    // digits, to catch a bound that is off by one.
    struct {
        QByteArray in;
        QByteArray digits;
        QByteArray callChars;
    } const cases[] = {
        {" 1, 2;3", "123", "123"},
        {"ab1-CD", "1", "1CD"},
        {"", "", ""},
        {QByteArray("Z9\0/:@[`\xc0", 9), "9", "Z9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeepDigits(c.in), c.digits) << c.in.toHex().constData();
        EXPECT_EQ(KeepCallChars(c.in), c.callChars) << c.in.toHex().constData();
    }
    const QByteArray all = AllBytes();
    EXPECT_EQ(KeepDigits(all), "0123456789");
    EXPECT_EQ(KeepCallChars(all), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

TEST(CallsignCheck, AcceptsAndRejectsByTheRules)
{
    // The base has 1 to 6 characters from A-Z and 0-9, and an SSID needs digits worth 0 to 15.
    // Leading zeros do not count, so -05 passes and -016 fails as 16. Twenty nines do not fit into
    // 64 bits and must not wrap round to a valid number.
    struct {
        QByteArray call;
        bool valid;
    } const cases[] = {
        {"AB1CD", true},
        {"AB1CD-0", true},
        {"AB1CD-15", true},
        {"AB1CD-05", true},
        {"AB1CD-00000000000000000015", true},
        {"A", true},
        {"123456", true},
        {"ABCDEF-9", true},
        {"", false},
        {"AB1CD-", false},
        {"AB1CD-16", false},
        {"AB1CD-016", false},
        {"AB1CD-100", false},
        {"AB1CD-1A", false},
        {"ab1cd", false},
        {"AB1CDEF", false},
        {"AB1CD-1-2", false},
        {"AB 1CD", false},
        {" AB1CD", false},
        {"-5", false},
        {"-", false},
        {"AB1CD-" + QByteArray(20, '9'), false},
        {"AB1CD--5", false},
        {"AB1CD-+5", false},
        {QByteArray("AB\0CD", 5), false},
        {"\xc4"
         "B1CD",
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCallsign(c.call), c.valid) << c.call.toHex().constData();
}

TEST(TextConventions, TrimRemovesBlanksAndControlBytesAtBothEnds)
{
    // The length takes in the literal's closing NUL, which is trimmed too. The bytes 7F and A0 in
    // the next check are no blanks here and stay.
    EXPECT_EQ(TrimText(QByteArray(" \t\r\n\0ab c\x01 ", 12)), "ab c");
    EXPECT_EQ(TrimText(QByteArray(" \x7f\xa0 ")), QByteArray("\x7f\xa0"));
    EXPECT_EQ(TrimText("   "), "");
    EXPECT_EQ(TrimText(""), "");
}

TEST(TextConventions, UpperCaseTouchesOnlyAsciiLetters)
{
    EXPECT_EQ(UpperCaseText("ab1cd-5 xyz"), "AB1CD-5 XYZ");
    // Bytes of the code pages above 127 (here "é" and "ä" of Windows-1252) stay.
    EXPECT_EQ(UpperCaseText("\xe9\xe4`{"), QByteArray("\xe9\xe4`{"));
}

TEST(UpperCase, OnlyTheLettersAToZChange)
{
    EXPECT_EQ(UpperCaseText("mh f 2"), "MH F 2");
    EXPECT_EQ(UpperCaseText("\xe4z?a"), "\xe4Z?A");
    // The letters a and z are the ends of the range, and "{" directly follows z.
    EXPECT_EQ(UpperCaseText("az\xe4{1}"), "AZ\xe4{1}");
}
