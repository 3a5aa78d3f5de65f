// The received stream taken a bounded piece at a time: whatever the pieces,
// every frame arrives whole, once and in order, and a new connection is
// read from its first byte.

#include "agw/engine_link.h"
#include "core/core.h"
#include "support/core_fixture.h"
#include "support/receive_flood.h"

#include <QSignalBlocker>
#include <QTcpSocket>

using ReceivePath = ReceivePathOf<CoreTest>;

TEST_F(ReceivePath, AFrameSplitAcrossTwoReadsIsHandledOnceWhenItsLastByteArrives)
{
    const QByteArray frame = ServerFrame('G', 0, "", "", "1;SPLIT;");
    int handled = 0;
    for (const qsizetype at :
         {qsizetype(1), qsizetype(28), qsizetype(35), qsizetype(36), frame.size() - 1}) {
        server.Send(frame.left(at));
        PumpEvents(30);
        EXPECT_EQ(Z().terminal.link.radioPorts.size(), handled) << "split at " << at;
        server.Send(frame.mid(at));
        ++handled;
        ASSERT_TRUE(WaitUntil([&] { return Z().terminal.link.radioPorts.size() == handled; }))
            << "split at " << at;
    }
    PumpEvents(30);
    EXPECT_EQ(Z().terminal.link.radioPorts, QList<QByteArray>(handled, "SPLIT"));
}

TEST_F(ReceivePath, ClosingTheLinkInTheMiddleOfAFloodLeavesTheNextConnectionReading)
{
    const Flood flood = MakeFlood(8 * AgwReadPerTurn, false);
    server.Send(Connect("AB1CD") + flood.stream);
    ASSERT_TRUE(WaitUntil([this] { return Ch(0).receiveText.size() > 1000; }));
    Z().terminal.link.CloseTnc();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    EXPECT_EQ(Ch(0).linkState, LinkState::Free);
    Z().TickTimerTimeout();
    ASSERT_TRUE(WaitUntil([this] {
        return server.connections == 2 && Z().terminal.link.tncState == TncState::Active;
    }));
    server.Send(Connect("AB2CD") + MakeFlood(2 * AgwReadPerTurn, false).stream + EndMarker);
    ASSERT_TRUE(WaitUntil([this] { return Ended(); }, 20000));
    // The new connection is cut from its first byte: nothing of the old one.
    EXPECT_EQ(Z().terminal.link.radioPorts, QList<QByteArray>{"END"});
    EXPECT_EQ(Ch(0).remoteCall, "AB2CD");
}

// A backlog waits in the kernel, not in the program: what the socket holds
// for the program stays within one turn's read.
TEST_F(ReceivePath, TheSocketHoldsNoMoreThanOneTurnsReadOfABacklog)
{
    QTcpSocket* s = Z().terminal.link.Socket();
    const QSignalBlocker unheard(s);
    server.Send(MakeFlood(8 * AgwReadPerTurn).stream);
    ASSERT_TRUE(WaitUntil([s] { return s->bytesAvailable() > 0; }));
    PumpEvents(300);
    EXPECT_LE(s->bytesAvailable(), AgwReadPerTurn);
}
