/*
 * Feeds connect, data, disconnect and count frames from a test server into the core and checks
 * which terminal channel or mailbox session takes each one, and what is sent back. A frame finds
 * its link by port and both calls, and a mailbox session comes before a channel. The tests set up
 * links with StartLinked, Hold and OpenSession, send frames, and call Settle before checking
 * state, since an early look would miss late effects. The server's list of received frames only
 * grows within a test, so its size is noted beforehand and only what lies beyond it is examined.
 */
#include "agw/frames.h"
#include "core/core.h"
#include "support/core_fixture.h"
#include "support/routing_fixture.h"
#include "terminal/channels.h"
#include "terminal/heard_list.h"

#include <QLocale>

#include <algorithm>

#include <ostream>

namespace {

// Builds the four data bytes of a count reply, low byte first: Count(3, 2, 1, 1) gives 03 02 01
// 01. A plain count needs only the first argument.
QByteArray Count(quint8 b0, quint8 b1 = 0, quint8 b2 = 0, quint8 b3 = 0)
{
    QByteArray d(4, '\0');
    d[0] = char(b0);
    d[1] = char(b1);
    d[2] = char(b2);
    d[3] = char(b3);
    return d;
}

} // namespace

using Routing = RoutingOf<CoreTest>;

TEST_F(Routing, AnEmptyWelcomeTextQueuesNothing)
{
    StartLinked();
    Z().terminal.texts.welcomeText.clear();
    const int before = server.frames.size();
    server.SendFrame('C', 0, "AB1CD", "N0CALL", kIncoming);
    Settle();
    // Shows that the connect was really handled; without this the test would also pass if the
    // frame had been lost and nothing was sent for that reason.
    EXPECT_EQ(Z().terminal.channels[0].linkState, LinkState::Linked);
    EXPECT_TRUE(WelcomeGoingOut(0, before).isEmpty());
}

TEST_F(Routing, ANinthConnectIsRefusedWithTheCallsSwapped)
{
    StartLinked();
    // Occupies every link channel, each with its own remote call, so that the loop at the end can
    // tell if the refused caller overwrote one.
    for (int c = 0; c < LinkChannels; ++c)
        Hold(c, LinkState::Linked, "OTHER" + QByteArray::number(c));
    const int before = server.frames.size();
    server.SendFrame('C', 1, "AB1CD", "N0CALL", kIncoming);
    ASSERT_TRUE(server.WaitForFrames(before + 1));
    const ReceivedFrame& d = server.frames[before];
    EXPECT_EQ(d.kind, 'd');
    EXPECT_EQ(d.port, 1);
    EXPECT_EQ(d.pid, 0xF0);
    // The connect came from AB1CD to N0CALL; the refusal is sent by our side, so our call comes
    // first. It must also go out on the caller's port, 1, not on a default one.
    EXPECT_EQ(d.callFrom, "N0CALL");
    EXPECT_EQ(d.callTo, "AB1CD");
    for (int c = 0; c < LinkChannels; ++c)
        EXPECT_EQ(Z().terminal.channels[c].remoteCall, "OTHER" + QByteArray::number(c));
}

TEST_F(Routing, AConnectToTheMailboxCallOpensASessionAndNoChannel)
{
    StartLinked("N0CALL-7");
    // The lower-case call with an SSID shows which form goes where: the link keeps "ab1cd-3" as
    // reported, since later frames are matched against it, while the user is known as "AB1CD", in
    // capitals and without the SSID.
    server.SendFrame('C', 2, "ab1cd-3", "N0CALL-7", kIncoming);
    server.SendFrame('C', 0, "EF2GH", "N0CALL-7", kOutgoing);
    Settle();
    const MailboxSession& in = Z().mailbox.sessions[0];
    EXPECT_EQ(in.linkState, LinkState::Linked);
    EXPECT_EQ(in.ownCall, "N0CALL-7");
    EXPECT_EQ(in.remoteCall, "ab1cd-3");
    EXPECT_EQ(in.userCall, "AB1CD");
    EXPECT_EQ(in.port, 2);
    EXPECT_FALSE(in.outgoing);
    EXPECT_EQ(Z().mailbox.sessions[1].remoteCall, "EF2GH");
    EXPECT_TRUE(Z().mailbox.sessions[1].outgoing);
    // An entry is the port, a colon and the remote call as reported, in the order of the connects.
    EXPECT_EQ(Z().mailbox.activeConnections, (QList<QByteArray>{"2:ab1cd-3", "0:EF2GH"}));
    for (int c = 0; c < LinkChannels; ++c)
        EXPECT_EQ(Z().terminal.channels[c].linkState, LinkState::Free);

    // Reported again, the same session takes it and is listed once.
    server.SendFrame('C', 2, "ab1cd-3", "N0CALL-7", kIncoming);
    // The disconnect takes only its own entry from the list and frees session 1. Session 0 is
    // still in use, so the search for a free one gives 1.
    server.SendFrame('d', 0, "EF2GH", "N0CALL-7");
    Settle();
    EXPECT_EQ(Z().mailbox.activeConnections, QList<QByteArray>{"2:ab1cd-3"});
    EXPECT_EQ(Z().mailbox.sessions[1].linkState, LinkState::Free);
    EXPECT_EQ(Z().mailbox.MbxFindFree(), 1);
}

