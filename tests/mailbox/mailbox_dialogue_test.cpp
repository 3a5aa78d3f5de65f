#include "mailbox_dialogue_fixture.h"

#include "terminal/filters.h"

namespace {

const QByteArray Help = "Logout: B\rHelp commands: H,?\rDelete commands: K,KM\r"
                        "List commands: L,LC,LL,LM,LR,L>,L<\rRead commands: R,RM\r"
                        "Send commands: S,SB,SP,SR,ST\r";
// The column names stand over the fields of a list line: the title begins after 47 characters and
// is 30 wide, giving the 77 by which Listed recognises a message.
const QByteArray Header = "MSG#   ST FROM   TO     DATE     TIME  SIZE    TITLE\r";

} // namespace

using MbxGreetingText = MailboxDialogue;

TEST_F(MbxGreetingText, CountsVisibleAndUnreadMessages)
{
    mailbox.MbxGreeting(0);
    EXPECT_EQ(Take(), "[MARVOLIN-0.41B]\r\rThere are no messages!\r" + Prompt);

    Put(1, 1, "DL2CD", "ALL");    // bulletin
    Put(2, 0, "DL2CD", "DL1ABC"); // unread, mine
    Put(3, 4, "DL2CD", "DL1ABC"); // read, mine
    Put(4, 0, "DL2CD", "DL3EF");  // another's
    Put(5, 0, "DL1ABC", "DL3EF"); // sent by the caller: visible, not unread
    mailbox.MbxGreeting(0);
    EXPECT_EQ(Take(), "[MARVOLIN-0.41B]\r\rThere are 4 available message(s) of 5.\r"
                      "\rYou have 1 unread personal message(s).\r" +
                          Prompt);

    Caller("DL7ZZ");
    mailbox.store.DeleteRecord(mailbox.store.At(0).number);
    mailbox.MbxGreeting(0);
    EXPECT_EQ(Take(), "[MARVOLIN-0.41B]\r\rThere are 0 available message(s) of 4.\r" + Prompt);
}

using MbxInput = MailboxDialogue;

TEST_F(MbxInput, LinesAreCutAtCarriageReturnsWhateverTheFrames)
{
    EXPECT_EQ(Receive("l"), "");
    EXPECT_EQ(Receive(" 5"), "");
    EXPECT_EQ(Receive("\r\n"), "Nothing found!\r" + Prompt);
    EXPECT_EQ(Session().remoteInput, "") << "the line feed is dropped";
    EXPECT_EQ(Receive("H\nH\n"), "") << "line feeds alone end no line";
    EXPECT_EQ(Receive("\rH\rX"), Help + Prompt + Help + Prompt);
    EXPECT_EQ(Session().remoteInput, "X");
}

TEST_F(MbxInput, AnEndlessLineIsBoundedAndStillAnswered)
{
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Receive(QByteArray(1000, 'x')), "");
    EXPECT_LE(Session().remoteInput.size(), MaxInputLine);
    EXPECT_EQ(Receive("\r"), "Invalid command!" + Prompt);
    EXPECT_EQ(Say("H"), Help + Prompt);
}

