// The send pump as the main window drives and shows it: the typing pane,
// its keys and the options that change what it sends, and the Buffer field.
#include "platform/codepage.h"
#include "support/program_fixture.h"
#include "support/send_pump_fixture.h"
#include "terminal/channels.h"
#include "terminal/panes.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QToolButton>

#include <ostream>

using Kind = platform::ScriptedDialogs::Kind;

// Adds the way in through the window to the shared pump fixture: text goes into the typing pane, a
// key press follows, and the frames that the server has received tell what went out.
class SendPump : public SendPumpOf<ProgramTest> {
protected:
    // Dereferences the window without a check, so it needs a running program with its main window.
    MainWindow& F() { return *P().mainWindow; }
    // Hands the press straight to the typing pane, so the pane needs no keyboard focus. No release
    // follows, so what a key does has to hang on the press alone.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // sendEvent() delivers before it returns and takes no ownership, so the event can live on
        // the stack and its effect on the pane can be checked right after Key().
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(F().TypingPane(), &e);
    }
};

// Follows one long text through the pump: a first burst up to the limit, a count from the engine
// that makes room, the rest of the text, and a count of zero that ends the asking.
TEST_F(SendPump, TheEnginesCountAnswerLetsTheRestGoOut)
{
    // With 80 bytes a frame the 2000 bytes make 25 frames. Twenty go out at once and take 20 * 80
    // = 1600 bytes from the buffer, so 400 bytes, five frames, wait.
    Z().terminal.settings.paclen = 80;
    const QByteArray data = Bytes(2000);
    Ch(0).txBuffer = data;
    Z().terminal.channels.SendQueuedData(0);
    EXPECT_EQ(Ch(0).outstanding, 20);
    EXPECT_EQ(Ch(0).txBuffer.size(), 400);

    // A poll only asks for the count. It moves no data, so the five frames still wait until the
    // answer comes.
    Z().terminal.channels.PollOutstandingFrames();
    Sync();
    ASSERT_EQ(server.FramesOfKind('Y').size(), 1);
    // The engine has sent five of them: the five frames that wait go out.
    const QByteArray fifteen("\x0f\0\0\0", 4);
    // The count is four bytes, lowest first, so 0F 00 00 00 is 15. The length 4 is given because a
    // plain C string would end at the first zero byte. The calls stand in the same order as in the
    // question, the own call first.
    server.SendFrame('Y', 1, "N0CALL", "AB1CD-1", fifteen);
    // The answer sets the count to 15 and the pump fills it up to 20 again: 20 + 5 = 25 D frames
    // in all. The frames arrive through the event loop, hence the wait.
    ASSERT_TRUE(WaitUntil([this] { return server.FramesOfKind('D').size() == 25; }));
    EXPECT_EQ(Ch(0).outstanding, 20);
    EXPECT_TRUE(Ch(0).txBuffer.isEmpty());
    // Joining all D frames shows that no byte was lost, sent twice or put out of order between the
    // two bursts.
    EXPECT_EQ(DataSent().join(), data);

    // A count of 0 with an empty buffer leaves nothing to refill, so the count stays at 0. The
    // next poll then sends no question, and the total of Y frames stays at the one from the first
    // poll.
    server.SendFrame('Y', 1, "N0CALL", "AB1CD-1", QByteArray(4, '\0'));
    ASSERT_TRUE(WaitUntil([this] { return Ch(0).outstanding == 0; }));
    Z().terminal.channels.PollOutstandingFrames();
    Sync();
    EXPECT_EQ(server.FramesOfKind('Y').size(), 1); // nothing out: nothing to ask
    EXPECT_EQ(F().StatusFieldText(StatusField::Buffer), "Buffer: 0");
}

