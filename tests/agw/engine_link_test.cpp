/*
 * Drives the engine link against a fake server on a real local socket, first alone with a listener
 * that records its calls, then inside the started program. The tests put frames or broken byte
 * streams on the socket and run the event loop until the link's state, its port list or a warning
 * box shows the effect. Because frames are handled in the order sent, a port list sent last can
 * mark that all before it was dealt with. A dropped connection is reopened by a timer tick, which
 * the tests fire by hand.
 */
#include "agw/engine_link.h"
#include "core/core.h"
#include "support/core_fixture.h"

#include <QStringList>
#include <QTcpSocket>

#include <optional>
#include <string>
#include <vector>

using Kind = platform::ScriptedBoxes::Kind;
using ServedEngineLink = CoreTest;

namespace {

// The link without the program: its listener writes down what it is told.
class RecordingListener final : public AgwLinkListener {
public:
    bool Closing() const override { return closing; }
    void LinkStatus(const QString& text) override { events << text; }
    void LinkConnected() override
    {
        events << "connected";
        // Taken at the moment of the call, to show that the stream holds no bytes when the connect
        // is reported. The value -1 means that no link was set, or that the call did not come.
        pendingAtConnect = link ? link->Stream().Pending() : -1;
    }
    void LinkEnded() override { events << "ended"; }
    void ReceiveTurn(const std::function<void()>& receive) override
    {
        // The flag is up just while the link reads, so a refusal reported from within the read is
        // recorded under a different text.
        inTurn = true;
        receive();
        inTurn = false;
    }
    void FrameReceived(const AgwFrame& frame) override { frames << frame; }
    void RegistrationRefused() override
    {
        events << (inTurn ? "refused inside a read" : "refused");
    }

    // Set after construction, since the link needs its listener first.
    const EngineLink* link = nullptr;
    bool closing = false;
    bool inTurn = false;
    qsizetype pendingAtConnect = -1;
    QStringList events;
    QList<AgwFrame> frames;
};

} // namespace

TEST(BareEngineLink, TellsItsListenerOfTheConnectEachFrameARefusalAndTheEnd)
{
    FakeAgwServer server;
    RecordingListener listener;
    EngineLink link(listener);
    listener.link = &link;
    link.OpenTnc("127.0.0.1", server.Port());
    // No event loop has run since OpenTnc, so this status was reported from inside the call
    // itself.
    EXPECT_EQ(listener.events, QStringList{"TNC Resync"});
    ASSERT_TRUE(WaitUntil([&] { return listener.events.contains("connected"); }));
    EXPECT_EQ(listener.events, (QStringList{"TNC Resync", "TNC Active", "connected"}));
    EXPECT_EQ(listener.pendingAtConnect, 0);
    EXPECT_EQ(link.tncState, TncState::Active);

    // One frame for the listener, one port list and one refusal. A single data byte of zero makes
    // the 'X' frame a refusal.
    server.SendFrame('C', 1, "AB1CD", "N0CALL", "*** CONNECTED To Station AB1CD\r");
    server.SendFrame('G', 0, "", "", "1;P1;");
    server.SendFrame('X', 0, "N0CALL", "", QByteArray(1, '\0'));
    // Three events came from the connect and the refusal is the fourth; frames go to a list of
    // their own and do not count here.
    ASSERT_TRUE(WaitUntil([&] { return listener.events.size() == 4; }));
    // The plain text proves that the refusal came after the read had ended. A listener may
    // therefore wait in a box without holding up the reading.
    EXPECT_EQ(listener.events.last(), "refused");
    ASSERT_EQ(listener.frames.size(), 1); // the port list and the refusal are the link's own
    const AgwFrame& c = listener.frames.first();
    EXPECT_EQ(c.dataKind, 'C');
    EXPECT_EQ(c.port, 1);
    EXPECT_EQ(c.callFrom, "AB1CD");
    EXPECT_EQ(c.callTo, "N0CALL");
    EXPECT_EQ(c.data, "*** CONNECTED To Station AB1CD\r");
    EXPECT_EQ(link.radioPorts, QList<QByteArray>{"P1"});
    // Nothing goes out that the program did not send.
    PumpEvents(30);
    EXPECT_TRUE(server.frames.isEmpty());

    server.DropClient();
    ASSERT_TRUE(WaitUntil([&] { return listener.events.contains("ended"); }));
    // A close by the server comes as an error and as a disconnect: each one
    // is reported as an end.
    const QStringList rest = listener.events.mid(4);
    // Accepts one end or two, but each must be the full pair in this order: with an odd number of
    // events the last slice has one entry and the comparison fails.
    for (qsizetype i = 0; i < rest.size(); i += 2)
        EXPECT_EQ(rest.mid(i, 2), (QStringList{"TNC Inactive", "ended"}));
    EXPECT_EQ(link.tncState, TncState::Inactive);
}

