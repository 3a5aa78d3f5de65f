/*
 * Checks the mailbox's text helpers as plain functions, with no core or session: splitting a
 * command, reading a number, filtering input and laying out a list line.
 */
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_text.h"

#include <gtest/gtest.h>

TEST(MbxText, SplitStrSkipsEmptyTokensAndStopsAtTheCount)
{
    struct Case {
        QByteArray text, separator;
        QByteArray first, second;
    };
    // Tokens past the count are lost, and missing ones come back empty, so the result has two
    // entries even for "". As empty tokens are skipped, "-5" and "5-" give the same result. Tabs
    // around a token are trimmed.
    const Case cases[] = {
        {"L 5", " ", "L", "5"},      {"L  5  9", " ", "L", "5"},
        {"L", " ", "L", ""},         {"", " ", "", ""},
        {"5-10", "-", "5", "10"},    {"-5", "-", "5", ""},
        {"5-", "-", "5", ""},        {"-", "-", "", ""},
        {"5-10-20", "-", "5", "10"}, {" \tL\t 5 ", " ", "L", "5"},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> t = SplitStr(c.text, c.separator, 2);
        ASSERT_EQ(t.size(), 2);
        EXPECT_EQ(t[0], c.first) << c.text.constData();
        EXPECT_EQ(t[1], c.second) << c.text.constData();
    }
}

TEST(MbxText, DigitsToIntTakesTheFirstSixDigitsWhereverTheyStand)
{
    // Non-digits are passed over and do not end the number: "1-2" is 12, and "x0y07" is 007, thus
    // 7.
    const std::pair<QByteArray, int> cases[] = {{"12A", 12}, {"1-2", 12},         {"", 0},
                                                {"ALL", 0},  {"1234567", 123456}, {"x0y07", 7}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(DigitsToInt(text), value) << text.constData();
}

TEST(MbxText, FilterInputKeepsTabCrCtrlZAndPrintableBytes)
{
    // The length is given because the NUL would otherwise end the literal. LF, NUL and 0x01 go, so
    // 7 of the 10 bytes remain.
    const QByteArray in("a\tb\r\n\0\x1a\x01\x7f\xff", 10);
    EXPECT_EQ(FilterInput(in), QByteArray("a\tb\r\x1a\x7f\xff"));
}

TEST(MbxText, AListLineHasItsColumnsUnderTheHeader)
{
    const double date = MailDate(QDateTime(QDate(2026, 12, 21), QTime(9, 7)));
    // The size is cut to the 7 digits of its column, 12345678 to 1234567, so that the title stays
    // in place. The title is padded to 30, here 5 + 25.
    const QByteArray line =
        FormatListLine(MakeMailRecord(42, date, PersonalType, "Hello", "DL1AB", "DL2CD", 12345678));
    EXPECT_EQ(line,
              "42     PN DL1AB  DL2CD  21-12-26 09:07 1234567 Hello" + QByteArray(25, ' ') + "\r");
    EXPECT_EQ(line.size(), 78);
    const QByteArray header = "MSG#   ST FROM   TO     DATE     TIME  SIZE    TITLE";
    for (const char* word : {"ST", "FROM", "TO", "DATE", "SIZE", "TITLE"})
        EXPECT_NE(line.at(header.indexOf(word)), ' ') << word;
}
