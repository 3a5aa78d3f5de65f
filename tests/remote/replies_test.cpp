#include "platform/clock.h"
#include "remote/remote_commands.h"
#include "terminal/channel.h"
#include "terminal/heard_list.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Filled by position, so the order of the members matters; the three counts may be left out and
// are then "0".
struct HeardRow {
    QByteArray call, via, port, flag, shortTime, ui = "0", i = "0", s = "0";
};

// Rows newest first, as the heard list keeps them, read as "mheard.lst"
// lines.
QList<HeardStation> ListOf(const QList<HeardRow>& rows)
{
    const QString noDirectory;
    const platform::Clock clock;
    HeardList list(noDirectory, clock);
    for (const HeardRow& r : rows)
        list.ParseHeardLine(r.port + ';' + r.call + ";05.03.2024 " + r.shortTime.mid(6) + ":00;" +
                            r.via + ';' + r.shortTime + ';' + r.flag + ';' + r.ui + ';' + r.i +
                            ';' + r.s + ';');
    return list.rows;
}

// The number of entries sets the highest valid port, here 2; with an empty list even port 1 is out
// of range.
const QList<QByteArray> kTwoPorts = {"Port1 with SoundCard", "Port2 with SoundCard"};
const QByteArray kOutOfRange =
    "Number of port is out of range of available ports (see /P command)\r";

QList<HeardStation> ThreeStations()
{
    return ListOf({{"AB1CD-5", "RELAY*", "2", "*", "05.03 07:08", "12", "4", "3"},
                   {"EF2GH", "", "1", "", "05.03 06:00", "1", "0", "0"},
                   {"IJ3KL-15", "WIDE1-1*,WIDE2-1", "2", "", "04.03 23:59", "0", "7", "2"}});
}

struct HeardCase {
    const char* name;
    QByteArray line; // as the dispatcher passes it: upper-cased, without the slash
    QList<QByteArray> ports;
    QByteArray reply;
};

// GoogleTest finds this by the argument's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const HeardCase& k, std::ostream* os) { *os << k.name; }

class HeardReply : public ::testing::TestWithParam<HeardCase> {};

TEST_P(HeardReply, ListsTheRowsThatTheWordsAskFor)
{
    const HeardCase& k = GetParam();
    // The limit of 20 is above the three rows, so no case here is shortened by it.
    EXPECT_EQ(HeardListReply(ThreeStations(), k.ports, 20, k.line), k.reply);
}

// The call and its flag fill ten columns, followed by a blank: "AB1CD-5*" has eight characters and
// so three blanks before the date. The port prefix appears only when all ports are listed, and " v
// " only when the row has a via path.
const QByteArray kAllPorts = "Heard stations on all ports:\r\r"
                             "2:AB1CD-5*   05.03 07:08z v RELAY*\r"
                             "1:EF2GH      05.03 06:00z\r"
                             "2:IJ3KL-15   04.03 23:59z v WIDE1-1*,WIDE2-1\r"
                             "\rThe last 3 stns\r";
const QByteArray kPortTwoFull = "Heard stations on port 2:\r\r"
                                "AB1CD-5*   05.03 07:08z v RELAY* Frames U:12 I:4 S:3\r"
                                "IJ3KL-15   04.03 23:59z v WIDE1-1*,WIDE2-1 Frames U:0 I:7 S:2\r"
                                "\rThe last 2 stns\r";

