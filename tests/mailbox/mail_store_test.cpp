/*
 * Checks the mail store against real files: the index "mailbox.idx", its backup, and one body file
 * for a message under MAIL. Reload puts raw bytes on disk to test loading, while Add goes through
 * the store to test saving, and the results are compared byte by byte. Pipes, directories,
 * read-only files, a full disk and a device with failing reads show that a store which could not
 * read or write its index leaves the file as it was. The last tests use whole messages and check
 * that record, index and body change together or not at all.
 */
#include "mailbox/mail_store.h"
#include "support/fake_agw_server.h"
#include "support/full_disk.h"
#include "support/program_directory.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

// One record of "mailbox.idx" as another writer would lay it out.
QByteArray Record(qint32 number, quint8 type, const QByteArray& from, const QByteArray& to,
                  const QByteArray& title = "Title", qint32 size = 5)
{
    // The record is put together by hand and not with MailRecord, so an error in the program's own
    // layout cannot hide in both the input and the check.
    QByteArray r =
        RawNumber(number) + RawNumber(size) + RawDate(QDateTime(QDate(2026, 12, 21), QTime(13, 5)));
    r += char(type);
    // The last argument of leftJustified also cuts long values, so a record has 65 bytes whatever
    // is passed: 16 for number, size and date, 1 for the type, 18 for the calls and blanks, 30 for
    // the title.
    r += from.leftJustified(6, ' ', true) + to.leftJustified(6, ' ', true) + "      " +
         title.leftJustified(30, ' ', true);
    return r;
}

// The date field of a value, as a little-endian host holds the double.
QByteArray DateBytes(double date)
{
    QByteArray raw(8, '\0');
    std::memcpy(raw.data(), &date, 8);
    return raw;
}

// mkfifo fails where something already exists, so the path has to be cleared first.
bool MakePipe(const QString& path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// Asks stat for the kind of file and does not open it, as opening a pipe for reading would wait
// for a writer.
bool IsPipe(const QString& path)
{
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// A regular file as a bad sector shows it: what lies before the sector
// reads, then every read fails.
class BadSectorFile : public QIODevice {
public:
    BadSectorFile(const QByteArray& bytes, qint64 readable) : bytes_(bytes), readable_(readable)
    {
        // Unbuffered, so that pos() in readData is the place really being read; with its own
        // buffer QIODevice would read ahead of the caller.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Tells the full length even though less can be read, as a damaged file on a disk does.
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        // -1 reports an error; 0 would look like the end of the data, and so like a file that is
        // merely short.
        if (pos() >= readable_)
            return -1;
        // A read that begins before the bad place is cut there. With 65 readable bytes a request
        // for 130 yields 65, and the next one fails.
        const qint64 n = qMin(max, readable_ - pos());
        std::memcpy(data, bytes_.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 readable_;
};

} // namespace

// A store in a fresh program directory: it needs nothing else.
class MailStoreTest : public ProgramDirectory {
protected:
    void SetUp() override { Open(); }
    void Open() { store.Open(dir.path() + QLatin1Char('/')); }
    QByteArray To(int record) const { return store.At(record).To(); }
    qint32 Number(int record) const { return store.At(record).number; }
    // AddRecord saves the index as well, so each call rewrites the file. Tests that expect the
    // save to fail call SaveIndex afterwards to get its result.
    void Add(qint32 n, quint8 type, const QByteArray& to, const QByteArray& title = "T",
             const QByteArray& from = "DL1AB")
    {
        store.AddRecord(
            MakeMailRecord(n, MailDate(QDateTime::currentDateTime()), type, title, from, to));
    }
    // Writes the file behind the store's back and opens it again, as if the program had been
    // restarted on that index.
    void Reload(const QByteArray& file)
    {
        WriteFile("mailbox.idx", file);
        Open();
    }
    MailStore store;
};

TEST_F(MailStoreTest, InitCreatesTheEmptyIndexAndTheTenMailDirectories)
{
    EXPECT_TRUE(QFileInfo::exists(Path("mailbox.idx")));
    EXPECT_EQ(ReadFile("mailbox.idx"), QByteArray());
    // A body lies in the directory named by the last digit of its number, hence the ten of them.
    for (int d = 0; d <= 9; ++d)
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("MAIL/%1").arg(d))).isDir()) << d;
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(store.LastMsgNumber(), 0);
}