// Covers three sides of one poll: which channels it asks about, which count it shows, and how it
// tells a channel that moves from one that stands still.
TEST_F(SendPump, PollAsksOnlyForBusyChannelsAndShowsTheShownOnesCount)
{
    Link(3, 0);
    // Both channels have frames out, but only channel 3 has its last count set equal to the
    // present one. The poll therefore sees a change on channel 0 and none on channel 3.
    Ch(0).outstanding = 2;
    Ch(3).outstanding = 5;
    Ch(3).lastOutstanding = 5;
    Ch(0).yappIdleTicks = 40;
    Ch(3).yappIdleTicks = 40;
    // The Buffer field shows the count of the channel on screen, so the click has to come before
    // the poll.
    F().ChannelButton(3)->click();
    Z().terminal.channels.PollOutstandingFrames();
    Sync();
    // The questions come in channel order. Channel 0 is linked on port 1 and channel 3 on port 0,
    // and the number after the remote call is the channel plus one.
    const QList<ReceivedFrame> asked = server.FramesOfKind('Y');
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].port, 1);
    EXPECT_EQ(asked[0].callFrom, "N0CALL");
    EXPECT_EQ(asked[0].callTo, "AB1CD-1");
    EXPECT_EQ(asked[1].port, 0);
    EXPECT_EQ(asked[1].callTo, "AB1CD-4");
    EXPECT_EQ(F().StatusFieldText(StatusField::Buffer), "Buffer: 5");
    EXPECT_EQ(Ch(0).lastOutstanding, 2);
    EXPECT_EQ(Ch(0).yappIdleTicks, 0); // its count moved
    // An unchanged count leaves the ticks at 40: the poll neither clears them nor adds to them.
    EXPECT_EQ(Ch(3).yappIdleTicks, 40);

    F().ChannelButton(8)->click();
    // The pump writes a number after "Buffer: ", so an "x" that survives the poll proves that the
    // field was not written.
    F().SetStatusField(StatusField::Buffer, "Buffer: x");
    Z().terminal.channels.PollOutstandingFrames();
    EXPECT_EQ(F().StatusFieldText(StatusField::Buffer), "Buffer: x"); // the monitor gets no update

    // With the link down the poll does not take over the 4: lastOutstanding ends at 0.
    LinkDown();
    Ch(0).outstanding = 4;
    Z().terminal.channels.PollOutstandingFrames();
    EXPECT_EQ(Ch(0).lastOutstanding, 0);
}

// One row holds the state of a channel, the line typed there and all that may come of it. An empty
// list means that no frame of that kind may reach the server, so a dropped line has data, unproto
// and shown all empty.
struct TypedCase {
    const char* name;
    int channel;
    LinkState linkState;
    ChannelMode mode;
    bool echo;
    QByteArray typed;
    QList<QByteArray> data;    // D frames
    QList<QByteArray> unproto; // M frames
    QByteArray shown;          // the channel's stored text afterwards
    bool warning;
};

// GoogleTest finds this by the type of its argument and prints the name of the case instead of the
// bytes of the struct.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedLines : public SendPump, public ::testing::WithParamInterface<TypedCase> {};

