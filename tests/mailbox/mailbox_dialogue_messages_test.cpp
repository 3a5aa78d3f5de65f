#include "mailbox_dialogue_fixture.h"
#include "support/fake_agw_server.h"
#include "support/full_disk.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

const QByteArray TitleAsk = "Enter Title (>30 symbols):\r";
const QByteArray TextAsk = "Enter Message Text (end with /EX or CTRL+Z):\r";

// Builds the full reply to a read command for one message. The date is fixed because Put stamps
// its records with 20 December 2026, 08:30, and the title is padded to the 30 characters it
// occupies in the index.
QByteArray Shown(qint32 n, const QByteArray& type, const QByteArray& from, const QByteArray& to,
                 const QByteArray& title, const QByteArray& body)
{
    const QByteArray num = QByteArray::number(n);
    return "Message: #" + num + "\rType: " + type + "\rDate/Time: 20-12-26 08:30\rFrom: " + from +
           "\rTo: " + to + "\rTitle: " + title.leftJustified(30) + "\r\r" + body +
           "\r--- End of messsage #" + num + "\r";
}

} // namespace

using MbxRead = MailboxDialogue;

// A personal message between two other stations gets the same reply as a number that does not
// exist, so the caller cannot tell that it is there. Traffic (type 2) is readable by a third
// party, unlike personal mail.
TEST_F(MbxRead, ShowsWhatTheCallerMaySee)
{
    Put(7, 1, "DL2CD", "ALL", "News", "Hello\r");
    Put(8, 0, "DL2CD", "DL1ABC", "For you", "Hi\r");
    Put(9, 0, "DL2CD", "DL3EF", "Secret", "No\r");
    Put(10, 2, "DL2CD", "DL3EF", "Traffic", "");
    EXPECT_EQ(Say("R 7"), Shown(7, "B ", "DL2CD", "ALL", "News", "Hello\r") + Prompt);
    EXPECT_EQ(Say("R 8"), Shown(8, "PN", "DL2CD", "DL1ABC", "For you", "Hi\r") + Prompt);
    EXPECT_EQ(Say("R 9"), "Nothing found!\r" + Prompt);
    EXPECT_EQ(Say("R 10"), Shown(10, "T ", "DL2CD", "DL3EF", "Traffic", "") + Prompt)
        << "a missing body shows the header and the end line";
    EXPECT_EQ(Say("R 11"), "Nothing found!\r" + Prompt);
    EXPECT_EQ(Say("R"), "Nothing found!\r" + Prompt);
}

TEST_F(MbxRead, ReadingMarksTheCallersUnreadMailAndSavesOnce)
{
    Put(3, 0, "DL2CD", "DL1ABC", "A", "1\r");
    Put(4, 0, "DL1ABC", "DL3EF", "B", "2\r"); // sent by the caller
    Put(5, 0, "DL3EF", "DL1ABC", "C", "3\r");
    Put(6, 4, "DL3EF", "DL1ABC", "D", "4\r");
    QFile::remove(Path("mailbox.idx.bak"));

    EXPECT_TRUE(Say("R 3").contains("Type: PN\r"));
    EXPECT_EQ(TypeOf(3), 4);
    EXPECT_TRUE(QFileInfo::exists(Path("mailbox.idx.bak"))) << "marking saves";
    EXPECT_EQ(ReadFile("mailbox.idx").at(Row(3) * 65 + 16), '\x04');
    QFile::remove(Path("mailbox.idx.bak"));
    EXPECT_TRUE(Say("R 3").contains("Type: PY\r"));
    EXPECT_FALSE(QFileInfo::exists(Path("mailbox.idx.bak"))) << "nothing to save";

    Say("R 4");
    EXPECT_EQ(TypeOf(4), 0) << "the recipient has not read it";

    mailbox.MbxGreeting(0);
    EXPECT_TRUE(Take().contains("You have 1 unread"));
    EXPECT_EQ(Say("RM"), Shown(3, "PY", "DL2CD", "DL1ABC", "A", "1\r") +
                             Shown(5, "PN", "DL3EF", "DL1ABC", "C", "3\r") +
                             Shown(6, "PY", "DL3EF", "DL1ABC", "D", "4\r") + Prompt);
    EXPECT_EQ(TypeOf(5), 4);
    Caller("DL7ZZ");
    EXPECT_EQ(Say("RM"), "Nothing found!\r" + Prompt);
}

