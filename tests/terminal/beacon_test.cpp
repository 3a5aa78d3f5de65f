/*
 * Checks which ports and heard calls a beacon uses and how its text is cut into frames. The
 * parsing and time rules run on a bare terminal whose port list the test fills by hand. The
 * sending tests set the beacon's fields, call SendUnproto or SendHeardBeacon, and compare the
 * frames that reached the fake server, where ports count from 0 although the setting counts from
 * 1.
 */
#include "support/bare_terminal.h"
#include "support/beacons_fixture.h"
#include "support/core_fixture.h"
#include "terminal/beacon.h"
#include "terminal/heard_list.h"

using BeaconPorts = BareTerminal;

// Commas separate the items and the other non-digits are dropped, so "p1;2" is the single item 12.
// The number is then taken as a byte: 257 becomes 1, which is port index 0, and 256 becomes 0,
// which is no port. The digits are kept as typed, "02" and "257" included.
TEST_F(BeaconPorts, ItemsAreDigitsOfAByteWithinTheReportedPorts)
{
    struct Case {
        QByteArray list;
        int reported;
        QList<int> ports; // 0-based
        QList<QByteArray> digits;
    };
    const Case cases[] = {
        {"1,3,x,,", 2, {0}, {"1"}},
        {"257", 1, {0}, {"257"}},
        {" 2 , 1", 2, {1, 0}, {"2", "1"}},
        {"02", 2, {1}, {"02"}},
        {"p1;2", 2, {}, {}}, // "12": above the count
        {"0", 2, {}, {}},
        {"256", 2, {}, {}},
        {"99999999999", 2, {}, {}},
        {"", 2, {}, {}},
        {"1", 0, {}, {}},
    };
    for (const Case& c : cases) {
        terminal.beacon.ports = c.list;
        terminal.link.radioPorts.clear();
        // Just the number of reported ports differs between the cases; the names are all the same.
        for (int i = 0; i < c.reported; ++i)
            terminal.link.radioPorts << "P";
        QList<int> ports;
        QList<QByteArray> digits;
        for (const BeaconPort& p : terminal.beacon.BeaconPortList()) {
            ports << p.port;
            digits << p.digits;
        }
        EXPECT_EQ(ports, c.ports) << c.list.constData();
        EXPECT_EQ(digits, c.digits) << c.list.constData();
    }
}

// The SSID goes first, then the rest is brought to exactly six characters. "AB1CDE-15" therefore
// fits without a cut, and "-1" leaves an empty base that becomes six spaces.
TEST(HeardCall, BaseWithoutSsidPaddedOrCutToSix)
{
    EXPECT_EQ(FormatHeardCall("AB1CD-5"), "AB1CD ");
    EXPECT_EQ(FormatHeardCall("AB1C"), "AB1C  ");
    EXPECT_EQ(FormatHeardCall("ABCDEFGH"), "ABCDEF");
    EXPECT_EQ(FormatHeardCall("AB1CDE-15"), "AB1CDE");
    EXPECT_EQ(FormatHeardCall(""), "      ");
    EXPECT_EQ(FormatHeardCall("-1"), "      ");
}

using HeardPeriod = BareTerminal;

// The limit is inclusive and exact to the second: with 24 hours, a station heard 24:00:00 ago
// passes and one heard 24:00:01 ago does not. A period of 0 turns the check off, and a time that
// cannot be read passes.
TEST_F(HeardPeriod, OnlyStationsHeardWithinTheHoursPass)
{
    struct Case {
        quint16 period;
        QByteArray heard;
        bool pass;
    };
    const Case cases[] = {
        {24, "04.03.2024 12:00:00", true},                                     // exactly 24 hours
        {24, "04.03.2024 11:59:59", false}, {24, "06.03.2024 12:00:00", true}, // in the future
        {24, "01.01.2000 00:00:00", false}, {24, "not a time", true},
        {0, "01.01.2000 00:00:00", true},   {1, "05.03.2024 11:00:00", true},
        {1, "05.03.2024 10:59:00", false},
    };
    const QByteArray now = FormatHeardTime(HeardTimeFormat::Long, kNow);
    for (const Case& c : cases) {
        terminal.beacon.heardPeriodHours = c.period;
        EXPECT_EQ(terminal.beacon.IsWithinHeardPeriod(now, c.heard), c.pass)
            << c.period << " " << c.heard.constData();
    }
    // The loop left the period at 1. An unreadable current time lets even a station last heard in
    // 2000 pass.
    terminal.beacon.heardPeriodHours = 24;
    EXPECT_TRUE(terminal.beacon.IsWithinHeardPeriod("garbage", "01.01.2000 00:00:00"));
}