// Each row runs the same steps: set the state, show the channel, type, press Return. The checks
// then cover all the places where the line could have gone, so a line that goes to two of them
// fails as well.
TEST_P(TypedLines, GoWhereTheChannelStateSays)
{
    const TypedCase& c = GetParam();
    // Unproto lines borrow the port and the destination of the beacon. Ports count from 1 in the
    // settings and from 0 in the frames, so "1" here is port 0 in the M frames below.
    Z().terminal.link.radioPorts = {"Port1"};
    Z().terminal.beacon.ports = "1";
    Z().terminal.beacon.destination = "BEACON";
    Link(c.channel);
    // Link() has run for every row, the free channel and the monitor too, so the state and the
    // mode of the row have to be set after it.
    Ch(c.channel).linkState = c.linkState;
    Ch(c.channel).mode = c.mode;
    // trigger() flips the option, so it runs only where the row wants the other value. Going
    // through the menu keeps the option and its check mark together.
    if (Z().terminal.options.echo != c.echo)
        F().MenuItem("echoAction")->trigger();
    ASSERT_EQ(F().MenuItem("echoAction")->isChecked(), c.echo);
    F().ChannelButton(c.channel)->click();
    // Cleared after the channel is on screen and before the key, so that the stored text holds
    // only what the typed line adds.
    Ch(c.channel).receiveText.clear();
    F().TypingPane()->setPlainText(QString::fromLatin1(c.typed));
    Key(Qt::Key_Return);
    Sync();

    // Return empties the pane in every row, also where the line is refused or dropped.
    EXPECT_TRUE(F().TypingPane()->toPlainText().isEmpty());
    EXPECT_EQ(DataSent(), c.data);
    QList<QByteArray> unproto;
    for (const ReceivedFrame& f : server.FramesOfKind('M')) {
        unproto << f.data;
        EXPECT_EQ(f.port, 0);
        EXPECT_EQ(f.callFrom, "N0CALL");
        EXPECT_EQ(f.callTo, "BEACON");
    }
    EXPECT_EQ(unproto, c.unproto);
    // The echo differs from what is sent: "hello" goes out as "hello\r" but is stored as
    // ":>hello\r\n".
    EXPECT_EQ(Ch(c.channel).receiveText, c.shown);
    EXPECT_EQ(dialogs.Texts(Kind::Warning),
              c.warning ? QStringList{"The terminal operates in the YAPP mode!"} : QStringList{});
}

