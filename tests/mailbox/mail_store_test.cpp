#include "mailbox/mail_store.h"
#include "support/bare_core.h"
#include "support/fake_agw_server.h"
#include "support/full_disk.h"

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
    QByteArray r =
        RawNumber(number) + RawNumber(size) + RawDate(QDateTime(QDate(2026, 12, 21), QTime(13, 5)));
    r += char(type);
    r += from.leftJustified(6, ' ', true) + to.leftJustified(6, ' ', true) + "      " +
         title.leftJustified(30, ' ', true);
    return r;
}

bool MakePipe(const QString& path)
{
    return mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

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
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return bytes_.size(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        if (pos() >= readable_)
            return -1;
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

class MailStore : public BareCore {
protected:
    void SetUp() override { MailboxInit(z); }
    const TMailIndex& Index() const { return z.Mbx.Store.MailIndex; }
    void Add(qint32 n, quint8 type, const QByteArray& to, const QByteArray& title = "T",
             const QByteArray& from = "DL1AB")
    {
        AddMailRecord(z, MailIndexPath(z), RawNumber(n), RawDate(QDateTime::currentDateTime()),
                      QByteArray(1, char(type)), title, from, to, "", RawNumber(0));
    }
    void Reload(const QByteArray& file)
    {
        WriteFile("mailbox.idx", file);
        MailboxInit(z);
    }
};

TEST_F(MailStore, InitCreatesTheEmptyIndexAndTheTenMailDirectories)
{
    EXPECT_TRUE(QFileInfo::exists(Path("mailbox.idx")));
    EXPECT_EQ(ReadFile("mailbox.idx"), QByteArray());
    for (int d = 0; d <= 9; ++d)
        EXPECT_TRUE(QFileInfo(Path(QStringLiteral("MAIL/%1").arg(d))).isDir()) << d;
    EXPECT_EQ(Index().Count(), 0);
    EXPECT_EQ(NumberValue(z.Mbx.Store.LastMsgNumber), 0);
}

TEST_F(MailStore, LoadKeepsEveryCompleteRecordAndTheLastNumber)
{
    for (const int tail : {0, 20, 64}) {
        Reload(Record(12, 0, "DL1AB", "DL2CD") + Record(5, 1, "DL1AB", "ALL") +
               QByteArray(tail, 'x'));
        ASSERT_EQ(Index().Count(), 2) << tail;
        EXPECT_EQ(NumberValue(z.Mbx.Store.LastMsgNumber), 5) << "the last record, not the largest";
        EXPECT_EQ(Index().To[1], "ALL   ");
        EXPECT_EQ(Index().Title[0], QByteArray("Title").leftJustified(30));
    }
}

TEST_F(MailStore, ADamagedNumberDropsOnlyItsRecord)
{
    Reload(Record(3, 0, "A", "B") + Record(-7, 0, "A", "B") + Record(1000000, 0, "A", "B") +
           Record(4, 0, "A", "B"));
    ASSERT_EQ(Index().Count(), 2);
    EXPECT_EQ(NumberValue(Index().Number[0]), 3);
    EXPECT_EQ(NumberValue(Index().Number[1]), 4);
    EXPECT_EQ(NumberValue(z.Mbx.Store.LastMsgNumber), 4);
}

TEST_F(MailStore, AddWritesTheRecordLayoutWithFieldsPaddedAndCut)
{
    const QDateTime when(QDate(2026, 12, 21), QTime(13, 5));
    AddMailRecord(z, MailIndexPath(z), RawNumber(7), RawDate(when), QByteArray(1, '\0'),
                  QByteArray(40, 'T'), "AB1", "DL2CD", "", RawNumber(321));
    const QByteArray file = ReadFile("mailbox.idx");
    ASSERT_EQ(file.size(), 65);
    EXPECT_EQ(file.mid(0, 4), QByteArray("\x07\0\0\0", 4));
    EXPECT_EQ(file.mid(4, 4), QByteArray("\x41\x01\0\0", 4));
    EXPECT_EQ(FormatMailDate(file.mid(8, 8)), "21-12-26 13:05");
    EXPECT_EQ(file.at(16), '\0');
    EXPECT_EQ(file.mid(17, 6), "AB1   ");
    EXPECT_EQ(file.mid(23, 6), "DL2CD ");
    EXPECT_EQ(file.mid(29, 6), "      ");
    EXPECT_EQ(file.mid(35), QByteArray(30, 'T'));
}

TEST_F(MailStore, AddingAUsedNumberMovesItsRowToTheEnd)
{
    Add(1, 1, "ALL", "first");
    Add(2, 1, "ALL");
    Add(1, 1, "WX", "again");
    ASSERT_EQ(Index().Count(), 2);
    EXPECT_EQ(NumberValue(Index().Number[0]), 2);
    EXPECT_EQ(NumberValue(Index().Number[1]), 1);
    EXPECT_EQ(Index().To[1], "WX    ");
    DeleteMailRecord(z, RawNumber(1));
    DeleteMailRecord(z, RawNumber(256)); // shares no byte pattern with 1, matches nothing
    ASSERT_EQ(Index().Count(), 1);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 130) << "deleting does not save";
}

TEST_F(MailStore, ASaveBacksUpThePreviousFileByteForByte)
{
    Add(1, 1, "ALL");
    const QByteArray before = ReadFile("mailbox.idx");
    Add(2, 2, "DL2CD");
    EXPECT_EQ(ReadFile("mailbox.idx.bak"), before);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 130);
}