using Beacons = BeaconsOf<CoreTest>;

TEST_F(Beacons, TextGoesInPiecesOf255OnEveryValidPortInOrder)
{
    Z().terminal.beacon.ports = "1,3,x,,2";
    QByteArray text;
    // The alphabet does not divide 255 evenly, so the pieces start with different letters (a, v
    // and q) and a swapped piece would show.
    for (int i = 0; i < 600; ++i)
        text += char('a' + i % 26);
    Z().terminal.beacon.SendUnproto(text);
    const QList<ReceivedFrame> got = Sent(6);
    ASSERT_EQ(got.size(), 6);
    const QByteArray pieces[3] = {text.left(255), text.mid(255, 255), text.mid(510)};
    // A piece goes out on both ports before the next piece starts: frames 0 and 1 carry bytes 0 to
    // 254 on ports 0 and 1, and frames 4 and 5 carry the last 90 bytes.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, 'M');
        EXPECT_EQ(got[i].pid, 0xF0);
        EXPECT_EQ(got[i].port, i % 2);
        EXPECT_EQ(got[i].callFrom, "N0CALL");
        EXPECT_EQ(got[i].callTo, "BEACON");
        EXPECT_EQ(got[i].data, pieces[i / 2]);
    }
}

// The two beacons use a port item differently: SendUnproto goes by its byte value, 257 being port
// 1, while the heard beacon compares its text with the port text of the heard rows.
TEST_F(Beacons, ByteOfPort257IsPortOne)
{
    Z().terminal.link.radioPorts = {"P1"};
    Z().terminal.beacon.ports = "257";
    HeardRows("1", 3);
    Z().terminal.beacon.SendUnproto("B");
    const QList<ReceivedFrame> got = Sent(1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].port, 0);
    // No heard row has the port text 257.
    Z().terminal.beacon.SendHeardBeacon();
    ExpectNothingSent();
}

TEST_F(Beacons, WithDigipeatersEveryBeaconGoesVia)
{
    Z().terminal.beacon.digipeaters = "RELAY1,RELAY2";
    HeardRows("1", 1);
    Z().terminal.beacon.SendUnproto("B");
    Z().terminal.beacon.SendHeardBeacon();
    const QList<ReceivedFrame> got = Sent(2);
    ASSERT_EQ(got.size(), 2);
    // One byte holding the number of digipeaters, followed by ten bytes for each call, padded with
    // zeros. The beacon text thus starts at byte 21.
    QByteArray via(1, 2);
    via +=
        QByteArray("RELAY1").leftJustified(10, '\0') + QByteArray("RELAY2").leftJustified(10, '\0');
    EXPECT_EQ(got[0].kind, 'V');
    EXPECT_EQ(got[0].data, via + "B");
    EXPECT_EQ(got[1].kind, 'V');
    EXPECT_EQ(got[1].callTo, "HEARD");
    EXPECT_EQ(got[1].data, via + BeaconCalls(0, 1) + '\r');
}

