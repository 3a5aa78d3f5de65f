/*
 * Checks how frames are built, parsed and cut out of a byte stream, without a socket. The helpers
 * lay out the expected bytes on their own: a 36-byte header with the port at 0, the kind at 4, the
 * pid at 6, two ten-byte calls from 8 and 18, the data length from 28, then the data. The stream
 * tests feed chunks to AgwStream, which hands whole frames to a handler and keeps the unfinished
 * rest as pending. That handler may itself feed or clear the stream, so several tests do this from
 * inside a dispatch.
 */
#include "agw/frames.h"

#include <gtest/gtest.h>

#include <QList>

#include <functional>

namespace {

// Takes the size explicitly, since a conversion from a plain literal would stop at the first NUL.
QByteArray Bytes(const char* text, qsizetype size) { return QByteArray(text, size); }

QByteArray Nuls(qsizetype count) { return QByteArray(count, '\0'); }

// Fills up but does not cut, so the call may have ten bytes at most.
QByteArray Padded(const QByteArray& call) { return call + Nuls(10 - call.size()); }

// A header laid out by hand, so that the builders are checked against the
// wire format and not against themselves.
QByteArray RawHeader(quint8 port, char kind, quint8 pid, const QByteArray& fromField,
                     const QByteArray& toField, quint8 len28, quint8 len29, quint8 len30 = 0,
                     quint8 len31 = 0)
{
    QByteArray h;
    h += char(port);
    h += Nuls(3);
    h += kind;
    h += '\0';
    h += char(pid);
    h += '\0';
    // Both fields go in as they are and must be ten bytes each, or the length bytes would not land
    // at offset 28. This lets a test pass fields that the builders would not produce.
    h += fromField;
    h += toField;
    h += char(len28);
    h += char(len29);
    h += char(len30);
    h += char(len31);
    h += Nuls(4);
    return h;
}

QByteArray RawFrame(char kind, const QByteArray& data)
{
    // The length goes low byte first: 300 is 0x012C and becomes 2C, 01. Data above 65535 bytes
    // would not fit the two bytes.
    const int n = int(data.size());
    return RawHeader(0, kind, 0, Padded("AB1CD"), Padded("XY9ZZ"), quint8(n & 0xFF),
                     quint8(n >> 8)) +
           data;
}

QByteArray Filler(int size, char seed)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(seed + i * 7);
    return data;
}

} // namespace

// --- Call signs ---------------------------------------------------------

struct SsidCase {
    const char* call;
    const char* expected;
};

TEST(StripSsidZero, ShortensOnlyATrailingSsid)
{
    // Only digits after the last dash count, and they must reach the end of the text: "-0A" and
    // "-0 " stay as they are. Leading zeros go, so "-010" becomes "-10"; if nothing is left the
    // dash goes too, which turns "-0" into an empty call. In "AB-0CD-0" the first "-0" is part of
    // the call and stays.
    const SsidCase cases[] = {
        {"AB1CD-0", "AB1CD"},
        {"AB1CD-00", "AB1CD"},
        {"AB1CD-05", "AB1CD-5"},
        {"AB1CD-010", "AB1CD-10"},
        {"AB1CD-10", "AB1CD-10"},
        {"AB1CD-5", "AB1CD-5"},
        {"AB1CD-15", "AB1CD-15"},
        {"AB1CD", "AB1CD"},
        {"AB-0CD", "AB-0CD"},
        {"AB-0CD-0", "AB-0CD"},
        {"AB1CD-", "AB1CD-"},
        {"AB1CD-0A", "AB1CD-0A"},
        {"AB1CD-0 ", "AB1CD-0 "},
        {"-0", ""},
        {"", ""},
        {"A0-B", "A0-B"},
    };
    for (const SsidCase& c : cases)
        EXPECT_EQ(StripSsidZero(c.call), QByteArray(c.expected)) << c.call;
}

// Shared by the tests of the three field functions: the input and the bytes expected for it.
struct FieldCase {
    QByteArray call;
    QByteArray field;
};