// The engine registers and reports a call in its short form; the calls in
// use stay as the configuration holds them.
struct ConfiguredForm {
    QByteArray mailbox;
    QByteArray terminal;
};

// Googletest finds this by the argument's type and prints the call in a failure message instead of
// the raw bytes of the struct. It has to stay in the namespace of the type.
void PrintTo(const ConfiguredForm& k, std::ostream* os) { *os << k.mailbox.constData(); }

class RoutingConfiguredForm : public Routing,
                              public ::testing::WithParamInterface<ConfiguredForm> {};

TEST_P(RoutingConfiguredForm, CallersReachTheMailboxAndTheChannelInTheRegisteredForm)
{
    const ConfiguredForm& k = GetParam();
    // Frames are sent with these stripped forms while the settings keep the configured ones, so a
    // plain comparison of the two would find no match.
    const QByteArray mailbox = StripSsidZero(k.mailbox);
    const QByteArray terminal = StripSsidZero(k.terminal);
    StartLinked(k.mailbox);
    Z().terminal.settings.terminalCall = k.terminal;
    const int before = server.frames.size();
    server.SendFrame('C', 0, "AB1CD", mailbox, kIncoming);
    // An outgoing link set up from the configured terminal call.
    Hold(3, LinkState::Connecting, "EF2GH", 1, k.terminal);
    // Must complete the waiting channel 3, whose own call is held in the configured form, instead
    // of taking a free channel. The check of the seven other channels catches the latter.
    server.SendFrame('C', 1, "EF2GH", terminal, kOutgoing);
    // Count replies name our call first and the remote station second, the reverse of the data and
    // disconnect frames, which come from the remote station.
    server.SendFrame('Y', 1, terminal, "EF2GH", Count(7));
    Settle();
    // A reference, so the check after the disconnect reads the session's new state, not a copy of
    // the old one.
    const MailboxSession& m = Z().mailbox.sessions[0];
    EXPECT_EQ(m.linkState, LinkState::Linked);
    EXPECT_EQ(m.remoteCall, "AB1CD");
    // Looks for any data frame from the mailbox to the caller, wherever it comes among the frames
    // sent. Its sender must be the registered form, as that is the one the engine knows.
    bool greeted = false;
    for (const ReceivedFrame& f : SentSince(before))
        greeted = greeted || (f.kind == 'D' && f.callFrom == mailbox && f.callTo == "AB1CD");
    EXPECT_TRUE(greeted);
    EXPECT_EQ(Z().terminal.channels[3].linkState, LinkState::Linked);
    EXPECT_EQ(Z().terminal.channels[3].outstanding, 7);
    for (int c : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(Z().terminal.channels[c].linkState, LinkState::Free) << c;

    server.SendFrame('d', 0, "AB1CD", mailbox);
    server.SendFrame('d', 1, "EF2GH", terminal);
    Settle();
    EXPECT_EQ(m.linkState, LinkState::Free);
    EXPECT_EQ(Z().terminal.channels[3].linkState, LinkState::Free);
    // Matching must not normalise the setting itself; it stays as the user configured it.
    EXPECT_EQ(Z().terminal.settings.mailboxCall, k.mailbox);
}

INSTANTIATE_TEST_SUITE_P(Forms, RoutingConfiguredForm,
                         ::testing::Values(ConfiguredForm{"N0CALL-07", "N0CALL-03"},
                                           ConfiguredForm{"K2ABC-0", "K2ABC-01"},
                                           ConfiguredForm{"N0CALL-00", "N0CALL-010"}));

TEST_F(Routing, ANinthMailboxCallerGetsOnlyADisconnect)
{
    StartLinked("N0CALL-7");
    // Takes all mailbox sessions, so the next caller has nowhere to go. The calls differ from the
    // caller's, so no session can take the connect as its own.
    for (int s = 0; s < MailboxSessionCount; ++s)
        OpenSession(s, "CALL" + QByteArray::number(s));
    const int before = server.frames.size();
    server.SendFrame('C', 0, "AB1CD", "N0CALL-7", kIncoming);
    ASSERT_TRUE(server.WaitForFrames(before + 1));
    EXPECT_EQ(server.frames[before].kind, 'd');
    EXPECT_EQ(server.frames[before].callFrom, "N0CALL-7");
    EXPECT_EQ(server.frames[before].callTo, "AB1CD");
    Settle();
    // A caller turned away by the mailbox must not fall through to a free terminal channel.
    for (int c = 0; c < LinkChannels; ++c)
        EXPECT_EQ(Z().terminal.channels[c].linkState, LinkState::Free);
    // OpenSession adds nothing to this list, so an entry could only come from the refused caller.
    EXPECT_EQ(Z().mailbox.activeConnections.size(), 0);
}

// Connected data: shown and taken for slash commands in talk mode (commands
// only on a link the other station started, or with remote commands on
// outgoing links too), and always fed to the transfer watcher.
struct DataCase {
    const char* name;
    bool outgoing;
    bool rmtOutgoing;
    ChannelMode mode;
    bool shown;
    bool command;
};

void PrintTo(const DataCase& k, std::ostream* os) { *os << k.name; }

class RoutingData : public Routing, public ::testing::WithParamInterface<DataCase> {};

TEST_P(RoutingData, ReachesThePaneTheCommandsAndTheTransferByMode)
{
    const DataCase& k = GetParam();
    StartLinked();
    Z().terminal.settings.remoteCommandsOnOutgoing = k.rmtOutgoing;
    Hold(1, LinkState::Linked, "AB1CD");
    Channel& ch = Z().terminal.channels[1];
    ch.outgoing = k.outgoing;
    ch.mode = k.mode;
    if (k.mode == ChannelMode::Yapp)
        ch.yappState = YappState::Sending;
    // Any value but zero would do; it makes the reset to zero visible.
    ch.yappIdleTicks = 50;
    // One finished line and the start of a second. "hello" is no slash command, and "/i" has no
    // line end yet, so it waits in remoteInput, where the test can see whether the data was taken
    // for commands without running one.
    const QByteArray data = "hello\r/i";
    server.SendFrame('D', 0, "AB1CD", "N0CALL", data);
    Settle();
    EXPECT_EQ(ch.receiveText.contains("hello"), k.shown);
    EXPECT_EQ(ch.logText.contains("hello"), k.shown);
    EXPECT_EQ(ch.remoteInput, k.command ? QByteArray("/i") : QByteArray());
    // The transfer watcher saw the data: any received data is progress.
    EXPECT_EQ(ch.yappIdleTicks, 0);
}

// In both Yapp rows remote commands are allowed, so only the mode can keep the data from them. The
// names become part of the test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutingData,
    ::testing::Values(DataCase{"IncomingTalk", false, false, ChannelMode::Talk, true, true},
                      DataCase{"OutgoingTalk", true, false, ChannelMode::Talk, true, false},
                      DataCase{"OutgoingTalkWithRemoteCommands", true, true, ChannelMode::Talk,
                               true, true},
                      DataCase{"IncomingYapp", false, true, ChannelMode::Yapp, false, false},
                      DataCase{"OutgoingYapp", true, true, ChannelMode::Yapp, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, MailboxFramesGoToTheSessionElseToAChannelOfTheSameLink)
{
    StartLinked("N0CALL-7");
    OpenSession(0, "AB1CD");
    // This channel uses the mailbox call as its own, on the same port and with the same remote
    // station as session 0. Both match the frames, so the order of the search decides who gets
    // them.
    Hold(2, LinkState::Linked, "AB1CD", 0, "N0CALL-7");
    server.SendFrame('D', 0, "AB1CD", "N0CALL-7", "for the mailbox\r");
    server.SendFrame('d', 0, "AB1CD", "N0CALL-7");
    Settle();
    EXPECT_EQ(Z().mailbox.sessions[0].linkState, LinkState::Free);
    const Channel& ch = Z().terminal.channels[2];
    // One disconnect ends one link: the session took it, and the channel stays up until a second
    // one comes.
    EXPECT_EQ(ch.linkState, LinkState::Linked);
    EXPECT_TRUE(ch.receiveText.isEmpty());

    // With the session gone, the link's frames reach the channel.
    server.SendFrame('D', 0, "AB1CD", "N0CALL-7", "for the channel\r");
    Settle();
    EXPECT_TRUE(ch.receiveText.contains("for the channel"));
    server.SendFrame('d', 0, "AB1CD", "N0CALL-7");
    Settle();
    EXPECT_EQ(ch.linkState, LinkState::Free);
}

struct CountCase {
    const char* name;
    QByteArray data;
    int count; // the new count, or the old one (9) when the reply is ignored
};

void PrintTo(const CountCase& k, std::ostream* os) { *os << k.name; }

class RoutingCount : public Routing, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RoutingCount, OnlyAFourByteReplySetsTheCountFromItsLowByte)
{
    StartLinked("N0CALL-7");
    Hold(3, LinkState::Linked, "AB1CD", 1);
    OpenSession(2, "EF2GH", 1);
    // No accepted reply in the table carries 9, so a 9 afterwards can only mean that the reply was
    // ignored.
    Z().terminal.channels[3].outstanding = 9;
    Z().mailbox.sessions[2].outstanding = 9;
    // The same data goes once to a channel and once to a mailbox session, told apart by our own
    // call, so both paths must keep to the same rule.
    server.SendFrame('Y', 1, "N0CALL", "AB1CD", GetParam().data);
    server.SendFrame('Y', 1, "N0CALL-7", "EF2GH", GetParam().data);
    Settle();
    EXPECT_EQ(Z().terminal.channels[3].outstanding, GetParam().count);
    EXPECT_EQ(Z().mailbox.sessions[2].outstanding, GetParam().count);
}

// "Zero" and "LowByteOnly" have higher bytes set: 00 01 00 00 would be 256 as a full number but
// has to give 0, and 03 02 01 01 has to give 3. The last three rows have lengths other than four
// and leave the old count.
INSTANTIATE_TEST_SUITE_P(Cases, RoutingCount,
                         ::testing::Values(CountCase{"Zero", Count(0, 1, 0, 0), 0},
                                           CountCase{"Five", Count(5), 5},
                                           CountCase{"LowByteOnly", Count(3, 2, 1, 1), 3},
                                           CountCase{"ThreeBytes", Count(5).left(3), 9},
                                           CountCase{"FiveBytes", Count(5) + '\0', 9},
                                           CountCase{"Empty", QByteArray(), 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, AClosingChannelAsksForTheDisconnectOnceAndWaitsForTheServer)
{
    StartLinked();
    Hold(0, LinkState::Linked, "AB1CD");
    Hold(1, LinkState::Linked, "EF2GH");
    Z().terminal.channels[0].disconnectWhenSent = true;
    Z().terminal.channels[1].disconnectWhenSent = true;
    const int before = server.frames.size();
    // This channel wants to close as well, but two frames are still outstanding, so it must stay
    // linked and send nothing.
    server.SendFrame('Y', 0, "N0CALL", "EF2GH", Count(2)); // still sending
    // The first report of zero sends the disconnect and moves the channel to Disconnecting. The
    // second finds it in that state and must not send another, hence exactly one frame below.
    server.SendFrame('Y', 0, "N0CALL", "AB1CD", Count(0));
    server.SendFrame('Y', 0, "N0CALL", "AB1CD", Count(0));
    Settle();
    QList<ReceivedFrame> sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].kind, 'd');
    EXPECT_EQ(sent[0].callFrom, "N0CALL");
    EXPECT_EQ(sent[0].callTo, "AB1CD");
    EXPECT_EQ(Z().terminal.channels[0].linkState, LinkState::Disconnecting);
    EXPECT_EQ(Z().terminal.channels[1].linkState, LinkState::Linked);

    // The server's end of the link is shown, and logged before the channel is freed.
    Z().terminal.options.autosaveChannels = true;
    // Only this frame from the server frees the channel; until then it stays in Disconnecting and
    // can't be given to another caller.
    server.SendFrame('d', 0, "AB1CD", "N0CALL");
    Settle();
    EXPECT_EQ(Z().terminal.channels[0].linkState, LinkState::Free);
    EXPECT_TRUE(
        Z().terminal.channels[0].receiveText.contains("*** Disconnected from station AB1CD "));
    // The file number is one higher than the index: channel 0 is saved as channel1.txt. The end
    // line has to be in the log before the channel is freed, or the saved text would lack it.
    EXPECT_TRUE(
        ReadFile("CHANNELS/channel1.txt").startsWith("*** Disconnected from station AB1CD "));
}

TEST_F(Routing, AClosingChannelSendsItsQueuedTextFirst)
{
    StartLinked();
    Hold(0, LinkState::Linked, "AB1CD");
    Z().terminal.channels[0].disconnectWhenSent = true;
    // Nothing is outstanding at the server, but this text hasn't been handed over yet.
    // Disconnecting on the count alone would lose it.
    Z().terminal.channels[0].txBuffer = "73\r";
    const int before = server.frames.size();
    server.SendFrame('Y', 0, "N0CALL", "AB1CD", Count(0));
    Settle();
    QList<ReceivedFrame> sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].kind, 'D');
    EXPECT_EQ(sent[0].data, "73\r");
    // Still linked after the text went out: the count of zero was reported before this text was
    // sent, so it says nothing about it. Only the next zero allows the disconnect.
    EXPECT_EQ(Z().terminal.channels[0].linkState, LinkState::Linked);
    server.SendFrame('Y', 0, "N0CALL", "AB1CD", Count(0));
    ASSERT_TRUE(server.WaitForFrames(before + 2));
    EXPECT_EQ(server.frames[before + 1].kind, 'd');
    EXPECT_EQ(server.frames[before + 1].callTo, "AB1CD");
}