// A linked channel sends D frames, a free one and the monitor send M frames, and one that is
// connecting or disconnecting drops the line without a word. The YAPP mode goes before the link
// state: the channel is linked, yet the line is refused with a warning. An empty pane still sends
// a lone return.
INSTANTIATE_TEST_SUITE_P(Cases, TypedLines,
                         ::testing::Values(TypedCase{"LinkedWithEcho",
                                                     0,
                                                     LinkState::Linked,
                                                     ChannelMode::Talk,
                                                     true,
                                                     "hello",
                                                     {"hello\r"},
                                                     {},
                                                     ":>hello\r\n",
                                                     false},
                                           TypedCase{"LinkedWithoutEcho",
                                                     1,
                                                     LinkState::Linked,
                                                     ChannelMode::Talk,
                                                     false,
                                                     "hello",
                                                     {"hello\r"},
                                                     {},
                                                     "",
                                                     false},
                                           TypedCase{"EmptyPaneSendsALoneReturn",
                                                     0,
                                                     LinkState::Linked,
                                                     ChannelMode::Talk,
                                                     false,
                                                     "",
                                                     {"\r"},
                                                     {},
                                                     "",
                                                     false},
                                           TypedCase{"YappModeRefuses",
                                                     0,
                                                     LinkState::Linked,
                                                     ChannelMode::Yapp,
                                                     true,
                                                     "hello",
                                                     {},
                                                     {},
                                                     "",
                                                     true},
                                           TypedCase{"FreeChannelSendsUnproto",
                                                     2,
                                                     LinkState::Free,
                                                     ChannelMode::Talk,
                                                     true,
                                                     "cq cq",
                                                     {},
                                                     {"cq cq\r"},
                                                     "",
                                                     false},
                                           TypedCase{"MonitorSendsUnproto",
                                                     8,
                                                     LinkState::Monitoring,
                                                     ChannelMode::Monitor,
                                                     true,
                                                     "cq",
                                                     {},
                                                     {"cq\r"},
                                                     "",
                                                     false},
                                           TypedCase{"ConnectingDrops",
                                                     0,
                                                     LinkState::Connecting,
                                                     ChannelMode::Talk,
                                                     true,
                                                     "hello",
                                                     {},
                                                     {},
                                                     "",
                                                     false},
                                           TypedCase{"DisconnectingDrops",
                                                     0,
                                                     LinkState::Disconnecting,
                                                     ChannelMode::Talk,
                                                     true,
                                                     "hello",
                                                     {},
                                                     {},
                                                     "",
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The line is not kept for later: with txBuffer empty, nothing of it could go out once the link is
// back. There is no echo and no box either, only the emptied pane.
TEST_F(SendPump, TypedLineIsDroppedWhileTheEngineLinkIsDown)
{
    LinkDown();
    F().TypingPane()->setPlainText("hello");
    Key(Qt::Key_Return);
    EXPECT_TRUE(F().TypingPane()->toPlainText().isEmpty());
    EXPECT_TRUE(Ch(0).txBuffer.isEmpty());
    EXPECT_TRUE(Ch(0).receiveText.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The byte is the place of the letter in the alphabet: Z is 26, 1A in hex, and T is 20, 14 in hex.
// Each goes out with a return behind it.
TEST_F(SendPump, ControlKeysSendTheirByteOnlyFromAnEmptyPane)
{
    Z().terminal.options.oem = true;
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_T, Qt::ControlModifier);
    // From here on the pane holds text, so neither the two control keys nor Ctrl+Return may send
    // anything.
    F().TypingPane()->setPlainText("text");
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_T, Qt::ControlModifier);
    Key(Qt::Key_Return, Qt::ControlModifier);
    Sync();
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(DataSent(), (QList<QByteArray>{"\x1A\r", "\x14\r"}));
    EXPECT_FALSE(F().TypingPane()->toPlainText().isEmpty());
}

TEST_F(SendPump, OemOptionConvertsTheTypedLineAndKeepsItsLength)
{
    // Eleven characters, five of them outside ASCII. One byte for each gives 12 bytes with the
    // return, whereas UTF-8 would need two bytes for each of the five.
    const QString typed = QString::fromUtf8("Gr\u00fc\u00dfe \u00e9t\u00e9 \u00b0");
    const QByteArray ansi = platform::UnicodeToAnsi(typed);
    // The same line is typed twice, first with the option off and then with it on, so sent[0] is
    // the ANSI form and sent[1] the OEM form.
    for (const bool oem : {false, true}) {
        if (Z().terminal.options.oem != oem)
            F().MenuItem("oemAction")->trigger();
        F().TypingPane()->setPlainText(typed);
        Key(Qt::Key_Return);
    }
    Sync();
    const QList<QByteArray> sent = DataSent();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], ansi + '\r');
    EXPECT_EQ(sent[1], platform::AnsiToOem(ansi) + '\r');
    EXPECT_EQ(sent[1].size(), ansi.size() + 1);
}

// Each item is triggered twice and compared with the value it had at the start, so the loop works
// whatever the defaults are and leaves the options as they were.
TEST_F(SendPump, TogglesFlipTheirOptionAndCheckMark)
{
    const struct {
        QAction* item;
        bool MenuOptions::*option;
    } toggles[] = {{F().MenuItem("chatKeepaliveAction"), &MenuOptions::chatKeepalive},
                   {F().MenuItem("oemAction"), &MenuOptions::oem},
                   {F().MenuItem("echoAction"), &MenuOptions::echo}};
    for (const auto& t : toggles) {
        const bool before = Z().terminal.options.*t.option;
        t.item->trigger();
        EXPECT_EQ(Z().terminal.options.*t.option, !before) << t.item->text().toStdString();
        EXPECT_EQ(t.item->isChecked(), !before);
        t.item->trigger();
        EXPECT_EQ(Z().terminal.options.*t.option, before);
        EXPECT_EQ(t.item->isChecked(), before);
    }
    // The loop has put the option back to on, so this single trigger turns it off, and oemPanes
    // has to be off without any further step.
    F().MenuItem("oemAction")->trigger();
    EXPECT_FALSE(Z().terminal.panes.oemPanes); // the panes follow at once
}
