// Received frames as the main window shows them: the channel buttons and
// the receive pane follow the links that the frames open and end.
#include "support/program_fixture.h"
#include "support/routing_fixture.h"
#include "terminal/channels.h"

#include <QPalette>
#include <QToolButton>

#include <ostream>

using Routing = RoutingOf<ProgramTest>;

// The link states of the tables.
constexpr LinkState F = LinkState::Free, C = LinkState::Connecting, L = LinkState::Linked,
                    D = LinkState::Disconnecting;

struct ConnectCase {
    const char* name;
    LinkState states[LinkChannels]; // link state of each channel before the frame
    int holder;                     // channel that already holds the link, or -1
    quint8 port;
    QByteArray connectText;
    int channel; // the channel that takes the link
    bool outgoing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure message would show the struct as raw bytes instead of the case name.
void PrintTo(const ConnectCase& k, std::ostream* os) { *os << k.name; }

class RoutingConnect : public Routing, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(RoutingConnect, TakesTheHolderElseTheLowestFreeChannel)
{
    const ConnectCase& k = GetParam();
    StartLinked();
    Z().terminal.texts.welcomeText = "Welcome to N0CALL\r";
    for (int c = 0; c < LinkChannels; ++c)
        if (k.states[c] != LinkState::Free)
            Hold(c, k.states[c], "OTHER" + QByteArray::number(c));
    if (k.holder >= 0)
        Hold(k.holder, k.states[k.holder], "AB1CD", k.port);
    const int before = server.frames.size();

    server.SendFrame('C', k.port, "AB1CD", "N0CALL", k.connectText);
    Settle();

    const Channel& ch = Z().terminal.channels[k.channel];
    EXPECT_EQ(ch.linkState, LinkState::Linked);
    EXPECT_EQ(ch.ownCall, "N0CALL");
    EXPECT_EQ(ch.remoteCall, "AB1CD");
    EXPECT_EQ(ch.port, k.port);
    EXPECT_EQ(ch.outgoing, k.outgoing);
    EXPECT_TRUE(ch.connectTime.isValid());
    EXPECT_EQ(WelcomeGoingOut(k.channel, before),
              k.outgoing ? QByteArray() : QByteArray("Welcome to N0CALL\r"));
    // The button shows the caller, in red unless its channel is on screen.
    const QToolButton* button = P().mainWindow->ChannelButton(k.channel);
    EXPECT_EQ(button->text(), "AB1CD");
    EXPECT_EQ(button->palette().color(QPalette::ButtonText),
              k.channel == Z().terminal.panes.ShownChannel() ? QColor(Qt::black) : QColor(Qt::red));
    for (int c = 0; c < LinkChannels; ++c)
        if (c != k.channel)
            EXPECT_EQ(Z().terminal.channels[c].linkState, k.states[c]) << c;
    for (const ReceivedFrame& f : SentSince(before))
        EXPECT_NE(f.kind, 'd');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutingConnect,
    ::testing::Values(
        ConnectCase{"LowestFreeIncoming", {L, F, L, F, F, F, F, F}, -1, 0, kIncoming, 1, false},
        ConnectCase{"LowestFreeOutgoing", {F, F, F, F, F, F, F, F}, -1, 2, kOutgoing, 0, true},
        ConnectCase{"ShownChannelIncoming", {F, F, F, F, F, F, F, F}, -1, 0, kIncoming, 0, false},
        ConnectCase{"HolderConnecting", {F, F, F, F, F, C, F, F}, 5, 1, kOutgoing, 5, true},
        ConnectCase{"HolderLinked", {F, F, F, L, F, F, F, F}, 3, 0, kIncoming, 3, false},
        ConnectCase{"HolderDisconnecting", {L, L, L, L, L, L, L, D}, 7, 0, kOutgoing, 7, true},
        ConnectCase{"CaseOfTheTextCounts",
                    {F, F, F, F, F, F, F, F},
                    -1,
                    0,
                    "*** connected To Station N0CALL\r",
                    0,
                    true},
        ConnectCase{"EmptyTextIsOutgoing", {F, F, F, F, F, F, F, F}, -1, 0, "", 0, true},
        ConnectCase{"BinaryTextIsOutgoing",
                    {F, F, F, F, F, F, F, F},
                    -1,
                    0,
                    QByteArray("\0\xff*** CONNECTED To", 18),
                    0,
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, ADisconnectFreesTheChannelThatHoldsTheLink)
{
    StartLinked();
    Hold(2, LinkState::Linked, "AB1CD", 1);
    Hold(4, LinkState::Linked, "AB1CD", 0);
    Z().terminal.channels[2].receiveText = "conversation";
    server.SendFrame('d', 1, "AB1CD", "N0CALL");
    Settle();
    EXPECT_EQ(Z().terminal.channels[2].linkState, LinkState::Free);
    EXPECT_TRUE(Z().terminal.channels[2].remoteCall.isEmpty());
    EXPECT_EQ(P().mainWindow->ChannelButton(2)->text(), "3 ...");
    EXPECT_TRUE(Z().terminal.channels[2].receiveText.startsWith("conversation"));
    EXPECT_EQ(Z().terminal.channels[4].linkState, LinkState::Linked);
}

TEST_F(Routing, TheEndOfALinkGoesToItsOwnChannelAndLogWhicheverChannelIsShown)
{
    StartLinked();
    Z().terminal.options.autosaveChannels = true;
    struct Case {
        int shown; // channel on screen when the link ends
        int ended; // channel of the link
        QByteArray remote;
    } cases[] = {
        {0, 0, "AB1CD"}, // the channel on screen
        {0, 5, "EF2GH"}, // another one
        {8, 3, "IJ3KL"}, // while the monitor is shown
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.remote.constData());
        P().mainWindow->ChannelButton(k.shown)->click();
        const QByteArray shownBefore = Z().terminal.channels[k.shown].receiveText;
        Z().terminal.channels.ConnectChannel(k.ended, "N0CALL", k.remote, {}, 0);
        server.SendFrame('C', 0, k.remote, "N0CALL", "*** CONNECTED With Station " + k.remote);
        server.SendFrame('D', 0, k.remote, "N0CALL", "73\r");
        server.SendFrame('d', 0, k.remote, "N0CALL");
        Settle();
        ASSERT_EQ(Z().terminal.channels[k.ended].linkState, LinkState::Free);

        // The whole line, date and time included, ends the channel's text...
        const QByteArray text = Z().terminal.channels[k.ended].receiveText;
        const QByteArray head = "73\r\n*** Disconnected from station " + k.remote + ' ';
        const qsizetype at = text.indexOf(head);
        ASSERT_GT(at, 0) << text.constData();
        EXPECT_TRUE(text.endsWith("\r\n")) << text.constData();
        EXPECT_EQ(text.count('\n'), 3) << text.constData();
        EXPECT_GT(text.size() - at, head.size() + 6) << text.constData();
        // ...the log holds every byte of the link's text, that line last...
        EXPECT_EQ(ReadFile(QStringLiteral("CHANNELS/channel%1.txt").arg(k.ended + 1)).toStdString(),
                  text.toStdString());
        // ...and the pane shows it only when it is the channel on screen.
        const QByteArray pane = P().mainWindow->PaneText(P().mainWindow->ReceivePane());
        if (k.shown == k.ended) {
            EXPECT_EQ(pane.toStdString(), text.toStdString());
        } else {
            EXPECT_EQ(Z().terminal.channels[k.shown].receiveText, shownBefore);
            EXPECT_FALSE(pane.contains(k.remote)) << pane.constData();
        }
    }
}
