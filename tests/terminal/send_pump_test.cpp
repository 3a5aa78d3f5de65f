#include "agw/engine_link.h"
#include "agw/frames.h"
#include "platform/codepage.h"
#include "support/program_fixture.h"
#include "terminal/panes.h"
#include "terminal/send_pump.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

QByteArray Bytes(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char('0' + i % 10);
    return b;
}

} // namespace

class SendPump : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartConnected();
        server.frames.clear();
        Z().Cfg.TerminalCall = "N0CALL";
        Link(0);
    }
    MainWindow& F() { return *P().mainWindow; }
    TZelkChannel& Ch(int c) { return Z().ChannelTable[c]; }
    void Link(int c, quint8 port = 1)
    {
        Ch(c).LinkState = 2;
        Ch(c).Port = port;
        Ch(c).OwnCall = "N0CALL";
        Ch(c).RemoteCall = "AB1CD-" + QByteArray::number(c + 1);
    }
    // Everything sent before this has reached the server once it returns.
    void Sync()
    {
        const auto marks = server.FramesOfKind('G').size();
        AgwSend(Z().Link, AgwPortInfoFrame());
        ASSERT_TRUE(WaitUntil([&] { return server.FramesOfKind('G').size() > marks; }));
    }
    QList<QByteArray> DataSent()
    {
        QList<QByteArray> out;
        for (const ReceivedFrame& f : server.FramesOfKind('D'))
            out << f.data;
        return out;
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(F().typingPane, &e);
    }
    void LinkDown()
    {
        server.DropClient();
        ASSERT_TRUE(WaitUntil([this] { return Z().Link.TncState == TncInactive; }));
        Link(0);
    }
};

struct PumpCase {
    const char* name;
    quint16 paclen;
    quint8 outstanding;
    qsizetype queued;
    QList<qsizetype> frames;
    qsizetype left;
    quint8 outstandingAfter;
};

void PrintTo(const PumpCase& c, std::ostream* os) { *os << c.name; }

class SendPumpCuts : public SendPump, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(SendPumpCuts, PiecesOfAtMostPaclenWhileFewerThanTwentyAreOut)
{
    const PumpCase& c = GetParam();
    Z().Cfg.Paclen = c.paclen;
    Ch(0).Outstanding = c.outstanding;
    Ch(0).KeepaliveTicks = 300;
    Ch(0).YappIdleTicks = 30;
    const QByteArray data = Bytes(c.queued);
    Ch(0).TxBuffer = data;
    SendQueuedData(Z(), 0);
    Sync();

    EXPECT_EQ(Ch(0).KeepaliveTicks, 0);
    EXPECT_EQ(Ch(0).Outstanding, c.outstandingAfter);
    EXPECT_EQ(Ch(0).TxBuffer, data.right(c.left));
    EXPECT_EQ(Ch(0).YappIdleTicks, c.frames.isEmpty() ? 30 : 0);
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
    Z().Cfg.Paclen = 80;
    QByteArray all;
    for (int round = 0; round < 10; ++round) {
        const QByteArray piece = Bytes(333) + QByteArray::number(round);
        all += piece;
        Ch(0).TxBuffer += piece;
        SendQueuedData(Z(), 0);
        EXPECT_LE(Ch(0).Outstanding, 20);
        // The engine has sent some: its count answer lowers the figure.
        Ch(0).Outstanding = quint8(std::max(0, Ch(0).Outstanding - 7));
        SendQueuedData(Z(), 0);
        EXPECT_LE(Ch(0).Outstanding, 20);
    }
    while (!Ch(0).TxBuffer.isEmpty()) {
        Ch(0).Outstanding = 0;
        SendQueuedData(Z(), 0);
    }
    Sync();
    QByteArray joined;
    for (const QByteArray& d : DataSent()) {
        EXPECT_LE(d.size(), 80);
        joined += d;
    }
    EXPECT_EQ(joined, all);
}