TEST_F(MailStore, AFullDiskLeavesTheOldIndexWholeAndTheNextSaveWritesAll)
{
    for (int n = 1; n <= 3; ++n)
        Add(n, 1, "ALL");
    const QByteArray before = ReadFile("mailbox.idx");
    Add(4, 1, "ALL"); // in memory now; the file is rewritten below
    bool saved = true;
    WithFullDiskAfter(100, [&] { saved = SaveMailIndex(z, MailIndexPath(z)); });
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile("mailbox.idx").left(195), before);
    EXPECT_EQ(ReadFile("mailbox.idx").size() % 65, 0);
    EXPECT_TRUE(SaveMailIndex(z, MailIndexPath(z)));
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 4 * 65);
}

TEST_F(MailStore, AnIndexRemovedWhileRunningIsWrittenAgain)
{
    QFile::remove(Path("mailbox.idx"));
    Add(1, 1, "ALL");
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65);
}

TEST_F(MailStore, AnIndexThatCannotBeReadLoadsEmptyAndIsNeverReplaced)
{
    // A pipe would hold the open until a writer came along; a directory
    // cannot be read as a file. Both stay what they are, for root too.
    for (const bool pipe : {true, false}) {
        QFile::remove(Path("mailbox.idx"));
        QDir(Path("")).rmdir("mailbox.idx");
        ASSERT_TRUE(pipe ? MakePipe(Path("mailbox.idx")) : QDir(Path("")).mkdir("mailbox.idx"));
        MailboxInit(z);
        EXPECT_EQ(Index().Count(), 0);
        Add(1, 1, "ALL");
        EXPECT_FALSE(SaveMailIndex(z, MailIndexPath(z)));
        EXPECT_TRUE(pipe ? IsPipe(Path("mailbox.idx")) : QFileInfo(Path("mailbox.idx")).isDir());
        EXPECT_FALSE(QFileInfo::exists(Path("mailbox.idx.bak")));
    }
    QDir(Path("")).rmdir("mailbox.idx");
    MailboxInit(z);
    Add(1, 1, "ALL");
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65) << "a missing index is created and written";
}

TEST_F(MailStore, ARegularIndexThatCannotBeReadIsNeverReplaced)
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
        z.Mbx.OpenIndex = [&](const QString&) -> std::unique_ptr<QIODevice> {
            if (c.readable < 0)
                return nullptr;
            return std::make_unique<BadSectorFile>(file, c.readable);
        };
        MailboxInit(z);
        EXPECT_EQ(Index().Count(), c.loaded) << c.what;
        Add(3, 1, "ALL");
        EXPECT_FALSE(SaveMailIndex(z, MailIndexPath(z))) << c.what;
        EXPECT_EQ(ReadFile("mailbox.idx"), file) << c.what;
        EXPECT_FALSE(QFileInfo::exists(Path("mailbox.idx.bak"))) << c.what;
    }
    z.Mbx.OpenIndex = OpenMailIndex;
    MailboxInit(z);
    EXPECT_EQ(Index().Count(), 2) << "the file, readable again, is whole";
}

TEST_F(MailStore, AReadOnlyIndexIsNotReplaced)
{
    Add(1, 1, "ALL");
    const QByteArray before = ReadFile("mailbox.idx");
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));
    MailboxInit(z);
    ASSERT_EQ(Index().Count(), 1);
    Add(2, 1, "ALL");
    EXPECT_FALSE(SaveMailIndex(z, MailIndexPath(z)));
    EXPECT_EQ(ReadFile("mailbox.idx"), before);
}

