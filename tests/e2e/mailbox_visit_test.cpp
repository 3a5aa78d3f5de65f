/*
 * Plays whole visits to a mailbox between two running programs: a has the mailbox, b is the
 * caller. Link connects them, Relay passes traffic on until a condition holds, and Ask types a
 * line at b and waits for the end of the answer. What b was sent is read from the frames recorded
 * at a, which pile up over a test, so many checks first note the size so far and look at what
 * follows. Setting a.acknowledges to false leaves a's output undelivered, which shows how waiting
 * text holds back the disconnect and limits further frames.
 */
#include "dialogs/mailbox_window.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox.h"
#include "support/two_programs.h"

#include <QFile>
#include <QToolButton>
#include <QTreeView>

// Station b calls a's mailbox call, leaves a message for a's operator, reads
// it back and logs off; a's operator sees it arrive.
class MailboxVisit : public TwoPrograms {
protected:
    // Differs from a's terminal call AA1AA by the SSID alone; the call dialled decides whether the
    // mailbox or the terminal answers.
    static constexpr const char* MailboxCall = "AA1AA-8";
    // Comes last in the greeting and after a finished command, so its arrival shows that the
    // mailbox is ready for the next line.
    static constexpr const char* Prompt = "\rENTER COMMAND: B,K,L,R,S or Help >\r";

    void SetUp() override
    {
        a.Start();
        b.Start();
        // Has to be set before b calls, or the incoming call would not be taken for the mailbox.
        a.Z().terminal.settings.mailboxCall = MailboxCall;
        Link(b, a, MailboxCall);
        // Each test starts with the greeting fully received, so no late part of it can mix with
        // the first answer.
        ASSERT_TRUE(Relay([this] { return B().endsWith(Prompt); }));
    }
    // What reached b over the link.
    QByteArray B() const
    {
        // Built anew from all frames since the start, across several links. The filter looks at
        // the called station alone, so text from a's terminal to b is included too.
        QByteArray out;
        for (const ReceivedFrame& f : a.dataSent)
            if (f.callTo == b.call)
                out += f.data;
        return out;
    }
    // b's operator types a line; true once b has seen the text that ends the answer.
    bool Ask(const QByteArray& line, const QByteArray& answerEnd)
    {
        // Noted before typing, so that the same words from an earlier answer do not end the wait
        // at once.
        const qsizetype before = B().size();
        b.Type(line);
        return Relay([&] { return B().mid(before).contains(answerEnd); });
    }
    // True once the mailbox has released all its sessions; a link that is free at b does not yet
    // prove that a has finished with it.
    bool AllSessionsFree()
    {
        for (const MailboxSession& m : a.Z().mailbox.sessions)
            if (m.linkState != LinkState::Free)
                return false;
        return true;
    }
};

