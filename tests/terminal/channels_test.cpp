#include "support/program_fixture.h"
#include "terminal/channels.h"

#include <QPalette>
#include <QToolButton>

namespace {

void Hold(TZelkChannel& ch, quint8 state, const QByteArray& own, const QByteArray& remote,
          quint8 port)
{
    ch.LinkState = state;
    ch.OwnCall = own;
    ch.RemoteCall = remote;
    ch.Port = port;
}

} // namespace

using Channels = ProgramTest;

TEST_F(Channels, AtStartEveryLinkChannelIsFreeAndTheMonitorMonitors)
{
    Start();
    for (int c = 0; c < LinkChannels; ++c) {
        const QToolButton* b = P().mainWindow->ChannelButton(c);
        EXPECT_EQ(b->text(), QString("%1 ...").arg(c + 1));
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(Qt::black)) << c;
        EXPECT_EQ(Z().ChannelTable[c].LinkState, LinkFree);
    }
    EXPECT_EQ(P().mainWindow->ChannelButton(MonitorChannel)->text(), "Monitor");
    EXPECT_EQ(Z().ChannelTable[MonitorChannel].LinkState, LinkMonitoring);
    EXPECT_EQ(Z().ChannelTable[MonitorChannel].ChannelMode, ModeMonitor);
}

TEST_F(Channels, ResetKeepsOnlyThePaneTextsAndTheConnectTime)
{
    Start();
    TZelkChannel& ch = Z().ChannelTable[2];
    const QDateTime when = QDateTime::currentDateTime();
    Hold(ch, LinkLinked, "N0CALL", "AB1CD", 1);
    ch.Outstanding = 7;
    ch.LastOutstanding = 6;
    ch.TxWinText = "typed";
    ch.RxWinText = "old conversation";
    ch.TxBuffer = "queued";
    ch.AutosaveText = "log";
    ch.KeepaliveTicks = 300;
    ch.ChannelMode = ModeYapp;
    ch.Outgoing = true;
    ch.ConnectTime = when;
    ch.YappState = 3;
    ch.YappRxBuffer = "rx";
    ch.YappReadAhead = "ahead";
    ch.YappFilePath = "/tmp/x";
    ch.YappFileName = "x";
    ch.YappFileSize = 1000;
    ch.YappFilePos = 500;
    ch.YappBytesDone = 400;
    ch.YappFileHandle = 3;
    ch.YappWriteBuffer = "data";
    ch.YappIdleTicks = 12;
    ch.RemoteInput = "/h";
    ch.DisconnectWhenSent = true;
    QToolButton* button = P().mainWindow->ChannelButton(2);
    button->setText("AB1CD");
    QPalette red = button->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    button->setPalette(red);

    ResetChannel(Z(), 2);

    EXPECT_EQ(ch.Port, 0);
    EXPECT_EQ(ch.Outstanding, 0);
    EXPECT_EQ(ch.LastOutstanding, 0);
    EXPECT_TRUE(ch.OwnCall.isEmpty());
    EXPECT_TRUE(ch.RemoteCall.isEmpty());
    EXPECT_EQ(ch.TxWinText, "typed");
    EXPECT_EQ(ch.RxWinText, "old conversation");
    EXPECT_TRUE(ch.TxBuffer.isEmpty());
    EXPECT_TRUE(ch.AutosaveText.isEmpty());
    EXPECT_EQ(ch.KeepaliveTicks, 0);
    EXPECT_EQ(ch.ChannelMode, ModeTalk);
    EXPECT_EQ(ch.LinkState, LinkFree);
    EXPECT_FALSE(ch.Outgoing);
    EXPECT_EQ(ch.ConnectTime, when);
    EXPECT_EQ(ch.YappState, 0);
    EXPECT_TRUE(ch.YappRxBuffer.isEmpty());
    EXPECT_TRUE(ch.YappReadAhead.isEmpty());
    EXPECT_TRUE(ch.YappFilePath.isEmpty());
    EXPECT_TRUE(ch.YappFileName.isEmpty());
    EXPECT_EQ(ch.YappFileSize, 0);
    EXPECT_EQ(ch.YappFilePos, 0);
    EXPECT_EQ(ch.YappBytesDone, 0);
    EXPECT_EQ(ch.YappFileHandle, 0);
    EXPECT_TRUE(ch.YappWriteBuffer.isEmpty());
    EXPECT_EQ(ch.YappIdleTicks, 0);
    EXPECT_TRUE(ch.RemoteInput.isEmpty());
    EXPECT_FALSE(ch.DisconnectWhenSent);
    EXPECT_EQ(button->text(), "3 ...");
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::black));

    // The monitor goes back to monitoring, never to free.
    Z().ChannelTable[MonitorChannel].LinkState = LinkFree;
    ResetChannel(Z(), MonitorChannel);
    EXPECT_EQ(Z().ChannelTable[MonitorChannel].LinkState, LinkMonitoring);
    EXPECT_EQ(Z().ChannelTable[MonitorChannel].ChannelMode, ModeMonitor);
    EXPECT_EQ(P().mainWindow->ChannelButton(MonitorChannel)->text(), "Monitor");
}