TEST_F(MbxRead, AReadMarkTheIndexCannotTakeStaysUnreadInMemoryToo)
{
    Put(3, 0, "DL2CD", "DL1ABC", "A", "1\r");
    Put(5, 0, "DL3EF", "DL1ABC", "C", "3\r");
    mailbox.UpdateMailInfo();
    const int unread = mailbox.store.UnreadCount();
    const QByteArray before = ReadFile("mailbox.idx");
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));
    for (const char* command : {"R 3", "RM"}) {
        EXPECT_TRUE(Say(command).contains("Type: PN\r")) << command << ": the caller reads it";
        EXPECT_EQ(TypeOf(3), 0) << command;
        EXPECT_EQ(TypeOf(5), 0) << command;
        EXPECT_EQ(mailbox.store.UnreadCount(), unread) << command;
    }
    EXPECT_EQ(ReadFile("mailbox.idx"), before);
}

using MbxKill = MailboxDialogue;

// Either party may delete a personal message, while a bulletin to ALL goes only for its sender. A
// refusal is answered with the bare prompt, exactly like a number that is not there.
TEST_F(MbxKill, SenderOrRecipientDeletesOneMessageAndItsFile)
{
    struct Case {
        QByteArray from, to;
        quint8 type;
        bool deleted;
    };
    const Case cases[] = {
        {"DL1ABC", "DL3EF", 0, true}, {"DL3EF", "DL1ABC", 4, true}, {"DL1ABC", "ALL", 1, true},
        {"DL3EF", "ALL", 1, false},   {"DL3EF", "DL4GH", 0, false},
    };
    // Each round uses number 7 again. The fourth case leaves its record in place and the fifth Put
    // replaces it instead of adding another, so the index file still measures one record of 65
    // bytes.
    for (const Case& c : cases) {
        Put(7, c.type, c.from, c.to);
        const QByteArray reply = Say("K 7");
        EXPECT_EQ(reply, c.deleted ? "Message #7 deleted!\r" + Prompt : Prompt)
            << c.from.constData() << " " << c.to.constData();
        EXPECT_EQ(Row(7) < 0, c.deleted);
        EXPECT_EQ(QFileInfo::exists(Path("MAIL/7/7.msg")), !c.deleted);
        EXPECT_EQ(ReadFile("mailbox.idx").size(), c.deleted ? 0 : 65);
    }
    EXPECT_EQ(Say("K 99"), Prompt);
}

TEST_F(MbxKill, ABulletinIsDeletedByItsSenderOnlyNotByACallerNamedLikeItsTopic)
{
    // The caller's own call now equals the bulletin topic, so a plain comparison with the To field
    // would wrongly give it the recipient's right over bulletins.
    Caller("ALL");
    struct Case {
        QByteArray from, to;
        quint8 type;
        bool deleted;
    };
    const Case cases[] = {
        {"DL3EF", "ALL", 1, false}, // "ALL" is the topic, not a recipient
        {"ALL", "WX", 1, true},     // its sender
        {"DL3EF", "ALL", 0, true},  // personal and traffic mail keep their recipient's right
        {"DL3EF", "ALL", 2, true},
    };
    for (const Case& c : cases) {
        Put(7, c.type, c.from, c.to);
        EXPECT_EQ(Say("K 7"), c.deleted ? "Message #7 deleted!\r" + Prompt : Prompt)
            << c.from.constData() << " " << c.to.constData() << " " << int(c.type);
        EXPECT_EQ(Row(7) < 0, c.deleted);
        EXPECT_EQ(QFileInfo::exists(Path("MAIL/7/7.msg")), !c.deleted);
    }
}