TEST_F(MailboxVisit, AMessageLeftForTheOperatorReachesHisWindowAndTheCallerReadsItBack)
{
    EXPECT_TRUE(B().contains("[MARVOLIN-0.41B]\r\rThere are no messages!\r" + QByteArray(Prompt)));
    // The link carries bare carriage returns; b's terminal shows them as CR LF, hence the
    // different line ends in these two checks.
    EXPECT_TRUE(b.Ch().receiveText.contains("\r\nThere are no messages!\r\n"));
    // The mailbox talks to b; a's terminal channels stay free.
    EXPECT_EQ(a.Ch().linkState, LinkState::Free);
    EXPECT_EQ(b.Ch().remoteCall, MailboxCall);

    ASSERT_TRUE(Ask("L", "Nothing found!\r"));

    // Opened while the store is empty, so the row found later must have come in while the window
    // was open.
    a.F().ToolButton("mailboxButton")->click(); // the operator watches his mailbox
    ASSERT_TRUE(a.program->mailboxWindow && a.program->mailboxWindow->isVisible());
    EXPECT_EQ(a.program->mailboxWindow->messageList->model()->rowCount(), 0);
    EXPECT_EQ(a.F().ToolButton("mailboxButton")->text(), "Mailbox");

    ASSERT_TRUE(Ask("S AA1AA", "Enter Title (>30 symbols):\r"));
    ASSERT_TRUE(Ask("Sked tonight", "Enter Message Text (end with /EX or CTRL+Z):\r"));
    // Text lines get no answer from the mailbox, so they are typed without waiting; the wait comes
    // with /EX.
    b.Type("Meet me on 145.500 at 20:00.");
    b.Type("73");
    ASSERT_TRUE(Ask("/EX", " saved!\r"));
    EXPECT_TRUE(B().contains("Message #1 Size: "));

    EXPECT_EQ(a.F().ToolButton("mailboxButton")->text(), "Mailbox (1)");
    ASSERT_EQ(a.program->mailboxWindow->messageList->model()->rowCount(), 1);
    const QAbstractItemModel* rows = a.program->mailboxWindow->messageList->model();
    QStringList cells;
    for (int i = 0; i < rows->columnCount(); ++i)
        cells << rows->index(0, i).data().toString();
    EXPECT_TRUE(cells.contains("Sked tonight")) << cells.join('|').toStdString();
    EXPECT_TRUE(cells.contains("BB2BB")) << cells.join('|').toStdString();

    ASSERT_TRUE(Ask("L", Prompt));
    EXPECT_TRUE(B().contains("MSG#   ST FROM   TO     DATE     TIME  SIZE    TITLE\r"));
    ASSERT_TRUE(Ask("R 1", "--- End of messsage #1\r"));
    EXPECT_TRUE(B().contains("Message: #1\rType: PN\r"));
    EXPECT_TRUE(B().contains("From: BB2BB\rTo: AA1AA\rTitle: Sked tonight"));
    EXPECT_TRUE(B().contains("Meet me on 145.500 at 20:00.\r73"));
    // The sender reading his own message leaves it unread for its recipient.
    EXPECT_EQ(a.F().ToolButton("mailboxButton")->text(), "Mailbox (1)");

    // a's engine holds the goodbye until b has it: the link stays up till then.
    a.acknowledges = false;
    ASSERT_TRUE(Ask("B", "Bye-Bye!\r"));
    // The condition never holds, so Relay runs for its whole span and its result is of no use.
    // That leaves time for a premature disconnect to show up.
    Relay([] { return false; }, true, 200);
    EXPECT_EQ(a.disconnectsAsked, 0);
    EXPECT_EQ(b.Ch().linkState, LinkState::Linked);

    a.acknowledges = true;
    ASSERT_TRUE(Relay([this] { return b.Ch().linkState == LinkState::Free && AllSessionsFree(); }));
    // The mailbox ends the link, once and after the goodbye has been delivered; b asked for
    // nothing.
    EXPECT_EQ(a.disconnectsAsked, 1);
    EXPECT_TRUE(a.SentText().endsWith("Bye-Bye!\r"));
    EXPECT_EQ(b.disconnectsAsked, 0);
}

TEST_F(MailboxVisit, ALinkLostWhileWritingStoresNothingAndTheNextVisitStartsAtTheCommandLine)
{
    ASSERT_TRUE(Ask("S AA1AA", "Enter Title (>30 symbols):\r"));
    ASSERT_TRUE(Ask("Half a message", "Enter Message Text (end with /EX or CTRL+Z):\r"));
    b.Type("This line is all there is.");
    // Lets the line reach the mailbox before the link goes down, so that there really is a
    // half-written message to drop.
    Relay([] { return false; }, true, 50);
    b.F().ToolButton("disconnectButton")->click(); // b's operator ends the link
    ASSERT_TRUE(Relay([this] { return b.Ch().linkState == LinkState::Free && AllSessionsFree(); }));
    EXPECT_EQ(a.Z().mailbox.store.Count(), 0);
    EXPECT_EQ(a.F().ToolButton("mailboxButton")->text(), "Mailbox");

    const qsizetype before = B().size();
    Link(b, a, MailboxCall);
    // The prompt of the first visit is still in B(), so the wait must look at what came after the
    // second call.
    ASSERT_TRUE(Relay([&] { return B().mid(before).endsWith(Prompt); }));
    EXPECT_TRUE(B().mid(before).contains("There are no messages!\r"));
    // "L" is a command again, not a line of the message.
    ASSERT_TRUE(Ask("L", "Nothing found!\r"));
}