TEST_F(MbxInput, TheFirstCharacterChoosesTheCommand)
{
    struct Case {
        QByteArray line;
        QByteArray reply;
    };
    // An unknown first letter is reported, but a known one with an unknown second letter, such as
    // KX, gets only the prompt. J is not answered at all, not even with a prompt. Blanks around a
    // command are ignored.
    const Case cases[] = {
        {"J", ""},
        {"JUNK", ""},
        {"X", "Invalid command!" + Prompt},
        {"LIST", Prompt},
        {"KX", Prompt},
        {"RX 1", Prompt},
        {"SX DL2CD", Prompt},
        {"", Prompt},
        {" \t ", Prompt},
        {"\x1a", Prompt},
        {"?", Help + Prompt},
        {"help me", Help + Prompt},
        {"  l  ", "Nothing found!\r" + Prompt},
        {"lc", "Topics not found!\r" + Prompt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Say(c.line), c.reply) << c.line.constData();
}

TEST_F(MbxInput, ACallerThatTakesNoAnswersCannotGrowTheQueueWithoutEnd)
{
    const QByteArray reply = Help + Prompt;
    mailbox.MbxReceive(0, QByteArray("H\r").repeated(int(MbxReplyBacklog / reply.size()) + 100));
    EXPECT_GE(Session().txBuffer.size(), MbxReplyBacklog);
    EXPECT_LT(Session().txBuffer.size(), MbxReplyBacklog + reply.size());
    Take();
    EXPECT_EQ(Say("H"), reply) << "answered again once the queue has gone out";
}

TEST_F(MbxInput, ByeEndsTheDialogueAndSwallowsTheRest)
{
    EXPECT_EQ(Receive("H\rBLAH\rH\rL\r"), Help + Prompt + "Bye-Bye!\r");
    EXPECT_TRUE(Session().disconnectWhenSent);
    EXPECT_EQ(Say("H"), "");
}

TEST_F(MbxInput, ALongCommandLineIsUpperCasedWhole)
{
    // The reply to SR repeats the argument as the dispatcher passed it on.
    const QByteArray arg = QByteArray(290, 'x') + "end";
    ASSERT_GT(arg.size() + 3, 255);
    EXPECT_EQ(Say("sr " + arg), "Message #" + UpperCaseText(arg) + " is not available!\r" + Prompt);
}

using MbxListing = MailboxDialogue;

TEST_F(MbxListing, ListsVisibleMessagesByRangeCountAndCall)
{
    for (int n = 1; n <= 12; ++n)
        Put(n, 1, "DL2CD", n % 2 ? "ALL" : "WX");
    Put(13, 0, "DL2CD", "DL3EF");  // not visible
    Put(14, 0, "DL1ABC", "DL3EF"); // sent by the caller
    Put(15, 4, "DL2CD", "DL1ABC"); // received, read
    Put(16, 0, "DL3EF", "DL1ABC"); // received, unread
    // Stored last under the lowest number, this message shows that listings follow the order of
    // storage: it comes first in a plain L, ahead of 16.
    Put(0, 2, "DL2CD", "DL3EF");   // traffic numbered 0

    struct Case {
        QByteArray line;
        QList<int> numbers;
    };
    // A range that is open on either side, "12-" or "-12", means from 12 upwards, and a reversed
    // one matches nothing. Only the first word counts, so "5 - 10" lists 5 alone. "ALL" is read as
    // number 0 and finds the message of that number. LL counts visible messages from the newest
    // and takes 0 as no limit. A call longer than six characters is not cut to fit, so DL3EFXX
    // finds nothing.
    const Case cases[] = {
        {"L", {0, 16, 15, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"L 5-10", {10, 9, 8, 7, 6, 5}},
        {"LR 5-10", {5, 6, 7, 8, 9, 10}},
        {"L 10-5", {}},
        {"L 12-", {16, 15, 14, 12}},
        {"L -12", {16, 15, 14, 12}},
        {"L 5", {5}},
        {"L 5 - 10", {5}},
        {"L -", {0, 16, 15, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"L ALL", {0}},
        {"L 5-10-20", {10, 9, 8, 7, 6, 5}},
        {"LL 3", {0, 16, 15}},
        {"LL 0", {0, 16, 15, 14, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"LM", {16, 15}},
        {"L> DL3EF", {0, 14}},
        {"L< DL1ABC", {14}},
        {"L> WX", {12, 10, 8, 6, 4, 2}},
        {"L> DL3EFXX", {}},
    };
    for (const Case& c : cases) {
        const QByteArray reply = Say(c.line);
        EXPECT_EQ(Listed(reply), c.numbers) << c.line.constData();
        EXPECT_TRUE(reply.startsWith(c.numbers.isEmpty() ? "Nothing found!\r" : Header))
            << c.line.constData();
        EXPECT_TRUE(reply.endsWith(Prompt));
    }
}

TEST_F(MbxListing, AListLineShowsTheStoredFields)
{
    Put(7, 0, "DL3EF", "DL1ABC", "Hello", "12345");
    EXPECT_EQ(Say("L"), Header + "7      PN DL3EF  DL1ABC 20-12-26 08:30 5       Hello" +
                            QByteArray(25, ' ') + "\r" + Prompt);
}

// Topics appear in the order in which they were first stored, so the three spellings of ALL stay
// in front of WX although the newest one supplies the name.
TEST_F(MbxListing, TopicsAreCountedWithoutRegardToLetterCase)
{
    Put(1, 1, "A", "ALL");
    Put(2, 1, "A", "WX");
    Put(3, 1, "A", "all");
    Put(4, 2, "A", "TRAF"); // traffic is no topic
    Put(5, 1, "A", "All");  // the latest bulletin names the topic
    EXPECT_EQ(Say("LC"), "All 3 WX 1\r" + Prompt);

    for (int n = 0; n < 7; ++n)
        Put(10 + n, 1, "A", "T" + QByteArray::number(n));
    // All, WX and T0 to T6 are nine entries, which fill a line. The line break after the ninth is
    // followed by the closing one, hence two carriage returns, and a tenth topic goes between
    // them.
    EXPECT_EQ(Say("LC"), "All 3 WX 1 T0 1 T1 1 T2 1 T3 1 T4 1 T5 1 T6 1\r\r" + Prompt);
    Put(20, 1, "A", "LAST");
    EXPECT_EQ(Say("LC"), "All 3 WX 1 T0 1 T1 1 T2 1 T3 1 T4 1 T5 1 T6 1\rLAST 1\r" + Prompt);
}