TEST_F(Channels, FindChannelMatchesBothCallsInTheirRegisteredFormAndThePort)
{
    Start();
    Hold(Z().ChannelTable[1], LinkLinked, "N0CALL", "AB1CD", 0);
    Hold(Z().ChannelTable[3], LinkDisconnecting, "N0CALL", "AB1CD-1", 2);
    Hold(Z().ChannelTable[5], LinkLinked, "N0CALL", "AB1CD", 0);      // a later duplicate
    Hold(Z().ChannelTable[6], LinkLinked, "N0CALL-07", "K2ABC-0", 1); // as the operator typed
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
        EXPECT_EQ(FindChannel(Z(), c.own, c.remote, c.port), c.channel)
            << c.own.constData() << " " << c.remote.constData() << " " << int(c.port);
}

TEST_F(Channels, FindFreeChannelGivesTheLowestFreeOneOrNone)
{
    Start();
    for (int c : {0, 1, 3})
        Z().ChannelTable[c].LinkState = LinkConnecting;
    EXPECT_EQ(FindFreeChannel(Z()), 2);
    for (int c = 0; c < LinkChannels; ++c)
        Z().ChannelTable[c].LinkState = LinkDisconnecting;
    EXPECT_EQ(FindFreeChannel(Z()), -1);
}

TEST_F(Channels, CurrentChannelIsTheSelectedOneWhoseButtonIsDown)
{
    Start();
    EXPECT_EQ(CurrentChannel(Z()), 0);
    EXPECT_TRUE(P().mainWindow->ChannelButton(0)->isChecked());
    P().mainWindow->ChannelButton(MonitorChannel)->click();
    EXPECT_EQ(CurrentChannel(Z()), MonitorChannel);
    SelectChannel(Z(), 4);
    EXPECT_EQ(CurrentChannel(Z()), 4);
    EXPECT_TRUE(P().mainWindow->ChannelButton(4)->isChecked());
    EXPECT_FALSE(P().mainWindow->ChannelButton(MonitorChannel)->isChecked());
}

TEST_F(Channels, ConnectSendsOneConnectFrameDirectOrThroughDigipeaters)
{
    StartConnected();
    const int before = server.frames.size();
    ConnectChannel(Z(), 2, "N0CALL", "AB1CD", "", 1);
    ConnectChannel(Z(), 4, "N0CALL", "EF2GH", "DIG1,DIG2", 0);
    ConnectChannel(Z(), 5, "N0CALL", "XY9ZZ", " , ", 0);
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
    EXPECT_EQ(via.data.at(0), 2);
    // Only an empty digipeater text makes a direct connect.
    EXPECT_EQ(server.frames[before + 2].kind, 'v');
    EXPECT_EQ(server.frames[before + 2].callTo, "XY9ZZ");
    const TZelkChannel& ch = Z().ChannelTable[2];
    EXPECT_EQ(ch.LinkState, LinkConnecting);
    EXPECT_EQ(ch.OwnCall, "N0CALL");
    EXPECT_EQ(ch.RemoteCall, "AB1CD");
    EXPECT_EQ(ch.Port, 1);
}

TEST_F(Channels, ConnectAndDisconnectDoNothingOnABusyChannelOrWithoutTheLink)
{
    StartConnected();
    Hold(Z().ChannelTable[1], LinkLinked, "N0CALL", "AB1CD", 0);
    const int before = server.frames.size();
    ConnectChannel(Z(), 1, "N0CALL", "XY9ZZ", "", 3);
    DisconnectChannel(Z(), 0); // free
    Z().Link.TncState = TncConnecting;
    ConnectChannel(Z(), 2, "N0CALL", "XY9ZZ", "", 0);
    DisconnectChannel(Z(), 1);
    Z().Link.TncState = TncActive;
    PumpEvents(50);
    EXPECT_EQ(server.frames.size(), before);
    EXPECT_EQ(Z().ChannelTable[1].RemoteCall, "AB1CD");
    EXPECT_EQ(Z().ChannelTable[1].LinkState, LinkLinked);
    EXPECT_EQ(Z().ChannelTable[2].LinkState, LinkFree);
}

TEST_F(Channels, ALinkedChannelShowsTheRemoteCallInRedUnlessOnScreen)
{
    Start();
    ChannelLinked(Z(), 3, 1, "N0CALL", "AB1CD");
    ChannelLinked(Z(), 0, 0, "N0CALL", "EF2GH"); // on screen
    const struct {
        int c;
        QString caption;
        QColor colour;
    } cases[] = {{3, "AB1CD", Qt::red}, {0, "EF2GH", Qt::black}};
    for (const auto& k : cases) {
        const QToolButton* b = P().mainWindow->ChannelButton(k.c);
        EXPECT_EQ(b->text(), k.caption);
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), k.colour) << k.c;
        EXPECT_EQ(Z().ChannelTable[k.c].LinkState, LinkLinked);
    }
    EXPECT_EQ(Z().ChannelTable[3].Port, 1);
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Link with 1:EF2GH");
}