TEST_F(MailStore, ABodyThatIsNoRegularFileIsNeitherReadNorWrittenNorNumberedAgain)
{
    ASSERT_TRUE(MakePipe(Path("MAIL/7/7.msg")));
    EXPECT_EQ(ReadMsgFile(z, "7"), "") << "read as a missing body, without waiting for a writer";
    EXPECT_FALSE(WriteMsgFile(z, "7", "text"));
    z.Mbx.Store.LastMsgNumber = RawNumber(6);
    EXPECT_EQ(NumberValue(NewMsgNumber(z)), 8);
    WriteFile("MAIL/8/8.msg", "an old body");
    EXPECT_EQ(NumberValue(NewMsgNumber(z)), 9) << "a body without a record keeps its number";
    DeleteMsgFile(z, "7");
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/7/7.msg")));
}

TEST_F(MailStore, NumbersWrapAndNeverReuseOneInUse)
{
    EXPECT_EQ(NumberValue(IncMsgNumber(RawNumber(41))), 42);
    EXPECT_EQ(NumberValue(IncMsgNumber(RawNumber(999999))), 0);
    EXPECT_EQ(NumberValue(NewMsgNumber(z)), 1) << "an empty store starts at 1";

    // Message 3 replaced last: the index ends with 3 while 4 and 5 exist.
    Reload(Record(4, 1, "A", "ALL") + Record(5, 1, "A", "ALL") + Record(3, 1, "A", "ALL"));
    EXPECT_EQ(NumberValue(NewMsgNumber(z)), 6);
    EXPECT_EQ(NumberValue(z.Mbx.Store.LastMsgNumber), 6);

    Reload(Record(999999, 1, "A", "ALL"));
    EXPECT_EQ(NumberValue(NewMsgNumber(z)), 0);
    Reload(Record(0, 1, "A", "ALL") + Record(999999, 1, "A", "ALL"));
    EXPECT_EQ(NumberValue(NewMsgNumber(z)), 1);
}

TEST_F(MailStore, BodyFilesAreNamedOnlyByTheProgramsOwnNumbers)
{
    struct Case {
        QByteArray text;
        QString path; // relative; empty = refused
    };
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
        EXPECT_EQ(MsgFilePath(z, c.text), c.path.isEmpty() ? QString() : Path(c.path))
            << c.text.toHex().constData();

    EXPECT_TRUE(WriteMsgFile(z, "120", "Hello\r"));
    EXPECT_EQ(ReadFile("MAIL/0/120.msg"), "Hello\r");
    EXPECT_EQ(ReadMsgFile(z, "120"), "Hello\r");
    EXPECT_TRUE(WriteMsgFile(z, "120", "Hi"));
    EXPECT_EQ(ReadMsgFile(z, "120"), "Hi") << "a new body truncates the old";
    DeleteMsgFile(z, "120");
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/0/120.msg")));
    EXPECT_EQ(ReadMsgFile(z, "120"), "");
    EXPECT_FALSE(WriteMsgFile(z, "../x", "evil"));
    EXPECT_EQ(QDir(Path("MAIL")).entryList(QDir::Files).size(), 0);
}

TEST_F(MailStore, DatesShowAsDayMonthYearHourMinuteOrTheZeroDate)
{
    const QDateTime when(QDate(2026, 12, 21), QTime(13, 5, 59));
    EXPECT_EQ(FormatMailDate(RawDate(when)), "21-12-26 13:05");
    EXPECT_NEAR(DateValue(RawDate(QDateTime(QDate(1900, 1, 1), QTime(12, 0)))), 2.5, 1e-9);
    EXPECT_EQ(FormatMailDate(RawDate(QDateTime(QDate(1, 1, 1), QTime(0, 0)))), "01-01-01 00:00");
    for (const double bad : {std::nan(""), 1e300, -1e10, -693594.0, 2958466.0}) {
        QByteArray raw(8, '\0');
        std::memcpy(raw.data(), &bad, 8);
        EXPECT_EQ(FormatMailDate(raw), "30-12-99 00:00") << bad;
    }
}

TEST_F(MailStore, StatusTextsByTypeBits)
{
    const QByteArray texts[8] = {"PN", "B ", "T ", "", "PY", "  ", "  ", "  "};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(StatusText(quint8(t + 8)), texts[t]) << t;
}

TEST_F(MailStore, MineCallIsTheMailboxCallWithoutItsSsid)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"DL1ABC-8", "DL1ABC"}, {" DL1ABC ", "DL1ABC"}, {"", ""}, {"-DL1ABC", "DL1ABC"}};
    for (const auto& [call, mine] : cases) {
        z.terminal.settings.mailboxCall = call;
        EXPECT_EQ(MineCall(z), mine) << call.constData();
    }
}