TEST_F(MbxKill, KmDeletesOnlyReceivedPersonalMail)
{
    Put(1, 0, "DL2CD", "DL1ABC");
    Put(2, 0, "DL1ABC", "DL2CD"); // sent: stays
    Put(3, 4, "DL2CD", "DL1ABC");
    Put(4, 1, "DL2CD", "DL1ABC"); // a bulletin topic named like the caller: stays
    terminal.settings.mailboxCall = "DL1ABC";
    mailbox.UpdateMailInfo();
    EXPECT_EQ(mailbox.store.UnreadCount(), 1);
    EXPECT_EQ(Say("KM"), "All your Personal Messages were deleted!\r" + Prompt);
    ASSERT_EQ(Index().Count(), 2);
    EXPECT_GE(Row(2), 0);
    EXPECT_GE(Row(4), 0);
    EXPECT_EQ(mailbox.store.UnreadCount(), 0) << "the summary follows";
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 130);
    EXPECT_EQ(Say("R 1"), "Nothing found!\r" + Prompt) << "as any missing message";
    // The body files go on the next turns of the event loop.
    EXPECT_EQ(mailbox.store.PendingDeletions().Count(), 2);
    ASSERT_TRUE(WaitUntil([this] { return mailbox.store.PendingDeletions().Count() == 0; }));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/1/1.msg")));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/3/3.msg")));
    EXPECT_TRUE(QFileInfo::exists(Path("MAIL/2/2.msg")));
    EXPECT_TRUE(QFileInfo::exists(Path("MAIL/4/4.msg")));
    // A single message gets the same reply.
    Put(5, 0, "DL2CD", "DL1ABC");
    EXPECT_EQ(Say("KM"), "All your Personal Messages were deleted!\r" + Prompt);
    EXPECT_EQ(Say("KM"), Prompt);
}

TEST_F(MbxKill, KmDeletesTheBodiesASliceAtATurnOfTheEventLoop)
{
    constexpr int Messages = 10;
    const auto bodiesLeft = [this] {
        int files = 0;
        for (qint32 n = 1; n <= Messages; ++n)
            files += QFileInfo::exists(mailbox.store.MsgFilePath(QByteArray::number(n)));
        return files;
    };
    struct Case {
        qint64 msecsPerLook; // what each look at the clock finds has passed
        int perTurn;
    } const cases[] = {
        {1, int(BodyDeletionTurn)},
        {100, 1}, // a disk slower than a whole turn still loses a file a turn
    };
    for (const Case& c : cases) {
        for (qint32 n = 1; n <= Messages; ++n)
            Put(n, 0, "DL2CD", "DL1ABC");
        mailbox.store.PendingDeletions().SetClock(
            [now = qint64(0), step = c.msecsPerLook]() mutable { return now += step; });
        ASSERT_EQ(Say("KM"), "All your Personal Messages were deleted!\r" + Prompt);
        ASSERT_EQ(bodiesLeft(), Messages) << "none in the command itself";
        // One pass of the event loop without waiting is at most one turn.
        for (int expected = Messages; expected > 0;) {
            int passes = 0;
            while (bodiesLeft() == expected && passes++ < 1000)
                QCoreApplication::processEvents();
            expected = qMax(0, expected - c.perTurn);
            ASSERT_EQ(bodiesLeft(), expected) << c.msecsPerLook << " ms a look";
            EXPECT_EQ(mailbox.store.PendingDeletions().Count(), expected);
        }
    }
}