TEST_F(MailStoreTest, LoadKeepsEveryCompleteRecordAndTheLastNumber)
{
    // A record has 65 bytes, so tails of 20 and 64 are both incomplete records and have to be
    // ignored.
    for (const int tail : {0, 20, 64}) {
        Reload(Record(12, 0, "DL1AB", "DL2CD") + Record(5, 1, "DL1AB", "ALL") +
               QByteArray(tail, 'x'));
        ASSERT_EQ(store.Count(), 2) << tail;
        EXPECT_EQ(store.LastMsgNumber(), 5) << "the last record, not the largest";
        EXPECT_EQ(To(1), "ALL   ");
        EXPECT_EQ(store.At(0).Title(), QByteArray("Title").leftJustified(30));
    }
}

TEST_F(MailStoreTest, ADamagedNumberDropsOnlyItsRecord)
{
    // Numbers run from 0 to 999999, so -7 and 1000000 are both just refused. The fixed record
    // length lets loading go on with the next record.
    Reload(Record(3, 0, "A", "B") + Record(-7, 0, "A", "B") + Record(1000000, 0, "A", "B") +
           Record(4, 0, "A", "B"));
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(Number(0), 3);
    EXPECT_EQ(Number(1), 4);
    EXPECT_EQ(store.LastMsgNumber(), 4);
}

TEST_F(MailStoreTest, AddWritesTheRecordLayoutWithFieldsPaddedAndCut)
{
    const QDateTime when(QDate(2026, 12, 21), QTime(13, 5));
    store.AddRecord(
        MakeMailRecord(7, MailDate(when), PersonalType, QByteArray(40, 'T'), "AB1", "DL2CD", 321));
    const QByteArray file = ReadFile("mailbox.idx");
    ASSERT_EQ(file.size(), 65);
    EXPECT_EQ(file.mid(0, 4), QByteArray("\x07\0\0\0", 4));
    // 321 is 0x141, stored with the low byte first as 41 01 00 00.
    EXPECT_EQ(file.mid(4, 4), QByteArray("\x41\x01\0\0", 4));
    EXPECT_EQ(FormatMailDate(DateValue(file.mid(8, 8))), "21-12-26 13:05");
    EXPECT_EQ(file.at(16), '\0');
    EXPECT_EQ(file.mid(17, 6), "AB1   ");
    EXPECT_EQ(file.mid(23, 6), "DL2CD ");
    EXPECT_EQ(file.mid(29, 6), "      ");
    EXPECT_EQ(file.mid(35), QByteArray(30, 'T'));
}

TEST_F(MailStoreTest, AddingAUsedNumberMovesItsRowToTheEnd)
{
    Add(1, 1, "ALL", "first");
    Add(2, 1, "ALL");
    // The old row of number 1 is taken out and the new one appended, so message 2 moves up to row
    // 0.
    Add(1, 1, "WX", "again");
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(Number(0), 2);
    EXPECT_EQ(Number(1), 1);
    EXPECT_EQ(To(1), "WX    ");
    store.DeleteRecord(1);
    store.DeleteRecord(256); // shares no byte pattern with 1, matches nothing
    ASSERT_EQ(store.Count(), 1);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 130) << "deleting does not save";
}

TEST_F(MailStoreTest, ASaveBacksUpThePreviousFileByteForByte)
{
    Add(1, 1, "ALL");
    const QByteArray before = ReadFile("mailbox.idx");
    // The backup is one save behind: it holds the single record, while the index has both.
    Add(2, 2, "DL2CD");
    EXPECT_EQ(ReadFile("mailbox.idx.bak"), before);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 130);
}

