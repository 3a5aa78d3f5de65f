#include "yapp/yapp_sender.h"

#include "terminal/channels.h"
#include "yapp/yapp_receiver.h"
#include "yapp/yapp_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray B(const char* bytes, qsizetype n) { return QByteArray(bytes, n); }

const QByteArray SI = B("\x05\x01", 2);
const QByteArray RR = B("\x06\x01", 2);
const QByteArray RF = B("\x06\x02", 2);
const QByteArray AF = B("\x06\x03", 2);
const QByteArray AT = B("\x06\x04", 2);
const QByteArray EF = B("\x03\x01", 2);
const QByteArray ET = B("\x04\x01", 2);

// The data blocks at the start of queued bytes, and what follows them.
struct Blocks {
    QList<QByteArray> data;
    QByteArray rest;
};

// Walks from block to block by their length bytes and stops at the first byte that does not start
// a block. For 02 03 "abc" 03 01 it stores "abc", moves on by 5 and leaves 03 01 as the rest.
Blocks CutBlocks(const QByteArray& queued)
{
    Blocks out;
    qsizetype i = 0;
    while (i + 1 < queued.size() && queued.at(i) == YappStx) {
        // The cast is needed because char may be signed, which would turn a length above 127
        // negative. A length of 0 stands for 256.
        const qsizetype n = quint8(queued.at(i + 1)) == 0 ? 256 : quint8(queued.at(i + 1));
        out.data << queued.mid(i + 2, n);
        i += n + 2;
    }
    out.rest = queued.mid(i);
    return out;
}

QList<qsizetype> Sizes(const QList<QByteArray>& blocks)
{
    QList<qsizetype> out;
    for (const QByteArray& b : blocks)
        out << b.size();
    return out;
}

} // namespace

class YappSender : public YappChannel {
protected:
    // Offers a file of this content; the offer is taken from the queue.
    void Offer(const QString& name, const QByteArray& content)
    {
        WriteFile(name, content);
        Ch().yappFilePath = Path(name);
        yapp.YappStartSend(0);
        ASSERT_EQ(Sent(), SI);
    }
    // The pump's next run, as the engine's answer about outstanding frames
    // makes it.
    void Pump() { terminal.channels.SendQueuedData(0); }
    // What the pump's runs queue until the file has gone out (or the send
    // has ended otherwise).
    QByteArray PumpWhileSending()
    {
        QByteArray all;
        for (int run = 0; run < 10 && Ch().yappState == YappState::Sending; ++run) {
            Pump();
            all += Sent();
        }
        return all;
    }
    void ExpectTalk()
    {
        EXPECT_EQ(Ch().yappState, YappState::Idle);
        EXPECT_EQ(Ch().mode, ChannelMode::Talk);
    }
};