TEST_F(MbxKill, AnIndexThatCannotBeWrittenKeepsTheMessagesAndTheirBodies)
{
    Put(1, 0, "DL2CD", "DL1ABC");
    Put(2, 0, "DL2CD", "DL1ABC");
    const QByteArray before = ReadFile("mailbox.idx");
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));
    for (const char* command : {"K 1", "KM"}) {
        EXPECT_EQ(Say(command), Prompt) << command << ": not told they went";
        EXPECT_EQ(Index().Count(), 2);
        EXPECT_EQ(mailbox.store.PendingDeletions().Count(), 0);
    }
    EXPECT_EQ(ReadFile("mailbox.idx"), before);
    EXPECT_EQ(mailbox.store.ReadMsgFile("1"), "Body\r");
    EXPECT_EQ(mailbox.store.ReadMsgFile("2"), "Body\r");
}

TEST_F(MbxKill, ABodyWaitingToBeDeletedNeverTakesAMessageWithIt)
{
    for (qint32 n = 1; n <= 3; ++n)
        Put(n, 0, "DL2CD", "DL1ABC", "Old", "Old body\r");
    Put(4, 1, "DL2CD", "ALL");
    EXPECT_EQ(Say("KM"), "All your Personal Messages were deleted!\r" + Prompt);
    ASSERT_EQ(mailbox.store.PendingDeletions().Count(), 3);
    // The numbers after the wrap come round to the deleted ones while their
    // bodies still wait: a new message takes none of them.
    mailbox.store.SetLastMsgNumber(0);
    Say("SP DL1ABC");
    Say("New");
    Say("New body");
    EXPECT_EQ(Say("/EX"), "Message #5 Size: 9 saved!\r" + Prompt);
    // A record that brings a deleted number back by another way keeps the
    // new body.
    Put(2, 0, "DL2CD", "DL1ABC", "Again", "Second body\r");
    ASSERT_TRUE(WaitUntil([this] { return mailbox.store.PendingDeletions().Count() == 0; }));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/1/1.msg")));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/3/3.msg")));
    EXPECT_EQ(ReadFile("MAIL/2/2.msg"), "Second body\r");
    EXPECT_EQ(ReadFile("MAIL/5/5.msg"), "New body\r");
    EXPECT_TRUE(Say("R 2").contains("Second body\r"));
}

TEST_F(MbxKill, BodiesLeftByACrashBelongToNoMessageAndAreNeverOverwritten)
{
    Put(1, 1, "DL2CD", "ALL");
    Put(2, 0, "DL2CD", "DL1ABC", "Old", "Old body\r");
    Put(3, 0, "DL2CD", "DL1ABC", "Old", "Old body\r");
    Say("KM");
    ASSERT_EQ(mailbox.store.PendingDeletions().Count(), 2);

    // The program ends before the event loop turns again, without its end.
    Mailbox next{terminal};
    next.MailboxInit();
    ASSERT_EQ(next.store.Count(), 1);
    EXPECT_EQ(next.store.NewMsgNumber(), 4);
    EXPECT_EQ(ReadFile("MAIL/2/2.msg"), "Old body\r");
    EXPECT_EQ(ReadFile("MAIL/3/3.msg"), "Old body\r");
}

using MbxSend = MailboxDialogue;

TEST_F(MbxSend, ABulletinIsStoredWithItsLinesAndNumber)
{
    terminal.clock.SetUtc(QDateTime(QDate(2026, 12, 21), QTime(10, 15), Qt::LocalTime));
    EXPECT_EQ(Say("S"), "Require Recipient!\r" + Prompt);
    EXPECT_EQ(Session().inputMode, InputMode::Command);
    EXPECT_EQ(Say("sb all"), TitleAsk);
    EXPECT_EQ(Say("  News of the day  "), TextAsk);
    EXPECT_EQ(Receive("Line one\rB\r"), "") << "commands are text now";
    EXPECT_EQ(Say("/ex"), "Message #1 Size: 11 saved!\r" + Prompt);
    EXPECT_EQ(Session().inputMode, InputMode::Command);
    const int r = Row(1);
    ASSERT_GE(r, 0);
    EXPECT_EQ(TypeOf(1), 1);
    EXPECT_EQ(Index().At(r).To(), "ALL   ");
    EXPECT_EQ(Index().At(r).From(), "DL1ABC");
    EXPECT_EQ(Index().At(r).Title(), QByteArray("News of the day").leftJustified(30));
    EXPECT_EQ(Index().At(r).size, 11);
    EXPECT_EQ(FormatMailDate(Index().At(r).date), "21-12-26 10:15");
    EXPECT_EQ(ReadFile("MAIL/1/1.msg"), "Line one\rB\r");
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65);
}

