// The channel buttons and the channel status as the channels' links change.
#include "support/channel_links.h"
#include "support/program_fixture.h"
#include "terminal/channels.h"
#include "terminal/panes.h"

#include <QPalette>
#include <QToolButton>

using ChannelLinks = ProgramTest;

TEST_F(ChannelLinks, AtStartEveryLinkChannelIsFreeAndTheMonitorMonitors)
{
    Start();
    for (int c = 0; c < LinkChannels; ++c) {
        const QToolButton* b = P().mainWindow->ChannelButton(c);
        // Captions count from 1 while channels are indexed from 0, so channel 0 reads "1 ..." and
        // channel 2 reads "3 ...".
        EXPECT_EQ(b->text(), QString("%1 ...").arg(c + 1));
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), QColor(Qt::black)) << c;
        EXPECT_EQ(Z().terminal.channels[c].linkState, LinkState::Free);
    }
    EXPECT_EQ(P().mainWindow->ChannelButton(MonitorChannel)->text(), "Monitor");
    EXPECT_EQ(Z().terminal.channels[MonitorChannel].linkState, LinkState::Monitoring);
    EXPECT_EQ(Z().terminal.channels[MonitorChannel].mode, ChannelMode::Monitor);
}

// The fields are given values that differ from those expected after the reset, so a field that
// ResetChannel leaves out fails its own check. A field added to Channel needs a value before the
// call and a check after it, or this test says nothing about it.
TEST_F(ChannelLinks, ResetKeepsOnlyThePaneTextsAndTheConnectTime)
{
    Start();
    Channel& ch = Z().terminal.channels[2];
    const QDateTime when = QDateTime::currentDateTime();
    Hold(ch, LinkState::Linked, "N0CALL", "AB1CD", 1);
    ch.outstanding = 7;
    ch.lastOutstanding = 6;
    ch.typingText = "typed";
    ch.receiveText = "old conversation";
    ch.txBuffer = "queued";
    ch.logText = "log";
    ch.keepaliveTicks = 300;
    ch.mode = ChannelMode::Yapp;
    ch.outgoing = true;
    ch.connectTime = when;
    ch.yappState = YappState::WaitAnswer;
    ch.yappRxBuffer = "rx";
    ch.yappReadAhead = "ahead";
    ch.yappFilePath = "/tmp/x";
    ch.yappFileName = "x";
    ch.yappFileSize = 1000;
    ch.yappFilePos = 500;
    ch.yappBytesDone = 400;
    // No file is opened in this test; the number just has to differ from the 0 expected after the
    // reset.
    ch.yappFileHandle = 3;
    ch.yappWriteBuffer = "data";
    ch.yappIdleTicks = 12;
    ch.remoteInput = "/h";
    ch.disconnectWhenSent = true;
    QToolButton* button = P().mainWindow->ChannelButton(2);
    // The caption and the colour are set on the button itself, as a marked channel would have
    // them, so the reset has to put back both and not just the channel's fields.
    button->setText("AB1CD");
    QPalette red = button->palette();
    red.setColor(QPalette::ButtonText, Qt::red);
    button->setPalette(red);

    Z().terminal.channels.ResetChannel(2);

    EXPECT_EQ(ch.port, 0);
    EXPECT_EQ(ch.outstanding, 0);
    EXPECT_EQ(ch.lastOutstanding, 0);
    EXPECT_TRUE(ch.ownCall.isEmpty());
    EXPECT_TRUE(ch.remoteCall.isEmpty());
    // The typed text, the received text and, further down, the connect time outlive the reset; the
    // log text and the unsent buffer do not.
    EXPECT_EQ(ch.typingText, "typed");
    EXPECT_EQ(ch.receiveText, "old conversation");
    EXPECT_TRUE(ch.txBuffer.isEmpty());
    EXPECT_TRUE(ch.logText.isEmpty());
    EXPECT_EQ(ch.keepaliveTicks, 0);
    EXPECT_EQ(ch.mode, ChannelMode::Talk);
    EXPECT_EQ(ch.linkState, LinkState::Free);
    EXPECT_FALSE(ch.outgoing);
    EXPECT_EQ(ch.connectTime, when);
    EXPECT_EQ(ch.yappState, YappState::Idle);
    EXPECT_TRUE(ch.yappRxBuffer.isEmpty());
    EXPECT_TRUE(ch.yappReadAhead.isEmpty());
    EXPECT_TRUE(ch.yappFilePath.isEmpty());
    EXPECT_TRUE(ch.yappFileName.isEmpty());
    EXPECT_EQ(ch.yappFileSize, 0);
    EXPECT_EQ(ch.yappFilePos, 0);
    EXPECT_EQ(ch.yappBytesDone, 0);
    EXPECT_EQ(ch.yappFileHandle, 0);
    EXPECT_TRUE(ch.yappWriteBuffer.isEmpty());
    EXPECT_EQ(ch.yappIdleTicks, 0);
    EXPECT_TRUE(ch.remoteInput.isEmpty());
    EXPECT_FALSE(ch.disconnectWhenSent);
    EXPECT_EQ(button->text(), "3 ...");
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(Qt::black));

    // The monitor goes back to monitoring, never to free.
    Z().terminal.channels[MonitorChannel].linkState = LinkState::Free;
    Z().terminal.channels.ResetChannel(MonitorChannel);
    EXPECT_EQ(Z().terminal.channels[MonitorChannel].linkState, LinkState::Monitoring);
    EXPECT_EQ(Z().terminal.channels[MonitorChannel].mode, ChannelMode::Monitor);
    EXPECT_EQ(P().mainWindow->ChannelButton(MonitorChannel)->text(), "Monitor");
}