TEST_F(MailStoreTest, AFullDiskLeavesTheOldIndexWholeAndTheNextSaveWritesAll)
{
    for (int n = 1; n <= 3; ++n)
        Add(n, 1, "ALL");
    const QByteArray before = ReadFile("mailbox.idx");
    Add(4, 1, "ALL"); // in memory now; the file is rewritten below
    bool saved = true;
    // 100 bytes are one record and part of the second, so the write of four records breaks off in
    // the middle of one.
    WithFullDiskAfter(100, [&] { saved = store.SaveIndex(); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile("mailbox.idx").left(195), before);
    // A length that is a multiple of 65 shows that no torn record was left at the end.
    EXPECT_EQ(ReadFile("mailbox.idx").size() % 65, 0);
    EXPECT_TRUE(store.SaveIndex());
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 4 * 65);
}

TEST_F(MailStoreTest, AnIndexRemovedWhileRunningIsWrittenAgain)
{
    // A missing index is not an unreadable one: there is nothing to lose, so the save may create
    // it.
    QFile::remove(Path("mailbox.idx"));
    Add(1, 1, "ALL");
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65);
}

TEST_F(MailStoreTest, AnIndexThatCannotBeReadLoadsEmptyAndIsNeverReplaced)
{
    // A pipe would hold the open until a writer came along; a directory
    // cannot be read as a file. Both stay what they are, for root too.
    for (const bool pipe : {true, false}) {
        // Clears what the round before left: remove takes away a file or pipe, rmdir an empty
        // directory, and the call that does not fit changes nothing.
        QFile::remove(Path("mailbox.idx"));
        QDir(Path("")).rmdir("mailbox.idx");
        ASSERT_TRUE(pipe ? MakePipe(Path("mailbox.idx")) : QDir(Path("")).mkdir("mailbox.idx"));
        Open();
        EXPECT_EQ(store.Count(), 0);
        // The record is taken into memory, but it must not reach the disk, where it would replace
        // an index whose contents were never loaded.
        Add(1, 1, "ALL");
        EXPECT_FALSE(store.SaveIndex());
        EXPECT_TRUE(pipe ? IsPipe(Path("mailbox.idx")) : QFileInfo(Path("mailbox.idx")).isDir());
        EXPECT_FALSE(QFileInfo::exists(Path("mailbox.idx.bak")));
    }
    QDir(Path("")).rmdir("mailbox.idx");
    // Opening again is what lets the store write once more, now that nothing unreadable is in the
    // way.
    Open();
    Add(1, 1, "ALL");
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65) << "a missing index is created and written";
}

TEST_F(MailStoreTest, ARegularIndexThatCannotBeReadIsNeverReplaced)
{
    const QByteArray file = Record(1, 0, "DL1AB", "DL2CD") + Record(2, 1, "DL1AB", "ALL");
    struct Case {
        const char* what;
        qint64 readable; // bytes before the read fails; -1: the open is refused
        int loaded;
    } const cases[] = {
        {"no read permission for the user", -1, 0},
        {"a read error at the start", 0, 0},
        {"a read error after the first record", MailRecordSize, 1},
    };
    for (const Case& c : cases) {
        WriteFile("mailbox.idx", file);
        QFile::remove(Path("mailbox.idx.bak"));
        // Only the store sees the failing reads; the file on disk stays readable, so the test can
        // compare it below.
        store.SetIndexOpener([&](const QString&) -> std::unique_ptr<QIODevice> {
            if (c.readable < 0)
                return nullptr;
            return std::make_unique<BadSectorFile>(file, c.readable);
        });
        Open();
        // Records read before the error are kept, which is why a partly loaded index must not be
        // saved over the whole one.
        EXPECT_EQ(store.Count(), c.loaded) << c.what;
        Add(3, 1, "ALL");
        EXPECT_FALSE(store.SaveIndex()) << c.what;
        EXPECT_EQ(ReadFile("mailbox.idx"), file) << c.what;
        EXPECT_FALSE(QFileInfo::exists(Path("mailbox.idx.bak"))) << c.what;
    }
    // The opener set above refers to local variables of this test, so it is replaced before they
    // go out of scope, and the real file is read again.
    store.SetIndexOpener(OpenMailIndex);
    Open();
    EXPECT_EQ(store.Count(), 2) << "the file, readable again, is whole";
}