TEST_F(Routing, AClosingMailboxSessionAsksForTheDisconnectOnce)
{
    StartLinked("N0CALL-7");
    OpenSession(4, "AB1CD");
    // Sessions follow the same closing rule as channels: the first zero asks for the disconnect,
    // and the state Disconnecting keeps the second from asking again.
    Z().mailbox.sessions[4].disconnectWhenSent = true;
    const int before = server.frames.size();
    server.SendFrame('Y', 0, "N0CALL-7", "AB1CD", Count(0));
    server.SendFrame('Y', 0, "N0CALL-7", "AB1CD", Count(0));
    Settle();
    QList<ReceivedFrame> sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].kind, 'd');
    EXPECT_EQ(sent[0].callFrom, "N0CALL-7");
    EXPECT_EQ(Z().mailbox.sessions[4].linkState, LinkState::Disconnecting);
}

TEST_F(Routing, AClosingMailboxSessionSendsItsQueuedTextFirst)
{
    StartLinked("N0CALL-7");
    OpenSession(0, "AB1CD");
    Z().mailbox.sessions[0].disconnectWhenSent = true;
    // As for a channel, queued text goes first and the session stays linked; the disconnect has to
    // wait for another report of zero.
    Z().mailbox.sessions[0].txBuffer = "73\r";
    const int before = server.frames.size();
    server.SendFrame('Y', 0, "N0CALL-7", "AB1CD", Count(0));
    Settle();
    QList<ReceivedFrame> sent = SentSince(before);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].kind, 'D');
    EXPECT_EQ(sent[0].data, "73\r");
    EXPECT_EQ(Z().mailbox.sessions[0].linkState, LinkState::Linked);
    server.SendFrame('Y', 0, "N0CALL-7", "AB1CD", Count(0));
    ASSERT_TRUE(server.WaitForFrames(before + 2));
    EXPECT_EQ(server.frames[before + 1].kind, 'd');
}