// Only the first three words count, MH included. In "MH 1 2 F" the F is the fourth, so port 2 is
// listed without frame counts; in "MH 1 F 9" the 9 is never looked at and gives no range fault.
// Among the words that count, a later valid port wins, but an invalid one cannot be made good by a
// valid one after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeardReply,
    ::testing::Values(HeardCase{"AllPorts", "MH", kTwoPorts, kAllPorts},
                      HeardCase{"BlanksAroundTheWords", "  MH   ", kTwoPorts, kAllPorts},
                      HeardCase{"FullStatisticsOnPortTwo", "MH F 2", kTwoPorts, kPortTwoFull},
                      HeardCase{"PortBeforeF", "MH 2 F", kTwoPorts, kPortTwoFull},
                      HeardCase{"LeadingZeroInThePort", "MH F 02", kTwoPorts, kPortTwoFull},
                      HeardCase{"LaterPortReplacesTheEarlier", "MH 1 2 F", kTwoPorts,
                                "Heard stations on port 2:\r\r"
                                "AB1CD-5*   05.03 07:08z v RELAY*\r"
                                "IJ3KL-15   04.03 23:59z v WIDE1-1*,WIDE2-1\r"
                                "\rThe last 2 stns\r"},
                      HeardCase{"OnlyThreeWordsCount", "MH 1 F 9", kTwoPorts,
                                "Heard stations on port 1:\r\r"
                                "EF2GH      05.03 06:00z Frames U:1 I:0 S:0\r"
                                "\rThe last 1 stns\r"},
                      HeardCase{"OtherWordsIgnored", "MH X", kTwoPorts, kAllPorts},
                      HeardCase{"PortAboveThePorts", "MH 9", kTwoPorts, kOutOfRange},
                      HeardCase{"PortZero", "MH 0", kTwoPorts, kOutOfRange},
                      // 257 names no port; it does not wrap round onto port 1.
                      HeardCase{"PortOneAboveAByte", "MH 257", kTwoPorts, kOutOfRange},
                      HeardCase{"PortBeyondAnyInteger", "MH 99999999999999999999999", kTwoPorts,
                                kOutOfRange},
                      HeardCase{"AnInvalidPortSpoilsAValidOne", "MH 9 1", kTwoPorts, kOutOfRange},
                      HeardCase{"NoPortsKnown", "MH 1", {}, kOutOfRange}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeardReplyRows, EmptyListAndAPortWithoutStationsSayNoStations)
{
    EXPECT_EQ(HeardListReply(QList<HeardStation>(), kTwoPorts, 20, "MH"),
              "Heard stations on all ports:\r\rNo stations in the list\r");
    const QList<HeardStation> onlyPortTwo = ListOf({{"AB1CD", "", "2", "", "05.03 07:08"}});
    EXPECT_EQ(HeardListReply(onlyPortTwo, kTwoPorts, 20, "MH 1"),
              "Heard stations on port 1:\r\rNo stations in the list\r");
}

TEST(HeardReplyRows, TakesTheNewestRowsUpToTheLimit)
{
    QList<HeardRow> rows;
    for (int i = 0; i < 50; ++i)
        rows.append({"ST" + QByteArray::number(i), "", "1", "", "05.03 07:08"});
    const QByteArray reply = HeardListReply(ListOf(rows), kTwoPorts, 20, "MH");
    // Two returns after the heading, one for each of the 20 rows, then one for the blank line and
    // one for the closing total.
    EXPECT_EQ(reply.count('\r'), 2 + 20 + 2);
    EXPECT_TRUE(reply.contains("1:ST0 ")) << reply.constData();
    EXPECT_TRUE(reply.contains("1:ST19 "));
    EXPECT_FALSE(reply.contains("1:ST20 "));
    EXPECT_TRUE(reply.endsWith("\r\rThe last 20 stns\r"));
}

TEST(HeardReplyRows, TheCallFieldIsAlwaysTenCharacters)
{
    const QList<HeardStation> list = ListOf({{"A1", "", "1", "", "05.03 07:08"},
                                             {"AB1CDE-15", "", "1", "*", "05.03 07:08"},
                                             {"TOOLONGCALL1", "", "1", "*", "05.03 07:08"}});
    const QList<QByteArray> lines = HeardListReply(list, kTwoPorts, 20, "MH 1").split('\r');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[2], "A1         05.03 07:08z");
    EXPECT_EQ(lines[3], "AB1CDE-15* 05.03 07:08z");
    EXPECT_EQ(lines[4], "TOOLONGCAL 05.03 07:08z");
}

