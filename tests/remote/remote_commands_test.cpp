#include "remote/remote_commands.h"
#include "support/bare_terminal.h"
#include "support/core_fixture.h"
#include "support/remote_on_the_air.h"
#include "terminal/channels.h"
#include "terminal/heard_list.h"

#include <QSignalSpy>

#include <ostream>

namespace {

// A station linked on channel 1 whose engine window is full, so every reply
// waits in the channel's transmit buffer where the test reads it.
class RemoteInput : public BareTerminal {
protected:
    RemoteInput()
    {
        terminal.link.tncState = TncState::Active;
        terminal.link.radioPorts = {"Port1 with SoundCard", "Port2 with SoundCard"};
        terminal.settings.heardReplyLines = 20;
        Channel& ch = terminal.channels[1];
        ch.linkState = LinkState::Linked;
        ch.ownCall = "N0CALL";
        ch.remoteCall = "AB1CD";
        ch.outstanding = MaxOutstanding;
    }

    Channel& Ch() { return terminal.channels[1]; }
    void Receive(const QByteArray& data) { remote.RemoteCommandInput(1, data); }
    QByteArray Replies() { return std::exchange(Ch().txBuffer, QByteArray()); }

    RemoteCommands remote{terminal};
};

const QByteArray kPorts =
    "List of current ports:\r\r1 - Port1 with SoundCard\r2 - Port2 with SoundCard\r";

struct LineCase {
    const char* name;
    QList<QByteArray> chunks;
    QByteArray reply;
};

void PrintTo(const LineCase& k, std::ostream* os) { *os << k.name; }

class RemoteLines : public RemoteInput, public ::testing::WithParamInterface<LineCase> {};

TEST_P(RemoteLines, RunTheCommandsOfWholeLinesInOrder)
{
    for (const QByteArray& chunk : GetParam().chunks)
        Receive(chunk);
    EXPECT_EQ(Replies(), GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoteLines,
    ::testing::Values(
        LineCase{"LineFeedIsFilteredOut", {"/P\r\n"}, kPorts},
        LineCase{"TwoCommandsWithCrLf", {"/V\r\n/P\r\n"}, VersionReply() + kPorts},
        LineCase{"SplitOverTwoChunks", {"/", "P\r"}, kPorts},
        LineCase{"NothingBeforeTheCarriageReturn", {"/P", "\n"}, ""},
        LineCase{"LowerCase", {"/p\r"}, kPorts}, LineCase{"DoubleSlash", {"//v\r"}, VersionReply()},
        LineCase{"TripleSlashIsNoCommand", {"///v\r"}, ""},
        LineCase{"BlankAfterTheSlash", {"/ v\r"}, ""},
        LineCase{"BlankBeforeTheSlashIsChat", {" /V\r"}, ""},
        LineCase{"TrailingBlank", {"/P \r"}, ""}, LineCase{"LongerWord", {"/PORTS\r"}, ""},
        LineCase{"MHWithoutABlank", {"/MH2\r"}, ""},
        LineCase{"ChatThenTwoCommands", {"hello\r/v\r/p\r"}, VersionReply() + kPorts},
        LineCase{"HelpByQuestionMark", {"/?\r/h\r"}, HelpReply() + HelpReply()},
        LineCase{"ByeDropsTheLinesAfterIt", {"/B\r/V\r", "/P\r"}, "Bye Bye!\r"},
        LineCase{"QuitLikeBye", {"/q\r/v\r"}, "Bye Bye!\r"},
        LineCase{"UnknownCommand", {"/X\r/\r"}, ""},
        LineCase{"HeardListLowerCase",
                 {"/mh 2\r"},
                 "Heard stations on port 2:\r\rNo stations in the list\r"},
        // A line beyond the limit is dropped whole, even one that would run
        // /MH; the line after it is read from its own start.
        LineCase{
            "OverlongLineIsNoCommand", {"/MH" + QByteArray(300, ' '), "\r/V\r"}, VersionReply()},
        LineCase{"LineAtTheLimitRuns",
                 {"/MH" + QByteArray(RemoteLineLimit - 3, ' ') + '\r'},
                 "Heard stations on all ports:\r\rNo stations in the list\r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoteInput, RepliesAreQueuedAndShownWithoutMarker)
{
    terminal.texts.infoText = "QTH Hill\r\n";
    Receive("/I\r");
    EXPECT_EQ(Replies(), "Information about station:\r\rQTH Hill\r\r");
    EXPECT_TRUE(Ch().receiveText.contains("Information about station:\r\n\r\nQTH Hill\r\n"));
    EXPECT_FALSE(Ch().receiveText.contains(":>"));
}

TEST_F(RemoteInput, ByeMarksTheLinkAndKeepsNothingThatFollows)
{
    Receive("/b\r/v\rmore");
    EXPECT_TRUE(Ch().disconnectWhenSent);
    EXPECT_EQ(Replies(), "Bye Bye!\r");
    EXPECT_TRUE(Ch().remoteInput.isEmpty());
    for (int i = 0; i < 1000; ++i)
        Receive("/V\r" + QByteArray(200, 'x'));
    EXPECT_TRUE(Replies().isEmpty());
    EXPECT_TRUE(Ch().remoteInput.isEmpty());
}

TEST_F(RemoteInput, TextWithoutLineEndsStaysBounded)
{
    for (int i = 0; i < 1000; ++i)
        Receive(QByteArray(250, 'x'));
    EXPECT_LE(Ch().remoteInput.size(), RemoteLineLimit + 1);
    Receive("\r/v\r");
    EXPECT_EQ(Replies(), VersionReply());
    EXPECT_TRUE(Ch().remoteInput.isEmpty());
}

TEST_F(RemoteInput, RepeatedCommandsCannotPileUpReplies)
{
    QByteArray many;
    for (int i = 0; i < 500; ++i)
        many += "/H\r";
    Receive(many);
    const qsizetype queued = Ch().txBuffer.size();
    EXPECT_GE(queued, RemoteReplyBacklog);
    EXPECT_LT(queued, RemoteReplyBacklog + HelpReply().size());
    // Once the queue has gone out, the station is answered again.
    Replies();
    Receive("/V\r");
    EXPECT_EQ(Replies(), VersionReply());
}

TEST_F(RemoteInput, AlertCallsTheOperatorOnceAndSaysSo)
{
    const QSignalSpy calls(&terminal.panes, &Panes::OperatorCalled);
    Receive("/R\r");
    EXPECT_EQ(calls.count(), 1);
    EXPECT_EQ(Replies(), "I've called the sysop.\r");
    Receive("/r \r/RR\r");
    EXPECT_EQ(calls.count(), 1);
}

TEST_F(RemoteInput, LinkListShowsEveryBusyChannelWithItsSessionTime)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0, 0), Qt::UTC);
    terminal.clock.SetUtc(now);
    Ch().connectTime = now.addSecs(-3725).toLocalTime();
    Ch().port = 1;
    Channel& connecting = terminal.channels[4];
    connecting.linkState = LinkState::Connecting;
    connecting.remoteCall = "EF2GH";
    connecting.connectTime = now.addSecs(-100000); // left by an earlier link
    terminal.channels[MonitorChannel].linkState = LinkState::Monitoring;
    Receive("/L\r");
    EXPECT_EQ(Replies(), "List of current links:\r\r"
                         "Link with 2:AB1CD Session time: 01:02:05\r"
                         "Connecting to 1:EF2GH Session time: 00:00:00\r");
}

TEST_F(RemoteInput, HeardListHonoursTheLineLimit)
{
    for (int i = 0; i < 5; ++i)
        terminal.heardList.UpdateHeardList(0, "AB1CD-" + QByteArray::number(i), "x", HeardKind::UI);
    terminal.settings.heardReplyLines = 2;
    Receive("/MH\r");
    EXPECT_TRUE(Replies().endsWith("\rThe last 2 stns\r"));
}

using RemoteOnTheAir = RemoteOnTheAirOf<CoreTest>;

TEST_F(RemoteOnTheAir, ReplyGoesOutInPaclenPiecesToTheStation)
{
    Z().terminal.settings.paclen = 80;
    server.SendFrame('D', 0, "AB1CD", "N0CALL", "/h\r\n");
    const QByteArray help = HelpReply();
    ASSERT_TRUE(WaitUntil([&] { return DataSent().size() >= help.size(); }));
    EXPECT_EQ(DataSent(), help);
    for (const ReceivedFrame& f : server.frames.mid(before)) {
        if (f.kind != 'D')
            continue;
        EXPECT_LE(f.data.size(), 80);
        EXPECT_EQ(f.callFrom, "N0CALL");
        EXPECT_EQ(f.callTo, "AB1CD");
    }
    // The operator sees the command and its answer.
    EXPECT_TRUE(Z().terminal.channels[0].receiveText.contains("/h\r\nList of available commands:"));
}

TEST_F(RemoteOnTheAir, ByeIsDeliveredBeforeTheLinkEnds)
{
    server.SendFrame('D', 0, "AB1CD", "N0CALL", "/B\r");
    ASSERT_TRUE(WaitUntil([&] { return DataSent() == "Bye Bye!\r"; }));
    EXPECT_TRUE(server.FramesOfKind('d').isEmpty());
    QByteArray zero(4, '\0');
    server.SendFrame('Y', 0, "N0CALL", "AB1CD", zero);
    ASSERT_TRUE(WaitUntil([&] { return !server.FramesOfKind('d').isEmpty(); }));
    const ReceivedFrame d = server.FramesOfKind('d').first();
    EXPECT_EQ(d.callFrom, "N0CALL");
    EXPECT_EQ(d.callTo, "AB1CD");
}

} // namespace