// Frames that belong to no link: nothing changes and nothing is sent.
struct StrayCase {
    // Used as the test's name, so it has to be unique and made of letters and digits.
    const char* name;
    char kind;
    quint8 port;
    QByteArray callFrom, callTo, data;
};

void PrintTo(const StrayCase& k, std::ostream* os) { *os << k.name; }

class RoutingStray : public Routing, public ::testing::WithParamInterface<StrayCase> {};

TEST_P(RoutingStray, ChangesNoChannelAndNoSession)
{
    const StrayCase& k = GetParam();
    StartLinked(); // no mailbox call: empty calls must not reach a free session
    Hold(1, LinkState::Linked, "AB1CD", 1);
    // Makes a wrong match show itself: if a stray count of zero were taken for this channel, it
    // would send a disconnect, and the 4 set next would change.
    Z().terminal.channels[1].disconnectWhenSent = true;
    Z().terminal.channels[1].outstanding = 4;
    const int before = server.frames.size();
    server.SendFrame(k.kind, k.port, k.callFrom, k.callTo, k.data);
    Settle();
    EXPECT_EQ(SentSince(before).size(), 0);
    for (int c = 0; c < LinkChannels; ++c) {
        const Channel& ch = Z().terminal.channels[c];
        EXPECT_EQ(ch.linkState, c == 1 ? LinkState::Linked : LinkState::Free) << c;
        // The held channel keeps its 4 and the others stay at 0, so a count that lands on a wrong
        // or free channel is noticed. The same goes for the text and the send buffer.
        EXPECT_EQ(ch.outstanding, c == 1 ? 4 : 0) << c;
        EXPECT_TRUE(ch.receiveText.isEmpty()) << c;
        EXPECT_TRUE(ch.txBuffer.isEmpty()) << c;
    }
    EXPECT_EQ(Z().terminal.channels[1].remoteCall, "AB1CD");
    for (const MailboxSession& m : Z().mailbox.sessions) {
        EXPECT_EQ(m.linkState, LinkState::Free);
        EXPECT_EQ(m.outstanding, 0);
    }
    EXPECT_TRUE(Z().mailbox.activeConnections.isEmpty());
}