TEST(BareEngineLink, WhileTheProgramClosesItReportsNoConnectNoEndAndReadsNothing)
{
    FakeAgwServer server;
    RecordingListener listener;
    // Set before the link opens, so that the connect itself already falls into the closing phase.
    listener.closing = true;
    EngineLink link(listener);
    link.OpenTnc("127.0.0.1", server.Port());
    ASSERT_TRUE(WaitUntil([&] { return link.tncState == TncState::Active; }));
    const QByteArray frame = ServerFrame('C', 0, "AB1CD", "N0CALL", "*** CONNECTED To");
    server.Send(frame);
    // The whole frame stays in the socket's own buffer, which shows that it arrived and was left
    // unread.
    ASSERT_TRUE(WaitUntil([&] { return link.Socket()->bytesAvailable() == frame.size(); }));
    PumpEvents(30);
    server.DropClient();
    ASSERT_TRUE(WaitUntil([&] { return link.tncState == TncState::Inactive; }));
    EXPECT_FALSE(listener.events.contains("connected"));
    EXPECT_FALSE(listener.events.contains("ended"));
    EXPECT_TRUE(listener.frames.isEmpty());
    // Nothing was moved from the socket into the stream either.
    EXPECT_EQ(link.Stream().Pending(), 0);
}

TEST_F(ServedEngineLink, RegistersTheMailboxCallSecondWhenOneIsSet)
{
    // The settings must be written before the start, which reads them and registers on connecting.
    SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n");
    StartConnected();
    EXPECT_EQ(server.Kinds(), (QList<char>{'X', 'X', 'm', 'G'}));
}

TEST_F(ServedEngineLink, PortListRepliesAddTheirDescriptions)
{
    StartConnected();
    // The text has 27 characters; a size of 28 takes in the closing NUL, which must not become a
    // third port.
    server.SendFrame('G', 0, "", "", QByteArray("2;Port1 first;Port2 second;", 28));
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.radioPorts.size() == 2; }));
    EXPECT_EQ(Z().terminal.link.radioPorts, (QList<QByteArray>{"Port1 first", "Port2 second"}));
    // A second reply is appended to the list and does not replace it, so two ports become four.
    server.SendFrame('G', 0, "", "", "2;Port1 first;Port2 second;");
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.radioPorts.size() == 4; }));
}

TEST(PortList, FieldsAfterTheCountEachEndedBySemicolon)
{
    // The first field is skipped and its number is not used: "1;" followed by two descriptions
    // still gives two ports. In ";;;" the first semicolon ends an empty count and the other two
    // end one empty description each. The size 53 takes in the written NUL and the literal's own,
    // and both count as text after the last semicolon.
    struct Case {
        QByteArray text;
        QList<QByteArray> ports;
    } cases[] = {
        {"2;A;B;", {"A", "B"}},
        {"2;A;B", {"A"}}, // text after the last ";" is ignored
        {"no semicolon", {}},
        {"", {}},
        {QByteArray("1;Port1 first soundcard mono;Port2 INVALID CHANNEL;\0", 53),
         {"Port1 first soundcard mono", "Port2 INVALID CHANNEL"}},
        {";;;", {"", ""}},
    };
    for (const Case& c : cases) {
        // A new link for each case, because ParsePortList adds to the ports already there.
        RecordingListener listener;
        EngineLink link(listener);
        link.ParsePortList(c.text);
        EXPECT_EQ(link.radioPorts, c.ports) << c.text.constData();
    }
}