TEST_F(MbxSend, TheTitleLineAbortsCutsOrMayBeBlank)
{
    Say("SP DL2CD");
    EXPECT_EQ(Say(""), "Message aborted!\r" + Prompt);
    EXPECT_EQ(Session().inputMode, InputMode::Command);

    Say("ST DL2CD");
    EXPECT_EQ(Say(QByteArray(40, 't')), TextAsk);
    EXPECT_EQ(Session().msgTitle, QByteArray(30, 't'));
    Say("/EX");

    Say("S DL2CD");
    EXPECT_EQ(Say("   "), TextAsk);
    EXPECT_EQ(Session().msgTitle, "");
    Say("a\tb\x1a");
    Say("\x1a");
    EXPECT_EQ(ReadFile("MAIL/2/2.msg"), "a\tb\x1a\r");
}

TEST_F(MbxSend, OnlyAWholeEndLineEndsTheText)
{
    struct Case {
        QByteArray line;
        bool ends;
    };
    const Case cases[] = {{"/EX", true},   {"/ex", true},   {"/eX", true},    {"\x1a", true},
                          {" /EX", false}, {"/EX ", false}, {"x\x1a", false}, {"\x1a\x1a", false}};
    for (const Case& c : cases) {
        Say("S DL2CD");
        Say("T");
        const QByteArray reply = Say(c.line);
        EXPECT_EQ(reply.contains("saved!"), c.ends) << c.line.toHex().constData();
        // A line that did not end the text leaves the session in text mode, where the next "S
        // DL2CD" would be stored as text, so the message is closed here.
        if (!c.ends)
            Say("/EX");
    }
}

TEST_F(MbxSend, RecipientsFromTheAirAreChecked)
{
    struct Case {
        QByteArray line;
        QByteArray to; // empty: refused
    };
    const Case cases[] = {
        {"S DL2CD-5", "DL2CD"},
        {"S dl2cdxyz", "DL2CDX"},
        {"SB WX", "WX"},
        {"ST ../..", "../.."},
        {"S ../..", ""},
        {"S DL\t2", ""},
        {"SB A\x1a"
         "B",
         ""},
        {"S -5", ""},
        {"S DL2CD!", ""},
    };
    for (const Case& c : cases) {
        const QByteArray reply = Say(c.line);
        if (c.to.isEmpty()) {
            EXPECT_EQ(reply, "Require Recipient!\r" + Prompt) << c.line.toHex().constData();
            EXPECT_EQ(Session().inputMode, InputMode::Command);
            continue;
        }
        EXPECT_EQ(reply, TitleAsk) << c.line.constData();
        EXPECT_EQ(Session().msgTo, c.to);
        Say("");
    }
}