TEST_F(MailStore, MailSummaryListsEachUnreadRecipientOnceAndCountsMine)
{
    z.terminal.settings.mailboxCall = "DL1ABC-8";
    UpdateMailInfo(z);
    EXPECT_EQ(z.Mbx.Store.MailForList, " None");
    EXPECT_EQ(z.Mbx.Store.UnreadCount, 0);

    Add(1, 0, "DL1ABC");
    Add(2, 0, "DL1ABC");
    Add(3, 0, "dl1abc");
    Add(4, 0, "DL2XY");
    Add(5, 4, "DL3ZZ"); // read
    Add(6, 1, "ALL");
    Add(7, 2, "DL4QQ");
    UpdateMailInfo(z);
    EXPECT_EQ(z.Mbx.Store.MailForList, " DL1ABC DL2XY");
    EXPECT_EQ(z.Mbx.Store.UnreadCount, 2) << "letter case counts for the station's own mail";

    z.terminal.settings.mailboxCall.clear();
    Add(8, 0, "");
    UpdateMailInfo(z);
    EXPECT_EQ(z.Mbx.Store.UnreadCount, 0) << "without a mailbox call nothing is the station's";
}

// Two messages with their bodies, through the store's own operation.
class MailStoreMessages : public MailStore {
protected:
    void SetUp() override
    {
        MailStore::SetUp();
        ASSERT_TRUE(AddMessage(z, RawNumber(1), RawDate(QDateTime::currentDateTime()),
                               QByteArray(1, '\0'), "One", "DL1AB", "DL2CD", "First\r"));
        ASSERT_TRUE(AddMessage(z, RawNumber(2), RawDate(QDateTime::currentDateTime()),
                               QByteArray(1, '\1'), "Two", "DL1AB", "ALL", "Second\r"));
    }
};

TEST_F(MailStoreMessages, AChangeTheIndexCannotTakeLeavesEveryRecordAndBodyAsItWas)
{
    const QByteArray file = ReadFile("mailbox.idx");
    const TMailIndex before = Index();
    ASSERT_TRUE(QFile::setPermissions(Path("mailbox.idx"), QFileDevice::ReadOwner));

    EXPECT_FALSE(AddMessage(z, RawNumber(3), RawDate(QDateTime::currentDateTime()),
                            QByteArray(1, '\0'), "Three", "DL1AB", "DL2CD", "Third\r"));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/3/3.msg")));
    EXPECT_FALSE(MarkRead(z, {0}));
    EXPECT_FALSE(UpdateMessage(z, 0, QByteArray(1, '\4'), "Changed", "DL5NEW", "DL2CD", "New\r"));
    EXPECT_FALSE(DeleteMessage(z, RawNumber(1)));
    EXPECT_FALSE(DeleteMessages(z, {true, true}));
    PumpEvents(5);
    EXPECT_EQ(MailIndexBytes(Index()), MailIndexBytes(before));
    EXPECT_EQ(ReadFile("mailbox.idx"), file);
    EXPECT_EQ(ReadMsgFile(z, "1"), "First\r");
    EXPECT_EQ(ReadMsgFile(z, "2"), "Second\r");
}

TEST_F(MailStoreMessages, EachChangeIsSavedWithItsBody)
{
    const QByteArray file = ReadFile("mailbox.idx");
    EXPECT_FALSE(MarkRead(z, {})) << "nothing to mark";
    EXPECT_FALSE(MarkRead(z, {-1, 2})) << "no such record";
    EXPECT_EQ(ReadFile("mailbox.idx"), file);
    EXPECT_TRUE(MarkRead(z, {0}));
    EXPECT_EQ(ReadFile("mailbox.idx").at(16), '\x04');

    EXPECT_TRUE(UpdateMessage(z, 1, QByteArray(1, '\2'), "Changed", "DL5NEW", "DB0XX", "New\r"));
    EXPECT_EQ(ReadFile("mailbox.idx").mid(65, 65), RawNumber(2) + RawNumber(4) + Index().Date[1] +
                                                       '\2' + "DL5NEWDB0XX       " +
                                                       QByteArray("Changed").leftJustified(30));
    EXPECT_EQ(ReadMsgFile(z, "2"), "New\r");

    EXPECT_TRUE(DeleteMessage(z, RawNumber(1)));
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/1/1.msg")));
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 65);
    EXPECT_TRUE(DeleteMessages(z, {true}));
    EXPECT_EQ(Index().Count(), 0);
    EXPECT_EQ(ReadFile("mailbox.idx").size(), 0);
    PumpEvents(5);
    EXPECT_FALSE(QFileInfo::exists(Path("MAIL/2/2.msg")));
}
