/*
 * Runs two linked programs against each other and checks how the terminal of the called one treats
 * its caller. SetUp brings the link up and waits for the welcome, so a test starts with the
 * greeting already delivered. A test then types at one end, lets Relay run until a condition
 * holds, and compares what a sent, or what either receive text shows. Ask and AnswerTo look only
 * at text sent after the typed line, so several commands can follow each other on one link.
 */
#include "support/two_programs.h"
#include "yapp/yapp_sender.h"
#include "yapp/yapp_transfers.h"

#include <QPlainTextEdit>
#include <QToolButton>

// Station b calls a's terminal call: the link lands on a's channel 1 (index 0).
class TerminalVisit : public TwoPrograms {
protected:
    // Leaves the link up on both sides and the welcome fully sent; the tests take
    // Received().size() as their starting mark and rely on no greeting bytes coming after it.
    void SetUp() override
    {
        a.Start();
        b.Start();
        // The texts are set before the link is made, because the welcome goes out as soon as the
        // caller is connected.
        a.Z().terminal.texts.welcomeText = "Welcome to AA1AA, type /H for help.\r";
        a.Z().terminal.texts.byeText = "73 de AA1AA";
        Link(b, a, a.call);
        ASSERT_TRUE(WaitUntil([this] {
            return a.Ch().linkState == LinkState::Linked && b.Ch().linkState == LinkState::Linked;
        }));
        ASSERT_TRUE(Relay([this] { return Received().endsWith("for help.\r"); }));
    }
    // What reached b over the link.
    QByteArray Received() const { return a.SentText(); }
    // b's operator types a line; true once b has what ends the answer.
    bool Ask(const QByteArray& line, const QByteArray& answerEnd)
    {
        // The mark is taken before the line is typed. Without it the "0.41b" of an earlier /V
        // answer would satisfy the wait for a second one.
        const qsizetype before = Received().size();
        b.Type(line);
        return Relay([&] { return Received().mid(before).contains(answerEnd); });
    }
    // Returns all that a sent since the line was typed. The wait stops as soon as answerEnd is
    // found, so it has to be the last piece of the answer for the result to be complete.
    QByteArray AnswerTo(const QByteArray& line, const QByteArray& answerEnd)
    {
        const qsizetype before = Received().size();
        EXPECT_TRUE(Ask(line, answerEnd)) << line.toStdString();
        return Received().mid(before);
    }
};

TEST_F(TerminalVisit, TheCallerIsWelcomedAnsweredAndLetGoOnceTheGoodbyeIsDelivered)
{
    EXPECT_EQ(Received(), "Welcome to AA1AA, type /H for help.\r");
    EXPECT_TRUE(b.Ch().receiveText.contains("Welcome to AA1AA, type /H for help.\r\n"));
    EXPECT_TRUE(a.Ch().receiveText.contains("*** Connected to station BB2BB-3 "));
    EXPECT_FALSE(a.Ch().outgoing);
    EXPECT_TRUE(b.Ch().outgoing);

    // The seconds depend on how long the test has run, so the comparison stops after "00:00:"; it
    // holds while the link is less than a minute old.
    const QByteArray links = AnswerTo("/L", "Session time: ");
    EXPECT_TRUE(
        links.startsWith("List of current links:\r\rLink with 1:BB2BB-3 Session time: 00:00:"))
        << links.toStdString();

    const QByteArray heard = AnswerTo("/MH", "\r");
    EXPECT_TRUE(heard.startsWith("Heard stations on all ports:\r\r")) << heard.toStdString();

    EXPECT_EQ(AnswerTo("/V", "0.41b\r\r"), "Version of Marvolin: 0.41b\r\r");
    // The commands reached a's operator too, as the caller's text.
    EXPECT_TRUE(a.Ch().receiveText.contains("/V\r\n"));

    // a's engine holds the goodbye until b has it: the link stays up till then.
    a.acknowledges = false;
    // byeText was set without a line end, so the "\r" expected here is added on sending.
    EXPECT_EQ(AnswerTo("/B", "73 de AA1AA\r"), "73 de AA1AA\r");
    // A condition that is never true keeps the relay running for the whole time given, so a
    // disconnect that came too early would show in the two checks below.
    Relay([] { return false; }, true, 200);
    EXPECT_EQ(a.disconnectsAsked, 0);
    EXPECT_EQ(a.Ch().linkState, LinkState::Linked);

    a.acknowledges = true;
    ASSERT_TRUE(Relay([this] {
        return a.Ch().linkState == LinkState::Free && b.Ch().linkState == LinkState::Free;
    }));
    // Only the called side asks its engine to disconnect; b becomes free by being told of it and
    // asks for nothing itself.
    EXPECT_EQ(a.disconnectsAsked, 1);
    EXPECT_EQ(b.disconnectsAsked, 0);
    EXPECT_TRUE(b.Ch().receiveText.contains("*** Disconnected from station AA1AA "));
}