TEST_F(MailStoreTest, AReadOnlyIndexIsNotReplaced)
{
    Add(1, 1, "ALL");
    const QByteArray before = ReadFile("mailbox.idx");
    // Unlike the indexes above, this one loads completely; only saving is refused.
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));
    Open();
    ASSERT_EQ(store.Count(), 1);
    Add(2, 1, "ALL");
    EXPECT_FALSE(store.SaveIndex());
    EXPECT_EQ(ReadFile("mailbox.idx"), before);
}

TEST_F(MailStoreTest, ABodyThatIsNoRegularFileIsNeitherReadNorWrittenNorNumberedAgain)
{
    ASSERT_TRUE(MakePipe(Path("MAIL/7/7.msg")));
    EXPECT_EQ(store.ReadMsgFile("7"), "") << "read as a missing body, without waiting for a writer";
    EXPECT_FALSE(store.WriteMsgFile("7", "text"));
    // With 6 as the last number 7 would come next, but the pipe at its path counts as a body in
    // use, so 8 is given out.
    store.SetLastMsgNumber(6);
    EXPECT_EQ(store.NewMsgNumber(), 8);
    WriteFile("MAIL/8/8.msg", "an old body");
    EXPECT_EQ(store.NewMsgNumber(), 9) << "a body without a record keeps its number";
    // Deleting works on the pipe although reading and writing were refused.
    store.DeleteMsgFile("7");
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/7/7.msg")));
}

TEST_F(MailStoreTest, NumbersWrapAndNeverReuseOneInUse)
{
    EXPECT_EQ(IncMsgNumber(41), 42);
    EXPECT_EQ(IncMsgNumber(999999), 0);
    EXPECT_EQ(store.NewMsgNumber(), 1) << "an empty store starts at 1";

    // Message 3 replaced last: the index ends with 3 while 4 and 5 exist.
    Reload(Record(4, 1, "A", "ALL") + Record(5, 1, "A", "ALL") + Record(3, 1, "A", "ALL"));
    // Counting starts at the last number, 3, and passes over 4 and 5, which are in use. The number
    // given out becomes the new last one.
    EXPECT_EQ(store.NewMsgNumber(), 6);
    EXPECT_EQ(store.LastMsgNumber(), 6);

    Reload(Record(999999, 1, "A", "ALL"));
    EXPECT_EQ(store.NewMsgNumber(), 0);
    // After 999999 the count goes on at 0, which is taken here, so 1 is the first free number.
    Reload(Record(0, 1, "A", "ALL") + Record(999999, 1, "A", "ALL"));
    EXPECT_EQ(store.NewMsgNumber(), 1);
}