TEST(LinkLine, NamesTheStateThePortTheCallAndTheSessionTime)
{
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 0, 0), Qt::UTC);
    struct Case {
        LinkState state;
        QDateTime connectTime;
        QByteArray text;
    };
    const Case cases[] = {
        {LinkState::Free, now, ""},
        {LinkState::Monitoring, now, ""},
        {LinkState::Linked, now.addSecs(-3725), "Link with 3:AB1CD-5 Session time: 01:02:05"},
        // Local and UTC times compare as moments.
        {LinkState::Linked, now.addSecs(-59).toLocalTime(),
         "Link with 3:AB1CD-5 Session time: 00:00:59"},
        {LinkState::Disconnecting, now.addSecs(-7),
         "Disconnecting from 3:AB1CD-5 Session time: 00:00:07"},
        // A day or more is counted in hours, not wrapped round.
        {LinkState::Linked, now.addSecs(-(25 * 3600 + 1)),
         "Link with 3:AB1CD-5 Session time: 25:00:01"},
        // A link being set up has no session yet, whatever the channel's
        // earlier link left behind.
        {LinkState::Connecting, now.addSecs(-5000),
         "Connecting to 3:AB1CD-5 Session time: 00:00:00"},
        {LinkState::Connecting, QDateTime(), "Connecting to 3:AB1CD-5 Session time: 00:00:00"},
        {LinkState::Linked, QDateTime(), "Link with 3:AB1CD-5 Session time: 00:00:00"},
        // A clock set back gives no negative time.
        {LinkState::Linked, now.addSecs(30), "Link with 3:AB1CD-5 Session time: 00:00:00"},
    };
    for (const Case& k : cases) {
        Channel ch;
        ch.linkState = k.state;
        ch.port = 2;
        ch.remoteCall = "AB1CD-5";
        ch.connectTime = k.connectTime;
        EXPECT_EQ(LinkText(ch, now), k.text) << int(k.state);
    }
}

TEST(FixedReplies, TextsEndTheirLinesWithCarriageReturnsOnly)
{
    EXPECT_EQ(VersionReply(), "Version of Marvolin: 0.41b\r\r");
    EXPECT_EQ(PortListReply(kTwoPorts),
              "List of current ports:\r\r1 - Port1 with SoundCard\r2 - Port2 with SoundCard\r");
    EXPECT_EQ(PortListReply({}), "List of current ports:\r\r");
    EXPECT_EQ(InfoReply(""), "Information about station:\r\rThere's no info about station.\r");
    // Each line feed is dropped and one return is added at the end, so a text that already ends
    // its last line gets two.
    EXPECT_EQ(InfoReply("QTH Hill\r\nRig 5 W\r\n"),
              "Information about station:\r\rQTH Hill\rRig 5 W\r\r");
    EXPECT_EQ(ByeReply(""), "Bye Bye!\r");
    EXPECT_EQ(ByeReply("73 de N0CALL\r\n"), "73 de N0CALL\r\r");
    const QByteArray help = HelpReply();
    EXPECT_TRUE(help.startsWith("List of available commands:\r\r /B or /Q - Disconnect from "
                                "terminal.\r /H or /? - List of available commands.\r"));
    EXPECT_TRUE(help.endsWith(" /MH [F] [Port] - List of heard stations:\r"
                              "     [F] - full statistic.\r"
                              "     [Port] - only for this port number.\r"
                              " /P - List of available ports.\r"
                              " /R - Alert the sysop.\r"
                              " /V - Version of terminal.\r"));
    // The start and the end compared above hold four and six of the returns, which leaves two
    // lines in between.
    EXPECT_EQ(help.count('\r'), 12);
    for (const QByteArray& r : {VersionReply(), InfoReply("a\r\nb\n"), help})
        EXPECT_FALSE(r.contains('\n'));
}

} // namespace