TEST_F(MbxSend, ARepliesQuoteTitleAndRecipientFollowTheEarlierMessage)
{
    Put(7, 0, "DL2CD", "DL1ABC", "Meeting", "Hello");
    EXPECT_EQ(Say("SR 7"), TextAsk);
    EXPECT_EQ(Session().inputMode, InputMode::Text);
    EXPECT_EQ(Session().msgTo, "DL2CD") << "back to the sender";
    EXPECT_EQ(Session().msgTitle, "Re:Meeting");
    EXPECT_EQ(Session().msgType, PersonalType);
    Say("Thanks");
    EXPECT_EQ(Say("/EX"), "Message #1 Size: 27 saved!\r" + Prompt);
    EXPECT_EQ(ReadFile("MAIL/1/1.msg"), "Thanks\r\rDL2CD wrote:\r>Hello");

    Put(9, 1, "DL3EF", "WX", "RE: Storm", "Rain\r");
    Say("SR 9");
    EXPECT_EQ(Session().msgTo, "WX");
    EXPECT_EQ(Session().msgType, BulletinType) << "a bulletin again";
    EXPECT_EQ(Session().msgTitle, "RE: Storm");
    EXPECT_EQ(Session().quoteText, "\rDL3EF wrote:\r>Rain\r>");
    Say("/EX");
    Put(11, 1, "DL3EF", "WX", "re: Hello", "Hi\r");
    Say("SR 11");
    EXPECT_EQ(Session().msgTitle, "re: Hello") << "the mark in any letter case";
    Say("/EX");

    const QByteArray title30 = QByteArray("Long").leftJustified(30, 'x');
    Put(20, 2, "DL3EF", "DL4GH", title30);
    Say("SR 20");
    EXPECT_EQ(Session().msgTitle, "Re:" + title30.left(27));
    Say("/EX");

    Say("S DL2CD");
    EXPECT_TRUE(Session().quoteText.isEmpty()) << "a new message quotes nothing";
    Say("");
}

TEST_F(MbxSend, AReplyNeedsAVisibleMessageWithABody)
{
    Put(7, 0, "DL2CD", "DL3EF", "Secret", "x\r");
    Put(8, 1, "DL2CD", "ALL", "Empty", "");
    for (const QByteArray& arg : {QByteArray("7"), QByteArray("8"), QByteArray("99"), QByteArray()})
        EXPECT_EQ(Say("SR " + arg), "Message #" + arg + " is not available!\r" + Prompt);
    EXPECT_EQ(Session().inputMode, InputMode::Command);
}

TEST_F(MbxSend, NumbersRunOnAndWrapWithoutOverwriting)
{
    Put(999999, 1, "DL2CD", "ALL");
    Put(0, 1, "DL2CD", "ALL", "Oldest", "Keep me\r");
    Put(999998, 1, "DL2CD", "ALL"); // replaced last: the file ends with it
    Say("SB ALL");
    Say("T");
    EXPECT_EQ(Say("/EX"), "Message #1 Size: 0 saved!\r" + Prompt);
    EXPECT_EQ(mailbox.store.ReadMsgFile("0"), "Keep me\r");
    EXPECT_EQ(Index().Count(), 4);
}

TEST_F(MbxSend, AMessageTextStopsGrowingAtItsLimit)
{
    Say("SB ALL");
    Say("T");
    const QByteArray line(1000, 'x');
    for (int i = 0; i < 400; ++i)
        Say(line);
    const QByteArray reply = Say("/EX");
    EXPECT_TRUE(reply.contains("saved!"));
    EXPECT_LE(mailbox.store.ReadMsgFile("1").size(), MaxMessageText);
    EXPECT_GT(mailbox.store.ReadMsgFile("1").size(), MaxMessageText - 1001);
}

TEST_F(MbxSend, ABodyThatCannotBeWrittenIsNotReportedSaved)
{
    QDir(Path("MAIL/1")).removeRecursively();
    Say("SB ALL");
    Say("T");
    Say("text");
    EXPECT_EQ(Say("/EX"), "Message aborted!\r" + Prompt);
    EXPECT_EQ(Index().Count(), 0);
    EXPECT_EQ(Session().inputMode, InputMode::Command);
}

TEST_F(MbxSend, ANewMessageNeverOverwritesABodyFileThatIsThere)
{
    // The body of a message whose index could not be read.
    WriteFile("MAIL/1/1.msg", "Old message\r");
    Say("SB ALL");
    Say("T");
    EXPECT_EQ(Say("/EX"), "Message #2 Size: 0 saved!\r" + Prompt);
    EXPECT_EQ(ReadFile("MAIL/1/1.msg"), "Old message\r");
}

