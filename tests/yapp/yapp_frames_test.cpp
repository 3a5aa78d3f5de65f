#include "yapp/yapp_frames.h"

#include "yapp/yapp_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

QByteArray B(const char* bytes, qsizetype n) { return QByteArray(bytes, n); }

} // namespace

using YappFrames = YappChannel;

TEST_F(YappFrames, EachBuilderQueuesItsBytesAndOnlyRefusalsShowTheirReason)
{
    Ch().YappFileName = "report.txt";
    Ch().YappFileSize = 12345;
    struct Case {
        const char* name;
        std::function<void(Core&)> build;
        QByteArray bytes;
        QByteArray notice;
    };
    const Case cases[] = {
        {"SI", [](Core& z) { YappSendSI(z, 0); }, B("\x05\x01", 2), {}},
        {"RR", [](Core& z) { YappSendRR(z, 0); }, B("\x06\x01", 2), {}},
        {"RF", [](Core& z) { YappSendRF(z, 0); }, B("\x06\x02", 2), {}},
        {"AF", [](Core& z) { YappSendAF(z, 0); }, B("\x06\x03", 2), {}},
        {"AT", [](Core& z) { YappSendAT(z, 0); }, B("\x06\x04", 2), {}},
        {"CA", [](Core& z) { YappSendCA(z, 0); }, B("\x06\x05", 2), {}},
        {"EF", [](Core& z) { YappSendEF(z, 0); }, B("\x03\x01", 2), {}},
        {"ET", [](Core& z) { YappSendET(z, 0); }, B("\x04\x01", 2), {}},
        {"HD",
         [](Core& z) { YappSendHD(z, 0); },
         B("\x01\x11report.txt\x00"
           "12345\x00",
           19),
         {}},
        {"DT",
         [](Core& z) { YappSendDT(z, 0, "abc"); },
         B("\x02\x03"
           "abc",
           5),
         {}},
        {"RE",
         [](Core& z) { YappSendRE(z, 0, 5000); },
         B("\x15\x07R\x00"
           "5000\x00",
           9),
         {}},
        {"NR", [](Core& z) { YappSendNR(z, 0, "No!"); }, B("\x15\x03No!", 5), "No!"},
        {"CN", [](Core& z) { YappSendCN(z, 0, "Aborted!"); },
         B("\x18\x08"
           "Aborted!",
           10),
         "Aborted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ch().RxWinText.clear();
        c.build(z);
        EXPECT_EQ(Sent(), c.bytes);
        EXPECT_EQ(Notices(), c.notice.isEmpty() ? QList<QByteArray>{} : QList{c.notice});
    }
}

TEST_F(YappFrames, ABlockOf256BytesHasTheLengthByteZero)
{
    const QByteArray data = Pattern(256);
    YappSendDT(z, 0, data);
    EXPECT_EQ(Sent(), B("\x02\x00", 2) + data);
}

TEST(YappLengthFrame, NeverCarriesMoreThanItsLengthByteTells)
{
    EXPECT_EQ(YappLengthFrame(YappCan, QByteArray(300, 'x')), "\x18\xFF" + QByteArray(255, 'x'));
    EXPECT_EQ(YappLengthFrame(YappStx, QByteArray(300, 'x')),
              B("\x02\x00", 2) + QByteArray(256, 'x'));
    EXPECT_EQ(YappLengthFrame(YappNak, {}), B("\x15\x00", 2));
}

TEST(YappNumber, ReadsSignedThirtyTwoBitDecimalsElseZero)
{
    const struct {
        const char* text;
        qint32 value;
    } cases[] = {
        {"12345", 12345},
        {"0", 0},
        {"-5", -5},
        {"+7", 7},
        {"2147483647", std::numeric_limits<qint32>::max()},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"99999999999999999999", 0},
        {"", 0},
        {"-", 0},
        {"12a", 0},
        {" 12", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YappNumber(c.text), c.value) << c.text;
}

TEST_F(YappFrames, AnyReceivedDataIsProgressInEveryState)
{
    for (quint8 state : {0, 1, 2, 3, 4, 5}) {
        Ch().YappState = state;
        Ch().ChannelMode = state == 0 ? ModeTalk : ModeYapp;
        Ch().YappIdleTicks = 321;
        Feed("x");
        EXPECT_EQ(Ch().YappIdleTicks, 0) << int(state);
        Ch().YappRxBuffer.clear();
    }
}

// Talk mode: only an offer is looked for, and talk text never piles up.
TEST_F(YappFrames, IdleChannelWatchesOnlyForAnOffer)
{
    const struct {
        const char* name;
        bool autoReceive;
        QList<QByteArray> frames;
        QByteArray left;
        QByteArray sent;
        quint8 state;
    } cases[] = {
        {"talk text is dropped", true, {"hello"}, {}, {}, 0},
        {"talk text ending in ENQ keeps the ENQ", true, {"hello\x05"}, "\x05", {}, 0},
        {"an offer cut over two frames starts a receive",
         true,
         {"hi\x05", "\x01"},
         {},
         B("\x06\x01", 2),
         1},
        {"an offer in the middle of text starts a receive",
         true,
         {"ab\x05\x01"
          "cd"},
         {},
         B("\x06\x01", 2),
         1},
        {"without auto receive an offer is dropped", false, {"\x05\x01"}, {}, {}, 0},
        {"a single byte waits unexamined", true, {"h"}, "h", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ch().YappState = YappIdle;
        Ch().ChannelMode = ModeTalk;
        Ch().YappRxBuffer.clear();
        z.Options.YappAutoReceive = c.autoReceive;
        for (const QByteArray& f : c.frames)
            Feed(f);
        EXPECT_EQ(Ch().YappRxBuffer, c.left);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Ch().YappState, c.state);
        EXPECT_EQ(Ch().ChannelMode, c.state == 0 ? ModeTalk : ModeYapp);
    }
}

TEST_F(YappFrames, ASingleByteWaitsInEveryState)
{
    for (quint8 state : {1, 2, 3, 4, 5}) {
        Ch().YappState = state;
        Ch().ChannelMode = ModeYapp;
        Ch().YappRxBuffer.clear();
        Feed("Z");
        EXPECT_EQ(Ch().YappRxBuffer, "Z") << int(state);
        EXPECT_EQ(Ch().YappState, state);
        EXPECT_TRUE(Sent().isEmpty());
    }
}

TEST_F(YappFrames, ADataBlockWaitsUntilItIsWholeHoweverItArrives)
{
    Receiving("big.bin", 100000);
    const QByteArray data = Pattern(256);
    const QByteArray frame = Block(data);
    Feed(frame.left(1));
    Feed(frame.mid(1, 101)); // length byte 0 and 100 bytes: 256 are due
    EXPECT_EQ(Ch().YappState, YappReceiving);
    EXPECT_EQ(Ch().YappBytesDone, 0);
    Feed(frame.mid(102, 100));
    EXPECT_EQ(Ch().YappBytesDone, 0);
    Feed(frame.mid(202));
    EXPECT_EQ(Ch().YappBytesDone, 256);
    EXPECT_EQ(Ch().YappWriteBuffer, data);
    EXPECT_TRUE(Ch().YappRxBuffer.isEmpty());
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(YappFrames, ReceiverAbortsOnTextAndEndsQuietlyOnACancel)
{
    const struct {
        const char* name;
        quint8 state;
        QByteArray input;
        QByteArray sent;
        QList<QByteArray> notices;
    } cases[] = {
        {"text while waiting for the header",
         YappWaitHeader,
         "hi",
         "\x18\x08"
         "Aborted!",
         {"Aborted!"}},
        {"text while taking data",
         YappReceiving,
         "hi",
         "\x18\x08"
         "Aborted!",
         {"Aborted!"}},
        {"a cancel without reason", YappReceiving, B("\x18\x00", 2), B("\x06\x05", 2), {}},
        {"a cancel with reason and more behind it",
         YappWaitHeader,
         "\x18\x02no\x05\x01",
         B("\x06\x05", 2),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ch().RxWinText.clear();
        if (c.state == YappWaitHeader)
            StartReceive();
        else
            Receiving("f.bin", 1000);
        Ch().RxWinText.clear();
        Feed(c.input);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Notices(), c.notices);
        EXPECT_EQ(Ch().YappState, YappIdle);
        EXPECT_EQ(Ch().ChannelMode, ModeTalk);
        EXPECT_TRUE(Ch().YappRxBuffer.isEmpty());
    }
}

TEST_F(YappFrames, APartOfACancelWaitsForItsReason)
{
    Receiving("f.bin", 1000);
    Feed("\x18\x05"
         "Sto");
    EXPECT_EQ(Ch().YappState, YappReceiving);
    EXPECT_TRUE(Sent().isEmpty());
    Feed("p!");
    EXPECT_EQ(Sent(), B("\x06\x05", 2));
    EXPECT_EQ(Ch().YappState, YappIdle);
}

TEST_F(YappFrames, AnOfferWhileWaitingForTheHeaderStartsTheReceiveAgain)
{
    StartReceive();
    Ch().YappFileName = "stale";
    Ch().YappFileSize = 99;
    Feed(QByteArray("\x05\x01", 2));
    EXPECT_EQ(Sent(), B("\x06\x01", 2));
    EXPECT_EQ(Ch().YappState, YappWaitHeader);
    EXPECT_TRUE(Ch().YappFileName.isEmpty());
    EXPECT_EQ(Ch().YappFileSize, 0);
}

// A waiting sender skips what it does not know; it never aborts.
TEST_F(YappFrames, WaitingSenderSkipsUnknownBytesOneByOne)
{
    Ch().YappState = YappWaitAnswer;
    Ch().ChannelMode = ModeYapp;
    Ch().YappFileName = "a.txt";
    Ch().YappFileSize = 5;
    Feed("abc\x06\x01");
    EXPECT_EQ(Sent(), B("\x01\x08"
                        "a.txt\x00"
                        "5\x00",
                        10));
    EXPECT_EQ(Ch().YappState, YappWaitAnswer);

    // A whole data frame of text leaves only its last byte, which waits.
    Feed(QByteArray(60000, 'q') + "\x06");
    EXPECT_EQ(Ch().YappRxBuffer, "\x06");
    Feed("\x04");
    EXPECT_EQ(Ch().YappState, YappIdle);
    EXPECT_EQ(Ch().ChannelMode, ModeTalk);
}

TEST_F(YappFrames, WaitingSenderDropsWhatFollowsAWholeNak)
{
    Ch().YappState = YappWaitAnswer;
    Ch().ChannelMode = ModeYapp;
    Feed("\x15\x03No!");
    EXPECT_EQ(Ch().YappState, YappIdle);
    EXPECT_TRUE(Ch().YappRxBuffer.isEmpty());

    Ch().YappState = YappWaitAnswer;
    Ch().ChannelMode = ModeYapp;
    Feed("\x15\x03No");
    EXPECT_EQ(Ch().YappState, YappWaitAnswer); // waits for its last byte
    Feed("!\x05\x01more");
    EXPECT_EQ(Ch().YappState, YappIdle);
    EXPECT_TRUE(Ch().YappRxBuffer.isEmpty());
}

TEST_F(YappFrames, SenderAbortsOnAnythingButACancelWhileSendingOrWaitingForTheFileAck)
{
    for (quint8 state : {YappSending, YappWaitFileAck}) {
        SCOPED_TRACE(int(state));
        Ch().YappState = state;
        Ch().ChannelMode = ModeYapp;
        Ch().YappFilePath = Path("missing");
        Feed("ok");
        EXPECT_EQ(Sent(), "\x18\x08"
                          "Aborted!");
        EXPECT_EQ(Ch().YappState, YappIdle);
        EXPECT_EQ(Ch().ChannelMode, ModeTalk);

        Ch().YappState = state;
        Ch().ChannelMode = ModeYapp;
        Feed("\x18\x01x");
        EXPECT_EQ(Sent(), B("\x06\x05", 2));
        EXPECT_EQ(Ch().YappState, YappIdle);
    }
}

TEST_F(YappFrames, AnUnknownStateKeepsNothing)
{
    Ch().YappState = 9;
    Feed("abc");
    EXPECT_TRUE(Ch().YappRxBuffer.isEmpty());
    EXPECT_TRUE(Sent().isEmpty());
}