TEST_F(SendPump, TheEnginesCountAnswerLetsTheRestGoOut)
{
    Z().Cfg.Paclen = 80;
    const QByteArray data = Bytes(2000);
    Ch(0).TxBuffer = data;
    SendQueuedData(Z(), 0);
    EXPECT_EQ(Ch(0).Outstanding, 20);
    EXPECT_EQ(Ch(0).TxBuffer.size(), 400);

    PollOutstandingFrames(Z());
    Sync();
    ASSERT_EQ(server.FramesOfKind('Y').size(), 1);
    // The engine has sent five of them: the five frames that wait go out.
    const QByteArray fifteen("\x0f\0\0\0", 4);
    server.SendFrame('Y', 1, "N0CALL", "AB1CD-1", fifteen);
    ASSERT_TRUE(WaitUntil([this] { return server.FramesOfKind('D').size() == 25; }));
    EXPECT_EQ(Ch(0).Outstanding, 20);
    EXPECT_TRUE(Ch(0).TxBuffer.isEmpty());
    EXPECT_EQ(DataSent().join(), data);

    server.SendFrame('Y', 1, "N0CALL", "AB1CD-1", QByteArray(4, '\0'));
    ASSERT_TRUE(WaitUntil([this] { return Ch(0).Outstanding == 0; }));
    PollOutstandingFrames(Z());
    Sync();
    EXPECT_EQ(server.FramesOfKind('Y').size(), 1); // nothing out: nothing to ask
    EXPECT_EQ(F().StatusFieldText(StatusField::Buffer), "Buffer: 0");
}

TEST_F(SendPump, WhileTheEngineLinkIsDownQueuedDataIsDropped)
{
    LinkDown();
    Ch(0).TxBuffer = Bytes(500);
    Ch(0).Outstanding = 3;
    SendQueuedData(Z(), 0);
    EXPECT_TRUE(Ch(0).TxBuffer.isEmpty());
    EXPECT_EQ(Ch(0).Outstanding, 3);
    EXPECT_TRUE(server.FramesOfKind('D').isEmpty());
    SendQueuedData(Z(), 8); // the monitor has no pump
    SendQueuedData(Z(), -1);
}

TEST_F(SendPump, PollAsksOnlyForBusyChannelsAndShowsTheShownOnesCount)
{
    Link(3, 0);
    Ch(0).Outstanding = 2;
    Ch(3).Outstanding = 5;
    Ch(3).LastOutstanding = 5;
    Ch(0).YappIdleTicks = 40;
    Ch(3).YappIdleTicks = 40;
    F().ChannelButton(3)->click();
    PollOutstandingFrames(Z());
    Sync();
    const QList<ReceivedFrame> asked = server.FramesOfKind('Y');
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].port, 1);
    EXPECT_EQ(asked[0].callFrom, "N0CALL");
    EXPECT_EQ(asked[0].callTo, "AB1CD-1");
    EXPECT_EQ(asked[1].port, 0);
    EXPECT_EQ(asked[1].callTo, "AB1CD-4");
    EXPECT_EQ(F().StatusFieldText(StatusField::Buffer), "Buffer: 5");
    EXPECT_EQ(Ch(0).LastOutstanding, 2);
    EXPECT_EQ(Ch(0).YappIdleTicks, 0); // its count moved
    EXPECT_EQ(Ch(3).YappIdleTicks, 40);

    F().ChannelButton(8)->click();
    F().SetStatusField(StatusField::Buffer, "Buffer: x");
    PollOutstandingFrames(Z());
    EXPECT_EQ(F().StatusFieldText(StatusField::Buffer), "Buffer: x"); // the monitor gets no update

    LinkDown();
    Ch(0).Outstanding = 4;
    PollOutstandingFrames(Z());
    EXPECT_EQ(Ch(0).LastOutstanding, 0);
}