TEST_F(ChannelLinks, CurrentChannelIsTheSelectedOneWhoseButtonIsDown)
{
    Start();
    EXPECT_EQ(Z().terminal.panes.ShownChannel(), 0);
    EXPECT_TRUE(P().mainWindow->ChannelButton(0)->isChecked());
    // The selection is changed by a click here and by SelectChannel below. Both ways have to keep
    // the shown channel and the pressed button in step, with the button left behind coming up
    // again.
    P().mainWindow->ChannelButton(MonitorChannel)->click();
    EXPECT_EQ(Z().terminal.panes.ShownChannel(), MonitorChannel);
    Z().terminal.panes.SelectChannel(4);
    EXPECT_EQ(Z().terminal.panes.ShownChannel(), 4);
    EXPECT_TRUE(P().mainWindow->ChannelButton(4)->isChecked());
    EXPECT_FALSE(P().mainWindow->ChannelButton(MonitorChannel)->isChecked());
}

TEST_F(ChannelLinks, ALinkedChannelShowsTheRemoteCallInRedUnlessOnScreen)
{
    Start();
    // Channel 0 is on screen from the start, so channel 3 is linked out of sight and gets the red
    // caption, while channel 0 gets its caption in black.
    Z().terminal.channels.ChannelLinked(3, 1, "N0CALL", "AB1CD");
    Z().terminal.channels.ChannelLinked(0, 0, "N0CALL", "EF2GH"); // on screen
    const struct {
        int c;
        QString caption;
        QColor colour;
    } cases[] = {{3, "AB1CD", Qt::red}, {0, "EF2GH", Qt::black}};
    for (const auto& k : cases) {
        const QToolButton* b = P().mainWindow->ChannelButton(k.c);
        EXPECT_EQ(b->text(), k.caption);
        EXPECT_EQ(b->palette().color(QPalette::ButtonText), k.colour) << k.c;
        EXPECT_EQ(Z().terminal.channels[k.c].linkState, LinkState::Linked);
    }
    EXPECT_EQ(Z().terminal.channels[3].port, 1);
    // The status text follows the shown channel and counts ports from 1: channel 0 on port 0 reads
    // "1:EF2GH". Channel 3 is linked too but does not appear in it.
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Link with 1:EF2GH");
}

TEST_F(ChannelLinks, LosingTheServerFreesEveryChannelAndSessionAndForgetsThePorts)
{
    StartConnected();
    Z().terminal.link.radioPorts = {"Port1", "Port2"};
    // One channel is linked and another is halfway through disconnecting: the loss of the server
    // has to free both, since no answer can come over the closed connection any more.
    Hold(Z().terminal.channels[0], LinkState::Linked, "N0CALL", "AB1CD", 0);
    Hold(Z().terminal.channels[7], LinkState::Disconnecting, "N0CALL", "EF2GH", 1);
    Z().mailbox.sessions[3].linkState = LinkState::Linked;
    Z().mailbox.sessions[3].remoteCall = "XY9ZZ";
    // The channel's fields were set directly, so the status text is asked for here. The check
    // after it makes sure that "Not connected" at the end is a real change.
    Z().terminal.panes.ShowChannelStatus();
    ASSERT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Link with 1:AB1CD");
    // The panes follow the option at the reset.
    Z().terminal.options.oem = !Z().terminal.panes.oemPanes;
    server.DropClient();
    // The drop reaches the program through the event loop, so the test waits for the inactive
    // state before it looks at what was freed.
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    for (int c = 0; c < LinkChannels; ++c) {
        EXPECT_EQ(Z().terminal.channels[c].linkState, LinkState::Free) << c;
        EXPECT_TRUE(Z().terminal.channels[c].remoteCall.isEmpty()) << c;
    }
    // The monitor channel lies outside the loop over the link channels and returns to its own
    // resting state, Monitoring, instead of Free.
    EXPECT_EQ(Z().terminal.channels[MonitorChannel].linkState, LinkState::Monitoring);
    for (const MailboxSession& m : Z().mailbox.sessions)
        EXPECT_EQ(m.linkState, LinkState::Free);
    EXPECT_TRUE(Z().terminal.link.radioPorts.isEmpty());
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::ChannelStatus), "Not connected");
    EXPECT_EQ(Z().terminal.panes.oemPanes, Z().terminal.options.oem);
}