TEST_F(MailboxVisit, TheMailboxAndTheTerminalServeTheSameCallerAtOnce)
{
    a.Z().terminal.texts.welcomeText = "Welcome to AA1AA.\r";
    Link(b, a, a.call); // b's channel 2 to a's terminal call
    ASSERT_TRUE(WaitUntil([this] { return b.Ch(1).linkState == LinkState::Linked; }));
    ASSERT_TRUE(Relay([this] { return B().endsWith("Welcome to AA1AA.\r"); }));
    EXPECT_EQ(b.Ch(1).remoteCall, "AA1AA");
    EXPECT_EQ(a.Ch().remoteCall, "BB2BB-3");

    // Choosing a channel decides which link the typed line goes to: /V to a's terminal here, L to
    // the mailbox below.
    b.F().ChannelButton(1)->click();
    ASSERT_TRUE(Ask("/V", "Version of Marvolin: 0.41b\r\r"));
    b.F().ChannelButton(0)->click();
    ASSERT_TRUE(Ask("L", "Nothing found!\r"));
    Relay([] { return false; }, true, 50);

    // Each answer went out under the call it belongs to and reached its channel.
    QByteArray fromMailbox, fromTerminal;
    // Both links end at the same call of b, so the called station cannot tell them apart; the
    // calling one does.
    for (const ReceivedFrame& f : a.dataSent)
        (f.callFrom == MailboxCall ? fromMailbox : fromTerminal) += f.data;
    EXPECT_TRUE(fromTerminal.endsWith("Version of Marvolin: 0.41b\r\r"));
    EXPECT_FALSE(fromTerminal.contains("Nothing found!"));
    EXPECT_TRUE(fromMailbox.contains("Nothing found!\r"));
    EXPECT_FALSE(fromMailbox.contains("Version"));
    EXPECT_TRUE(b.Ch(1).receiveText.contains("Version of Marvolin: 0.41b\r\n"));
    EXPECT_FALSE(b.Ch(0).receiveText.contains("Version"));
    EXPECT_TRUE(b.Ch(0).receiveText.contains("Nothing found!\r\n"));
    // The mailbox's command never reached a's operator as the caller's text.
    EXPECT_FALSE(a.Ch().receiveText.contains("L\r\n"));
    EXPECT_TRUE(a.Ch().receiveText.contains("/V\r\n"));
}

TEST_F(MailboxVisit, MailACallerLeftForHimselfIsAnnouncedOnHisNextVisitAndReadInTheWindowToo)
{
    a.F().ToolButton("mailboxButton")->click();
    ASSERT_TRUE(Ask("S BB2BB-3", "Enter Title (>30 symbols):\r"));
    ASSERT_TRUE(Ask("Note to self", "Enter Message Text (end with /EX or CTRL+Z):\r"));
    b.Type("Check the antenna.");
    // \x1A is CTRL+Z, the other way to end a message besides /EX.
    ASSERT_TRUE(Ask("\x1A", " saved!\r"));
    // Not the operator's mail: his count stays as it was.
    EXPECT_EQ(a.F().ToolButton("mailboxButton")->text(), "Mailbox");
    ASSERT_EQ(a.program->mailboxWindow->messageList->model()->rowCount(), 1);
    const auto cells = [this] {
        QStringList out;
        const QAbstractItemModel* rows = a.program->mailboxWindow->messageList->model();
        for (int i = 0; i < rows->columnCount(); ++i)
            out << rows->index(0, i).data().toString();
        return out;
    };
    // PN marks the message as unread; it turns to PY below, once the addressee has read it with
    // RM.
    EXPECT_TRUE(cells().contains("PN")) << cells().join('|').toStdString();

    ASSERT_TRUE(Ask("B", "Bye-Bye!\r"));
    ASSERT_TRUE(Relay([this] { return b.Ch().linkState == LinkState::Free && AllSessionsFree(); }));

    const qsizetype before = B().size();
    Link(b, a, MailboxCall);
    ASSERT_TRUE(Relay([&] { return B().mid(before).endsWith(Prompt); }));
    EXPECT_TRUE(B().mid(before).contains("There are 1 available message(s) of 1.\r\r"
                                         "You have 1 unread personal message(s).\r"));
    ASSERT_TRUE(Ask("RM", "--- End of messsage #1\r"));
    EXPECT_TRUE(B().contains("Type: PN\r"));
    EXPECT_TRUE(B().contains("Check the antenna."));
    // The open window follows the store at once.
    EXPECT_TRUE(cells().contains("PY")) << cells().join('|').toStdString();
    // The earlier reading printed "Type: PN", as the header shows the state before that reading.
    // Looking from here on checks the second one alone.
    const qsizetype again = B().size();
    ASSERT_TRUE(Ask("R 1", "--- End of messsage #1\r"));
    EXPECT_TRUE(B().mid(again).contains("Type: PY\r"));
}