TEST_F(TerminalVisit, ALineTheOperatorTypesOnChannelOneReachesTheCallerAndIsEchoed)
{
    // The line starting with ":>" that is checked in a's receive text below is the echo this
    // option turns on.
    a.Z().terminal.options.echo = true;
    a.F().ChannelButton(0)->click();
    const qsizetype before = Received().size();
    a.Type("Hello Bob, good signal here.");
    EXPECT_TRUE(a.F().TypingPane()->document()->isEmpty());
    ASSERT_TRUE(Relay([&] { return Received().size() > before; }));
    EXPECT_EQ(Received().mid(before), "Hello Bob, good signal here.\r");
    EXPECT_EQ(a.dataSent.last().callFrom, "AA1AA");
    EXPECT_EQ(a.dataSent.last().callTo, "BB2BB-3");
    EXPECT_TRUE(b.Ch().receiveText.endsWith("Hello Bob, good signal here.\r\n"));
    EXPECT_TRUE(a.Ch().receiveText.endsWith(":>Hello Bob, good signal here.\r\n"));
    // b's operator answers; his line is plain text to a, no command.
    const qsizetype answered = b.SentText().size();
    b.Type("/V is what I typed");
    ASSERT_TRUE(Relay([&] { return b.SentText().size() > answered; }));
    EXPECT_TRUE(a.Ch().receiveText.endsWith("/V is what I typed\r\n"));
    // Still only a's own line: the words behind "/V" kept a from answering with its version.
    EXPECT_EQ(Received().mid(before), "Hello Bob, good signal here.\r");

    // A command that a's operator types is text to b, who called: b does not answer it.
    const qsizetype bSent = b.SentText().size();
    a.Type("/V");
    ASSERT_TRUE(Relay([this] { return b.Ch().receiveText.endsWith("/V\r\n"); }, true, 3000));
    // Gives a mistaken answer from b the time to go out before the amount sent is compared.
    Relay([] { return false; }, true, 100);
    EXPECT_EQ(b.SentText().size(), bSent);
}

TEST_F(TerminalVisit, ALinkEndedByTheCallerLeavesNothingForTheNextOne)
{
    // The help waits, mostly undelivered, and a goodbye is asked for behind it.
    a.Z().terminal.settings.paclen = 8;
    // Without acknowledgements the goodbye cannot count as delivered, so no disconnect may be
    // asked for while the help is still queued in front of it.
    a.acknowledges = false;
    b.Type("/H");
    b.Type("/B");
    Relay([] { return false; }, true, 300);
    ASSERT_EQ(a.disconnectsAsked, 0);
    b.F().ToolButton("disconnectButton")->click(); // the caller does not wait for it
    ASSERT_TRUE(Relay([this] {
        return a.Ch().linkState == LinkState::Free && b.Ch().linkState == LinkState::Free;
    }));
    a.acknowledges = true;
    a.Z().terminal.settings.paclen = 80;

    // Taken after both sides are free, so any text left over from the old link would appear behind
    // this mark, in front of the new welcome or after it.
    const qsizetype before = Received().size();
    Link(b, a, a.call);
    ASSERT_TRUE(WaitUntil([this] { return a.Ch().linkState == LinkState::Linked; }));
    ASSERT_TRUE(Relay([&] { return Received().mid(before).endsWith("for help.\r"); }));
    // Only the welcome: none of the old link's text, and no goodbye.
    EXPECT_EQ(Received().mid(before), "Welcome to AA1AA, type /H for help.\r");
    EXPECT_EQ(AnswerTo("/V", "0.41b\r\r"), "Version of Marvolin: 0.41b\r\r");
    // A goodbye left over from the old link would end this one a little later, so the states are
    // compared only after a further wait.
    Relay([] { return false; }, true, 100);
    EXPECT_EQ(a.Ch().linkState, LinkState::Linked);
    EXPECT_EQ(b.Ch().linkState, LinkState::Linked);
}