TEST_F(Beacons, NothingGoesWithoutTextPortsOrLink)
{
    Z().terminal.beacon.SendUnproto("");
    ExpectNothingSent();
    Z().terminal.beacon.ports.clear();
    Z().terminal.beacon.SendUnproto("B");
    // With a call heard on port 1, the silence comes from the empty port list and not from an
    // empty heard list.
    HeardRows("1", 1);
    Z().terminal.beacon.SendHeardBeacon();
    ExpectNothingSent();
    Z().terminal.link.radioPorts.clear();
    Z().terminal.beacon.SendUnproto("B");
    Z().terminal.beacon.SendHeardBeacon();
    Z().terminal.link.radioPorts = {"P1"};
    Z().terminal.beacon.heardBeaconOn = false;
    Z().terminal.beacon.SendHeardBeacon();
    ExpectNothingSent();
    // A link being set up takes no beacon, and none is kept for later.
    Z().terminal.beacon.heardBeaconOn = true;
    Z().terminal.link.tncState = TncState::Connecting;
    Z().terminal.beacon.SendUnproto("B");
    Z().terminal.beacon.SendHeardBeacon();
    Z().terminal.link.tncState = TncState::Active;
    ExpectNothingSent();
}

// Two limits work together: a line ends after eleven calls, and a frame ends after callsPerFrame
// calls, which also ends its line. With 33 a frame, 25 calls make one frame with lines of 11, 11
// and 3; with 5 a frame, 12 calls make three frames of 5, 5 and 2.
TEST_F(Beacons, HeardCallsGoElevenALineAndNrCallsInBcnAFrame)
{
    struct Case {
        int calls;
        quint8 perFrame;
        QList<QByteArray> frames;
    };
    const Case cases[] = {
        {11, 33, {BeaconCalls(0, 11) + '\r'}},
        {12, 33, {BeaconCalls(0, 11) + '\r' + BeaconCalls(11, 12) + '\r'}},
        {25,
         33,
         {BeaconCalls(0, 11) + '\r' + BeaconCalls(11, 22) + '\r' + BeaconCalls(22, 25) + '\r'}},
        {12, 5, {BeaconCalls(0, 5) + '\r', BeaconCalls(5, 10) + '\r', BeaconCalls(10, 12) + '\r'}},
        {22, 11, {BeaconCalls(0, 11) + '\r', BeaconCalls(11, 22) + '\r'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        // The number of calls falls from 25 to 12 between cases, so rows left from an earlier case
        // would spoil the expected text.
        Z().terminal.heardList.Clear();
        HeardRows("1", c.calls);
        Z().terminal.beacon.callsPerFrame = c.perFrame;
        Z().terminal.beacon.SendHeardBeacon();
        const QList<ReceivedFrame> got = Sent(int(c.frames.size()));
        EXPECT_EQ(HeardTexts(got), c.frames);
        for (const ReceivedFrame& f : got) {
            EXPECT_EQ(f.callFrom, "N0CALL");
            EXPECT_EQ(f.port, 0);
        }
    }
}

TEST_F(Beacons, NrCallsInBcnZeroSendsAPortsCallsInOneFrame)
{
    HeardRows("1", 100);
    // Zero means no limit in both fields, for the calls in a frame and for the calls of a port.
    Z().terminal.beacon.callsPerFrame = 0;
    Z().terminal.beacon.callsPerPortLimit = 0;
    Z().terminal.beacon.SendHeardBeacon();
    const QList<ReceivedFrame> got = Sent(1);
    ASSERT_EQ(got.size(), 1);
    // A call takes seven bytes, six for the padded call and one for the space or carriage return
    // after it, so 100 calls make 700. The 255-byte pieces of SendUnproto do not apply here.
    EXPECT_EQ(got[0].data.size(), 700);
    EXPECT_TRUE(got[0].data.endsWith("C99   \r"));
}

TEST_F(Beacons, EachPortSendsItsOwnRowsInListOrder)
{
    Z().terminal.beacon.ports = "2,1";
    // A heard line holds the port as 1-based text, the call and the time, each closed by a
    // semicolon.
    Z().terminal.heardList.ParseHeardLine("1;AB1CD-1;" +
                                          FormatHeardTime(HeardTimeFormat::Long, kNow) + ";");
    Z().terminal.heardList.ParseHeardLine("2;XY9ZZ;" +
                                          FormatHeardTime(HeardTimeFormat::Long, kNow) + ";");
    Z().terminal.heardList.ParseHeardLine("1;AB1CD-2;" +
                                          FormatHeardTime(HeardTimeFormat::Long, kNow) + ";");
    Z().terminal.heardList.ParseHeardLine("1;AB1C;" + FormatHeardTime(HeardTimeFormat::Long, kNow) +
                                          ";");
    // The same station in other letter case: merged with the first.
    Z().terminal.heardList.ParseHeardLine("1;ab1cd-3;" +
                                          FormatHeardTime(HeardTimeFormat::Long, kNow) + ";");
    Z().terminal.beacon.SendHeardBeacon();
    const QList<ReceivedFrame> got = Sent(2);
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].port, 1);
    EXPECT_EQ(got[0].data, "XY9ZZ \r");
    EXPECT_EQ(got[1].port, 0);
    // AB1CD-1, AB1CD-2 and ab1cd-3 share one base call, so they appear once, at the place and in
    // the spelling of the first.
    EXPECT_EQ(got[1].data, "AB1CD  AB1C  \r");
}