TEST_F(MailboxVisit, ShortFramesBothWaysKeepTheDialogueWholeAndTheEngineNeverOverfilled)
{
    // Eight bytes per frame in both directions splits commands and answers alike, so both ends
    // have to join the pieces again.
    a.Z().terminal.settings.paclen = 8;
    b.Z().terminal.settings.paclen = 8;
    a.acknowledges = false;
    const qsizetype framesBefore = a.dataSent.size();
    const qsizetype before = B().size();
    b.Type("H");
    // Nothing is acknowledged during this span, so what a has sent by its end is what the mailbox
    // hands over without confirmation.
    Relay([] { return false; }, true, 300);
    // The help is longer than twenty frames of eight bytes: the rest waits.
    const qsizetype handed = a.dataSent.size() - framesBefore;
    EXPECT_GT(handed, 0);
    // The help with its prompt is 171 bytes, which takes at least 22 frames of eight. Twenty
    // frames carry at most 160, so some of it must still be waiting here.
    EXPECT_LE(handed, 20);
    for (qsizetype i = framesBefore; i < a.dataSent.size(); ++i)
        EXPECT_LE(a.dataSent[i].data.size(), 8);
    a.acknowledges = true;
    ASSERT_TRUE(Relay([&] { return B().mid(before).endsWith(Prompt); }));
    // Compared as a whole: a piece lost, doubled or out of order while the rest was waiting would
    // show.
    EXPECT_EQ(B().mid(before), "Logout: B\rHelp commands: H,?\rDelete commands: K,KM\r"
                               "List commands: L,LC,LL,LM,LR,L>,L<\rRead commands: R,RM\r"
                               "Send commands: S,SB,SP,SR,ST\r" +
                                   QByteArray(Prompt));

    // b's long lines reach the mailbox in pieces and are stored whole.
    ASSERT_TRUE(Ask("S AA1AA", "Enter Title (>30 symbols):\r"));
    ASSERT_TRUE(Ask("A title in many pieces", "(end with /EX or CTRL+Z):\r"));
    b.Type("A text line much longer than one frame of eight bytes.");
    ASSERT_TRUE(Ask("/EX", " saved!\r"));
    ASSERT_TRUE(Ask("R 1", "--- End of messsage #1\r"));
    // The title has 22 characters and is padded with 8 blanks to 30, the length named in the title
    // prompt.
    EXPECT_TRUE(B().contains("Title: A title in many pieces        \r\r"));
    EXPECT_TRUE(B().contains("\rA text line much longer than one frame of eight bytes."));
}

