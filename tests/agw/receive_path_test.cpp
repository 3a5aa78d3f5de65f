// The received stream taken a bounded piece at a time: whatever the pieces,
// every frame arrives whole, once and in order, the link's end comes after
// the frames sent before it, and the panes, logs and marks end up as when
// each frame is drawn on its own.

#include "agw/engine_link.h"
#include "core/tick.h"
#include "support/program_fixture.h"
#include "terminal/filters.h"
#include "terminal/panes.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTextDocument>
#include <QToolButton>

namespace {

// A line of exactly size bytes (at least 8) that tells which frame carried it.
QByteArray Line(int i, qsizetype size)
{
    QByteArray line = "n" + QByteArray::number(i) + " ";
    for (qsizetype k = line.size(); k < size - 1; ++k)
        line += char('a' + (i + k) % 26);
    return line.left(size - 1) + '\r';
}

QByteArray Connect(const QByteArray& station)
{
    return ServerFrame('C', 0, station, "N0CALL", "*** CONNECTED To Station " + station + "\r");
}

QByteArray Data(const QByteArray& station, const QByteArray& text)
{
    return ServerFrame('D', 0, station, "N0CALL", text);
}

// A port list that the program reports: a marker behind everything else.
const QByteArray EndMarker = ServerFrame('G', 0, "", "", "1;END;");

// Connected data for channels 1 and 2 and monitored frames, interleaved,
// with frames of every size up to the largest.
struct Flood {
    QByteArray stream;
    QByteArray toShown, toHidden, monitored; // the texts as they were sent
};

Flood MakeFlood(qsizetype bytes, bool monitorAndHidden = true)
{
    Flood f;
    for (int i = 0; f.stream.size() < bytes; ++i) {
        const qsizetype size = i % 97 == 96 ? AgwMaxDataLen : 8 + (i * 7919) % 700;
        const QByteArray text = Line(i, size);
        const int kind = monitorAndHidden ? i % 3 : 0;
        if (kind == 0) {
            f.stream += Data("AB1CD", text);
            f.toShown += text;
        } else if (kind == 1) {
            f.stream += ServerFrame('U', 1, "AB3CD", "CQ", text);
            f.monitored += text;
        } else {
            f.stream += Data("AB2CD", text);
            f.toHidden += text;
        }
    }
    return f;
}

// A stored text as its pane shows it: a cut that split a line end leaves a
// lone line feed, which no pane shows.
QByteArray AsShown(QByteArray stored)
{
    if (stored.startsWith('\n'))
        stored.remove(0, 1);
    return stored;
}

class ReceivePath : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\n");
        StartConnected();
    }
    TZelkChannel& Ch(int c) { return Z().ChannelTable[c]; }
    bool Ended() { return Z().Link.RadioPorts.contains("END"); }
    // A channel's log after the link's own first line.
    QByteArray LoggedData(int c)
    {
        FlushChannelLog(Z(), c);
        const QByteArray log = ReadFile(QString("CHANNELS/channel%1.txt").arg(c + 1));
        EXPECT_TRUE(log.startsWith("*** Connected to station ")) << c;
        return log.mid(log.indexOf("\r\n") + 2);
    }
    // Runs a nested event loop once, the first time the receive pane changes,
    // as a handler waiting in a message box would.
    void NestOnceInTheReceivePane(const std::function<void()>& inside)
    {
        auto done = std::make_shared<bool>(false);
        QObject::connect(P().mainWindow->receivePane->document(), &QTextDocument::contentsChanged,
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
    EXPECT_TRUE(FilterScreenText(flood.toShown).endsWith(Ch(0).RxWinText));
    EXPECT_TRUE(FilterScreenText(flood.monitored).endsWith(Z().Panes.MonitorText));
    EXPECT_EQ(Ch(8).RxWinText, Z().Panes.MonitorText);

    MainWindow& f = *P().mainWindow;
    EXPECT_EQ(f.PaneText(f.receivePane), AsShown(Ch(0).RxWinText));
    EXPECT_EQ(f.PaneText(f.monitorPane), AsShown(Z().Panes.MonitorText));
    EXPECT_EQ(f.receivePane->verticalScrollBar()->value(),
              f.receivePane->verticalScrollBar()->maximum());
    EXPECT_EQ(f.ChannelButton(1)->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(f.ChannelButton(0)->palette().color(QPalette::ButtonText), QColor(0, 0, 0));
    EXPECT_EQ(Z().HeardList.Count(), 1);
}

TEST_F(ReceivePath, AFrameSplitAcrossTwoReadsIsHandledOnceWhenItsLastByteArrives)
{
    const QByteArray frame = ServerFrame('G', 0, "", "", "1;SPLIT;");
    int handled = 0;
    for (const qsizetype at :
         {qsizetype(1), qsizetype(28), qsizetype(35), qsizetype(36), frame.size() - 1}) {
        server.Send(frame.left(at));
        PumpEvents(30);
        EXPECT_EQ(Z().Link.RadioPorts.size(), handled) << "split at " << at;
        server.Send(frame.mid(at));
        ++handled;
        ASSERT_TRUE(WaitUntil([&] { return Z().Link.RadioPorts.size() == handled; }))
            << "split at " << at;
    }
    PumpEvents(30);
    EXPECT_EQ(Z().Link.RadioPorts, QList<QByteArray>(handled, "SPLIT"));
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
    ASSERT_TRUE(WaitUntil([this] { return Z().Link.TncState == TncInactive; }, 20000));
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Inactive");
    // The last frame reached its channel before the end freed it.
    const QByteArray shown = FilterScreenText(flood.toShown);
    EXPECT_TRUE(shown.endsWith(Ch(0).RxWinText));
    EXPECT_EQ(Ch(0).LinkState, LinkFree);
    // The log holds everything but what the reset discards unwritten.
    FlushChannelLog(Z(), 0);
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
        WaitUntil([this] { return Z().Link.TncState == TncInactive; }, 2000);
    });
    server.Send(Connect("AB1CD") + Data("AB1CD", Line(1, 20)));
    ASSERT_TRUE(WaitUntil([this] { return Z().Link.TncState == TncInactive; }));
    EXPECT_TRUE(Ch(0).RxWinText.endsWith(FilterScreenText(last)));
}