TEST_F(MailStoreTest, BodyFilesAreNamedOnlyByTheProgramsOwnNumbers)
{
    struct Case {
        QByteArray text;
        QString path; // relative; empty = refused
    };
    // Only the plain decimal form of 0 to 999999 is accepted, so a message has exactly one path:
    // "007" and "+1" would be second names for 7 and 1. The explicit length keeps the zero byte in
    // the text "1\0".
    const Case cases[] = {
        {"7", "MAIL/7/7.msg"},
        {"120", "MAIL/0/120.msg"},
        {"0", "MAIL/0/0.msg"},
        {"999999", "MAIL/9/999999.msg"},
        {"", ""},
        {"-1", ""},
        {"007", ""},
        {"1000000", ""},
        {"../1", ""},
        {"1/2", ""},
        {" 1", ""},
        {QByteArray("1\0", 2), ""},
        {"+1", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.MsgFilePath(c.text), c.path.isEmpty() ? QString() : Path(c.path))
            << c.text.toHex().constData();

    EXPECT_TRUE(store.WriteMsgFile("120", "Hello\r"));
    EXPECT_EQ(ReadFile("MAIL/0/120.msg"), "Hello\r");
    EXPECT_EQ(store.ReadMsgFile("120"), "Hello\r");
    EXPECT_TRUE(store.WriteMsgFile("120", "Hi"));
    EXPECT_EQ(store.ReadMsgFile("120"), "Hi") << "a new body truncates the old";
    store.DeleteMsgFile("120");
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/0/120.msg")));
    EXPECT_EQ(store.ReadMsgFile("120"), "");
    EXPECT_FALSE(store.WriteMsgFile("../x", "evil"));
    // "../x" below a digit directory would end up directly in MAIL, so that is where a stray file
    // is looked for.
    EXPECT_EQ(QDir(Path("MAIL")).entryList(QDir::Files).size(), 0);
}

TEST_F(MailStoreTest, DatesShowAsDayMonthYearHourMinuteOrTheZeroDate)
{
    // The 59 seconds are dropped and not rounded up, so the text stays at 13:05.
    const QDateTime when(QDate(2026, 12, 21), QTime(13, 5, 59));
    EXPECT_EQ(FormatMailDate(MailDate(when)), "21-12-26 13:05");
    // Dates count days from 30 December 1899, so noon on 1 January 1900 is 2.5.
    EXPECT_NEAR(DateValue(RawDate(QDateTime(QDate(1900, 1, 1), QTime(12, 0)))), 2.5, 1e-9);
    EXPECT_EQ(FormatMailDate(MailDate(QDateTime(QDate(1, 1, 1), QTime(0, 0)))), "01-01-01 00:00");
    // -693594 is the day before 1 January of year 1 and 2958466 the day after 31 December 9999.
    // Dates outside that range, like NaN, are shown as day 0.
    for (const double bad : {std::nan(""), 1e300, -1e10, -693594.0, 2958466.0}) {
        QByteArray raw(8, '\0');
        std::memcpy(raw.data(), &bad, 8);
        EXPECT_EQ(FormatMailDate(DateValue(raw)), "30-12-99 00:00") << bad;
    }
}

TEST_F(MailStoreTest, StatusTextsByTypeBits)
{
    const QByteArray texts[8] = {"PN", "B ", "T ", "", "PY", "  ", "  ", "  "};
    // Adding 8 sets a bit above the lowest three, which must not change the text. Type 3 gives an
    // empty text, while 5 to 7 give two blanks.
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(StatusText(quint8(t + 8)), texts[t]) << t;
}

TEST_F(MailStoreTest, MineCallIsTheMailboxCallWithoutItsSsid)
{
    // The dash in front of "-DL1ABC" is dropped; cutting at it as at an SSID would leave an empty
    // call.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"DL1ABC-8", "DL1ABC"}, {" DL1ABC ", "DL1ABC"}, {"", ""}, {"-DL1ABC", "DL1ABC"}};
    for (const auto& [call, mine] : cases) {
        EXPECT_EQ(MineCall(call), mine) << call.constData();
    }
}

TEST_F(MailStoreTest, MailSummaryListsEachUnreadRecipientOnceAndCountsMine)
{
    const QByteArray mine = MineCall("DL1ABC-8");
    store.UpdateMailInfo(mine);
    EXPECT_EQ(store.MailForList(), " None");
    EXPECT_EQ(store.UnreadCount(), 0);

    // Only unread personal mail enters the summary, so 5, 6 and 7 stay out. Messages 1 and 2 share
    // one entry but count as two, and "dl1abc" neither counts nor gets its own entry.
    Add(1, 0, "DL1ABC");
    Add(2, 0, "DL1ABC");
    Add(3, 0, "dl1abc");
    Add(4, 0, "DL2XY");
    Add(5, 4, "DL3ZZ"); // read
    Add(6, 1, "ALL");
    Add(7, 2, "DL4QQ");
    store.UpdateMailInfo(mine);
    EXPECT_EQ(store.MailForList(), " DL1ABC DL2XY");
    EXPECT_EQ(store.UnreadCount(), 2) << "letter case counts for the station's own mail";

    // The empty recipient equals the empty mailbox call, so a plain comparison would count this
    // message as the station's own.
    Add(8, 0, "");
    store.UpdateMailInfo(MineCall(""));
    EXPECT_EQ(store.UnreadCount(), 0) << "without a mailbox call nothing is the station's";
}

// Two messages with their bodies, through the store's own operation.
class MailStoreMessages : public MailStoreTest {
protected:
    // The base SetUp comes first because it opens the store that the messages are added to.
    void SetUp() override
    {
        MailStoreTest::SetUp();
        ASSERT_TRUE(store.AddMessage(Message(1, PersonalType, "One", "DL2CD"), "First\r"));
        ASSERT_TRUE(store.AddMessage(Message(2, BulletinType, "Two", "ALL"), "Second\r"));
    }
    static MailRecord Message(qint32 n, quint8 type, const QByteArray& title, const QByteArray& to)
    {
        return MakeMailRecord(n, MailDate(QDateTime::currentDateTime()), type, title, "DL1AB", to);
    }
};

TEST_F(MailStoreMessages, AChangeTheIndexCannotTakeLeavesEveryRecordAndBodyAsItWas)
{
    const QByteArray file = ReadFile("mailbox.idx");
    const QList<MailRecord> before = store.Records();
    // From here on no save can succeed, so each operation below has to report false and take back
    // what it changed in memory.
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));

    EXPECT_FALSE(store.AddMessage(Message(3, PersonalType, "Three", "DL2CD"), "Third\r"));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/3/3.msg")));
    EXPECT_FALSE(store.MarkRead({0}));
    EXPECT_FALSE(store.UpdateMessage(0, ReadPersonalType, "Changed", "DL5NEW", "DL2CD", "New\r"));
    EXPECT_FALSE(store.DeleteMessage(1));
    EXPECT_FALSE(store.DeleteMessages({true, true}));
    // Bodies of messages deleted together may be removed later from the event loop, so it runs
    // before the bodies are checked.
    PumpEvents(5);
    EXPECT_EQ(MailIndexBytes(store.Records()), MailIndexBytes(before));
    EXPECT_EQ(ReadFile("mailbox.idx"), file);
    EXPECT_EQ(store.ReadMsgFile("1"), "First\r");
    EXPECT_EQ(store.ReadMsgFile("2"), "Second\r");
}

