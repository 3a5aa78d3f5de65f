/*
 * Checks the YAPP protocol in both directions: the bytes that the YappSend builders queue, and how
 * received bytes are taken according to the channel's state. Input collects in yappRxBuffer until
 * it holds something the state can act on. Most tests put the channel into a state, feed input
 * whole or in pieces, then compare the bytes sent, the notices, the new state and what is left in
 * the buffer. Loops over cases rely on Sent() giving only what was queued since its last call.
 */
#include "yapp/yapp_frames.h"

#include "yapp/yapp_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Takes the length because many frames hold a zero byte, where a conversion from a plain C string
// would stop.
QByteArray B(const char* bytes, qsizetype n) { return QByteArray(bytes, n); }

} // namespace

using YappFrames = YappChannel;

TEST_F(YappFrames, EachBuilderQueuesItsBytesAndOnlyRefusalsShowTheirReason)
{
    // The header frame is built from these two fields: 10 bytes of name, a NUL, 5 digits and a NUL
    // make 17, the 0x11 in its length byte.
    Ch().yappFileName = "report.txt";
    Ch().yappFileSize = 12345;
    struct Case {
        const char* name;
        std::function<void(YappTransfers&)> build;
        QByteArray bytes;
        QByteArray notice;
    };
    // Literals are split after an escape wherever a hex digit follows, since "\x03abc" would read
    // as one long escape. The resume frame's length of 7 is 'R', a NUL, four digits and a NUL.
    const Case cases[] = {
        {"SI", [](YappTransfers& yapp) { yapp.YappSendSI(0); }, B("\x05\x01", 2), {}},
        {"RR", [](YappTransfers& yapp) { yapp.YappSendRR(0); }, B("\x06\x01", 2), {}},
        {"RF", [](YappTransfers& yapp) { yapp.YappSendRF(0); }, B("\x06\x02", 2), {}},
        {"AF", [](YappTransfers& yapp) { yapp.YappSendAF(0); }, B("\x06\x03", 2), {}},
        {"AT", [](YappTransfers& yapp) { yapp.YappSendAT(0); }, B("\x06\x04", 2), {}},
        {"CA", [](YappTransfers& yapp) { yapp.YappSendCA(0); }, B("\x06\x05", 2), {}},
        {"EF", [](YappTransfers& yapp) { yapp.YappSendEF(0); }, B("\x03\x01", 2), {}},
        {"ET", [](YappTransfers& yapp) { yapp.YappSendET(0); }, B("\x04\x01", 2), {}},
        {"HD",
         [](YappTransfers& yapp) { yapp.YappSendHD(0); },
         B("\x01\x11report.txt\x00"
           "12345\x00",
           19),
         {}},
        {"DT",
         [](YappTransfers& yapp) { yapp.YappSendDT(0, "abc"); },
         B("\x02\x03"
           "abc",
           5),
         {}},
        {"RE",
         [](YappTransfers& yapp) { yapp.YappSendRE(0, 5000); },
         B("\x15\x07R\x00"
           "5000\x00",
           9),
         {}},
        {"NR", [](YappTransfers& yapp) { yapp.YappSendNR(0, "No!"); }, B("\x15\x03No!", 5), "No!"},
        {"CN", [](YappTransfers& yapp) { yapp.YappSendCN(0, "Aborted!"); },
         B("\x18\x08"
           "Aborted!",
           10),
         "Aborted!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Notices are written into the receive text, so those of the case before must go first.
        Ch().receiveText.clear();
        c.build(yapp);
        EXPECT_EQ(Sent(), c.bytes);
        EXPECT_EQ(Notices(), c.notice.isEmpty() ? QList<QByteArray>{} : QList{c.notice});
    }
}

TEST_F(YappFrames, ABlockOf256BytesHasTheLengthByteZero)
{
    const QByteArray data = Pattern(256);
    yapp.YappSendDT(0, data);
    // 256 does not fit into one byte, so in a data block a length of 0 stands for 256.
    EXPECT_EQ(Sent(), B("\x02\x00", 2) + data);
}

TEST(YappLengthFrame, NeverCarriesMoreThanItsLengthByteTells)
{
    // Text too long for its length byte is cut: a cancel carries at most 255 bytes, while a data
    // block may carry 256 because its 0 means 256. In a refusal 0 means that no reason follows.
    EXPECT_EQ(YappLengthFrame(YappCan, QByteArray(300, 'x')), "\x18\xFF" + QByteArray(255, 'x'));
    EXPECT_EQ(YappLengthFrame(YappStx, QByteArray(300, 'x')),
              B("\x02\x00", 2) + QByteArray(256, 'x'));
    EXPECT_EQ(YappLengthFrame(YappNak, {}), B("\x15\x00", 2));
}

TEST(YappNumber, ReadsSignedThirtyTwoBitDecimalsElseZero)
{
    // The whole text must be a decimal number. A space in front, a letter behind or a hex prefix
    // gives 0, and so does a value out of range, which is not clamped: 2147483648 reads as 0. The
    // lowest value is written as a difference because 2147483648 is too large for an int literal.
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
    for (const YappState state :
         {YappState::Idle, YappState::WaitHeader, YappState::Receiving, YappState::WaitAnswer,
          YappState::Sending, YappState::WaitFileAck}) {
        Ch().yappState = state;
        // Mode and state belong together: Idle goes with Talk, the other states with Yapp.
        Ch().mode = state == YappState::Idle ? ChannelMode::Talk : ChannelMode::Yapp;
        Ch().yappIdleTicks = 321;
        Feed("x");
        EXPECT_EQ(Ch().yappIdleTicks, 0) << int(state);
        // The single byte is still waiting; left there, it would make two with the next round's
        // and be acted on.
        Ch().yappRxBuffer.clear();
    }
}

// Talk mode: only an offer is looked for, and talk text never piles up.
TEST_F(YappFrames, IdleChannelWatchesOnlyForAnOffer)
{
    // From two bytes on, the buffer is searched for ENQ and 0x01 side by side, and everything else
    // is dropped except an ENQ at the very end, which may be half an offer. "hi\x05" leaves
    // "\x05", and the "\x01" of the next frame completes it. Bytes behind an offer, like "cd", are
    // dropped too.
    const struct {
        const char* name;
        bool autoReceive;
        QList<QByteArray> frames;
        QByteArray left;
        QByteArray sent;
        YappState state;
    } cases[] = {
        {"talk text is dropped", true, {"hello"}, {}, {}, YappState::Idle},
        {"talk text ending in ENQ keeps the ENQ", true, {"hello\x05"}, "\x05", {}, YappState::Idle},
        {"an offer cut over two frames starts a receive",
         true,
         {"hi\x05", "\x01"},
         {},
         B("\x06\x01", 2),
         YappState::WaitHeader},
        {"an offer in the middle of text starts a receive",
         true,
         {"ab\x05\x01"
          "cd"},
         {},
         B("\x06\x01", 2),
         YappState::WaitHeader},
        {"without auto receive an offer is dropped", false, {"\x05\x01"}, {}, {}, YappState::Idle},
        {"a single byte waits unexamined", true, {"h"}, "h", {}, YappState::Idle},
    };
    for (const auto& c : cases) {
        // A case may leave the channel in a receive, so state, mode and buffer are put back before
        // the next one.
        SCOPED_TRACE(c.name);
        Ch().yappState = YappState::Idle;
        Ch().mode = ChannelMode::Talk;
        Ch().yappRxBuffer.clear();
        terminal.options.yappAutoReceive = c.autoReceive;
        for (const QByteArray& f : c.frames)
            Feed(f);
        EXPECT_EQ(Ch().yappRxBuffer, c.left);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Ch().yappState, c.state);
        EXPECT_EQ(Ch().mode, c.state == YappState::Idle ? ChannelMode::Talk : ChannelMode::Yapp);
    }
}

