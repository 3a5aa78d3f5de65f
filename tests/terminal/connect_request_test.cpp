/*
 * Checks how a wish to connect becomes a ConnectRequest or is turned down. ConnectDialogRequest
 * takes typed fields and a port counted from 0, HeardConnectRequest takes the port and call texts
 * of a heard row, and both return an empty optional when they refuse. The tests set up the
 * channels, settings and radio ports directly, ask for a connect, then compare the request and the
 * warnings that were shown. Warnings pile up in the shared boxes, so the loops clear them before
 * each case, while other tests compare the whole pile at the end.
 */
#include "support/core_fixture.h"
#include "terminal/channels.h"
#include "terminal/connect_request.h"

using Kind = platform::ScriptedBoxes::Kind;

// The checks of a connect asked for in the Connect dialog or the heard list,
// with the link to the server up.
class ConnectRequests : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The settings and ports below are written after the start, so the checks see these values
        // whatever the start left there. The mailbox differs from the terminal call just by its
        // SSID, and the two ports have the indexes 0 and 1.
        StartConnected();
        Z().terminal.settings.terminalCall = "N0CALL";
        Z().terminal.settings.mailboxCall = "N0CALL-7";
        Z().terminal.settings.lastCallFrom = "N0CALL";
        Z().terminal.link.radioPorts = {"P1", "P2"};
    }
    // The shown channel matters to the dialog: a link channel is used as the target itself, while
    // the monitor makes the dialog search for a free one.
    void Show(int c) { Z().terminal.panes.SelectChannel(c); }
    // Channel c holds a link between the calls on the port.
    void Linked(int c, const QByteArray& own, const QByteArray& remote, quint8 port)
    {
        // Writing the fields directly gives a linked channel without any traffic. The port counts
        // from 0, as in ConnectRequest.
        Channel& ch = Z().terminal.channels[c];
        ch.linkState = LinkState::Linked;
        ch.ownCall = own;
        ch.remoteCall = remote;
        ch.port = port;
    }
};