TEST_F(Channels, DisconnectTwiceSendsTwoFramesAndFreesAfterTheSecond)
{
    StartConnected();
    ConnectChannel(Z(), 0, "N0CALL", "AB1CD", "", 0);
    const int before = server.frames.size() + 1;
    DisconnectChannel(Z(), 0);
    EXPECT_EQ(Z().ChannelTable[0].LinkState, LinkDisconnecting);
    DisconnectChannel(Z(), 0);
    EXPECT_EQ(Z().ChannelTable[0].LinkState, LinkFree);
    EXPECT_TRUE(Z().ChannelTable[0].RemoteCall.isEmpty());
    ASSERT_TRUE(server.WaitForFrames(before + 2));
    PumpEvents(30);
    ASSERT_EQ(server.frames.size(), before + 2);
    for (int i : {before, before + 1}) {
        EXPECT_EQ(server.frames[i].kind, 'd');
        EXPECT_EQ(server.frames[i].callFrom, "N0CALL");
        EXPECT_EQ(server.frames[i].callTo, "AB1CD");
    }
}

TEST_F(Channels, LosingTheServerFreesEveryChannelAndSessionAndForgetsThePorts)
{
    StartConnected();
    Z().Link.RadioPorts = {"Port1", "Port2"};
    Hold(Z().ChannelTable[0], LinkLinked, "N0CALL", "AB1CD", 0);
    Hold(Z().ChannelTable[7], LinkDisconnecting, "N0CALL", "EF2GH", 1);
    Z().Mbx.MailBoxes[3].LinkState = 2;
    Z().Mbx.MailBoxes[3].RemoteCall = "XY9ZZ";
    ShowChannelStatus(Z());
    ASSERT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Link with 1:AB1CD");
    // The panes follow the option at the reset.
    Z().Options.Oem = !Z().Panes.OemPanes;
    server.DropClient();
    ASSERT_TRUE(WaitUntil([this] { return Z().Link.TncState == TncInactive; }));
    for (int c = 0; c < LinkChannels; ++c) {
        EXPECT_EQ(Z().ChannelTable[c].LinkState, LinkFree) << c;
        EXPECT_TRUE(Z().ChannelTable[c].RemoteCall.isEmpty()) << c;
    }
    EXPECT_EQ(Z().ChannelTable[MonitorChannel].LinkState, LinkMonitoring);
    for (const TMailBox& m : Z().Mbx.MailBoxes)
        EXPECT_EQ(m.LinkState, 0);
    EXPECT_TRUE(Z().Link.RadioPorts.isEmpty());
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Not connected");
    EXPECT_EQ(Z().Panes.OemPanes, Z().Options.Oem);
}

// Every way a link ends writes what it had not yet written: the log text and
// the received file data (the server going away included).
enum class LinkEnd { DisconnectButton, EngineReportsTheEnd, ServerGoesAway };

class ChannelEnd : public ProgramTest, public ::testing::WithParamInterface<LinkEnd> {};

TEST_P(ChannelEnd, WritesTheLogAndTheReceivedFileDataFirst)
{
    StartConnected();
    Z().Options.AutosaveChannels = true;
    WriteFile("part.bin", "first ");
    TZelkChannel& ch = Z().ChannelTable[2];
    Hold(ch, LinkLinked, "N0CALL", "AB1CD", 0);
    ch.AutosaveText = "last words\r\n";
    ch.ChannelMode = ModeYapp;
    ch.YappState = 4;
    ch.YappFilePath = Path("part.bin");
    ch.YappWriteBuffer = "second";

    switch (GetParam()) {
    case LinkEnd::DisconnectButton:
        DisconnectChannel(Z(), 2);
        break;
    case LinkEnd::EngineReportsTheEnd:
        ChannelClosed(Z(), 2);
        break;
    case LinkEnd::ServerGoesAway:
        server.DropClient();
        ASSERT_TRUE(WaitUntil([this] { return Z().Link.TncState == TncInactive; }));
        break;
    }
    EXPECT_EQ(ReadFile("CHANNELS/channel3.txt"), "last words\r\n");
    EXPECT_EQ(ReadFile("part.bin"), "first second");
    EXPECT_TRUE(ch.AutosaveText.isEmpty());
    EXPECT_TRUE(ch.YappWriteBuffer.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Ways, ChannelEnd,
                         ::testing::Values(LinkEnd::DisconnectButton, LinkEnd::EngineReportsTheEnd,
                                           LinkEnd::ServerGoesAway),
                         [](const auto& info) {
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
