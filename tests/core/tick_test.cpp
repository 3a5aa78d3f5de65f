/*
 * Drives the once-a-second work by calling it directly, so hundreds of seconds pass without
 * waiting. A tick polls for frames still out, then counts the keep-alive, then counts towards the
 * beacon cycle; with the link inactive it also starts a connect. The tests set counters and link
 * states by hand just below a limit, tick, and compare the counters with the frames at the test
 * server. The beacon tests at the end call the cycle and its tick without the other steps.
 */
#include "core/core.h"
#include "support/beacons_fixture.h"
#include "support/core_fixture.h"

#include <QTcpSocket>

namespace {

class Tick : public CoreTest {
protected:
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Z().SecondTick();
    }

    // A linked talk channel, as a connect from a station leaves it.
    Channel& Linked(int c)
    {
        // The reference points into the program's own channel, so later changes through it are
        // seen by the tick. The remote call differs by channel: index 2 gives "DL3XY", which lets
        // a frame be matched to its channel.
        Channel& ch = Z().terminal.channels[c];
        ch.linkState = LinkState::Linked;
        ch.mode = ChannelMode::Talk;
        ch.port = 0;
        ch.ownCall = "N0CALL";
        ch.remoteCall = QByteArray("DL") + QByteArray::number(c + 1) + "XY";
        ch.keepaliveTicks = 0;
        return ch;
    }

    // The zero byte reached the pump: queued on the channel, or sent as
    // connected data once the pump has sent it on.
    bool ZeroByteQueuedOrSent(int c)
    {
        const Channel& ch = Z().terminal.channels[c];
        if (ch.txBuffer == QByteArray(1, '\0'))
            return true;
        // An empty buffer alone proves nothing, as it is also empty when no byte was ever queued.
        // So the frame itself is looked for, and the count must be back at 0 because the pump ran.
        PumpEvents(50);
        for (const ReceivedFrame& f : server.FramesOfKind('D'))
            if (f.callTo == ch.remoteCall && f.data == QByteArray(1, '\0'))
                return ch.txBuffer.isEmpty() && ch.keepaliveTicks == 0;
        return false;
    }
};

} // namespace

TEST_F(Tick, NothingRunsOnceTheProgramIsClosing)
{
    server.Stop();
    Start();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    Z().terminal.beacon.ticks = 5;
    Z().closing = true;
    Z().TickTimerTimeout();
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Inactive);
    EXPECT_EQ(Z().terminal.beacon.ticks, 5);
    // Put back so that the fixture's teardown meets a program that is not yet closing.
    Z().closing = false;
}

TEST_F(Tick, BeaconCycleComesEveryIntervalCountedInTicks)
{
    // The steps of a case run on from one another; the count is not reset between them.
    struct Step {
        quint16 interval; // set before the ticks
        int ticks;
        qint32 beaconTicks; // after them; 0 right after a cycle
    };
    struct Case {
        const char* name;
        qint32 startTicks;
        QList<Step> steps;
    };
    // The limit is the interval times 60, and reaching or passing it runs the cycle. In the second
    // case 300 ticks are counted under a limit of 600; with the interval at 1 the limit is 60, so
    // tick 301 is past it and the count returns to 0. A test for equality would miss that.
    // Interval 0 clears the 250 left over, so the next interval needs its full 60 ticks.
    const Case cases[] = {
        {"ten minutes: first cycle on the 600th tick, then every 600",
         0,
         {{10, 599, 599}, {10, 1, 0}, {10, 599, 599}, {10, 1, 0}, {10, 1, 1}}},
        {"interval lowered below the count: the cycle runs at the next tick",
         0,
         {{10, 300, 300}, {1, 1, 0}, {1, 59, 59}, {1, 1, 0}}},
        {"interval 0: no count, and a later interval starts from 0",
         250,
         {{0, 1, 0}, {0, 1000, 0}, {1, 59, 59}, {1, 1, 0}}},
    };
    StartConnected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z().terminal.beacon.ticks = c.startTicks;
        for (const Step& s : c.steps) {
            Z().terminal.beacon.intervalMinutes = s.interval;
            Ticks(s.ticks);
            EXPECT_EQ(Z().terminal.beacon.ticks, s.beaconTicks);
        }
    }
}

TEST_F(Tick, KeepaliveGoesOutOnThe601stTickAfterThePumpLastRan)
{
    StartConnected();
    Z().terminal.options.chatKeepalive = true;
    Linked(2);
    // The limit is checked against the count from earlier ticks: 600 ticks bring it to 600 with
    // nothing queued, and the next one sends.
    Ticks(600);
    EXPECT_EQ(Z().terminal.channels[2].keepaliveTicks, 600);
    EXPECT_TRUE(Z().terminal.channels[2].txBuffer.isEmpty());
    Z().SecondTick();
    EXPECT_TRUE(ZeroByteQueuedOrSent(2));
}