// The held link is port 1, remote AB1CD, own call N0CALL. Most rows for a known kind miss it in
// one point, such as the port, the letter case or the order of the calls. The last two carry the
// right port and calls, but are monitor frames and so must not reach the channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutingStray,
    ::testing::Values(StrayCase{"DataEmptyCalls", 'D', 0, "", "", "hello\r"},
                      StrayCase{"DisconnectEmptyCalls", 'd', 0, "", "", ""},
                      StrayCase{"CountEmptyCalls", 'Y', 0, "", "", Count(0)},
                      StrayCase{"CountEmptyCallsNonZero", 'Y', 0, "", "", Count(6)},
                      StrayCase{"ConnectEmptyCalls", 'C', 0, "", "", kIncoming},
                      StrayCase{"ConnectEmptyRemote", 'C', 0, "", "N0CALL", kIncoming},
                      StrayCase{"DataWrongPort", 'D', 0, "AB1CD", "N0CALL", "hello\r"},
                      StrayCase{"DataCaseDiffers", 'D', 1, "ab1cd", "N0CALL", "hello\r"},
                      StrayCase{"DisconnectWrongPort", 'd', 2, "AB1CD", "N0CALL", ""},
                      StrayCase{"DisconnectCallsSwapped", 'd', 1, "N0CALL", "AB1CD", ""},
                      StrayCase{"CountCallsSwapped", 'Y', 1, "AB1CD", "N0CALL", Count(0)},
                      StrayCase{"MonitorOwn", 'T', 1, "N0CALL", "AB1CD", "N0CALL>AB1CD"},
                      StrayCase{"MonitorUi", 'U', 1, "AB1CD", "N0CALL", "AB1CD>ID"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, TalkShowsTheLinkItsTextsAndItsEndOnTheChannel)
{
    StartLinked();
    Z().terminal.texts.welcomeText = "Welcome\r";
    // The three frames go out without waiting in between, so the text has to show that they were
    // handled in order. The channel's text can still be read after the link has ended.
    server.SendFrame('C', 0, "AB1CD", "N0CALL", kIncoming);
    server.SendFrame('D', 0, "AB1CD", "N0CALL", "hello\r");
    server.SendFrame('d', 0, "AB1CD", "N0CALL", "*** DISCONNECTED From Station AB1CD\r");
    Settle();
    const QByteArray text = Z().terminal.channels[0].receiveText;
    const qsizetype connected = text.indexOf("*** Connected to station AB1CD ");
    const qsizetype welcome = text.indexOf("Welcome");
    const qsizetype hello = text.indexOf("hello");
    const qsizetype ended = text.indexOf("*** Disconnected from station AB1CD ");
    // The searches are case sensitive, so the server's own "*** DISCONNECTED From Station" can't
    // be mistaken for the program's line. An index of 0 means nothing was written before the
    // connect line.
    EXPECT_EQ(connected, 0) << text.constData();
    EXPECT_GT(welcome, connected);
    EXPECT_GT(hello, welcome);
    EXPECT_GT(ended, hello);
    EXPECT_EQ(Z().terminal.channels[0].linkState, LinkState::Free);

    // Each link line carries the local short date and a time of day without
    // a time zone, and ends its own line.
    const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    const QByteArray zone = QDateTime::currentDateTime().timeZoneAbbreviation().toLatin1();
    for (const QByteArray& head : {QByteArray("*** Connected to station AB1CD "),
                                   QByteArray("*** Disconnected from station AB1CD ")}) {
        const qsizetype at = text.indexOf(head);
        ASSERT_GE(at, 0);
        const qsizetype end = text.indexOf("\r\n", at);
        ASSERT_GT(end, at);
        // Cuts out what lies between the fixed beginning, which ends in a space, and the line end:
        // the date, a space and the time.
        const QByteArray when = text.mid(at + head.size(), end - at - head.size());
        EXPECT_TRUE(when.startsWith(today.toLatin1() + ' ')) << when.constData();
        // After the date there must be a space and at least four more characters, as in 9:05.
        EXPECT_GT(when.size(), today.size() + 4) << when.constData();
        // An empty name counts as contained in any text, so without this test the check would fail
        // on a system that gives no abbreviation for its time zone.
        if (!zone.isEmpty())
            EXPECT_FALSE(when.contains(zone)) << when.constData();
    }
}

TEST_F(Routing, MonitoredFramesGoToTheMonitorAndValidCallsToTheHeardList)
{
    StartLinked();
    struct Case {
        char kind;
        QByteArray call;
        bool heard;
        // Left empty for calls that must not be heard: they have no row, so the loop goes on to
        // the next case before comparing counts.
        QList<QByteArray> counts; // of UI, I and S frames
    } cases[] = {
        {'U', "AB1CD", true, {"1", "0", "0"}},
        {'I', "K1XYZ-7", true, {"0", "1", "0"}},
        {'S', "W2AAA", true, {"0", "0", "1"}},
        {'U', "not a call", false, {}},
        {'T', "N0CALL", false, {}}, // our own frames are shown only
    };
    // All frames are sent before anything is checked, so the rows have to stay apart by call. Each
    // call appears once, which is why its count is 1 under its own kind and 0 under the others.
    for (const Case& c : cases)
        server.SendFrame(c.kind, 2, c.call, "CQ",
                         " 1:Fm " + c.call + " To CQ <UI pid=F0 Len=4 >[10:00:00]\rtest\r");
    Settle();
    for (const Case& c : cases) {
        EXPECT_TRUE(Z().terminal.panes.monitorText.contains("Fm " + c.call)) << c.call.constData();
        // The list is searched by call because its order is no part of this test.
        const QList<HeardStation>& rows = Z().terminal.heardList.rows;
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&c](const HeardStation& r) { return r.call == c.call; });
        EXPECT_EQ(row != rows.end(), c.heard) << c.call.constData();
        if (row == rows.end())
            continue;
        // Ports count from 0 in the frames but from 1 on display.
        EXPECT_EQ(row->PortText(), "3"); // the engine's port 2
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        EXPECT_EQ((QList<QByteArray>{row->CountText(HeardKind::UI), row->CountText(HeardKind::I),
                                     row->CountText(HeardKind::S)}),
                  c.counts)
            << c.call.constData();
    }
}