TEST_F(ServedEngineLink, RegistrationRepliesWarnOnlyOnARefusal)
{
    StartConnected();
    // A data byte of 1, no data at all, 2 and 0xFF must pass in silence; zero alone is a refusal.
    // As the refusal comes last, a warning for one of the others would make the list of texts
    // below longer than one.
    server.SendFrame('X', 0, "N0CALL", "", QByteArray(1, '\1'));
    server.SendFrame('X', 0, "N0CALL", "", QByteArray());
    server.SendFrame('X', 0, "N0CALL", "", QByteArray(1, '\2'));
    server.SendFrame('X', 0, "N0CALL", "", QByteArray(1, '\xff'));
    server.SendFrame('X', 0, "N0CALL", "", QByteArray(1, '\0'));
    // A port list behind the refusal is still handled while the warning is up.
    server.SendFrame('G', 0, "", "", "1;P1;");
    ASSERT_TRUE(WaitUntil([this] { return boxes.shown.size() == 1; }));
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.radioPorts.size() == 1; }));
    EXPECT_EQ(boxes.Texts(Kind::Warning),
              QStringList{"Registered callsign in use by another application!"});
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Active);
}

TEST_F(ServedEngineLink, FramesArrivingWhileTheWarningIsUpAreHandled)
{
    StartConnected();
    // A real box waits in a nested event loop; the socket must still deliver.
    bool portsArrivedInside = false;
    // Runs inside the warning call and plays the part of the box's event loop. The port list is
    // sent only now, so it can arrive before the wait ends only if the link reads while the
    // warning is still open.
    boxes.onWarning = [&](const QString&) {
        server.SendFrame('G', 0, "", "", "1;P1;");
        portsArrivedInside =
            WaitUntil([this] { return Z().terminal.link.radioPorts.size() == 1; }, 2000);
    };
    server.SendFrame('X', 0, "N0CALL", "", QByteArray(1, '\0'));
    ASSERT_TRUE(WaitUntil([this] { return boxes.shown.size() == 1; }));
    EXPECT_TRUE(portsArrivedInside);
}

TEST_F(ServedEngineLink, UnknownKindsChangeNothing)
{
    StartConnected();
    // The data would be a valid port list, so a kind mistaken for 'G' would leave an extra "P" in
    // the list compared below.
    for (char kind : {'R', 'g', 'y', 'H', 'K', 'Z', '\0', '\xff'})
        server.SendFrame(kind, 0, "A", "B", "1;P;");
    server.SendFrame('G', 0, "", "", "1;P1;"); // a marker behind them
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.radioPorts.size() == 1; }));
    EXPECT_EQ(Z().terminal.link.radioPorts, QList<QByteArray>{"P1"});
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(ServedEngineLink, ANewConnectionIsCutFromItsFirstByte)
{
    StartConnected();
    // Half a frame, then the server goes away.
    server.Send(ServerFrame('G', 0, "", "", "1;OLD;").left(20));
    PumpEvents(30);
    server.DropClient();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    // The tick makes the link connect again; the test does not wait for the timer.
    Z().TickTimerTimeout();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Active; }));
    server.SendFrame('G', 0, "", "", "1;NEW;");
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.radioPorts.size() == 1; }));
    EXPECT_EQ(Z().terminal.link.radioPorts, QList<QByteArray>{"NEW"});
}

TEST_F(ServedEngineLink, FramesOfferedWhileTheLinkIsDownAreDropped)
{
    // Stopped before the start, so that the program's connect finds no server.
    server.Stop();
    Start();
    // As long as a bare header. Bytes kept for a later connection would show in the socket's count
    // of bytes to write.
    Z().terminal.link.AgwSend(QByteArray(36, '\0'));
    EXPECT_EQ(Z().terminal.link.Socket()->bytesToWrite(), 0);
}

struct StreamCase {
    const char* name;
    QByteArray stream;
    int portsAfter; // port descriptions dispatched from "G" frames in the stream
};

class EngineLinkStreams : public CoreTest, public ::testing::WithParamInterface<StreamCase> {};

// Sends one stream, checks how many ports came of it, then drops the connection while part of a
// frame may still be buffered, and connects again.
TEST_P(EngineLinkStreams, BadStreamsNeverCrashOrHang)
{
    StartConnected();
    server.Send(GetParam().stream);
    // A fixed time, since some of the streams produce nothing that could be waited for.
    PumpEvents(60);
    EXPECT_EQ(Z().terminal.link.radioPorts.size(), GetParam().portsAfter);
    // The program still works: a disconnect and a reconnect come through.
    server.DropClient();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    Z().TickTimerTimeout();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Active; }));
}