TEST(CallField, IsTenBytesCutAndNulPadded)
{
    // In the last case "ABCDEFGH-00" has eleven characters. Cut first, it would end up as
    // "ABCDEFGH-0"; shortened first, it leaves eight letters and two NULs.
    const FieldCase cases[] = {
        {"", Nuls(10)},
        {"AB1CD", Bytes("AB1CD\0\0\0\0\0", 10)},
        {"AB1CD-0", Bytes("AB1CD\0\0\0\0\0", 10)},
        {"AB1CD-05", Bytes("AB1CD-5\0\0\0", 10)},
        {"ABCDEFGHIJ", "ABCDEFGHIJ"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJ"},
        // The SSID is shortened before the cut, so the call still fits.
        {"ABCDEFGH-00", Bytes("ABCDEFGH\0\0", 10)},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(CallField(c.call), c.field) << c.call.constData();
}

TEST(CleanCallField, CutsAtTheFirstNulAndDropsControlBytes)
{
    // Bytes below 0x20 are dropped, while 0x7F and the bytes above it stay. A NUL ends the field
    // once a byte has been kept; before that it is dropped like other control bytes, so a field of
    // NULs gives an empty call. The literals are split after a hex escape because a following C or
    // D would be read as another hex digit.
    const FieldCase cases[] = {
        {Bytes("AB1CD\0XYZ\0", 10), "AB1CD"},
        // A leading NUL does not cut the field: what follows is kept.
        {Bytes("\0XYZ\0\0\0\0\0\0", 10), "XYZ"},
        {Nuls(10), ""},
        {"ABCDEFGHIJ", "ABCDEFGHIJ"},
        {Bytes("AB\x01"
               "C\x1F"
               "D\x7F\0\0\0",
               10),
         "ABCD\x7F"},
        {Bytes("A\xC4\xFF B\0\0\0\0\0", 10), "A\xC4\xFF B"},
        {Bytes("\r\nAB\0\x01", 6), "AB"},
        {"", ""},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(CleanCallField(c.call), c.field) << c.call.toHex().constData();
}

TEST(DigipeaterBlock, CountsTheCallsTakenAndSkipsBlankPieces)
{
    const QByteArray nine = "D1,D2,D3,D4,D5,D6,D7,D8,D9";
    // A count byte of 7 and seven fields of ten bytes, 71 in all. It is the expected block for
    // both lists with more than seven calls.
    QByteArray firstSeven(1, char(7));
    for (const char* call : {"D1", "D2", "D3", "D4", "D5", "D6", "D7"})
        firstSeven += Padded(call);

    // The count byte tells how many calls were taken, not how many pieces the text had. Without a
    // usable call the block is empty, with no count byte of zero either. Blanks around a call are
    // trimmed, and each call is then shortened, cut and padded like a call field.
    const FieldCase cases[] = {
        {" X1AA , , X2BB", char(2) + Padded("X1AA") + Padded("X2BB")},
        {"", ""},
        {" , ,\t,", ""},
        {"\tX1AA\r\n", char(1) + Padded("X1AA")},
        {"X1AA-0,X2BB-05,X3CC-10", char(3) + Padded("X1AA") + Padded("X2BB-5") + Padded("X3CC-10")},
        {"ABCDEFGHIJKL", char(1) + QByteArray("ABCDEFGHIJ")},
        {nine, firstSeven},
        // Blank pieces are not counted towards the seven.
        {",D1,,D2,D3, ,D4,D5,D6,,D7,D8", firstSeven},
    };
    for (const FieldCase& c : cases)
        EXPECT_EQ(DigipeaterBlock(c.call), c.field) << c.call.constData();
}

// --- Builders -----------------------------------------------------------

struct BuilderCase {
    const char* name;
    QByteArray built;
    QByteArray expected;
};

TEST(FrameBuilders, LayOutHeaderAndDataByteForByte)
{
    const QByteArray ab = Padded("AB1CD");
    const QByteArray xy = Padded("XY9ZZ-3");
    // The cases write this call as "XY9ZZ-3" or "XY9ZZ-03"; both must give the same ten bytes.
    const QByteArray digis = char(2) + Padded("X1AA") + Padded("X2BB");
    const QByteArray binary = Bytes("a\0\xFF\r", 4);
    // Long enough to need the second length byte: 300 is sent as 2C, 01.
    const QByteArray long300 = Filler(300, 'a');

    // In the "via" frames the digipeater block is part of the data and of its length. Two
    // digipeaters take 1 + 2 * 10 = 21 bytes, and with "hi" behind them 23. With no digipeaters
    // the block vanishes, leaving lengths of 0 and 2.
    const BuilderCase cases[] = {
        {"register", AgwRegisterFrame("AB1CD-0"), RawHeader(0, 'X', 0, ab, Nuls(10), 0, 0)},
        {"port info", AgwPortInfoFrame(), RawHeader(0, 'G', 0, Nuls(10), Nuls(10), 0, 0)},
        {"monitor on", AgwMonitorOnFrame(), RawHeader(0, 'm', 0, Nuls(10), Nuls(10), 0, 0)},
        {"outstanding", AgwOutstandingFrame(2, "AB1CD", "XY9ZZ-03"),
         RawHeader(2, 'Y', 0, ab, xy, 0, 0)},
        {"unproto", AgwUnprotoFrame(1, "AB1CD", "CQ", 0xF0, "hello"),
         RawHeader(1, 'M', 0xF0, ab, Padded("CQ"), 5, 0) + "hello"},
        {"connect", AgwConnectFrame(0, "AB1CD", "XY9ZZ-3", 0xF0),
         RawHeader(0, 'C', 0xF0, ab, xy, 0, 0)},
        {"data", AgwDataFrame(255, "AB1CD", "XY9ZZ-3", 0xF0, binary),
         RawHeader(255, 'D', 0xF0, ab, xy, 4, 0) + binary},
        {"data, two length bytes", AgwDataFrame(3, "AB1CD", "XY9ZZ-3", 0xF0, long300),
         RawHeader(3, 'D', 0xF0, ab, xy, 0x2C, 0x01) + long300},
        {"disconnect", AgwDisconnectFrame(4, "AB1CD", "XY9ZZ-3", 0xF0),
         RawHeader(4, 'd', 0xF0, ab, xy, 0, 0)},
        {"connect via", AgwConnectViaFrame(0, "AB1CD", "XY9ZZ-3", " X1AA , , X2BB-0", 0xF0),
         RawHeader(0, 'v', 0xF0, ab, xy, 21, 0) + digis},
        {"connect via, no digipeaters", AgwConnectViaFrame(0, "AB1CD", "XY9ZZ-3", " , ", 0xF0),
         RawHeader(0, 'v', 0xF0, ab, xy, 0, 0)},
        {"unproto via", AgwUnprotoViaFrame(1, "AB1CD", "CQ", "X1AA,X2BB", 0xF0, "hi"),
         RawHeader(1, 'V', 0xF0, ab, Padded("CQ"), 23, 0) + digis + "hi"},
        {"unproto via, no digipeaters", AgwUnprotoViaFrame(1, "AB1CD", "CQ", "", 0xF0, "hi"),
         RawHeader(1, 'V', 0xF0, ab, Padded("CQ"), 2, 0) + "hi"},
    };
    // Compared as hex text, so that a failure shows the NULs and control bytes too.
    for (const BuilderCase& c : cases)
        EXPECT_EQ(c.built.toHex(' '), c.expected.toHex(' ')) << c.name;
}

TEST(FrameBuilders, RegisterFrameMatchesTheWireBytes)
{
    // Written out without RawHeader, so a mistake in that helper cannot hide here. The spaces are
    // skipped by fromHex; the parts are 8, 10, 10 and 8 bytes. 58 is 'X', and the "-0" of the call
    // is gone.
    const QByteArray expected = QByteArray::fromHex("00000000 58 00 00 00"
                                                    "4142314344 0000000000"
                                                    "00000000000000000000"
                                                    "00000000 00000000");
    EXPECT_EQ(AgwRegisterFrame("AB1CD-0"), expected);
}

TEST(FrameBuilders, DataPartBeyondSixteenBitsIsNotFramed)
{
    // The largest data part that two length bytes can announce. One byte more would wrap to a
    // length of 0 and the receiver would take the data for new headers, so the builders return an
    // empty array.
    const QByteArray largest = AgwDataFrame(0, "A", "B", 0xF0, QByteArray(65535, 'x'));
    ASSERT_EQ(largest.size(), 36 + 65535);
    EXPECT_EQ(quint8(largest[28]), 0xFF);
    EXPECT_EQ(quint8(largest[29]), 0xFF);
    EXPECT_EQ(quint8(largest[30]), 0);

    EXPECT_TRUE(AgwDataFrame(0, "A", "B", 0xF0, QByteArray(65536, 'x')).isEmpty());
    EXPECT_TRUE(AgwUnprotoFrame(0, "A", "B", 0xF0, QByteArray(70000, 'x')).isEmpty());
    // The digipeater block counts towards the limit.
    EXPECT_TRUE(AgwUnprotoViaFrame(0, "A", "B", "X1", 0xF0, QByteArray(65535 - 10, 'x')).isEmpty());
    // One digipeater takes 11 bytes, which leaves 65524 for the text. The case above has one byte
    // more and reaches 65536.
    EXPECT_EQ(AgwUnprotoViaFrame(0, "A", "B", "X1", 0xF0, QByteArray(65535 - 11, 'x')).size(),
              36 + 65535);
    // The header builder checks the length itself, and a negative one is refused as well.
    EXPECT_TRUE(BuildAgwHeader(0, 'D', 0, "A", "B", 65536).isEmpty());
    EXPECT_TRUE(BuildAgwHeader(0, 'D', 0, "A", "B", -1).isEmpty());
}

// --- Parsing ------------------------------------------------------------

TEST(ParseAgwFrame, SplitsABuiltFrameIntoItsFields)
{
    const AgwFrame f = ParseAgwFrame(AgwDataFrame(3, "AB1CD-1", "XY9ZZ-05", 0xF0, "text\r"));
    EXPECT_EQ(f.port, 3);
    EXPECT_EQ(f.dataKind, 'D');
    EXPECT_EQ(f.pid, 0xF0);
    EXPECT_EQ(f.callFrom, "AB1CD-1");
    EXPECT_EQ(f.callTo, "XY9ZZ-5");
    EXPECT_EQ(f.dataLen, 5);
    EXPECT_EQ(f.data, "text\r");
}

TEST(ParseAgwFrame, ReadsSixteenBitsOfLengthAndCleansCalls)
{
    // The length bytes 05 00 01 00 would be 65541 if all four were read, but the parser takes the
    // first two and gets 5. What lies behind those five bytes is left out of the data.
    const QByteArray frame =
        RawHeader(1, 'U', 0, Bytes("\0XYZ\0\0\0\0\0\0", 10), "ABCDEFGHIJ", 0x05, 0x00, 0x01, 0x00) +
        "12345" + "tail";
    const AgwFrame f = ParseAgwFrame(frame);
    EXPECT_EQ(f.callFrom, "XYZ");
    EXPECT_EQ(f.callTo, "ABCDEFGHIJ");
    EXPECT_EQ(f.dataLen, 5);
    EXPECT_EQ(f.data, "12345");
}

struct ShortFrameCase {
    const char* name;
    QByteArray frame;
    quint8 port;
    char kind;
    QByteArray callFrom;
    quint16 dataLen;
    QByteArray data;
};

TEST(ParseAgwFrame, TreatsMissingBytesAsAbsent)
{
    // Announces ten bytes of data but carries none, so the cuts below can end anywhere in the
    // header.
    const QByteArray full = RawHeader(2, 'D', 0xF0, Padded("AB1CD"), Padded("XY9ZZ"), 10, 0);
    // Cutting at 11 leaves three bytes of the first call, and at 29 just the low length byte,
    // which still gives 10. The length is reported as announced even if the data is shorter: with
    // "abc" behind the header it stays 10. Code that uses dataLen must not take it for the size of
    // data.
    const ShortFrameCase cases[] = {
        {"empty", {}, 0, 0, "", 0, ""},
        {"port and kind only", full.left(5), 2, 'D', "", 0, ""},
        {"half a call", full.left(11), 2, 'D', "AB1", 0, ""},
        {"one length byte", full.left(29), 2, 'D', "AB1CD", 10, ""},
        {"header only", full, 2, 'D', "AB1CD", 10, ""},
        {"data cut short", full + "abc", 2, 'D', "AB1CD", 10, "abc"},
    };
    for (const ShortFrameCase& c : cases) {
        const AgwFrame f = ParseAgwFrame(c.frame);
        EXPECT_EQ(f.port, c.port) << c.name;
        EXPECT_EQ(f.dataKind, c.kind) << c.name;
        EXPECT_EQ(f.callFrom, c.callFrom) << c.name;
        EXPECT_EQ(f.dataLen, c.dataLen) << c.name;
        EXPECT_EQ(f.data, c.data) << c.name;
    }
}

// --- Cutting the received stream ----------------------------------------

namespace {

// A stream with the list of what it handed out, so that one object holds the whole result of a
// run.
struct Cut {
    AgwStream stream;
    QList<QByteArray> frames;

    void Feed(const QByteArray& chunk)
    {
        stream.Receive(chunk, [this](const QByteArray& frame) { frames += frame; });
    }
};

struct StreamCase {
    const char* name;
    QByteArray stream;
    QList<QByteArray> frames;
    // The bytes that must be left in the stream when all chunks have been fed.
    qsizetype pending;
    bool everySplit; // feed it split at every offset (too slow for huge frames)
};

QList<StreamCase> StreamCases()
{
    // This frame has 41 bytes. Its first 35 are one short of a header and its first 40 one short
    // of the data, the two places where cutting must wait.
    const QByteArray f1 = RawFrame('D', "first");
    const QByteArray f2 = RawFrame('I', Filler(80, 'x'));
    const QByteArray f3 = RawFrame('C', "third frame");
    const QByteArray empty = RawFrame('T', {});
    // The third length byte is set. If it counted, the stream would wait for 65541 bytes and the
    // frame behind would be swallowed.
    const QByteArray highBytes =
        RawHeader(0, 'D', 0, Padded("A"), Padded("B"), 0x05, 0x00, 0x01, 0x00) + "12345";
    const QByteArray noNul = RawHeader(0, 'U', 0, "ABCDEFGHIJ", "KLMNOPQRST", 2, 0) + "ok";
    // 65571 bytes with its header; splitting a stream of this size at each offset would copy it
    // tens of thousands of times.
    const QByteArray largest = RawFrame('D', Filler(65535, 'L'));
    return {
        {"less than a header", f1.left(35), {}, 35, true},
        {"header without its data", f1.left(40), {}, 40, true},
        {"two and a half frames", f1 + f2 + f3.left(20), {f1, f2}, 20, true},
        {"data length zero", empty + empty + f1, {empty, empty, f1}, 0, true},
        {"length bytes 30 and 31 ignored", highBytes + f1, {highBytes, f1}, 0, true},
        {"unknown kinds are cut",
         RawFrame('Z', "?") + RawFrame('R', "") + f1,
         {RawFrame('Z', "?"), RawFrame('R', ""), f1},
         0,
         true},
        {"call fields without NUL", noNul + f3, {noNul, f3}, 0, true},
        {"largest frame", f1 + largest + f3 + f1.left(3), {f1, largest, f3}, 3, false},
    };
}

// Every way of cutting the stream into chunks must give the same frames.
QList<QList<QByteArray>> Chunkings(const StreamCase& c)
{
    QList<QList<QByteArray>> result;
    result.append({c.stream});
    const qsizetype n = c.stream.size();
    if (c.everySplit) {
        // Runs from 0 to n inclusive, so an empty chunk is fed first in one case and last in
        // another.
        for (qsizetype i = 0; i <= n; ++i)
            result.append({c.stream.left(i), c.stream.mid(i)});
        QList<QByteArray> single;
        for (qsizetype i = 0; i < n; ++i)
            single.append(c.stream.mid(i, 1));
        result.append(single);
    } else {
        // Offsets chosen for the stream with the largest frame: 35 lies in the first header, 41 is
        // the end of the first frame and 77 the end of the second header. The middle falls into
        // the large data part, n - 37 into the header of the third frame and n - 1 into the
        // unfinished rest.
        for (qsizetype i :
             {qsizetype(1), qsizetype(35), qsizetype(41), qsizetype(77), n / 2, n - 37, n - 1})
            result.append({c.stream.left(i), c.stream.mid(i)});
        QList<QByteArray> pieces;
        // The piece size does not divide the frame lengths, so frame borders fall at varying
        // places within the pieces.
        for (qsizetype i = 0; i < n; i += 4093)
            pieces.append(c.stream.mid(i, 4093));
        result.append(pieces);
    }
    return result;
}

} // namespace

TEST(AgwStream, CutsEveryStreamIntoTheSameFramesHoweverItIsChunked)
{
    for (const StreamCase& c : StreamCases()) {
        int chunking = 0;
        for (const QList<QByteArray>& chunks : Chunkings(c)) {
            // A new stream for each chunking, as the pending rest of the one before would spoil
            // the next.
            Cut cut;
            for (const QByteArray& chunk : chunks)
                cut.Feed(chunk);
            ASSERT_EQ(cut.frames, c.frames) << c.name << ", chunking " << chunking;
            ASSERT_EQ(cut.stream.Pending(), c.pending) << c.name << ", chunking " << chunking;
            ++chunking;
        }
    }
}

TEST(AgwStream, ClearDropsAFrameCutOffByTheConnection)
{
    const QByteArray f1 = RawFrame('D', "old");
    const QByteArray f2 = RawFrame('D', "old, never finished");
    const QByteArray f3 = RawFrame('X', Bytes("\x01", 1));
    Cut cut;
    // Thirty bytes of the second frame stay pending. Without the Clear, the first six bytes of the
    // next frame would be used to complete that header.
    cut.Feed(f1 + f2.left(30));
    cut.stream.Clear();
    EXPECT_EQ(cut.stream.Pending(), 0);
    cut.Feed(f3);
    EXPECT_EQ(cut.frames, (QList<QByteArray>{f1, f3}));
    EXPECT_EQ(cut.stream.Pending(), 0);
}

TEST(AgwStream, NestedReceiveTakesTheRestOfTheStreamInOrder)
{
    const QByteArray f1 = RawFrame('X', Bytes("\0", 1));
    const QByteArray f2 = RawFrame('D', "second");
    const QByteArray f3 = RawFrame('D', "third");
    const QByteArray f4 = RawFrame('d', "fourth");
    // The seven bytes at the end are the start of another frame and must still be pending after
    // all calls have returned.
    const QByteArray stream = f1 + f2 + f3 + f4 + f1.left(7);

    // The first frame's handler waits in a nested event loop, during which
    // the rest of the stream arrives; the split points fall inside and
    // between frames. The first frame may itself come in two chunks, the
    // second one reaching into the frames behind it.
    for (qsizetype first = 0; first < f1.size(); ++first) {
        // Starts at the end of the first frame, so that this frame is complete, and its handler
        // runs, within the second outer call.
        for (qsizetype split = f1.size(); split <= stream.size(); ++split) {
            AgwStream stream_;
            QList<QByteArray> frames;
            bool nested = false;
            std::function<void(const QByteArray&)> dispatch = [&](const QByteArray& frame) {
                frames += frame;
                // One nested call is enough; without the flag the handler would feed the same rest
                // again for each frame.
                if (!nested) {
                    nested = true;
                    // The outer call may still hold frames it has not dispatched. The nested one
                    // must hand those out before the bytes it brings, and the outer call must not
                    // repeat them when it goes on.
                    stream_.Receive(stream.mid(split), dispatch);
                }
            };
            // With first at 0 there is no leading chunk. Otherwise it is shorter than the first
            // frame and dispatches nothing.
            if (first > 0)
                stream_.Receive(stream.left(first), dispatch);
            stream_.Receive(stream.mid(first, split - first), dispatch);
            ASSERT_EQ(frames, (QList<QByteArray>{f1, f2, f3, f4}))
                << "first " << first << ", split " << split;
            ASSERT_EQ(stream_.Pending(), 7) << "first " << first << ", split " << split;
        }
    }
}

TEST(AgwStream, DeeplyNestedReceivesLoseAndRepeatNothing)
{
    QByteArray stream;
    QList<QByteArray> sent;
    for (int i = 0; i < 200; ++i) {
        // Data lengths run from 0 to 49, so frames without data are among them, and the filler
        // differs from one frame to the next.
        sent += RawFrame('D', Filler(i % 50, char(i)));
        stream += sent.last();
    }
    // Every handler feeds the next chunk from inside, so the calls nest as
    // deep as the stream allows; the outer loop feeds what the nesting left.
    AgwStream agw;
    QList<QByteArray> frames;
    qsizetype fed = 0;
    // Shorter than the 36-byte header, so no single piece can hold a whole frame.
    const qsizetype chunk = 29;
    std::function<void(const QByteArray&)> dispatch = [&](const QByteArray& frame) {
        frames += frame;
        if (fed < stream.size()) {
            const QByteArray piece = stream.mid(fed, chunk);
            // Moved on before the call, because the handlers nested in it read the same counter;
            // afterwards would be too late and the piece would be fed twice.
            fed += piece.size();
            agw.Receive(piece, dispatch);
        }
    };
    // A piece that completes no frame runs no handler and the nesting ends there, so this loop has
    // to bring the next one.
    while (fed < stream.size()) {
        const QByteArray piece = stream.mid(fed, chunk);
        fed += piece.size();
        agw.Receive(piece, dispatch);
    }
    EXPECT_EQ(frames, sent);
    EXPECT_EQ(agw.Pending(), 0);
}

TEST(AgwStream, LongNestedLoopKeepsEveryFrame)
{
    // Megabytes arriving while one handler waits: enough for the buffer to
    // be compacted under the waiting outer call.
    const QByteArray first = RawFrame('X', Bytes("\0", 1));
    QByteArray rest;
    // Counts the frames built, beginning with the first one, and also varies their length and
    // filler.
    int frames = 1;
    while (rest.size() < 3 * 1024 * 1024) {
        rest += RawFrame('D', Filler(20 + frames % 60, char(frames)));
        ++frames;
    }
    rest += RawFrame('d', "end");
    ++frames;

    AgwStream agw;
    int count = 0;
    QByteArray seen;
    std::function<void(const QByteArray&)> dispatch = [&](const QByteArray& frame) {
        ++count;
        seen += frame;
        // Only the first frame's handler feeds, so one outer call waits while megabytes go through
        // the stream. If it went on with a position in the buffer remembered from before, it would
        // lose or repeat frames.
        if (count == 1) {
            for (qsizetype i = 100; i < rest.size(); i += 65536)
                agw.Receive(rest.mid(i, 65536), dispatch);
        }
    };
    // The first hundred bytes of the rest are already buffered behind the first frame when its
    // handler starts, which is why the loop above begins at 100.
    agw.Receive(first + rest.left(100), dispatch);
    EXPECT_EQ(count, frames);
    // Comparing the joined bytes checks order and content in one go.
    EXPECT_EQ(seen, first + rest);
    EXPECT_EQ(agw.Pending(), 0);
}

TEST(AgwStream, ClearInsideDispatchEndsTheOldStream)
{
    const QByteArray f1 = RawFrame('X', Bytes("\0", 1));
    // Two whole frames already in the buffer when the handler clears it. The outer call must not
    // deliver them after the handler returns.
    const QByteArray oldRest = RawFrame('D', "old") + RawFrame('D', "older");
    const QByteArray fresh = RawFrame('G', "1;Port1;");
    AgwStream agw;
    QList<QByteArray> frames;
    std::function<void(const QByteArray&)> dispatch = [&](const QByteArray& frame) {
        frames += frame;
        if (frames.size() == 1) {
            // The link broke and came up again while the handler waited.
            agw.Clear();
            // The new connection's bytes are taken from their first byte and dispatched from
            // within the nested call.
            agw.Receive(fresh, dispatch);
        }
    };
    agw.Receive(f1 + oldRest, dispatch);
    EXPECT_EQ(frames, (QList<QByteArray>{f1, fresh}));
    EXPECT_EQ(agw.Pending(), 0);
}