struct TypedCase {
    const char* name;
    int channel;
    quint8 linkState;
    quint8 mode;
    bool echo;
    QByteArray typed;
    QList<QByteArray> data;    // D frames
    QList<QByteArray> unproto; // M frames
    QByteArray shown;          // the channel's stored text afterwards
    bool warning;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedLines : public SendPump, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedLines, GoWhereTheChannelStateSays)
{
    const TypedCase& c = GetParam();
    Z().Link.RadioPorts = {"Port1"};
    Z().Beacon.BeaconPorts = "1";
    Z().Beacon.BeaconCall = "BEACON";
    Link(c.channel);
    Ch(c.channel).LinkState = c.linkState;
    Ch(c.channel).ChannelMode = c.mode;
    if (Z().Options.Echo != c.echo)
        F().echoAction->trigger();
    ASSERT_EQ(F().echoAction->isChecked(), c.echo);
    F().ChannelButton(c.channel)->click();
    Ch(c.channel).RxWinText.clear();
    F().typingPane->setPlainText(QString::fromLatin1(c.typed));
    Key(Qt::Key_Return);
    Sync();

    EXPECT_TRUE(F().typingPane->toPlainText().isEmpty());
    EXPECT_EQ(DataSent(), c.data);
    QList<QByteArray> unproto;
    for (const ReceivedFrame& f : server.FramesOfKind('M')) {
        unproto << f.data;
        EXPECT_EQ(f.port, 0);
        EXPECT_EQ(f.callFrom, "N0CALL");
        EXPECT_EQ(f.callTo, "BEACON");
    }
    EXPECT_EQ(unproto, c.unproto);
    EXPECT_EQ(Ch(c.channel).RxWinText, c.shown);
    EXPECT_EQ(dialogs.Texts(Kind::Warning),
              c.warning ? QStringList{"The terminal operates in the YAPP mode!"} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedLines,
    ::testing::Values(
        TypedCase{"LinkedWithEcho", 0, 2, 0, true, "hello", {"hello\r"}, {}, ":>hello\r\n", false},
        TypedCase{"LinkedWithoutEcho", 1, 2, 0, false, "hello", {"hello\r"}, {}, "", false},
        TypedCase{"EmptyPaneSendsALoneReturn", 0, 2, 0, false, "", {"\r"}, {}, "", false},
        TypedCase{"YappModeRefuses", 0, 2, 2, true, "hello", {}, {}, "", true},
        TypedCase{"FreeChannelSendsUnproto", 2, 0, 0, true, "cq cq", {}, {"cq cq\r"}, "", false},
        TypedCase{"MonitorSendsUnproto", 8, 4, 3, true, "cq", {}, {"cq\r"}, "", false},
        TypedCase{"ConnectingDrops", 0, 1, 0, true, "hello", {}, {}, "", false},
        TypedCase{"DisconnectingDrops", 0, 3, 0, true, "hello", {}, {}, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SendPump, TypedLineIsDroppedWhileTheEngineLinkIsDown)
{
    LinkDown();
    F().typingPane->setPlainText("hello");
    Key(Qt::Key_Return);
    EXPECT_TRUE(F().typingPane->toPlainText().isEmpty());
    EXPECT_TRUE(Ch(0).TxBuffer.isEmpty());
    EXPECT_TRUE(Ch(0).RxWinText.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SendPump, ControlKeysSendTheirByteOnlyFromAnEmptyPane)
{
    Z().Options.Oem = true;
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_T, Qt::ControlModifier);
    F().typingPane->setPlainText("text");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_T, Qt::ControlModifier);
    Key(Qt::Key_Return, Qt::ControlModifier);
    Sync();
    EXPECT_EQ(DataSent(), (QList<QByteArray>{"\x1A\r", "\x14\r"}));
    EXPECT_FALSE(F().typingPane->toPlainText().isEmpty());
}

TEST_F(SendPump, OemOptionConvertsTheTypedLineAndKeepsItsLength)
{
    const QString typed = QString::fromUtf8("Gr\u00fc\u00dfe \u00e9t\u00e9 \u00b0");
    const QByteArray ansi = platform::UnicodeToAnsi(typed);
    for (const bool oem : {false, true}) {
        if (Z().Options.Oem != oem)
            F().oemAction->trigger();
        F().typingPane->setPlainText(typed);
        Key(Qt::Key_Return);
    }
    Sync();
    const QList<QByteArray> sent = DataSent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], ansi + '\r');
    EXPECT_EQ(sent[1], platform::AnsiToOem(ansi) + '\r');
    EXPECT_EQ(sent[1].size(), ansi.size() + 1);
}

TEST_F(SendPump, TogglesFlipTheirOptionAndCheckMark)
{
    const struct {
        QAction* item;
        bool TMenuOptions::*option;
    } toggles[] = {{F().chatKeepaliveAction, &TMenuOptions::ChatKeepalive},
                   {F().oemAction, &TMenuOptions::Oem},
                   {F().echoAction, &TMenuOptions::Echo}};
    for (const auto& t : toggles) {
        const bool before = Z().Options.*t.option;
        t.item->trigger();
        EXPECT_EQ(Z().Options.*t.option, !before) << t.item->text().toStdString();
        EXPECT_EQ(t.item->isChecked(), !before);
        t.item->trigger();
        EXPECT_EQ(Z().Options.*t.option, before);
        EXPECT_EQ(t.item->isChecked(), before);
    }
    F().oemAction->trigger();
    EXPECT_FALSE(Z().Panes.OemPanes); // the panes follow at once
}