TEST_F(TerminalVisit, AfterAFileFromTheCallerHisCommandsAreAnsweredAgain)
{
    QByteArray content;
    // The literal holds seven characters and its closing zero byte, so i % 8 stays inside it and
    // 3000 bytes make 375 whole rounds. The bytes 0x05 0x01 also open a YAPP transfer.
    for (int i = 0; i < 3000; ++i)
        content += char("/B\r\x05\x01 x"[i % 8]); // command-like bytes inside the file
    b.Write("notes.txt", content);
    b.Ch().yappFilePath = b.Path("notes.txt");
    b.Z().yapp.YappStartSend(0);
    ASSERT_TRUE(Relay([this] {
        return b.Ch().mode == ChannelMode::Talk && a.Ch().mode == ChannelMode::Talk &&
               b.Ch().receiveText.contains(":>File notes.txt sent!");
    }));
    EXPECT_EQ(a.Read("YAPP/notes.txt"), content);
    EXPECT_EQ(a.Ch().linkState, LinkState::Linked);
    // The "/B\r" sequences in the file were taken as data; one read as a command would have led to
    // a goodbye and a disconnect.
    EXPECT_EQ(a.disconnectsAsked, 0);

    EXPECT_EQ(AnswerTo("/V", "0.41b\r\r"), "Version of Marvolin: 0.41b\r\r");
}

TEST_F(TerminalVisit, CommandsCutIntoTinyFramesAreAnsweredOnce)
{
    // With two bytes to a frame "/MH\r" needs at least two frames, so a has to collect the pieces
    // up to the line end before it looks for a command.
    b.Z().terminal.settings.paclen = 2;
    const qsizetype framesBefore = b.dataSent.size();
    EXPECT_EQ(AnswerTo("/MH", "list\r"),
              "Heard stations on all ports:\r\rNo stations in the list\r");
    // Makes sure the line really was cut; in a single frame the test would prove nothing about
    // joining.
    EXPECT_GT(b.dataSent.size() - framesBefore, 1);
    EXPECT_EQ(AnswerTo("//v", "0.41b\r\r"), "Version of Marvolin: 0.41b\r\r");
}

TEST_F(TerminalVisit, TheOperatorEndsTheLinkAndBothSidesAreFreeAgain)
{
    a.F().ChannelButton(0)->click();
    EXPECT_TRUE(a.F().ToolButton("disconnectButton")->isEnabled());
    a.F().ToolButton("disconnectButton")->click();
    ASSERT_TRUE(Relay([this] {
        return a.Ch().linkState == LinkState::Free && b.Ch().linkState == LinkState::Free;
    }));
    EXPECT_EQ(a.disconnectsAsked, 1);
    EXPECT_TRUE(a.Ch().receiveText.contains("*** Disconnected from station BB2BB-3 "));
    EXPECT_TRUE(b.Ch().receiveText.contains("*** Disconnected from station AA1AA "));
    EXPECT_FALSE(a.F().ToolButton("disconnectButton")->isEnabled());
    // A line typed now goes out unproto on the beacon port, not to the old link.
    a.server.SendFrame('G', 0, "", "", QByteArray("1;Port1 test radio;\0", 21));
    // The beacon port is chosen by its number, so the line is typed only after the engine's port
    // list has arrived.
    ASSERT_TRUE(WaitUntil([this] { return !a.Z().terminal.link.radioPorts.isEmpty(); }));
    a.Z().terminal.beacon.ports = "1";
    const qsizetype before = Received().size();
    a.Type("CQ");
    Relay([] { return false; }, true, 100);
    EXPECT_EQ(Received().size(), before);
    // 'M' is the engine protocol's kind for unproto data, which belongs to no link.
    const QList<ReceivedFrame> unproto = a.server.FramesOfKind('M');
    ASSERT_FALSE(unproto.isEmpty());
    EXPECT_EQ(unproto.last().data, "CQ\r");
}