TEST_F(Tick, KeepaliveCountsOnlyLinkedTalkChannelsAndOnlyWhenChecked)
{
    struct Case {
        const char* name;
        bool checked;
        LinkState linkState;
        ChannelMode mode;
        quint16 before;
        quint16 after; // after 10 ticks
    };
    // Three outcomes are told apart: counting (5 + 10 = 15), clearing (100 to 0) and leaving alone
    // (42 stays 42). Clearing needs a linked channel in YAPP mode and the option checked; without
    // the option even that channel keeps its 100.
    const Case cases[] = {
        {"linked talk channel counts", true, LinkState::Linked, ChannelMode::Talk, 5, 15},
        {"YAPP transfer holds the count at 0", true, LinkState::Linked, ChannelMode::Yapp, 100, 0},
        {"connecting channel keeps its count", true, LinkState::Connecting, ChannelMode::Talk, 42,
         42},
        {"disconnecting channel keeps its count", true, LinkState::Disconnecting, ChannelMode::Talk,
         42, 42},
        {"free channel keeps its count", true, LinkState::Free, ChannelMode::Talk, 7, 7},
        {"option not checked: nothing moves", false, LinkState::Linked, ChannelMode::Talk, 5, 5},
        {"option not checked, YAPP: nothing moves", false, LinkState::Linked, ChannelMode::Yapp,
         100, 100},
    };
    StartConnected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z().terminal.options.chatKeepalive = c.checked;
        // Linked() resets the channel first, so what an earlier case left in it does not matter.
        Channel& ch = Linked(5);
        ch.linkState = c.linkState;
        ch.mode = c.mode;
        ch.keepaliveTicks = c.before;
        Ticks(10);
        EXPECT_EQ(ch.keepaliveTicks, c.after);
        EXPECT_TRUE(ch.txBuffer.isEmpty());
    }
    // A channel in YAPP mode never gets a zero byte, however long it runs.
    Z().terminal.options.chatKeepalive = true;
    Channel& ch = Linked(6);
    ch.mode = ChannelMode::Yapp;
    // More than twice the 601 ticks after which a talk channel would send.
    Ticks(1300);
    EXPECT_EQ(ch.keepaliveTicks, 0);
    EXPECT_TRUE(ch.txBuffer.isEmpty());
}

TEST_F(Tick, StepsRunInTheirOrderPollThenKeepaliveThenBeacon)
{
    StartConnected();
    Z().terminal.link.radioPorts = {"P1"};
    Z().terminal.beacon.ports = "1";
    Z().terminal.beacon.text = "B\r";
    Z().terminal.beacon.intervalMinutes = 1;
    // One tick short of the limit, so the single tick below is the 60th and runs the cycle.
    Z().terminal.beacon.ticks = 59;
    Z().terminal.options.chatKeepalive = true;
    MailboxSession& m = Z().mailbox.sessions[4];
    m.linkState = LinkState::Linked;
    // A count of frames out above 0 is what makes the poll ask about a session; the channel below
    // gets 1 for the same reason.
    m.outstanding = 3;
    m.ownCall = "N0CALL-7";
    m.remoteCall = "DL9MB";
    Channel& ch = Linked(2);
    ch.outstanding = 1;
    ch.keepaliveTicks = KeepaliveTicksLimit;
    const qsizetype before = server.frames.size();

    Z().SecondTick();
    // Waits for the four frames expected, then pumps a little longer so that a fifth would show up
    // in the kinds.
    ASSERT_TRUE(server.WaitForFrames(int(before) + 4));
    PumpEvents(50);
    const QList<ReceivedFrame> got = server.frames.mid(before);
    QByteArray kinds;
    for (const ReceivedFrame& f : got)
        kinds += f.kind;
    // The mailbox sessions are asked first, then the channels, about their
    // frames out, before the keep-alive adds one; the beacon cycle comes last.
    EXPECT_EQ(kinds, "YYDM");
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got[0].callFrom, "N0CALL-7");
    EXPECT_EQ(got[0].callTo, "DL9MB");
    EXPECT_EQ(got[1].callTo, ch.remoteCall);
    EXPECT_EQ(got[2].data, QByteArray(1, '\0'));
    EXPECT_EQ(got[3].data, "B\r");
    EXPECT_EQ(Z().terminal.beacon.ticks, 0);
}