TEST_F(ReceivePath, ClosingTheLinkInTheMiddleOfAFloodLeavesTheNextConnectionReading)
{
    const Flood flood = MakeFlood(8 * AgwReadPerTurn, false);
    server.Send(Connect("AB1CD") + flood.stream);
    ASSERT_TRUE(WaitUntil([this] { return Ch(0).RxWinText.size() > 1000; }));
    CloseTnc(Z().Link);
    ASSERT_TRUE(WaitUntil([this] { return Z().Link.TncState == TncInactive; }));
    EXPECT_EQ(Ch(0).LinkState, LinkFree);
    TickTimerTimeout(Z());
    ASSERT_TRUE(
        WaitUntil([this] { return server.connections == 2 && Z().Link.TncState == TncActive; }));
    server.Send(Connect("AB2CD") + MakeFlood(2 * AgwReadPerTurn, false).stream + EndMarker);
    ASSERT_TRUE(WaitUntil([this] { return Ended(); }, 20000));
    // The new connection is cut from its first byte: nothing of the old one.
    EXPECT_EQ(Z().Link.RadioPorts, QList<QByteArray>{"END"});
    EXPECT_EQ(Ch(0).RemoteCall, "AB2CD");
}

// A backlog waits in the kernel, not in the program: what the socket holds
// for the program stays within one turn's read.
TEST_F(ReceivePath, TheSocketHoldsNoMoreThanOneTurnsReadOfABacklog)
{
    QTcpSocket* s = Z().Link.Socket;
    const QSignalBlocker unheard(s);
    server.Send(MakeFlood(8 * AgwReadPerTurn).stream);
    ASSERT_TRUE(WaitUntil([s] { return s->bytesAvailable() > 0; }));
    PumpEvents(300);
    EXPECT_LE(s->bytesAvailable(), AgwReadPerTurn);
}

TEST_F(ReceivePath, AProgramEndedInTheMiddleOfAFloodLeavesNothingToRun)
{
    server.Send(Connect("AB1CD") + MakeFlood(8 * AgwReadPerTurn).stream);
    ASSERT_TRUE(WaitUntil([this] { return Ch(0).RxWinText.size() > 1000; }));
    {
        // The socket's buffer fills while the program does not hear of it.
        QTcpSocket* s = Z().Link.Socket;
        const QSignalBlocker unheard(s);
        ASSERT_TRUE(WaitUntil([s] { return s->bytesAvailable() >= AgwReadPerTurn; }));
    }
    // A read turn with more behind it queues the next read and a drawing
    // of the panes; the program is gone before either runs.
    socketReadyRead(Z().Link);
    ASSERT_TRUE(Z().Link.ReadOnQueued);
    ASSERT_TRUE(P().mainWindow->PaneDrawingQueued());
    program.reset();
    PumpEvents(50);
    SUCCEED();
}