TEST_F(Beacons, PeriodLimitAndSortingChooseTheCalls)
{
    const QByteArray fresh = FormatHeardTime(HeardTimeFormat::Long, kNow.addSecs(-3600));
    // At 25 hours old this is one hour beyond the period, so OLD1 is left out until the period is
    // set to 0.
    const QByteArray stale = FormatHeardTime(HeardTimeFormat::Long, kNow.addSecs(-25 * 3600));
    Z().terminal.heardList.ParseHeardLine("1;OLD1;" + stale + ";");
    Z().terminal.heardList.ParseHeardLine("1;c2;" + fresh + ";");
    Z().terminal.heardList.ParseHeardLine("1;B3;bad time;");
    Z().terminal.heardList.ParseHeardLine("1;a4;" + fresh + ";");

    Z().terminal.beacon.SendHeardBeacon();
    EXPECT_EQ(HeardTexts(Sent(1)), QList<QByteArray>{"c2     B3     a4    \r"});

    Z().terminal.beacon.sortHeardCalls = true;
    Z().terminal.beacon.SendHeardBeacon();
    // Sorting ignores letter case; by plain byte order B3 would come before a4.
    EXPECT_EQ(HeardTexts(Sent(1)), QList<QByteArray>{"a4     B3     c2    \r"});

    Z().terminal.beacon.sortHeardCalls = false;
    Z().terminal.beacon.callsPerPortLimit = 1;
    Z().terminal.beacon.SendHeardBeacon();
    // The limit counts calls that passed the period check: OLD1 is first in the list but does not
    // use up the single place.
    EXPECT_EQ(HeardTexts(Sent(1)), QList<QByteArray>{"c2    \r"});

    Z().terminal.beacon.callsPerPortLimit = 0;
    Z().terminal.beacon.heardPeriodHours = 0;
    Z().terminal.beacon.SendHeardBeacon();
    EXPECT_EQ(HeardTexts(Sent(1)), QList<QByteArray>{"OLD1   c2     B3     a4    \r"});
}

// An empty, malformed or lower-case source call is not used, and the beacon then comes from
// N0CALL. The call is not converted to upper case to make it valid.
TEST_F(Beacons, HeardBeaconComesFromItsOwnCallWhenThatIsValid)
{
    HeardRows("1", 1);
    struct Case {
        QByteArray callsign, from;
    };
    const Case cases[] = {
        {"HB9XX-1", "HB9XX-1"}, {"", "N0CALL"}, {"BAD CALL", "N0CALL"}, {"hb9xx", "N0CALL"}};
    for (const Case& c : cases) {
        Z().terminal.beacon.heardSource = c.callsign;
        Z().terminal.beacon.SendHeardBeacon();
        const QList<ReceivedFrame> got = Sent(1);
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0].callFrom, c.from);
    }
}