TEST_F(MailboxVisit, ACallerWhoLeavesBeforeTheGoodbyeIsDeliveredIsServedAnewNextTime)
{
    // Short frames without acknowledgement let the help use up what may be sent, so the goodbye is
    // still waiting when b hangs up.
    a.Z().terminal.settings.paclen = 8;
    a.acknowledges = false;
    b.Type("H");
    b.Type("B");
    Relay([] { return false; }, true, 300);
    // Makes sure the case is the intended one: the mailbox has not yet asked for the disconnect.
    ASSERT_EQ(a.disconnectsAsked, 0);
    b.F().ToolButton("disconnectButton")->click();
    ASSERT_TRUE(Relay([this] { return b.Ch().linkState == LinkState::Free && AllSessionsFree(); }));
    a.acknowledges = true;
    a.Z().terminal.settings.paclen = 80;

    const qsizetype before = B().size();
    Link(b, a, MailboxCall);
    ASSERT_TRUE(Relay([&] { return B().mid(before).endsWith(Prompt); }));
    // Equality, not contains: leftover help or goodbye text from the broken visit would appear in
    // front of or behind the new greeting.
    EXPECT_EQ(B().mid(before), "[MARVOLIN-0.41B]\r\rThere are no messages!\r" + QByteArray(Prompt));
    ASSERT_TRUE(Ask("L", "Nothing found!\r"));
    // Time for a disconnect left over from the first visit to strike the new link; the two checks
    // below show that none does.
    Relay([] { return false; }, true, 100);
    EXPECT_EQ(b.Ch().linkState, LinkState::Linked);
    EXPECT_EQ(a.disconnectsAsked, 0);
}

TEST_F(MailboxVisit, AMessageTheCallerDeletesLeavesTheOperatorsWindowAndCount)
{
    a.F().ToolButton("mailboxButton")->click();
    ASSERT_TRUE(Ask("S AA1AA", "Enter Title (>30 symbols):\r"));
    ASSERT_TRUE(Ask("Never mind", "(end with /EX or CTRL+Z):\r"));
    // /EX straight after the title stores a message without any text line.
    ASSERT_TRUE(Ask("/EX", " saved!\r"));
    ASSERT_EQ(a.program->mailboxWindow->messageList->model()->rowCount(), 1);
    ASSERT_EQ(a.F().ToolButton("mailboxButton")->text(), "Mailbox (1)");
    ASSERT_TRUE(QFile::exists(a.Z().mailbox.store.MsgFilePath("1")));

    // Deleting over the link has to reach four places: the open window, the count on the button,
    // the store and the message file.
    ASSERT_TRUE(Ask("K 1", Prompt));
    EXPECT_TRUE(B().contains("Message #1 deleted!\r"));
    EXPECT_EQ(a.program->mailboxWindow->messageList->model()->rowCount(), 0);
    EXPECT_EQ(a.F().ToolButton("mailboxButton")->text(), "Mailbox");
    EXPECT_EQ(a.Z().mailbox.store.Count(), 0);
    EXPECT_FALSE(QFile::exists(a.Z().mailbox.store.MsgFilePath("1")));
}

TEST_F(MailboxVisit, ASecondCallerAtTheSameTimeHasHisOwnSessionAndSeesNoneOfTheFirstsMail)
{
    ASSERT_TRUE(Ask("S AA1AA", "Enter Title (>30 symbols):\r"));
    // A third station calls the mailbox while b writes.
    a.server.SendFrame('C', 0, "CC3CC", MailboxCall,
                       "*** CONNECTED To Station CC3CC\r" + QByteArray(1, '\0'));
    const auto toC = [this] {
        QByteArray out;
        for (const ReceivedFrame& f : a.server.FramesOfKind('D'))
            if (f.callTo == "CC3CC")
                out += f.data;
        return out;
    };
    ASSERT_TRUE(Relay([&] { return toC().endsWith(Prompt); }));
    ASSERT_TRUE(Ask("Private", "(end with /EX or CTRL+Z):\r"));
    ASSERT_TRUE(Ask("/EX", " saved!\r"));

    a.server.SendFrame('D', 0, "CC3CC", MailboxCall, "L\r");
    // b's message is stored by now, but it is addressed to AA1AA, so the list for CC3CC stays
    // empty.
    ASSERT_TRUE(Relay([&] { return toC().contains("Nothing found!\r"); }));
    EXPECT_FALSE(toC().contains("Private"));
    // The same command from b lists the message, as he is its sender; the answer meant for CC3CC
    // does not appear in his text.
    ASSERT_TRUE(Ask("L", Prompt));
    EXPECT_TRUE(B().contains("Private"));
    EXPECT_FALSE(B().contains("Nothing found!"));
}