TEST_F(MailStoreMessages, EachChangeIsSavedWithItsBody)
{
    const QByteArray file = ReadFile("mailbox.idx");
    EXPECT_FALSE(store.MarkRead({})) << "nothing to mark";
    // With two records the valid positions are 0 and 1; both values here lie just outside, and the
    // index is not written.
    EXPECT_FALSE(store.MarkRead({-1, 2})) << "no such record";
    EXPECT_EQ(ReadFile("mailbox.idx"), file);
    EXPECT_TRUE(store.MarkRead({0}));
    EXPECT_EQ(ReadFile("mailbox.idx").at(16), '\x04');

    EXPECT_TRUE(store.UpdateMessage(1, TrafficType, "Changed", "DL5NEW", "DB0XX", "New\r"));
    // The second record starts at byte 65. Its size field became 4, the length of "New\r", so the
    // store takes the size from the new body.
    EXPECT_EQ(ReadFile("mailbox.idx").mid(65, 65),
              RawNumber(2) + RawNumber(4) + DateBytes(store.At(1).date) + '\2' +
                  "DL5NEWDB0XX       " + QByteArray("Changed").leftJustified(30));
    EXPECT_EQ(store.ReadMsgFile("2"), "New\r");

    // This 1 is a message number, whereas MarkRead and UpdateMessage take the record's position:
    // the call above with 1 changed message 2, and this one removes message 1.
    EXPECT_TRUE(store.DeleteMessage(1));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/1/1.msg")));
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65);
    // One mark for each record, by position; only message 2 is left.
    EXPECT_TRUE(store.DeleteMessages({true}));
    EXPECT_EQ(store.Count(), 0);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 0);
    PumpEvents(5);
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/2/2.msg")));
}
