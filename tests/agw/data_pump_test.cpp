// The one data pump of the channels and the mailbox sessions, on a bare link
// to the fake server.

#include "agw/data_pump.h"
#include "agw/engine_link.h"
#include "agw/frames.h"
#include "support/fake_agw_server.h"
#include "support/silent_listener.h"

#include <gtest/gtest.h>

namespace {

class DataPump : public ::testing::Test {
protected:
    void Connect()
    {
        // OpenTnc only starts the connect, so the helper waits for Active; a pump before that
        // would find the link down.
        link.OpenTnc("127.0.0.1", server.Port());
        ASSERT_TRUE(WaitUntil([this] { return link.tncState == TncState::Active; }));
    }
    // The call changes buffer and outstanding in place, which is why the tests read both back
    // afterwards.
    int Pump(int paclen) { return PumpData(link, paclen, {2, own, remote, buffer, outstanding}); }
    // Waits for n frames, then runs events a little longer so that a surplus frame would show up
    // in the list.
    QList<qsizetype> SizesSent(int n)
    {
        EXPECT_TRUE(server.WaitForFrames(n));
        PumpEvents(30);
        QList<qsizetype> sizes;
        for (const ReceivedFrame& f : server.frames) {
            EXPECT_EQ(f.kind, 'D');
            EXPECT_EQ(f.port, 2);
            EXPECT_EQ(f.pid, AgwPidText);
            EXPECT_EQ(f.callFrom, own);
            EXPECT_EQ(f.callTo, remote);
            sizes << f.data.size();
        }
        return sizes;
    }

    FakeAgwServer server;
    SilentListener listener;
    EngineLink link{listener};
    const QByteArray own = "N0CALL-7";
    const QByteArray remote = "AB1CD";
    QByteArray buffer;
    quint8 outstanding = 0;
};

} // namespace

TEST_F(DataPump, CutsPiecesOfPaclenUntilTwentyAreOutAndKeepsTheRest)
{
    Connect();
    // Three places are left below the limit: three pieces of 100 use up the 300 bytes and bring
    // the count from 17 to 20, with "tail" still waiting.
    outstanding = 17;
    buffer = QByteArray(300, 'x') + "tail";
    EXPECT_EQ(Pump(100), 3);
    EXPECT_EQ(SizesSent(3), (QList<qsizetype>{100, 100, 100}));
    EXPECT_EQ(outstanding, MaxOutstanding);
    EXPECT_EQ(buffer, "tail");
    EXPECT_EQ(Pump(100), 0);
    EXPECT_EQ(buffer, "tail");
}

TEST_F(DataPump, APaclenBelowOneCutsSingleBytes)
{
    Connect();
    for (const int paclen : {0, -5}) {
        // SizesSent reads the list from its start, so the first round's three frames must go.
        server.frames.clear();
        outstanding = 0;
        buffer = "abc";
        EXPECT_EQ(Pump(paclen), 3) << paclen;
        EXPECT_EQ(SizesSent(3), (QList<qsizetype>{1, 1, 1})) << paclen;
        EXPECT_TRUE(buffer.isEmpty());
    }
}

TEST_F(DataPump, WhileTheLinkIsDownEverythingQueuedIsDroppedAndNothingCounted)
{
    // Connect() is not called here, so the link is still down.
    buffer = QByteArray(5000, 'x');
    EXPECT_EQ(Pump(80), 0);
    EXPECT_TRUE(buffer.isEmpty());
    EXPECT_EQ(outstanding, 0);
}