TEST_F(ConnectRequests, FromTheDialogPickTheChannelAndRefuseOwnCallsAndDuplicates)
{
    struct Case {
        const char* name;
        int shown;
        int busy; // channels 0..busy-1 are linked
        ConnectFields fields;
        const char* warning;
        ConnectRequest want;
    };
    // With channels 0 to 2 linked, a request from the monitor gets channel 3; with 8 linked there
    // is none left. In the "own call" rows the typed sender is XY9ZZ, so the target is compared
    // with the terminal call of the settings and not with the sender. The mailbox call is refused
    // on both sides. Where a warning is expected, the empty request at the end of the row is not
    // looked at.
    const Case cases[] = {
        {"shown channel, -0 removed",
         2,
         0,
         {"XY9ZZ-0", "AB1CD-0", ""},
         nullptr,
         {2, "XY9ZZ", "AB1CD", "", 1}},
        {"monitor takes the first free",
         MonitorChannel,
         3,
         {"N0CALL", "AB1CD", " R1,R2 "},
         nullptr,
         {3, "N0CALL", "AB1CD", "R1,R2", 1}},
        {"monitor and all busy",
         MonitorChannel,
         8,
         {"N0CALL", "AB1CD", ""},
         "There are no free channels!",
         {}},
        {"own call", 0, 0, {"XY9ZZ", "N0CALL", ""}, "You can't connect to your own callsign!", {}},
        {"own call with -0",
         0,
         0,
         {"XY9ZZ", "N0CALL-0", ""},
         "You can't connect to your own callsign!",
         {}},
        {"to the mailbox",
         0,
         0,
         {"XY9ZZ", "N0CALL-7", ""},
         "You can't connect to your own MBX callsign!",
         {}},
        {"from the mailbox",
         0,
         0,
         {"N0CALL-7", "AB1CD", ""},
         "You can't connect to your own MBX callsign!",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        // The state of each link channel is set anew, so that links of the case before do not
        // change which channel is free.
        for (int ch = 0; ch < LinkChannels; ++ch)
            Z().terminal.channels[ch].linkState = ch < c.busy ? LinkState::Linked : LinkState::Free;
        Show(c.shown);
        // A value that no case uses shows that an accepted request itself stores its sender,
        // without the "-0", as the last one used.
        Z().terminal.settings.lastCallFrom = "BEFORE";
        const std::optional<ConnectRequest> r = Z().terminal.ConnectDialogRequest(c.fields, 1);
        if (c.warning) {
            EXPECT_FALSE(r);
            // Comparing the whole list also proves that there was exactly one warning.
            EXPECT_EQ(boxes.Texts(Kind::Warning), QStringList{c.warning});
            continue;
        }
        ASSERT_TRUE(r);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(r->channel, c.want.channel);
        EXPECT_EQ(r->ownCall, c.want.ownCall);
        EXPECT_EQ(r->remoteCall, c.want.remoteCall);
        EXPECT_EQ(r->digipeaters, c.want.digipeaters);
        EXPECT_EQ(r->port, c.want.port);
        EXPECT_EQ(Z().terminal.settings.lastCallFrom, c.want.ownCall);
    }
}

TEST_F(ConnectRequests, FromTheDialogRefuseOwnCallsInEveryFormOfTheirSsid)
{
    // The SSIDs are stored with a leading zero, so a comparison of plain text would let N0CALL-3
    // through. Both -3 and -03 must count as the terminal's own call, and -7 as the mailbox's.
    Z().terminal.settings.terminalCall = "N0CALL-03";
    Z().terminal.settings.mailboxCall = "N0CALL-07";
    Z().terminal.link.radioPorts = {"P1"};
    const struct {
        ConnectFields fields;
        const char* warning;
    } cases[] = {
        {{"XY9ZZ", "N0CALL-3", ""}, "You can't connect to your own callsign!"},
        {{"XY9ZZ", "N0CALL-03", ""}, "You can't connect to your own callsign!"},
        {{"XY9ZZ", "N0CALL-7", ""}, "You can't connect to your own MBX callsign!"},
        {{"N0CALL-7", "AB1CD", ""}, "You can't connect to your own MBX callsign!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.fields.callFrom + "|" + c.fields.callTo).constData());
        boxes.Clear();
        EXPECT_FALSE(Z().terminal.ConnectDialogRequest(c.fields, 0));
        EXPECT_EQ(boxes.Texts(Kind::Warning), QStringList{c.warning});
    }
}

TEST_F(ConnectRequests, FromTheDialogRefuseAStationAlreadyConnectedOnThatPort)
{
    Linked(4, "N0CALL", "AB1CD", 1);
    const ConnectFields typed{"N0CALL", "AB1CD", ""};
    // The same pair of calls may be linked once per port: port 0 is still free for it, port 1 is
    // not. The single warning below shows that this first request raised none.
    EXPECT_TRUE(Z().terminal.ConnectDialogRequest(typed, 0));
    EXPECT_FALSE(Z().terminal.ConnectDialogRequest(typed, 1));
    EXPECT_EQ(boxes.Texts(Kind::Warning), QStringList{"Station is already connected!"});
}

TEST_F(ConnectRequests, ToAHeardStationAreCheckedThenDirectFromTheTerminalCall)
{
    struct Case {
        const char* name;
        QByteArray port, call;
        int busy;            // channels 0..busy-1 are linked
        const char* warning; // nullptr: no warning
        bool connect;
    };
    // The port text counts from 1, so with two ports "1" and "2" exist while "0" and "3" do not.
    // The mark "*" is removed before the call is checked: "N0CALL*" is the own call, and "*" alone
    // is an empty call. An empty call is passed over without a warning, and lower-case letters are
    // refused instead of being raised.
    const Case cases[] = {
        {"digipeater mark removed", "2", "AB1CD-5*", 0, nullptr, true},
        {"first free channel", "1", "AB1CD", 3, nullptr, true},
        {"empty row", "", "", 0, nullptr, false},
        {"empty call", "1", "*", 0, nullptr, false},
        {"port not a number", "x", "AB1CD", 0, "'x' is not a valid integer value", false},
        {"invalid call", "1", "ab1cd", 0, "Invalid callsign!", false},
        {"own call", "1", "N0CALL*", 0, "You can't connect to your own callsign!", false},
        {"mailbox call", "1", "N0CALL-7", 0, "You can't connect to your own MBX callsign!", false},
        {"no free channel", "1", "AB1CD", 8, "There are no free channels!", false},
        {"port 0", "0", "AB1CD", 0, "Radio port 0 does not exist!", false},
        {"port not reported", "3", "AB1CD", 0, "Radio port 3 does not exist!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        for (int ch = 0; ch < LinkChannels; ++ch)
            Z().terminal.channels[ch].linkState = ch < c.busy ? LinkState::Linked : LinkState::Free;
        const std::optional<ConnectRequest> r = Z().terminal.HeardConnectRequest(c.port, c.call);
        EXPECT_EQ(boxes.Texts(Kind::Warning), c.warning ? QStringList{c.warning} : QStringList{});
        ASSERT_EQ(r.has_value(), c.connect);
        if (!r)
            continue;
        // Since channels 0 to busy-1 are linked, the count of busy channels is also the index of
        // the first free one.
        EXPECT_EQ(r->channel, c.busy);
        EXPECT_EQ(r->ownCall, "N0CALL");
        // The copy is needed because replace() changes the array in place and the case is const.
        EXPECT_EQ(r->remoteCall, QByteArray(c.call).replace("*", ""));
        EXPECT_EQ(r->digipeaters, "");
        EXPECT_EQ(r->port, c.port.toInt() - 1);
    }
}

TEST_F(ConnectRequests, ToAHeardStationRefuseAStationAlreadyConnectedOnThatPort)
{
    Linked(5, "N0CALL", "AB1CD-5", 0);
    // The text "2" means port index 1, where no such link exists. The text "1" means index 0,
    // which channel 5 already uses for this station.
    EXPECT_TRUE(Z().terminal.HeardConnectRequest("2", "AB1CD-5"));
    EXPECT_FALSE(Z().terminal.HeardConnectRequest("1", "AB1CD-5*"));
    EXPECT_EQ(boxes.Texts(Kind::Warning), QStringList{"Station is already connected!"});
}

TEST_F(ConnectRequests, ToAHeardStationKnowOwnCallsAndLinksInTheFormThatTheEngineReports)
{
    Z().terminal.settings.terminalCall = "N0CALL-03";
    Z().terminal.settings.mailboxCall = "N0CALL-07";
    // The link carries N0CALL-3 although the setting says N0CALL-03, and it must still be found as
    // a link of this station.
    Linked(5, "N0CALL-3", "AB1CD-5", 0);
    EXPECT_FALSE(Z().terminal.HeardConnectRequest("1", "N0CALL-3"));
    EXPECT_FALSE(Z().terminal.HeardConnectRequest("1", "N0CALL-7"));
    EXPECT_FALSE(Z().terminal.HeardConnectRequest("1", "AB1CD-5"));
    // The boxes are not cleared between the three requests, so the warnings stand here in the
    // order of the calls.
    EXPECT_EQ(boxes.Texts(Kind::Warning),
              (QStringList{"You can't connect to your own callsign!",
                           "You can't connect to your own MBX callsign!",
                           "Station is already connected!"}));
}

TEST_F(ConnectRequests, ToAHeardStationWithoutATerminalCallDoNothingSilently)
{
    Z().terminal.settings.terminalCall.clear();
    // With no call to connect from, even a valid row gives no request, and no box tells the user.
    EXPECT_FALSE(Z().terminal.HeardConnectRequest("1", "AB1CD"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}