TEST_F(YappSender, AnOfferedFileGoesOutInBlocksOfAHundredThenEndsWithEfAndEt)
{
    const QByteArray content = Pattern(250);
    Offer("file.bin", content);
    EXPECT_EQ(Ch().yappState, YappState::WaitAnswer);
    EXPECT_EQ(Ch().mode, ChannelMode::Yapp);
    EXPECT_EQ(Ch().yappFileSize, 250);

    Feed(RR);
    EXPECT_EQ(Sent(), B("\x01\x0D"
                        "file.bin\x00"
                        "250\x00",
                        15));
    Feed(RF);
    const Blocks sent = CutBlocks(Sent());
    EXPECT_EQ(Sizes(sent.data), (QList<qsizetype>{100, 100, 50}));
    EXPECT_EQ(sent.data.join(), content);
    EXPECT_EQ(sent.rest, EF);
    EXPECT_EQ(Ch().yappBytesDone, 250);
    EXPECT_EQ(Ch().yappState, YappState::WaitFileAck);
    EXPECT_EQ(Notices(), QList<QByteArray>{"Start sending the file.bin file."});

    Feed(AF);
    EXPECT_EQ(Sent(), ET);
    EXPECT_EQ(Ch().yappState, YappState::WaitAnswer);
    EXPECT_EQ(Notices().last(), "File file.bin sent!");

    // The other operator's text is skipped until the transfer's end is acknowledged.
    Feed("thanks, 73");
    EXPECT_EQ(Ch().mode, ChannelMode::Yapp);
    Feed(AT);
    ExpectTalk();
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(YappSender, TwoThousandBytesGiveTwentyBlocksAndEfAtOnce)
{
    const QByteArray content = Pattern(2000);
    Offer("f.bin", content);
    Feed(RF);
    // With their two leading bytes, the 20 blocks take 2040 bytes, which is past the top-up level.
    // The end-of-file frame still follows in the same run and needs no further pump.
    const Blocks sent = CutBlocks(Sent());
    EXPECT_EQ(sent.data.size(), 20);
    EXPECT_EQ(sent.data.join(), content);
    EXPECT_EQ(sent.rest, EF);
}

TEST_F(YappSender, TheTopUpStopsAtTwoThousandQueuedBytesAndGoesOnWithEachPumpRun)
{
    const QByteArray content = Pattern(4500);
    Offer("f.bin", content);
    Feed(RF);
    QByteArray queued = Ch().txBuffer;
    EXPECT_GE(queued.size(), YappTopUpLevel);
    EXPECT_LT(queued.size(), YappTopUpLevel + 102);
    EXPECT_EQ(Ch().yappState, YappState::Sending);
    QByteArray all = Sent();
    all += PumpWhileSending();
    const Blocks sent = CutBlocks(all);
    EXPECT_EQ(sent.data.join(), content);
    EXPECT_EQ(sent.rest, EF);
}

TEST_F(YappSender, AFileThatGrowsWhileItIsSentGoesOutAsLongAsItWasOffered)
{
    // Two chunks go out at once; the file grows before the third is read,
    // which then reaches past the size that was announced.
    const QByteArray content = Pattern(4500);
    Offer("log.txt", content);
    Feed(RF);
    QByteArray all = Sent();
    QFile f(Path("log.txt"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("grown afterwards");
    f.close();
    all += PumpWhileSending();
    const Blocks sent = CutBlocks(all);
    // The last read starts at 4000 and finds 516 bytes, of which only 500 belong to the announced
    // size. Sending more would make the receiver abort.
    EXPECT_EQ(sent.data.join(), content);
    EXPECT_EQ(sent.rest, EF);
}

TEST_F(YappSender, AFileThatShrinksWhileItIsSentIsNotEndedAsWhole)
{
    const QByteArray content = Pattern(4500);
    Offer("f.bin", content);
    Feed(RF);
    QByteArray all = Sent();
    QFile f(Path("f.bin"));
    // The first 2000 bytes are out and the next 2000 are already in memory, so shortening the file
    // to 3000 shows only at the read from 4000.
    ASSERT_TRUE(f.resize(3000));
    // What was read ahead still goes out; the next read finds the end too soon.
    all += PumpWhileSending();
    const Blocks sent = CutBlocks(all);
    EXPECT_EQ(sent.data.join(), content.left(4000));
    // The send ends with a cancel and not with an end of file, so the receiver does not take the
    // short file for a whole one.
    EXPECT_EQ(sent.rest, "\x18\x13"
                         "DT: File I/O Error!");
    ExpectTalk();
}

TEST_F(YappSender, AFileThatCannotBeReadAnyMoreEndsTheSend)
{
    const QByteArray content = Pattern(4500);
    Offer("f.bin", content);
    Feed(RF);
    Sent();
    QFile::remove(Path("f.bin"));
    Ch().receiveText.clear();
    // What was read ahead still goes out; the next read fails.
    QByteArray all;
    all += PumpWhileSending();
    const Blocks sent = CutBlocks(all);
    EXPECT_EQ(sent.data.join(), content.mid(2000, 2000));
    EXPECT_EQ(sent.rest, "\x18\x13"
                         "DT: File I/O Error!");
    EXPECT_EQ(Notices(), QList<QByteArray>{"DT: File I/O Error!"});
    ExpectTalk();
}

TEST_F(YappSender, AResumeSendsFromTheReceiversOffsetAndALaterWholeRequestFromTheStart)
{
    const QByteArray content = Pattern(4500);
    Offer("f.bin", content);
    Feed(YappLengthFrame(YappNak, B("R\x00"
                                    "1000\x00",
                                    7)));
    QByteArray all = Sent();
    EXPECT_EQ(Notices(), QList<QByteArray>{"Continue sending the f.bin file."});
    all += PumpWhileSending();
    const Blocks sent = CutBlocks(all);
    ASSERT_FALSE(sent.data.isEmpty());
    EXPECT_EQ(sent.data.first(), content.mid(1000, 100));
    EXPECT_EQ(sent.data.join(), content.mid(1000));
    EXPECT_EQ(sent.rest, EF);
    EXPECT_EQ(Ch().yappBytesDone, 4500);

    Feed(AF);
    ASSERT_EQ(Sent(), ET);
    // The receiver asks for the file again, from its first byte.
    Feed(RF);
    all = Sent();
    all += PumpWhileSending();
    const Blocks again = CutBlocks(all);
    EXPECT_EQ(again.data.join(), content);
    EXPECT_EQ(again.rest, EF);
    EXPECT_EQ(Ch().yappBytesDone, 4500);
}

TEST_F(YappSender, AResumeAtOrBeyondTheEndSendsEfAtOnce)
{
    for (const char* offset : {"4500", "9000"}) {
        SCOPED_TRACE(offset);
        Offer("f.bin", Pattern(4500));
        // The payload is joined from pieces because the offset varies and the NULs on both sides
        // of it have to be kept.
        Feed(YappLengthFrame(YappNak, "R" + QByteArray(1, '\0') + offset + '\0'));
        EXPECT_EQ(Sent(), EF);
        Feed(AF);
        EXPECT_EQ(Sent(), ET);
        EXPECT_EQ(Notices().last(), "File f.bin sent!");
        // This acknowledgement returns the channel to talk, so that the next round can make a new
        // offer.
        Feed(AT);
    }
}

TEST_F(YappSender, AResumeWithoutAnOffsetAboveZeroIsCancelled)
{
    const QByteArray payloads[] = {
        B("R\x00"
          "0\x00",
          4),
        B("R\x00"
          "-20\x00",
          6),
        B("R\x00"
          "abc\x00",
          6),
        B("R\x00"
          "1000",
          6), // no NUL behind the figure
        B("R\x00", 2),
    };
    for (const QByteArray& p : payloads) {
        SCOPED_TRACE(p.toStdString());
        Ch().receiveText.clear();
        Offer("f.bin", Pattern(4500));
        Feed(YappLengthFrame(YappNak, p));
        EXPECT_EQ(Sent(), "\x18\x13RE: File size is 0!");
        EXPECT_EQ(Notices(), QList<QByteArray>{"RE: File size is 0!"});
        ExpectTalk();
    }
}

TEST_F(YappSender, ARefusalEndsTheSendQuietly)
{
    Offer("empty.txt", "");
    Feed(RR);
    EXPECT_EQ(Sent(), B("\x01\x0C"
                        "empty.txt\x00"
                        "0\x00",
                        14));
    Ch().receiveText.clear();
    Feed("\x15\x16HD: File Header Error!");
    ExpectTalk();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(YappSender, TheHeaderNamesTheFileAfterItsLastBackslashOrColon)
{
    for (const char* name : {"dir\\part.txt", "c:part.txt", "a:b\\part.txt"}) {
        SCOPED_TRACE(name);
        Offer(QLatin1String(name), "12");
        Feed(RR);
        EXPECT_EQ(Sent(), B("\x01\x0B"
                            "part.txt\x00"
                            "2\x00",
                            13));
        yapp.YappAbort(0);
        Sent();
    }
}

TEST_F(YappSender, AMissingFileStartsNothing)
{
    Ch().yappFilePath = Path("nothing.here");
    Ch().yappFileSize = 777;
    yapp.YappStartSend(0);
    EXPECT_TRUE(Sent().isEmpty());
    ExpectTalk();
    EXPECT_EQ(Ch().yappFileSize, 0);
}

TEST_F(YappSender, ACancelFromTheReceiverIsAcknowledged)
{
    Offer("f.bin", Pattern(4500));
    Feed(RF);
    Sent();
    Feed("\x18\x04"
         "Full");
    EXPECT_EQ(Sent(), B("\x06\x05", 2));
    ExpectTalk();
}

TEST(YappHeaderName, ANameThatDoesNotFitBesideTheSizeIsShortenedToFitExactly)
{
    const QByteArray long250 = QByteArray(246, 'n') + ".txt";
    const QByteArray longExt = "a." + QByteArray(250, 'e');
    // A payload of 255 bytes less two NULs leaves 253 for name and size. With 100 as the size the
    // name may have 250 bytes; with 123456 it may have 247, here 241 letters, "~1" and ".txt". An
    // extension that is too long itself is cut like the rest of the name, to 245 bytes and "~1".
    const struct {
        const char* name;
        QByteArray fileName;
        qint64 size;
        QByteArray expected;
    } cases[] = {
        {"fits exactly", QByteArray(250, 'a'), 100, QByteArray(250, 'a')},
        {"one byte too long", QByteArray(251, 'a'), 100, QByteArray(248, 'a') + "~1"},
        {"long name keeps its extension", long250, 123456, QByteArray(241, 'n') + "~1.txt"},
        {"extension with no room left", longExt, 123456, longExt.left(245) + "~1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray got = YappHeaderName(c.fileName, c.size);
        EXPECT_EQ(got, c.expected);
        EXPECT_LE(got.size() + QByteArray::number(c.size).size(), YappHeaderNameRoom);
    }
}

TEST_F(YappSender, ALongNameGivesAHeaderOfTheFullLength)
{
    const QString name = QString(246, QLatin1Char('n')) + QStringLiteral(".txt");
    Offer(name, Pattern(123456));
    Feed(RR);
    const QByteArray header = Sent();
    ASSERT_GE(header.size(), 2);
    // The shortened name (247), NUL, the six digits and NUL fill the payload to 255, the most a
    // header's length byte can tell. Type and length byte bring the frame to 257.
    EXPECT_EQ(quint8(header.at(1)), 255);
    EXPECT_EQ(header.size(), 257);
    EXPECT_EQ(header.mid(2, 247), QByteArray(241, 'n') + "~1.txt");
}

TEST_F(YappSender, AFloodOfRequestsDoesNotGrowTheQueueWithoutEnd)
{
    Offer("f.bin", Pattern(100));
    QByteArray requests;
    for (int i = 0; i < 30000; ++i)
        requests += RR;
    Feed(requests);
    EXPECT_LT(Ch().txBuffer.size(), YappTopUpLevel + 257);
    EXPECT_EQ(Ch().yappState, YappState::WaitAnswer);
}
