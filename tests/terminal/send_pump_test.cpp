/*
 * Checks how SendQueuedData cuts a channel's txBuffer into 'D' frames. A frame holds at most
 * paclen bytes and adds one to the channel's outstanding figure, and sending pauses when that
 * figure is 20 or more. The tests set the channel's fields, call the pump, wait in Sync for the
 * test server and compare the frames it received with what is left in the buffer.
 */
#include "agw/engine_link.h"
#include "agw/frames.h"
#include "platform/codepage.h"
#include "support/core_fixture.h"
#include "support/send_pump_fixture.h"
#include "terminal/channels.h"
#include "terminal/panes.h"

using SendPump = SendPumpOf<CoreTest>;

// In each case queued equals the sum of frames plus left, and outstandingAfter equals outstanding
// plus the number of frames. StopsAtTwenty: 300 = 80 + 80 + 140, and 18 + 2 = 20.
struct PumpCase {
    const char* name;
    quint16 paclen;
    quint8 outstanding;
    qsizetype queued;
    QList<qsizetype> frames;
    qsizetype left;
    quint8 outstandingAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PumpCase; failures then show the case's name.
void PrintTo(const PumpCase& c, std::ostream* os) { *os << c.name; }

// The fixture already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SendPumpCuts : public SendPump, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(SendPumpCuts, PiecesOfAtMostPaclenWhileFewerThanTwentyAreOut)
{
    const PumpCase& c = GetParam();
    Z().terminal.settings.paclen = c.paclen;
    Ch(0).outstanding = c.outstanding;
    // Both counters start above zero so that a reset can be seen. The keepalive count is cleared
    // on every call, even with nothing to send; the YAPP idle count is cleared only when a frame
    // went out.
    Ch(0).keepaliveTicks = 300;
    Ch(0).yappIdleTicks = 30;
    const QByteArray data = Bytes(c.queued);
    Ch(0).txBuffer = data;
    Z().terminal.channels.SendQueuedData(0);
    // The frames travel over the link, so the server's list may be read only after this.
    Sync();

    EXPECT_EQ(Ch(0).keepaliveTicks, 0);
    EXPECT_EQ(Ch(0).outstanding, c.outstandingAfter);
    // Data leaves from the front, so what remains must be the tail of the original bytes.
    EXPECT_EQ(Ch(0).txBuffer, data.right(c.left));
    EXPECT_EQ(Ch(0).yappIdleTicks, c.frames.isEmpty() ? 30 : 0);
    const QList<ReceivedFrame> sent = server.FramesOfKind('D');
    QList<qsizetype> sizes;
    QByteArray joined;
    for (const ReceivedFrame& f : sent) {
        sizes << f.data.size();
        joined += f.data;
        EXPECT_EQ(f.port, 1);
        EXPECT_EQ(f.pid, 0xF0);
        EXPECT_EQ(f.callFrom, "N0CALL");
        EXPECT_EQ(f.callTo, "AB1CD-1");
    }
    EXPECT_EQ(sizes, c.frames);
    EXPECT_EQ(joined, data.left(c.queued - c.left));
}

// A paclen of 0 counts as 1, so the pump still moves on: three bytes make three frames, and 100000
// bytes stop after twenty frames with 99980 left. A figure already above the limit, such as 25, is
// left as it is. The names become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendPumpCuts,
    ::testing::Values(PumpCase{"ThreePieces", 80, 0, 200, {80, 80, 40}, 0, 3},
                      PumpCase{"StopsAtTwenty", 80, 18, 300, {80, 80}, 140, 20},
                      PumpCase{"ExactlyPaclen", 80, 0, 80, {80}, 0, 1},
                      PumpCase{"TwentyOutAlready", 80, 20, 50, {}, 50, 20},
                      PumpCase{"MoreThanTwentyOut", 80, 25, 50, {}, 50, 25},
                      PumpCase{"NothingQueued", 80, 0, 0, {}, 0, 0},
                      PumpCase{"PaclenZeroStillAdvances", 0, 0, 3, {1, 1, 1}, 0, 3},
                      PumpCase{"PaclenZeroLongBuffer", 0, 0, 100000, QList<qsizetype>(20, 1),
                               100000 - 20, 20},
                      PumpCase{"LargePaclen", 255, 0, 600, {255, 255, 90}, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendPump, NeverMoreThanTwentyOutWhateverTheProducersQueue)
{
    Z().terminal.settings.paclen = 80;
    QByteArray all;
    for (int round = 0; round < 10; ++round) {
        // 334 bytes need five frames at paclen 80, the last with 14 bytes. The digit tells the
        // rounds apart, so pieces in the wrong order would show.
        const QByteArray piece = Bytes(333) + QByteArray::number(round);
        all += piece;
        Ch(0).txBuffer += piece;
        Z().terminal.channels.SendQueuedData(0);
        EXPECT_LE(Ch(0).outstanding, 20);
        // The engine has sent some: its count answer lowers the figure.
        Ch(0).outstanding = quint8(std::max(0, Ch(0).outstanding - 7));
        // This call uses the room just made. The figure was held at 0 or above because it is an
        // unsigned byte: 5 less 7 would otherwise wrap to 254.
        Z().terminal.channels.SendQueuedData(0);
        EXPECT_LE(Ch(0).outstanding, 20);
    }
    // One pass sends at most 20 * 80 = 1600 bytes. Without setting the figure back to 0 each time
    // the pump would stop at twenty and the loop would never end.
    while (!Ch(0).txBuffer.isEmpty()) {
        Ch(0).outstanding = 0;
        Z().terminal.channels.SendQueuedData(0);
    }
    Sync();
    QByteArray joined;
    for (const QByteArray& d : DataSent()) {
        EXPECT_LE(d.size(), 80);
        joined += d;
    }
    EXPECT_EQ(joined, all);
}

TEST_F(SendPump, WhileTheEngineLinkIsDownQueuedDataIsDropped)
{
    LinkDown();
    Ch(0).txBuffer = Bytes(500);
    Ch(0).outstanding = 3;
    Z().terminal.channels.SendQueuedData(0);
    EXPECT_TRUE(Ch(0).txBuffer.isEmpty());
    // Dropped data was never sent, so it must not be counted as outstanding.
    EXPECT_EQ(Ch(0).outstanding, 3);
    EXPECT_TRUE(server.FramesOfKind('D').isEmpty());
    Z().terminal.channels.SendQueuedData(8); // the monitor has no pump
    Z().terminal.channels.SendQueuedData(-1);
}
