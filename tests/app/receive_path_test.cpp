// The received stream taken a bounded piece at a time as the windows see
// it: the link's end comes after the frames sent before it, and the panes,
// logs and marks end up as when each frame is drawn on its own.

#include "core/core.h"
#include "support/program_fixture.h"
#include "support/receive_flood.h"
#include "terminal/filters.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTextDocument>
#include <QToolButton>

namespace {

class ReceivePath : public ReceivePathOf<ProgramTest> {
protected:
    // Runs a nested event loop once, the first time the receive pane changes,
    // as a handler waiting in a message box would.
    void NestOnceInTheReceivePane(const std::function<void()>& inside)
    {
        auto done = std::make_shared<bool>(false);
        QObject::connect(P().mainWindow->ReceivePane()->document(), &QTextDocument::contentsChanged,
                         P().mainWindow.get(), [done, inside] {
                             if (*done)
                                 return;
                             *done = true;
                             inside();
                         });
    }
};

} // namespace

TEST_F(ReceivePath, AFloodArrivesWholeAndInOrderWithPanesLogsAndMarksAsFrameByFrame)
{
    P().mainWindow->resize(800, 600);
    P().mainWindow->show();
    const Flood flood = MakeFlood(12 * AgwReadPerTurn);
    server.Send(Connect("AB1CD") + Connect("AB2CD") + flood.stream + EndMarker);
    ASSERT_TRUE(WaitUntil([this] { return Ended(); }, 20000));

    EXPECT_EQ(LoggedData(0), FilterScreenText(flood.toShown));
    EXPECT_EQ(LoggedData(1), FilterScreenText(flood.toHidden));
    EXPECT_TRUE(FilterScreenText(flood.toShown).endsWith(Ch(0).receiveText));
    EXPECT_TRUE(FilterScreenText(flood.monitored).endsWith(Z().terminal.panes.monitorText));
    EXPECT_EQ(Ch(8).receiveText, Z().terminal.panes.monitorText);

    MainWindow& f = *P().mainWindow;
    EXPECT_EQ(f.PaneText(f.ReceivePane()), AsShown(Ch(0).receiveText));
    EXPECT_EQ(f.PaneText(f.MonitorPane()), AsShown(Z().terminal.panes.monitorText));
    EXPECT_EQ(f.ReceivePane()->verticalScrollBar()->value(),
              f.ReceivePane()->verticalScrollBar()->maximum());
    EXPECT_EQ(f.ChannelButton(1)->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(f.ChannelButton(0)->palette().color(QPalette::ButtonText), QColor(0, 0, 0));
    EXPECT_EQ(Z().terminal.heardList.Count(), 1);
}

TEST_F(ReceivePath, ReadingGoesOnAfterAHandlerWaitedInANestedEventLoop)
{
    // Bytes that arrive while the read handler waits raise no new signal
    // of their own.
    NestOnceInTheReceivePane([] { PumpEvents(100); });
    const Flood flood = MakeFlood(8 * AgwReadPerTurn, false);
    server.Send(Connect("AB1CD") + flood.stream + EndMarker);
    ASSERT_TRUE(WaitUntil([this] { return Ended(); }, 20000));
    EXPECT_EQ(LoggedData(0), FilterScreenText(flood.toShown));
}

TEST_F(ReceivePath, TheLinksEndInTheMiddleOfABacklogComesAfterEveryFrameSentBeforeIt)
{
    const Flood flood = MakeFlood(8 * AgwReadPerTurn, false);
    server.Send(Connect("AB1CD") + flood.stream);
    ASSERT_TRUE(WaitUntil([this] { return server.Unsent() == 0; }, 20000));
    server.DropClient();
    ASSERT_TRUE(
        WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }, 20000));
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Inactive");
    // The last frame reached its channel before the end freed it.
    const QByteArray shown = FilterScreenText(flood.toShown);
    EXPECT_TRUE(shown.endsWith(Ch(0).receiveText));
    EXPECT_EQ(Ch(0).linkState, LinkState::Free);
    // The log holds everything but what the reset discards unwritten.
    Z().terminal.panes.FlushChannelLog(0);
    const QByteArray log = ReadFile("CHANNELS/channel1.txt");
    const QByteArray logged = log.mid(log.indexOf("\r\n") + 2);
    EXPECT_TRUE(shown.startsWith(logged));
    EXPECT_LE(shown.size() - logged.size(), AutosaveLimit);
}

TEST_F(ReceivePath, FramesThatArriveWithTheEndDuringANestedEventLoopAreHandledFirst)
{
    const QByteArray last = Line(999, 40);
    NestOnceInTheReceivePane([&] {
        // More frames and the end of the link come while the handler waits.
        QByteArray more;
        for (int i = 0; i < 200; ++i)
            more += Data("AB1CD", i == 199 ? last : Line(i, 300));
        server.Send(more);
        server.DropClient();
        WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }, 2000);
    });
    server.Send(Connect("AB1CD") + Data("AB1CD", Line(1, 20)));
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    EXPECT_TRUE(Ch(0).receiveText.endsWith(FilterScreenText(last)));
}

TEST_F(ReceivePath, AProgramEndedInTheMiddleOfAFloodLeavesNothingToRun)
{
    server.Send(Connect("AB1CD") + MakeFlood(8 * AgwReadPerTurn).stream);
    ASSERT_TRUE(WaitUntil([this] { return Ch(0).receiveText.size() > 1000; }));
    {
        // The socket's buffer fills while the program does not hear of it.
        QTcpSocket* s = Z().terminal.link.Socket();
        const QSignalBlocker unheard(s);
        ASSERT_TRUE(WaitUntil([s] { return s->bytesAvailable() >= AgwReadPerTurn; }));
    }
    // A read turn with more behind it queues the next read and a drawing
    // of the panes; the program is gone before either runs.
    Z().terminal.link.socketReadyRead();
    ASSERT_TRUE(Z().terminal.link.ReadOnQueued());
    ASSERT_TRUE(P().mainWindow->PaneDrawingQueued());
    program.reset();
    PumpEvents(50);
    SUCCEED();
}
