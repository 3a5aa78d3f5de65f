/*
 * Drives the panes through AddChannelText, which feeds a channel's receive text and its log text
 * together, and checks both afterwards. The log text collects in memory and reaches the channel's
 * file once it grows past 4000 bytes or when FlushChannelLog is called. One test works on a bare
 * core and sets the channel's fields by hand; the others start connected and read the log files
 * back from disk.
 */
#include "support/bare_core.h"
#include "support/core_fixture.h"
#include "support/full_disk.h"
#include "terminal/channels.h"
#include "terminal/panes.h"

#include <QSignalSpy>

namespace {

// Text without line ends whose every position tells where it came from.
QByteArray Filler(qsizetype n, char first = 'a')
{
    // The bytes start out undefined, so the loop has to write every position.
    QByteArray b(n, Qt::Uninitialized);
    // The letters repeat every 26 positions: index 27 holds 'b' when first is 'a'.
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(first + (i % 26));
    return b;
}

} // namespace

using PaneStateWithoutWindows = BareCore;

class PanesTest : public CoreTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called by hand, and before
        // the start that builds on it.
        CoreTest::SetUp();
        StartConnected();
    }
    Channel& Ch(int c) { return Z().terminal.channels[c]; }
    // Channels count from 0 in the code and from 1 on disk: Log(1) reads channel2.txt. The tests
    // rely on a log not yet written reading back as empty.
    QByteArray Log(int c) { return ReadFile(QString("CHANNELS/channel%1.txt").arg(c + 1)); }
};

TEST_F(PaneStateWithoutWindows, TheShownChannelItsMarksAndTheStatusTextsAreKept)
{
    Channel& ch = z.terminal.channels[2];
    ch.linkState = LinkState::Linked;
    ch.remoteCall = "AB1CD";
    ch.outstanding = 3;
    // A spy records only what is emitted after its construction, so it must stand before
    // SelectChannel.
    const QSignalSpy selected(&z.terminal.panes, &Panes::ChannelSelected);
    z.terminal.panes.AddChannelText(2, "hi\r", false);
    EXPECT_EQ(z.terminal.panes.ChannelButtonOf(2).caption, "AB1CD");
    EXPECT_TRUE(z.terminal.panes.ChannelButtonOf(2).unread);

    z.terminal.panes.SelectChannel(2);
    EXPECT_EQ(z.terminal.panes.ShownChannel(), 2);
    // Fatal on a mismatch, because the next line reads element 0.
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0], (QList<QVariant>{0, 2}));
    EXPECT_FALSE(z.terminal.panes.ChannelButtonOf(2).unread);
    EXPECT_EQ(z.terminal.panes.StatusTextOf(StatusBarText::Buffer), "Buffer: 3");
    EXPECT_EQ(z.terminal.panes.StatusTextOf(StatusBarText::ChannelStatus), "Link with 1:AB1CD");
    EXPECT_EQ(z.terminal.panes.StatusTextOf(StatusBarText::Mode), "TALK");
    EXPECT_FALSE(z.terminal.panes.ConnectEnabled());
    EXPECT_TRUE(z.terminal.panes.DisconnectEnabled());
    EXPECT_FALSE(z.yapp.AbortEnabled());
    EXPECT_TRUE(z.yapp.SendEnabled());

    // A refused number must change nothing: channel 2 stays shown and the signal count stays at 1.
    z.terminal.panes.SelectChannel(MonitorChannel + 1); // no such channel
    EXPECT_EQ(z.terminal.panes.ShownChannel(), 2);
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(PanesTest, NoticesStandOnALineOfTheirOwn)
{
    // A notice gets ":>" in front and a line end behind. A line end goes before it only when the
    // stored text is in mid-line, so "abc" gains one and "abc\r\n" does not. CR becomes CR LF and
    // LF adds nothing: "x\ry\n" after "abc" gives "abcx\r\ny".
    const struct {
        QByteArray stored;
        QByteArray text;
        bool notice;
        QByteArray expected;
    } cases[] = {
        {"", "hello", true, ":>hello\r\n"},
        {"abc\r\n", "hello", true, "abc\r\n:>hello\r\n"},
        {"abc", "hello", true, "abc\r\n:>hello\r\n"},
        {"", "one\rtwo", true, ":>one\r\ntwo\r\n"},
        {"", "", true, ":>\r\n"},
        {"abc", "x\ry\n", false, "abcx\r\ny"},
    };
    for (const auto& c : cases) {
        Ch(0).receiveText = c.stored;
        Z().terminal.panes.AddChannelText(0, c.text, c.notice);
        EXPECT_EQ(Ch(0).receiveText, c.expected) << c.stored.constData() << c.text.constData();
    }
}

TEST_F(PanesTest, LogIsWrittenOncePastItsThreshold)
{
    // Ten bytes below the limit, so the next text reaches it exactly and must not cause a write
    // yet.
    Ch(1).logText = Filler(3990);
    Z().terminal.panes.AddChannelText(1, "0123456789", false); // 4000: kept
    EXPECT_EQ(Ch(1).logText.size(), 4000);
    EXPECT_TRUE(Log(1).isEmpty());

    Z().terminal.panes.AddChannelText(1, "!", false); // 4001: written
    EXPECT_TRUE(Ch(1).logText.isEmpty());
    // The write takes the whole collected text, not just the part above the limit.
    EXPECT_EQ(Log(1), Filler(3990) + "0123456789!");

    Z().terminal.panes.AddChannelText(1, "more\r", true);
    Z().terminal.panes.FlushChannelLog(1);
    // The first line end closes the line that "!" left open, though the log text was empty by
    // then. The CR of "more\r" and the notice's own line end make the two at the close.
    EXPECT_TRUE(Log(1).endsWith("!\r\n:>more\r\n\r\n"));
    EXPECT_TRUE(Ch(1).logText.isEmpty());
    // The monitor has no log.
    Z().terminal.panes.AddMonitorText(Filler(5000));
    EXPECT_TRUE(Ch(8).logText.isEmpty());
}

TEST_F(PanesTest, ALogTextThatDoesNotFitIsDroppedWholeAndTheLogStaysInLines)
{
    Z().terminal.panes.AddChannelText(0, "first line\r", false);
    Z().terminal.panes.FlushChannelLog(0);
    const QByteArray before = Log(0);
    ASSERT_EQ(before, "first line\r\n");
    // With its line end this is 3002 bytes, still under the limit, so it waits in memory for the
    // flush.
    Z().terminal.panes.AddChannelText(0, Filler(3000) + "\r", false);
    // The file holds 12 bytes and may grow by 100, so the write of 3002 fails part way and not at
    // its first byte.
    WithFullDiskAfter(before.size() + 100, [&] { Z().terminal.panes.FlushChannelLog(0); });
    EXPECT_TRUE(Ch(0).logText.isEmpty());
    // The part that did fit must be gone again, or the next text would continue a broken line.
    EXPECT_EQ(Log(0), before);
    Z().terminal.panes.AddChannelText(0, "next line\r", false);
    Z().terminal.panes.FlushChannelLog(0);
    EXPECT_EQ(Log(0), before + "next line\r\n");
}
