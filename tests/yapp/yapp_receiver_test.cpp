#include "yapp/yapp_receiver.h"

#include "platform/file_share.h"
#include "support/full_disk.h"
#include "yapp/yapp_test_support.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray B(const char* bytes, qsizetype n) { return QByteArray(bytes, n); }

// 06 02 answers the header of a new file and asks for it from the start; 06 03 confirms a file
// once its last bytes are written.
const QByteArray RF = B("\x06\x02", 2);
const QByteArray AF = B("\x06\x03", 2);
// Errors found while handling the header are refused with type 15, whereas a failed write of data
// cancels the transfer with type 18. The length bytes 0x16 and 0x13 count the 22 and 19 characters
// of the texts.
const QByteArray HeaderError = "\x15\x16HD: File Header Error!";
const QByteArray IoError = "\x15\x13HD: File I/O Error!";
const QByteArray DataIoError = "\x18\x13"
                               "DT: File I/O Error!";

} // namespace

class YappReceiver : public YappChannel {
protected:
    // Every file under the program directory, relative to it.
    QStringList Files() const
    {
        QStringList out;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(dir.path()).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    void ExpectTalk()
    {
        EXPECT_EQ(Ch().yappState, YappState::Idle);
        EXPECT_EQ(Ch().mode, ChannelMode::Talk);
    }
};

TEST_F(YappReceiver, ANewFileIsCreatedEmptyAndAskedForFromTheStart)
{
    Ch().remoteInput = "/inf";
    StartReceive();
    EXPECT_TRUE(Ch().remoteInput.isEmpty());
    Feed(Header("report.txt", "12345"));
    EXPECT_EQ(Sent(), RF);
    EXPECT_EQ(Ch().yappState, YappState::Receiving);
    EXPECT_EQ(Ch().mode, ChannelMode::Yapp);
    EXPECT_EQ(Ch().yappFileSize, 12345);
    EXPECT_EQ(Ch().yappBytesDone, 0);
    EXPECT_EQ(Notices(), QList<QByteArray>{"Start receiving the report.txt file."});
    EXPECT_TRUE(QFile::exists(Path("YAPP/report.txt")));
    EXPECT_EQ(ReadFile("YAPP/report.txt"), "");
}

TEST_F(YappReceiver, AFileThatHoldsDataIsContinuedWhereItEnds)
{
    const QByteArray head = Pattern(5000);
    WriteFile("YAPP/report.txt", head);
    StartReceive();
    Feed(Header("report.txt", "12345"));
    EXPECT_EQ(Sent(), B("\x15\x07R\x00"
                        "5000\x00",
                        9));
    EXPECT_EQ(Ch().yappBytesDone, 5000);
    EXPECT_EQ(Notices(), QList<QByteArray>{"Continue receiving the report.txt file."});

    const QByteArray tail = Pattern(7345, 3);
    for (qsizetype i = 0; i < tail.size(); i += 100)
        Feed(Block(tail.mid(i, 100)));
    Feed(Pair(YappEtx, 0x01));
    EXPECT_EQ(ReadFile("YAPP/report.txt"), head + tail);
    EXPECT_EQ(Ch().yappBytesDone, 12345);
}

// The name comes from the air: only its last component is used, inside
// "YAPP", and a name that leaves nothing usable is refused.
TEST_F(YappReceiver, AHeaderNameNeverLeadsOutOfTheYappDirectory)
{
    const struct {
        QByteArray sent;
        const char* stored; // nullptr: refused
    } cases[] = {
        {"..\\..\\windows\\win.ini", "YAPP/win.ini"},
        {"/etc/passwd", "YAPP/passwd"},
        {"../../escape.txt", "YAPP/escape.txt"},
        {"C:report.doc", "YAPP/report.doc"},
        {"sub/dir\\mixed:name.bin", "YAPP/name.bin"},
        {".hidden", "YAPP/.hidden"},
        {"...", "YAPP/..."},
        {"dir/", nullptr},
        {"dir\\..", nullptr},
        {"..", nullptr},
        {".", nullptr},
        {"", nullptr},
        {"bad\x01name", nullptr},
        {"line\rbreak", nullptr},
        {"del\x7F", nullptr},
        {"c1\x81"
         "control",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent.toStdString());
        Ch().receiveText.clear();
        StartReceive();
        Feed(Header(c.sent, "10"));
        if (c.stored) {
            EXPECT_EQ(Sent(), RF);
            EXPECT_EQ(Ch().yappFilePath, Path(c.stored));
            EXPECT_EQ(Files(), QStringList{c.stored});
            QFile::remove(Path(c.stored));
        } else {
            EXPECT_EQ(Sent(), HeaderError);
            EXPECT_EQ(Notices(), QList<QByteArray>{"HD: File Header Error!"});
            EXPECT_TRUE(Files().isEmpty());
        }
        Ch().yappState = YappState::Idle;
        Ch().mode = ChannelMode::Talk;
    }
}

TEST_F(YappReceiver, AHeaderWithoutAUsableSizeIsRefused)
{
    const struct {
        const char* name;
        QByteArray payload;
    } cases[] = {
        {"size 0", B("a.txt\x00"
                     "0\x00",
                     8)},
        {"no NUL at all", "a.txt 100"},
        {"no size text", B("a.txt\x00", 6)},
        {"not a number", B("a.txt\x00"
                           "lots\x00",
                           11)},
        {"negative", B("a.txt\x00"
                       "-5\x00",
                       9)},
        {"beyond 32 bits", B("a.txt\x00"
                             "2147483648\x00",
                             17)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ch().receiveText.clear();
        StartReceive();
        Feed(YappLengthFrame(YappSoh, c.payload));
        EXPECT_EQ(Sent(), HeaderError);
        ExpectTalk();
        EXPECT_FALSE(QFile::exists(Path("YAPP/a.txt")));
    }
}

TEST_F(YappReceiver, TheSizeEndsAtItsNulOrAtTheEndOfThePayload)
{
    StartReceive();
    Feed(YappLengthFrame(YappSoh, B("a.txt\x00"
                                    "2147483647\x00junk",
                                    21)));
    EXPECT_EQ(Ch().yappFileSize, 2147483647);
    Ch().yappState = YappState::WaitHeader;
    Feed(YappLengthFrame(YappSoh, B("b.txt\x00"
                                    "77",
                                    8)));
    EXPECT_EQ(Ch().yappFileSize, 77);
}

TEST_F(YappReceiver, AFileThatCannotBeOpenedIsRefused)
{
    WriteFile("YAPP/busy.txt", "held");
    QFile held(Path("YAPP/busy.txt"));
    // The exclusive hold makes the receiver's own attempt to open the file fail. The test stops
    // here if the hold itself does not succeed.
    ASSERT_TRUE(platform::OpenShared(held, QIODevice::ReadOnly, platform::FileShare::Exclusive));
    StartReceive();
    Feed(Header("busy.txt", "100"));
    EXPECT_EQ(Sent(), IoError);
    EXPECT_EQ(Notices(), QList<QByteArray>{"HD: File I/O Error!"});
    ExpectTalk();
    // The file is released first because Windows does not delete a file that is held open in this
    // way.
    held.close();

    // The directory of received files is gone.
    QDir(Path("YAPP")).removeRecursively();
    // The receiver does not create the directory again; the missing directory leads to the same
    // refusal as a locked file.
    StartReceive();
    Feed(Header("new.txt", "100"));
    EXPECT_EQ(Sent(), IoError);
}

TEST_F(YappReceiver, DataIsWrittenInPortionsOfFourThousandBytes)
{
    Receiving("big.bin", 10000);
    const QByteArray data = Pattern(4000);
    for (int i = 0; i < 39; ++i)
        Feed(Block(data.mid(i * 100, 100)));
    EXPECT_EQ(Ch().yappWriteBuffer.size(), 3900);
    EXPECT_EQ(ReadFile("YAPP/big.bin"), "");
    Feed(Block(data.mid(3900, 100)));
    EXPECT_TRUE(Ch().yappWriteBuffer.isEmpty());
    EXPECT_EQ(ReadFile("YAPP/big.bin"), data);
    EXPECT_EQ(Ch().yappBytesDone, 4000);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(YappReceiver, EndOfFileWritesTheRestAndWaitsForTheNextHeader)
{
    Receiving("small.txt", 150);
    const QByteArray data = Pattern(150);
    Feed(Block(data.left(100)) + Block(data.mid(100)) + Pair(YappEtx, 0x01));
    EXPECT_EQ(ReadFile("YAPP/small.txt"), data);
    EXPECT_EQ(Sent(), AF);
    EXPECT_EQ(Notices(), (QList<QByteArray>{"Start receiving the small.txt file.",
                                            "File small.txt received!"}));
    EXPECT_EQ(Ch().yappState, YappState::WaitHeader);
    EXPECT_EQ(Ch().mode, ChannelMode::Yapp);

    // A second file of the same transfer, then its end.
    Feed(Header("second.txt", "3") + Block("xyz") + Pair(YappEtx, 0x01) + Pair(YappEot, 0x01));
    EXPECT_EQ(ReadFile("YAPP/second.txt"), "xyz");
    EXPECT_EQ(Sent(), RF + AF + B("\x06\x04", 2));
    ExpectTalk();
}

TEST_F(YappReceiver, AFailedLastWriteIsReportedInsteadOfReceived)
{
    Receiving("lost.txt", 150);
    Feed(Block(Pattern(150)));
    // The 150 bytes are still in memory, so the missing file is noticed at the final write. That
    // write must not create the file anew, or it would hold a fragment and be reported as
    // received.
    QFile::remove(Path("YAPP/lost.txt"));
    Feed(Pair(YappEtx, 0x01));
    EXPECT_EQ(Sent(), DataIoError);
    EXPECT_EQ(Notices(),
              (QList<QByteArray>{"Start receiving the lost.txt file.", "DT: File I/O Error!"}));
    ExpectTalk();
    EXPECT_FALSE(QFile::exists(Path("YAPP/lost.txt")));
}

TEST_F(YappReceiver, AFailedPortionEndsTheReceive)
{
    Receiving("gone.bin", 10000);
    QFile::remove(Path("YAPP/gone.bin"));
    for (int i = 0; i < 40; ++i)
        Feed(Block(Pattern(100)));
    EXPECT_EQ(Sent(), DataIoError);
    ExpectTalk();
    EXPECT_TRUE(Ch().yappWriteBuffer.isEmpty());
}

TEST_F(YappReceiver, APortionThatDoesNotFitLeavesTheFileWhereTheResumeGoesOn)
{
    Receiving("big.bin", 12000);
    const QByteArray data = Pattern(12000);
    for (int i = 0; i < 40; ++i)
        Feed(Block(data.mid(i * 100, 100)));
    // The first portion has to be on disk before the space runs out, or the offset checked below
    // would prove nothing.
    ASSERT_EQ(ReadFile("YAPP/big.bin").size(), 4000);
    // The disk fills up in the middle of the second portion.
    WithFullDiskAfter(6000, [&] {
        for (int i = 40; i < 80; ++i)
            Feed(Block(data.mid(i * 100, 100)));
    });
    EXPECT_EQ(Sent(), DataIoError);
    // The second portion would cover bytes 4000 to 8000, with room up to 6000. The part that did
    // fit is taken back, so the file ends at a whole portion and the resume asks for 4000.
    EXPECT_EQ(ReadFile("YAPP/big.bin"), data.left(4000));

    StartReceive();
    Feed(Header("big.bin", "12000"));
    EXPECT_EQ(Sent(), B("\x15\x07R\x00"
                        "4000\x00",
                        9));
}

TEST_F(YappReceiver, NoMoreThanTheAnnouncedSizeIsTaken)
{
    Receiving("exact.bin", 250);
    const QByteArray data = Pattern(300);
    Feed(Block(data.left(100)) + Block(data.mid(100, 100)));
    // 200 of the 250 bytes are here, and this block would make 300. It is dropped as a whole, not
    // cut to 50, and the 200 bytes received before it are written.
    Feed(Block(data.mid(200, 100)));
    EXPECT_EQ(Sent(), "\x18\x08"
                      "Aborted!");
    ExpectTalk();
    EXPECT_EQ(ReadFile("YAPP/exact.bin"), data.left(200));
}

TEST_F(YappReceiver, ACancelWritesWhatWasReceivedAndEndsWithoutANotice)
{
    Receiving("part.bin", 1000);
    Ch().receiveText.clear();
    Feed(Block("first part") + YappLengthFrame(YappCan, "stop") + Block("never"));
    EXPECT_EQ(ReadFile("YAPP/part.bin"), "first part");
    EXPECT_EQ(Sent(), B("\x06\x05", 2));
    EXPECT_TRUE(Notices().isEmpty());
    ExpectTalk();
    EXPECT_TRUE(Ch().yappRxBuffer.isEmpty());
}

TEST_F(YappReceiver, AnAbortWritesWhatWasReceivedInEveryState)
{
    Receiving("part.bin", 1000);
    Feed(Block("kept"));
    yapp.YappAbort(0);
    EXPECT_EQ(ReadFile("YAPP/part.bin"), "kept");
    EXPECT_EQ(Sent(), "\x18\x08"
                      "Aborted!");
    ExpectTalk();

    yapp.YappAbort(0);
    EXPECT_EQ(Sent(), "\x18\x08"
                      "Aborted!");
    ExpectTalk();
}

TEST_F(YappReceiver, EndOfTransferWithoutAFileReturnsToTalk)
{
    StartReceive();
    Feed(Pair(YappEot, 0x01));
    EXPECT_EQ(Sent(), B("\x06\x04", 2));
    ExpectTalk();
}

TEST_F(YappReceiver, AnOfferDuringASendIsNotTaken)
{
    Ch().yappState = YappState::WaitAnswer;
    Ch().mode = ChannelMode::Yapp;
    yapp.YappStartReceive(0);
    EXPECT_EQ(Ch().yappState, YappState::WaitAnswer);
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(YappReceiver, AFileThatAnotherChannelReceivesIsRefused)
{
    Channel& other = terminal.channels[3];
    other.yappState = YappState::Receiving;
    other.mode = ChannelMode::Yapp;
    other.yappFilePath = Path("YAPP/same.txt");
    WriteFile("YAPP/same.txt", "theirs");
    StartReceive();
    Feed(Header("same.txt", "100"));
    EXPECT_EQ(Sent(), IoError);
    ExpectTalk();
    EXPECT_EQ(ReadFile("YAPP/same.txt"), "theirs");

    // Once the other receive has ended, the file is continued as usual.
    other.yappState = YappState::Idle;
    StartReceive();
    Feed(Header("same.txt", "100"));
    EXPECT_EQ(Sent(), B("\x15\x04R\x00"
                        "6\x00",
                        6));
}