namespace {
// Overwrites the four length bytes of a finished frame and leaves its data alone, so that the
// announced and the real length can differ.
QByteArray WithLength(QByteArray frame, quint8 b28, quint8 b29, quint8 b30, quint8 b31)
{
    frame[28] = char(b28);
    frame[29] = char(b29);
    frame[30] = char(b30);
    frame[31] = char(b31);
    return frame;
}
QByteArray HugeG()
{
    // The first six bytes are replaced by six others, which keeps the length at 65535, the most
    // that two length bytes can say. The x's behind "BIG;" contain no semicolon and so add no
    // port.
    QByteArray data(65535, 'x');
    data.replace(0, 6, "1;BIG;");
    return ServerFrame('G', 0, "", "", data);
}
} // namespace

// A frame is handled once its 36 header bytes and the announced data are there. The cut frame
// needs 65571 bytes and gets 40000; the garbage announces 65535 and brings 5000 in all, so both
// just wait. With the length bytes 4, 0, 1, 7 the first two alone count and give 4, the size of
// "1;P;".
INSTANTIATE_TEST_SUITE_P(
    Cases, EngineLinkStreams,
    ::testing::Values(
        StreamCase{"Empty", {}, 0}, StreamCase{"HeaderOnlyHalf", QByteArray(20, '\x7f'), 0},
        StreamCase{"Length65535Whole", HugeG(), 1},
        StreamCase{"Length65535Cut", HugeG().left(40000), 0},
        StreamCase{"HighLengthBytesIgnored",
                   WithLength(ServerFrame('G', 0, "", "", "1;P;"), 4, 0, 1, 7) + "", 1},
        StreamCase{"CallFieldsWithoutNul",
                   ServerFrame('G', 0, "ABCDEFGHIJKLMN", "0123456789XYZ", "1;P;"), 1},
        StreamCase{"UnknownKindsThenPortList",
                   ServerFrame('Q', 0, "", "", "junk") + ServerFrame('G', 0, "", "", "1;P;"), 1},
        StreamCase{"AllBytesGarbage", QByteArray(5000, '\xff'), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServedEngineLink, FramesTheSocketCannotTakeAtOnceStillArriveWhole)
{
    StartConnected();
    // The frames of the start are in the list already and must be skipped.
    const int before = server.frames.size();
    // Far more than the kernel takes in one write: the rest must follow
    // later, in order, without breaking the framing.
    QByteArray data(60000, 'a');
    for (int i = 0; i < 200; ++i) {
        // The first letter runs from A to Z and round again, so a lost frame or two neighbours in
        // the wrong order show. In all about 12 MB are queued without the event loop running in
        // between.
        data[0] = char('A' + i % 26);
        Z().terminal.link.AgwSend(AgwDataFrame(0, "N0CALL", "K1ABC", 0xF0, data));
    }
    ASSERT_TRUE(server.WaitForFrames(before + 200, 20000));
    for (int i = 0; i < 200; ++i) {
        const ReceivedFrame& f = server.frames[before + i];
        ASSERT_EQ(f.kind, 'D');
        ASSERT_EQ(f.data.size(), 60000);
        ASSERT_EQ(f.data[0], char('A' + i % 26));
    }
}

TEST_F(ServedEngineLink, TicksDuringAStartWarningDoNotConnect)
{
    // A plain file takes the directory's name, so the directory cannot be made and the start shows
    // a warning.
    WriteFile("YAPP", "a file where the directory belongs");
    // Stays empty if no warning comes up, and the comparison with Inactive then fails too.
    std::optional<TncState> stateDuringWarning;
    boxes.onWarning = [&](const QString&) {
        // The timer keeps running while a real box waits; a server listens
        // where the link would go.
        core->terminal.settings.tncPort = server.Port();
        core->TickTimerTimeout();
        PumpEvents(50);
        stateDuringWarning = core->terminal.link.tncState;
    };
    // The handler above runs inside this call.
    Start();
    EXPECT_EQ(stateDuringWarning, TncState::Inactive);
    EXPECT_EQ(server.connections, 0);
    ASSERT_TRUE(server.WaitForFrames(3)); // the start's own connect comes after
}
