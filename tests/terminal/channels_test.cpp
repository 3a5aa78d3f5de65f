/*
 * Covers the life of a channel: finding one by its calls or finding a free one, connecting,
 * disconnecting, and what is written when the link ends. Hold puts a channel straight into a state
 * where no connect frame is wanted. The other tests call ConnectChannel and DisconnectChannel and
 * compare the frames the fake server received, counted from the number it already had.
 */
#include "support/channel_links.h"
#include "support/core_fixture.h"
#include "terminal/channels.h"

using ChannelLinks = CoreTest;

// Both calls and the port must match, in that order of calls and in the same letter case. Channels
// 1 and 5 hold the same link, and the lower one is found.
TEST_F(ChannelLinks, FindChannelMatchesBothCallsInTheirRegisteredFormAndThePort)
{
    Start();
    Hold(Z().terminal.channels[1], LinkState::Linked, "N0CALL", "AB1CD", 0);
    Hold(Z().terminal.channels[3], LinkState::Disconnecting, "N0CALL", "AB1CD-1", 2);
    Hold(Z().terminal.channels[5], LinkState::Linked, "N0CALL", "AB1CD", 0); // a later duplicate
    // Typed as N0CALL-07 and K2ABC-0, this channel must be found when the engine reports N0CALL-7
    // and K2ABC, so the comparison cannot be one of plain text.
    Hold(Z().terminal.channels[6], LinkState::Linked, "N0CALL-07", "K2ABC-0",
         1); // as the operator typed
    struct Case {
        QByteArray own, remote;
        quint8 port;
        int channel;
    } cases[] = {
        {"N0CALL", "AB1CD", 0, 1},
        {"N0CALL", "AB1CD-1", 2, 3}, // any link state
        {"N0CALL", "ab1cd", 0, -1},
        {"n0call", "AB1CD", 0, -1},
        {"N0CALL", "AB1CD", 1, -1},
        {"AB1CD", "N0CALL", 0, -1},
        {"N0CALL", "AB1CD-1", 0, -1},
        // The engine reports a call as it was registered: "-0" and leading
        // zeros of the SSID dropped.
        {"N0CALL-7", "K2ABC", 1, 6},
        {"N0CALL-07", "K2ABC-00", 1, 6},
        {"N0CALL-7", "K2ABC-1", 1, -1},
        {"N0CALL", "K2ABC", 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Z().terminal.channels.FindChannel(c.own, c.remote, c.port), c.channel)
            << c.own.constData() << " " << c.remote.constData() << " " << int(c.port);
}

TEST_F(ChannelLinks, FindFreeChannelGivesTheLowestFreeOneOrNone)
{
    Start();
    for (int c : {0, 1, 3})
        Z().terminal.channels[c].linkState = LinkState::Connecting;
    EXPECT_EQ(Z().terminal.channels.FindFreeChannel(), 2);
    // A channel that is still disconnecting counts as taken, so with all of them in that state
    // there is none to give.
    for (int c = 0; c < LinkChannels; ++c)
        Z().terminal.channels[c].linkState = LinkState::Disconnecting;
    EXPECT_EQ(Z().terminal.channels.FindFreeChannel(), -1);
}

TEST_F(ChannelLinks, ConnectSendsOneConnectFrameDirectOrThroughDigipeaters)
{
    StartConnected();
    // Frames from the start are already recorded, so the three connects are found at before,
    // before + 1 and before + 2.
    const int before = server.frames.size();
    Z().terminal.channels.ConnectChannel(2, "N0CALL", "AB1CD", "", 1);
    Z().terminal.channels.ConnectChannel(4, "N0CALL", "EF2GH", "DIG1,DIG2", 0);
    Z().terminal.channels.ConnectChannel(5, "N0CALL", "XY9ZZ", " , ", 0);
    ASSERT_TRUE(server.WaitForFrames(before + 3));
    const ReceivedFrame& direct = server.frames[before];
    EXPECT_EQ(direct.kind, 'C');
    EXPECT_EQ(direct.port, 1);
    EXPECT_EQ(direct.pid, 0xF0);
    EXPECT_EQ(direct.callFrom, "N0CALL");
    EXPECT_EQ(direct.callTo, "AB1CD");
    const ReceivedFrame& via = server.frames[before + 1];
    EXPECT_EQ(via.kind, 'v');
    EXPECT_EQ(via.callTo, "EF2GH");
    // The data of a connect through digipeaters starts with their number, here DIG1 and DIG2.
    EXPECT_EQ(via.data.at(0), 2);
    // Only an empty digipeater text makes a direct connect.
    EXPECT_EQ(server.frames[before + 2].kind, 'v');
    EXPECT_EQ(server.frames[before + 2].callTo, "XY9ZZ");
    const Channel& ch = Z().terminal.channels[2];
    // The channel takes its state, calls and port when the connect is asked for; the test sends no
    // answer from the engine.
    EXPECT_EQ(ch.linkState, LinkState::Connecting);
    EXPECT_EQ(ch.ownCall, "N0CALL");
    EXPECT_EQ(ch.remoteCall, "AB1CD");
    EXPECT_EQ(ch.port, 1);
}

TEST_F(ChannelLinks, ConnectAndDisconnectDoNothingOnABusyChannelOrWithoutTheLink)
{
    StartConnected();
    Hold(Z().terminal.channels[1], LinkState::Linked, "N0CALL", "AB1CD", 0);
    const int before = server.frames.size();
    Z().terminal.channels.ConnectChannel(1, "N0CALL", "XY9ZZ", "", 3);
    Z().terminal.channels.DisconnectChannel(0); // free
    // Just the state field changes and the socket stays open, so a frame sent by mistake would
    // still reach the server and be counted.
    Z().terminal.link.tncState = TncState::Connecting;
    Z().terminal.channels.ConnectChannel(2, "N0CALL", "XY9ZZ", "", 0);
    Z().terminal.channels.DisconnectChannel(1);
    Z().terminal.link.tncState = TncState::Active;
    // Gives a wrongly sent frame time to arrive; without the wait the count could match too early.
    PumpEvents(50);
    EXPECT_EQ(server.frames.size(), before);
    EXPECT_EQ(Z().terminal.channels[1].remoteCall, "AB1CD");
    EXPECT_EQ(Z().terminal.channels[1].linkState, LinkState::Linked);
    EXPECT_EQ(Z().terminal.channels[2].linkState, LinkState::Free);
}

TEST_F(ChannelLinks, DisconnectTwiceSendsTwoFramesAndFreesAfterTheSecond)
{
    StartConnected();
    Z().terminal.channels.ConnectChannel(0, "N0CALL", "AB1CD", "", 0);
    // The connect frame has been sent but no events have run to deliver it to the server's list.
    // The 1 counts it in advance, so that before is the index of the first disconnect frame.
    const int before = server.frames.size() + 1;
    Z().terminal.channels.DisconnectChannel(0);
    EXPECT_EQ(Z().terminal.channels[0].linkState, LinkState::Disconnecting);
    // The second request frees the channel without waiting for the engine. Its frame still carries
    // both calls, so they may be cleared only after it has been built.
    Z().terminal.channels.DisconnectChannel(0);
    EXPECT_EQ(Z().terminal.channels[0].linkState, LinkState::Free);
    EXPECT_TRUE(Z().terminal.channels[0].remoteCall.isEmpty());
    ASSERT_TRUE(server.WaitForFrames(before + 2));
    // WaitForFrames is satisfied by two frames; the extra time would let a third one show up.
    PumpEvents(30);
    ASSERT_EQ(server.frames.size(), before + 2);
    for (int i : {before, before + 1}) {
        EXPECT_EQ(server.frames[i].kind, 'd');
        EXPECT_EQ(server.frames[i].callFrom, "N0CALL");
        EXPECT_EQ(server.frames[i].callTo, "AB1CD");
    }
}

// Every way a link ends writes what it had not yet written: the log text and
// the received file data (the server going away included).
enum class LinkEnd { DisconnectButton, EngineReportsTheEnd, ServerGoesAway };

class ChannelEnd : public CoreTest, public ::testing::WithParamInterface<LinkEnd> {};

TEST_P(ChannelEnd, WritesTheLogAndTheReceivedFileDataFirst)
{
    StartConnected();
    Z().terminal.options.autosaveChannels = true;
    // The file must exist before the link ends, because received data is appended to it: "first "
    // and the buffered "second" make "first second".
    WriteFile("part.bin", "first ");
    Channel& ch = Z().terminal.channels[2];
    Hold(ch, LinkState::Linked, "N0CALL", "AB1CD", 0);
    ch.logText = "last words\r\n";
    ch.mode = ChannelMode::Yapp;
    ch.yappState = YappState::Sending;
    ch.yappFilePath = Path("part.bin");
    ch.yappWriteBuffer = "second";

    // The first two ways run inside the call, so the files can be read straight after it. The loss
    // of the server is noticed through the event loop, hence the wait for the Inactive state.
    switch (GetParam()) {
    case LinkEnd::DisconnectButton:
        Z().terminal.channels.DisconnectChannel(2);
        break;
    case LinkEnd::EngineReportsTheEnd:
        Z().terminal.channels.ChannelClosed(2);
        break;
    case LinkEnd::ServerGoesAway:
        server.DropClient();
        ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
        break;
    }
    // File names count channels from 1, so index 2 writes channel3.txt. The text is saved because
    // autosaveChannels is on.
    EXPECT_EQ(ReadFile("CHANNELS/channel3.txt"), "last words\r\n");
    EXPECT_EQ(ReadFile("part.bin"), "first second");
    EXPECT_TRUE(ch.logText.isEmpty());
    EXPECT_TRUE(ch.yappWriteBuffer.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ChannelEnd,
                         ::testing::Values(LinkEnd::DisconnectButton, LinkEnd::EngineReportsTheEnd,
                                           LinkEnd::ServerGoesAway),
                         [](const auto& info) {
                             // There is no default case, so a compiler can warn when a new LinkEnd
                             // has no name here. The return after the switch gives a value on
                             // every path.
                             switch (info.param) {
                             case LinkEnd::DisconnectButton:
                                 return std::string("DisconnectButton");
                             case LinkEnd::EngineReportsTheEnd:
                                 return std::string("EngineReportsTheEnd");
                             case LinkEnd::ServerGoesAway:
                                 break;
                             }
                             return std::string("ServerGoesAway");
                         });
