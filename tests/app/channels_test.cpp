// The channel buttons and the channel status as the channels' links change.
#include "support/channel_links.h"
#include "support/program_fixture.h"
#include "terminal/channels.h"
#include "terminal/panes.h"

#include <QPalette>
#include <QToolButton>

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

TEST_F(Channels, LosingTheServerFreesEveryChannelAndSessionAndForgetsThePorts)
{
    StartConnected();
    Z().Link.radioPorts = {"Port1", "Port2"};
    Hold(Z().ChannelTable[0], LinkLinked, "N0CALL", "AB1CD", 0);
    Hold(Z().ChannelTable[7], LinkDisconnecting, "N0CALL", "EF2GH", 1);
    Z().Mbx.MailBoxes[3].LinkState = 2;
    Z().Mbx.MailBoxes[3].RemoteCall = "XY9ZZ";
    ShowChannelStatus(Z());
    ASSERT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Link with 1:AB1CD");
    // The panes follow the option at the reset.
    Z().Options.Oem = !Z().Panes.OemPanes;
    server.DropClient();
    ASSERT_TRUE(WaitUntil([this] { return Z().Link.tncState == TncState::Inactive; }));
    for (int c = 0; c < LinkChannels; ++c) {
        EXPECT_EQ(Z().ChannelTable[c].LinkState, LinkFree) << c;
        EXPECT_TRUE(Z().ChannelTable[c].RemoteCall.isEmpty()) << c;
    }
    EXPECT_EQ(Z().ChannelTable[MonitorChannel].LinkState, LinkMonitoring);
    for (const TMailBox& m : Z().Mbx.MailBoxes)
        EXPECT_EQ(m.LinkState, 0);
    EXPECT_TRUE(Z().Link.radioPorts.isEmpty());
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Not connected");
    EXPECT_EQ(Z().Panes.OemPanes, Z().Options.Oem);
}