TEST_F(YappFrames, ASingleByteWaitsInEveryState)
{
    // The shortest frame has two bytes, so one alone cannot be judged yet, not even as text that
    // would cause an abort.
    for (const YappState state :
         {YappState::WaitHeader, YappState::Receiving, YappState::WaitAnswer, YappState::Sending,
          YappState::WaitFileAck}) {
        Ch().yappState = state;
        Ch().mode = ChannelMode::Yapp;
        Ch().yappRxBuffer.clear();
        Feed("Z");
        EXPECT_EQ(Ch().yappRxBuffer, "Z") << int(state);
        EXPECT_EQ(Ch().yappState, state);
        EXPECT_TRUE(Sent().isEmpty());
    }
}

TEST_F(YappFrames, ADataBlockWaitsUntilItIsWholeHoweverItArrives)
{
    Receiving("big.bin", 100000);
    // The frame has 258 bytes, two of them type and length, and is fed as 1, 101, 100 and 56.
    const QByteArray data = Pattern(256);
    const QByteArray frame = Block(data);
    Feed(frame.left(1));
    Feed(frame.mid(1, 101)); // length byte 0 and 100 bytes: 256 are due
    EXPECT_EQ(Ch().yappState, YappState::Receiving);
    EXPECT_EQ(Ch().yappBytesDone, 0);
    Feed(frame.mid(102, 100));
    EXPECT_EQ(Ch().yappBytesDone, 0);
    Feed(frame.mid(202));
    EXPECT_EQ(Ch().yappBytesDone, 256);
    // A whole block goes into the write buffer, and the receiver sends no answer to it.
    EXPECT_EQ(Ch().yappWriteBuffer, data);
    EXPECT_TRUE(Ch().yappRxBuffer.isEmpty());
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(YappFrames, ReceiverAbortsOnTextAndEndsQuietlyOnACancel)
{
    // Text makes the receiver send a cancel and show its reason. A cancel from the other side is
    // answered with 06 05 and shows nothing, whether it gives a reason or not. The offer behind
    // the last cancel is dropped with the rest and must not start a new receive.
    const struct {
        const char* name;
        YappState state;
        QByteArray input;
        QByteArray sent;
        QList<QByteArray> notices;
    } cases[] = {
        {"text while waiting for the header",
         YappState::WaitHeader,
         "hi",
         "\x18\x08"
         "Aborted!",
         {"Aborted!"}},
        {"text while taking data",
         YappState::Receiving,
         "hi",
         "\x18\x08"
         "Aborted!",
         {"Aborted!"}},
        {"a cancel without reason", YappState::Receiving, B("\x18\x00", 2), B("\x06\x05", 2), {}},
        {"a cancel with reason and more behind it",
         YappState::WaitHeader,
         "\x18\x02no\x05\x01",
         B("\x06\x05", 2),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ch().receiveText.clear();
        if (c.state == YappState::WaitHeader)
            StartReceive();
        else
            Receiving("f.bin", 1000);
        // Cleared again so that text left by starting the receive is not taken for a notice of
        // this case.
        Ch().receiveText.clear();
        Feed(c.input);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Notices(), c.notices);
        EXPECT_EQ(Ch().yappState, YappState::Idle);
        EXPECT_EQ(Ch().mode, ChannelMode::Talk);
        EXPECT_TRUE(Ch().yappRxBuffer.isEmpty());
    }
}

TEST_F(YappFrames, APartOfACancelWaitsForItsReason)
{
    Receiving("f.bin", 1000);
    // The length byte announces five bytes and three are here, so the cancel may not be acted on
    // until "p!" arrives.
    Feed("\x18\x05"
         "Sto");
    EXPECT_EQ(Ch().yappState, YappState::Receiving);
    EXPECT_TRUE(Sent().isEmpty());
    Feed("p!");
    EXPECT_EQ(Sent(), B("\x06\x05", 2));
    EXPECT_EQ(Ch().yappState, YappState::Idle);
}

TEST_F(YappFrames, AnOfferWhileWaitingForTheHeaderStartsTheReceiveAgain)
{
    StartReceive();
    // Old values that the second offer must clear, so that the next header starts from nothing.
    Ch().yappFileName = "stale";
    Ch().yappFileSize = 99;
    Feed(QByteArray("\x05\x01", 2));
    EXPECT_EQ(Sent(), B("\x06\x01", 2));
    EXPECT_EQ(Ch().yappState, YappState::WaitHeader);
    EXPECT_TRUE(Ch().yappFileName.isEmpty());
    EXPECT_EQ(Ch().yappFileSize, 0);
}

// A waiting sender skips what it does not know; it never aborts.
TEST_F(YappFrames, WaitingSenderSkipsUnknownBytesOneByOne)
{
    Ch().yappState = YappState::WaitAnswer;
    Ch().mode = ChannelMode::Yapp;
    Ch().yappFileName = "a.txt";
    Ch().yappFileSize = 5;
    // Three unknown bytes are skipped, then 06 01 is found and answered with the header: "a.txt",
    // a NUL, "5" and a NUL make the length 8.
    Feed("abc\x06\x01");
    EXPECT_EQ(Sent(), B("\x01\x08"
                        "a.txt\x00"
                        "5\x00",
                        10));
    // The header needs an answer of its own, so the state stays the same.
    EXPECT_EQ(Ch().yappState, YappState::WaitAnswer);

    // A whole data frame of text leaves only its last byte, which waits.
    Feed(QByteArray(60000, 'q') + "\x06");
    EXPECT_EQ(Ch().yappRxBuffer, "\x06");
    // Together with the 06 that waited this makes 06 04, the frame YappSendAT builds, and it ends
    // the transfer.
    Feed("\x04");
    EXPECT_EQ(Ch().yappState, YappState::Idle);
    EXPECT_EQ(Ch().mode, ChannelMode::Talk);
}

TEST_F(YappFrames, WaitingSenderDropsWhatFollowsAWholeNak)
{
    Ch().yappState = YappState::WaitAnswer;
    Ch().mode = ChannelMode::Yapp;
    Feed("\x15\x03No!");
    EXPECT_EQ(Ch().yappState, YappState::Idle);
    EXPECT_TRUE(Ch().yappRxBuffer.isEmpty());

    Ch().yappState = YappState::WaitAnswer;
    Ch().mode = ChannelMode::Yapp;
    Feed("\x15\x03No");
    EXPECT_EQ(Ch().yappState, YappState::WaitAnswer); // waits for its last byte
    // "!" completes the refusal; the offer and text behind it are dropped, so no receive starts.
    Feed("!\x05\x01more");
    EXPECT_EQ(Ch().yappState, YappState::Idle);
    EXPECT_TRUE(Ch().yappRxBuffer.isEmpty());
}

TEST_F(YappFrames, SenderAbortsOnAnythingButACancelWhileSendingOrWaitingForTheFileAck)
{
    for (const YappState state : {YappState::Sending, YappState::WaitFileAck}) {
        SCOPED_TRACE(int(state));
        Ch().yappState = state;
        Ch().mode = ChannelMode::Yapp;
        Ch().yappFilePath = Path("missing");
        // Unlike a sender waiting for an answer, these two states do not skip unknown bytes.
        Feed("ok");
        EXPECT_EQ(Sent(), "\x18\x08"
                          "Aborted!");
        EXPECT_EQ(Ch().yappState, YappState::Idle);
        EXPECT_EQ(Ch().mode, ChannelMode::Talk);

        // The abort above ended the transfer, so the state is set again to try a cancel. It gets
        // the short acknowledgement and not a cancel in return.
        Ch().yappState = state;
        Ch().mode = ChannelMode::Yapp;
        Feed("\x18\x01x");
        EXPECT_EQ(Sent(), B("\x06\x05", 2));
        EXPECT_EQ(Ch().yappState, YappState::Idle);
    }
}

TEST_F(YappFrames, AnUnknownStateKeepsNothing)
{
    // The cast gives a value that the parser does not handle. Its input must be dropped, or the
    // buffer would grow with each frame received.
    Ch().yappState = YappState(9);
    Feed("abc");
    EXPECT_TRUE(Ch().yappRxBuffer.isEmpty());
    EXPECT_TRUE(Sent().isEmpty());
}