// The poll step starts the connect, so the keep-alive and beacon steps of the same tick find a
// link that is not active yet.
TEST_F(Tick, ConnectStartedByTheTickLeavesTheRestOfTheTickWithoutALink)
{
    server.Stop();
    Start();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    Z().terminal.options.chatKeepalive = true;
    Channel& ch = Linked(1);
    ch.keepaliveTicks = KeepaliveTicksLimit;
    Z().terminal.beacon.intervalMinutes = 1;
    Z().terminal.beacon.ticks = 59;
    Z().SecondTick();
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Connecting);
    // The keep-alive and the beacon still ran: their counts start again,
    // though nothing could go out.
    EXPECT_EQ(ch.keepaliveTicks, 0);
    EXPECT_TRUE(ch.txBuffer.isEmpty());
    EXPECT_EQ(Z().terminal.beacon.ticks, 0);
}

TEST_F(Tick, MailboxSessionsAreAskedOnlyAboutFramesOutWhileTheLinkIsActive)
{
    StartConnected();
    Z().terminal.settings.mailboxCall = "N0CALL-7";
    MailboxSession& busy = Z().mailbox.sessions[1];
    busy.linkState = LinkState::Linked;
    busy.port = 1;
    busy.outstanding = 2;
    busy.ownCall = "N0CALL-7";
    busy.remoteCall = "DL9MB";
    // Linked, but with no frames out, so no question may go out for it.
    MailboxSession& idle = Z().mailbox.sessions[3];
    idle.linkState = LinkState::Linked;
    idle.ownCall = "N0CALL-7";
    idle.remoteCall = "DL8MB";
    const qsizetype before = server.frames.size();
    Z().SecondTick();
    PumpEvents(100);
    const QList<ReceivedFrame> got = server.frames.mid(before);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].kind, 'Y');
    EXPECT_EQ(got[0].port, 1);
    EXPECT_EQ(got[0].callTo, "DL9MB");

    // The answer runs the session's pump: the text held back goes on.
    busy.txBuffer = "more";
    // Four zero bytes report 0 frames out. That lets the pump send "more", which counts as one new
    // frame out.
    server.SendFrame('Y', 1, "N0CALL-7", "DL9MB", QByteArray("\0\0\0\0", 4));
    ASSERT_TRUE(WaitUntil([&] { return busy.txBuffer.isEmpty(); }));
    EXPECT_EQ(busy.outstanding, 1);

    // Link down: nothing is asked.
    Z().terminal.link.tncState = TncState::Connecting;
    Z().mailbox.MbxPoll();
    Z().terminal.link.tncState = TncState::Active;
    PumpEvents(50);
    EXPECT_EQ(server.FramesOfKind('Y').size(), 1);
}

using Beacons = BeaconsOf<CoreTest>;

// The two beacons are told apart by destination, BEACON for the text and HEARD for the list of
// heard stations.
TEST_F(Beacons, ACycleSendsTheTextBeaconThenTheHeardBeacon)
{
    Z().terminal.beacon.text = "Text\r";
    HeardRows("1", 1);
    Z().BeaconCycle();
    const QList<ReceivedFrame> got = Sent(2);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].callTo, "BEACON");
    EXPECT_EQ(got[0].data, "Text\r");
    EXPECT_EQ(got[1].callTo, "HEARD");
    EXPECT_EQ(got[1].data, BeaconCalls(0, 1) + '\r');
}

TEST_F(Beacons, TheCycleRunsEveryIntervalMinutesOfTicks)
{
    Beacon& b = Z().terminal.beacon;
    b.text = "B\r";
    // Leaves one frame per cycle, so Sent(1) covers all that a cycle sends.
    b.heardBeaconOn = false;
    b.intervalMinutes = 1;
    for (int t = 1; t < 60; ++t)
        Z().BeaconTick();
    EXPECT_EQ(b.ticks, 59);
    Z().BeaconTick();
    EXPECT_EQ(b.ticks, 0);
    EXPECT_EQ(Sent(1).value(0).data, "B\r");

    // A shorter interval than what is counted already: the cycle comes at once.
    b.intervalMinutes = 10;
    // 300 ticks stay below the limit of 600 for ten minutes, so no cycle runs until the interval
    // drops.
    for (int t = 0; t < 300; ++t)
        Z().BeaconTick();
    b.intervalMinutes = 1;
    Z().BeaconTick();
    EXPECT_EQ(b.ticks, 0);
    EXPECT_EQ(Sent(1).value(0).data, "B\r");

    // Interval 0 must drop a count already begun and send nothing, however many ticks follow.
    b.ticks = 30;
    b.intervalMinutes = 0;
    Z().BeaconTick();
    EXPECT_EQ(b.ticks, 0);
    Z().BeaconTick();
    EXPECT_EQ(b.ticks, 0);
    ExpectNothingSent();
}