TEST_F(MbxSend, AMessageWhoseRecordCannotBeWrittenIsAbortedAndLeavesNoBody)
{
    for (qint32 n = 1; n <= 3; ++n)
        Put(n, 1, "DL2CD", "ALL");
    const QByteArray before = ReadFile("mailbox.idx");
    Say("SB ALL");
    Say("T");
    Say("text");
    QByteArray reply;
    // Room for the body, not for the index of four records.
    WithFullDiskAfter(100, [&] { reply = Say("/EX"); });
    EXPECT_EQ(reply, "Message aborted!\r" + Prompt);
    EXPECT_EQ(Index().Count(), 3);
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/4/4.msg")));
    EXPECT_EQ(ReadFile("mailbox.idx"), before);
    EXPECT_EQ(Session().inputMode, InputMode::Command);
}

TEST_F(MbxKill, ACallerWithoutACallOwnsNoBlankRecord)
{
    Put(1, 0, "", "", "Blank", "x\r");
    Caller("-1");
    ASSERT_EQ(Session().userCall, "");
    EXPECT_EQ(Say("L"), "Nothing found!\r" + Prompt);
    EXPECT_EQ(Say("R 1"), "Nothing found!\r" + Prompt);
    EXPECT_EQ(Say("K 1"), Prompt);
    EXPECT_GE(Row(1), 0);
}

using MbxView = MailboxDialogue;

TEST_F(MbxView, CallersChangesAreToldOnlyWhileTheWindowIsOpenAndTheCountAlways)
{
    Put(1, 0, "DL2CD", "DL1ABC", "For the caller");
    Put(2, 1, "DL1ABC", "ALL", "Old news");
    Put(3, 0, "DL2CD", "DL9MB", "For the station");
    const MailboxView* view = &mailbox.view;
    QSignalSpy added(view, &MailboxView::RowAdded);
    QSignalSpy refreshed(view, &MailboxView::RowsRefreshed);
    QSignalSpy removed(view, &MailboxView::RowsRemoved);
    QSignalSpy counted(&mailbox.store, &MailStore::MailCountChanged);
    const auto say = [this](const QByteArray& lines) {
        for (const QByteArray& line : lines.split('|'))
            Say(line);
    };

    ASSERT_FALSE(view->WindowOpen());
    say("R 1|K 2|SB ALL|News|Text|/EX");
    EXPECT_EQ(added.count() + refreshed.count() + removed.count(), 0);
    EXPECT_EQ(counted.count(), 3) << "each change counts the mail again";
    EXPECT_EQ(counted.last().at(0).toInt(), 1);

    mailbox.view.SetWindowOpen(true);
    Put(5, 0, "DL2CD", "DL1ABC", "Second");
    const int read = Row(5);             // before a row goes
    say("R 5|K 2|SB ALL|More|Text|/EX"); // the caller's own bulletin goes
    ASSERT_EQ(refreshed.count(), 1);
    EXPECT_EQ(refreshed[0].at(0).value<QList<int>>(), QList<int>{read});
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0].at(0).value<QList<qint32>>(), QList<qint32>{2});
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0].at(0).toInt(), 4);
    EXPECT_EQ(Index().Records().last().number, 4);

    mailbox.view.SetWindowOpen(false);
    say("K 4");
    ASSERT_EQ(Row(4), -1);
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(MbxView, TheConnectionsAreToldAsSessionsOpenAndEnd)
{
    QSignalSpy changed(&mailbox.view, &MailboxView::ActiveConnectionsChanged);
    mailbox.MbxOpen(1, 2, terminal.settings.mailboxCall, "DL2XYZ-5");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(mailbox.activeConnections, (QList<QByteArray>{"0:DL1ABC-3", "2:DL2XYZ-5"}));
    mailbox.MbxOpen(1, 2, terminal.settings.mailboxCall,
                    "DL2XYZ-5"); // reported again: the same link
    EXPECT_EQ(changed.count(), 1);
    mailbox.MbxReset(0);
    EXPECT_EQ(changed.count(), 2);
    mailbox.MbxReset(0); // free already
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(mailbox.activeConnections, QList<QByteArray>{"2:DL2XYZ-5"});
}
