/*
 * Checks the texts and figures shown for a transfer, the count of idle ticks, and the file
 * dialog's filter. The formatting functions are called directly with tables of values. The timeout
 * tests set a channel's mode, state and count by hand, then call CheckTransferTimeouts, where one
 * call is one tick.
 */
#include "support/core_fixture.h"
#include "support/yapp_control_fixture.h"
#include "yapp/yapp_control.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_test_support.h"

#include <gtest/gtest.h>

TEST(FormatByteSize, WritesTheLargestUnitReachedWithTwoDecimals)
{
    // Units go in steps of 1024 and are chosen before rounding: 1048575 is one byte short of a
    // megabyte, so it stays in Kb and rounds up to 1024.00. Tb is the last unit, so larger counts
    // just grow: 3 * 2^50 gives 3072.00Tb. A negative count is written in bytes.
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {
        {0, "0b"},
        {512, "512b"},
        {1023, "1023b"},
        {-5, "-5b"},
        {1024, "1.00Kb"},
        {1536, "1.50Kb"},
        {5000, "4.88Kb"},
        {12345, "12.06Kb"},
        {1048575, "1024.00Kb"},
        {1048576, "1.00Mb"},
        {1073741824, "1.00Gb"},
        {qint64(1) << 40, "1.00Tb"},
        {qint64(3) << 50, "3072.00Tb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.count, QLocale::c()), QLatin1String(c.text)) << c.count;
}

TEST(FormatByteSize, UsesTheLocalesDecimalSeparatorWithoutGrouping)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(FormatByteSize(1536, german), QStringLiteral("1,50Kb"));
    // German grouping would give "1.024,00"; the text must come without it.
    EXPECT_EQ(FormatByteSize(1048575, german), QStringLiteral("1024,00Kb"));
}

TEST(YappBarWidth, ScalesDoneToTheDisplayWidth)
{
    EXPECT_EQ(YappBarWidth(0, 12345, 198), 0);
    // 5000 * 198 / 12345 is 80.19, and the fraction is dropped.
    EXPECT_EQ(YappBarWidth(5000, 12345, 198), 80);
    EXPECT_EQ(YappBarWidth(12345, 12345, 198), 198);
    // A size of zero gives an empty bar and must not lead to a division.
    EXPECT_EQ(YappBarWidth(100, 0, 198), 0);
    EXPECT_EQ(YappBarWidth(20000, 12345, 198), 198); // a resume past the size
}

using YappControl = YappControlOf<CoreTest>;

TEST_F(YappControl, ReceivedDataRestartsTheCountAndAnIdleChannelIsNotCounted)
{
    Ch(0).mode = ChannelMode::Yapp;
    Ch(0).yappState = YappState::WaitAnswer;
    // A high count, so that the reset by received data can be told from a count that was never
    // touched.
    Ch(0).yappIdleTicks = 599;
    FromStation(0, "typing");
    EXPECT_EQ(Ch(0).yappIdleTicks, 0);
    // Channel 1 is linked but has no transfer running, so the one tick below must count for
    // channel 0 alone.
    Link(1);
    Z().yapp.CheckTransferTimeouts();
    EXPECT_EQ(Ch(0).yappIdleTicks, 1);
    EXPECT_EQ(Ch(1).yappIdleTicks, 0);
}

using TransferTimeout = YappChannel;

TEST_F(TransferTimeout, TheCountWaitsWhileTheEngineLinkIsDown)
{
    Ch().mode = ChannelMode::Yapp;
    Ch().yappState = YappState::WaitAnswer;
    Ch().yappIdleTicks = 600;
    for (const TncState state : {TncState::Inactive, TncState::Connecting}) {
        terminal.link.tncState = state;
        yapp.CheckTransferTimeouts();
        // The count is held, not cleared, so the waiting time already spent is not lost when the
        // link returns.
        EXPECT_EQ(Ch().yappIdleTicks, 600);
        EXPECT_EQ(Ch().yappState, YappState::WaitAnswer);
        EXPECT_TRUE(Sent().isEmpty());
    }
}

TEST(YappOpenFilter, OffersEveryFileFirstThenTheFourGroups)
{
    const QString filter = QLatin1String(YappOpenFilter);
    // Qt separates the entries of a file dialog filter with two semicolons.
    const QStringList entries = filter.split(QStringLiteral(";;"));
    // Fatal on a mismatch, because entries up to index 4 are read below.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0], "All files (*)");
    EXPECT_TRUE(entries[1].startsWith("Archives (*.rar, *.zip, *.arj, *.7z) "));
    EXPECT_TRUE(entries[4].startsWith("Sounds (*.wav, *.mid, *.mp3) "));
}
