/*
 * Checks the mailbox sessions from three sides: the session table alone, the exchange with a
 * caller over the link, and the mail beacon. The table test calls a BareMailbox directly; the
 * others run the core against a fake server, which sends it frames and collects in server.frames
 * what the core sends. Those tests note the number of frames or clear the list, act, and then
 * check what came after. Frames travel through the event loop, so a test waits or pumps events
 * before it looks.
 */
#include "agw/frames.h"
#include "core/core.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_text.h"
#include "support/bare_mailbox.h"
#include "support/core_fixture.h"
#include "support/mail_records.h"
#include "terminal/beacon.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

const QByteArray kIncoming = "*** CONNECTED To Station N0CALL-7\r";

// What an unproto frame via these digipeaters carries before its text: the
// count, then each call in 10 bytes.
QByteArray ViaHeader(const QByteArray& digis)
{
    // Splitting an empty array gives one empty call, which would make a header of count 1 and ten
    // zero bytes; without digipeaters there is no header at all.
    if (digis.isEmpty())
        return {};
    const QList<QByteArray> calls = digis.split(',');
    // One byte of count, so "WIDE1-1,WIDE2-2" gives 1 + 2 * 10 = 21 bytes.
    QByteArray out(1, char(calls.size()));
    for (const QByteArray& call : calls)
        out += call.leftJustified(10, '\0');
    return out;
}

} // namespace

using MbxSessionTable = BareMailbox;

TEST_F(MbxSessionTable, FreeSessionsAndExactLookups)
{
    for (int s = 0; s < MailboxSessionCount; ++s)
        mailbox.MbxOpen(s, 1, "N0CALL-7", "DL" + QByteArray::number(s) + "AB");
    EXPECT_EQ(mailbox.MbxFindFree(), -1);
    mailbox.MbxClosed(5);
    EXPECT_EQ(mailbox.MbxFindFree(), 5);
    EXPECT_EQ(mailbox.MbxFind("N0CALL-7", "DL3AB", 1), 3);
    // The lookup takes the call as it stands, so lower case finds nothing, although MbxOpen itself
    // stores the user's call in capitals and without its SSID.
    EXPECT_EQ(mailbox.MbxFind("N0CALL-7", "dl3ab", 1), -1);
    EXPECT_EQ(mailbox.MbxFind("N0CALL-7", "DL3AB", 0), -1);

    mailbox.MbxReset(3);
    mailbox.MbxOpen(3, 4, "N0CALL-7", "dl1abc-12");
    EXPECT_EQ(mailbox.sessions[3].userCall, "DL1ABC");
    EXPECT_EQ(mailbox.activeConnections.last(), "4:dl1abc-12");
    EXPECT_EQ(mailbox.activeConnections.size(), 7);

    // Connected anew after a "B": the new link is served, the message being
    // written stays, and the session is listed once.
    MailboxSession& m = mailbox.sessions[3];
    m.disconnectWhenSent = true;
    m.inputMode = InputMode::Text;
    m.linkState = LinkState::Disconnecting;
    mailbox.MbxOpen(3, 4, "N0CALL-7", "dl1abc-12");
    EXPECT_FALSE(m.disconnectWhenSent);
    EXPECT_EQ(m.inputMode, InputMode::Text);
    EXPECT_EQ(m.linkState, LinkState::Linked);
    EXPECT_EQ(mailbox.activeConnections.size(), 7);
}

// The core with a mailbox call against the fake server.
class MbxLink : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n");
    }

    // Opens the session without a 'C' frame, so no greeting goes out to upset a test's frame
    // counts.
    void Open(int s, const QByteArray& remote, quint8 port = 0)
    {
        Z().mailbox.MbxOpen(s, port, "N0CALL-7", remote);
    }
    // The frames that arrive from index `from` on, n of them and no more.
    QList<ReceivedFrame> Sent(qsizetype from, int n)
    {
        // The wait can end as soon as the n frames are there, so events are pumped a little longer
        // to let a surplus frame arrive and fail the count.
        EXPECT_TRUE(server.WaitForFrames(int(from) + n));
        PumpEvents(30);
        const QList<ReceivedFrame> got = server.frames.mid(from);
        EXPECT_EQ(got.size(), n);
        return got;
    }
    static QByteArray Data(const QList<ReceivedFrame>& frames)
    {
        QByteArray out;
        for (const ReceivedFrame& f : frames)
            if (f.kind == 'D')
                out += f.data;
        return out;
    }
};

TEST_F(MbxLink, ACallerIsGreetedAnsweredAndLetGoAfterBye)
{
    // Message 2 is for AB1CD and the caller is AB1CD-2: the one unread personal message in the
    // greeting shows that the SSID is left out of the match.
    WriteFile("mailbox.idx",
              MailIndexRecord(1, 1, "DL2CD", "ALL") + MailIndexRecord(2, 0, "DL2CD", "AB1CD"));
    StartConnected();
    qsizetype from = server.frames.size();
    server.SendFrame('C', 1, "AB1CD-2", "N0CALL-7", kIncoming);
    const QByteArray greeting = "[MARVOLIN-0.41B]\r\rThere are 2 available message(s) of 2.\r"
                                "\rYou have 1 unread personal message(s).\r" +
                                MbxPrompt();
    QList<ReceivedFrame> got = Sent(from, 2);
    EXPECT_EQ(Data(got), greeting) << "in pieces of the packet length";
    EXPECT_EQ(got[0].callFrom, "N0CALL-7");
    EXPECT_EQ(got[0].callTo, "AB1CD-2");
    EXPECT_EQ(got[0].port, 1);
    EXPECT_EQ(got[0].data.size(), Z().terminal.settings.paclen);

    from = server.frames.size();
    // One frame brings three commands, split at CR. The LF is dropped, so "b" is still read as a
    // command; the "h" after it gets no answer because the session is already closing.
    server.SendFrame('D', 1, "AB1CD-2", "N0CALL-7", "lc\r\nb\rh\r");
    got = Sent(from, 2);
    EXPECT_EQ(Data(got), "ALL 1\r" + MbxPrompt() + "Bye-Bye!\r");

    from = server.frames.size();
    // Four zero bytes report that no frame is outstanding. The 'd' waits for this, so that the
    // farewell goes out before the link is cut, and the slot stays taken until the server's own
    // 'd' arrives.
    server.SendFrame('Y', 1, "N0CALL-7", "AB1CD-2", QByteArray("\0\0\0\0", 4));
    got = Sent(from, 1);
    EXPECT_EQ(got[0].kind, 'd');
    EXPECT_EQ(Z().mailbox.sessions[0].linkState, LinkState::Disconnecting);
    server.SendFrame('d', 1, "AB1CD-2", "N0CALL-7");
    EXPECT_TRUE(WaitUntil([&] { return Z().mailbox.sessions[0].linkState == LinkState::Free; }));
    EXPECT_TRUE(Z().mailbox.activeConnections.isEmpty());
}

TEST_F(MbxLink, ThePumpKeepsTwentyFramesOutAndGoesOnWithTheReply)
{
    StartConnected();
    Z().terminal.settings.paclen = 80;
    Open(2, "DL1AB");
    MailboxSession& m = Z().mailbox.sessions[2];
    // With 18 frames out and a limit of 20, two more may go. The 200 bytes make 80 + 80 + 40, so
    // two full packets leave and 40 bytes wait in txBuffer.
    m.outstanding = 18;
    const qsizetype from = server.frames.size();
    Z().mailbox.MbxSendText(2, QByteArray(200, 'x'));
    QList<ReceivedFrame> got = Sent(from, 2);
    EXPECT_EQ(got[0].data.size(), 80);
    EXPECT_EQ(got[1].data.size(), 80);
    EXPECT_EQ(m.txBuffer.size(), 40);
    EXPECT_EQ(m.outstanding, 20);
    // The reported count replaces the kept one: 20 becomes 0, the waiting 40 bytes go, and their
    // frame makes it 1.
    server.SendFrame('Y', 0, "N0CALL-7", "DL1AB", QByteArray("\0\0\0\0", 4));
    got = Sent(from + 2, 1);
    EXPECT_EQ(got[0].data.size(), 40);
    EXPECT_EQ(m.outstanding, 1);
}

TEST_F(MbxLink, WithTheLinkDownThePumpDropsTheTextAndDisconnectDoesNothing)
{
    StartConnected();
    Open(0, "DL1AB");
    Z().terminal.link.tncState = TncState::Connecting;
    const qsizetype from = server.frames.size();
    Z().mailbox.MbxSendText(0, "lost\r");
    Z().mailbox.MbxDisconnect(0);
    EXPECT_TRUE(Z().mailbox.sessions[0].txBuffer.isEmpty());
    EXPECT_EQ(Z().mailbox.sessions[0].linkState, LinkState::Linked);
    PumpEvents(50);
    EXPECT_EQ(server.frames.size(), from);
}

TEST_F(MbxLink, ASecondDisconnectFreesTheSessionAtOnce)
{
    StartConnected();
    Open(0, "DL1AB", 1);
    const qsizetype from = server.frames.size();
    Z().mailbox.MbxDisconnect(0);
    EXPECT_EQ(Z().mailbox.sessions[0].linkState, LinkState::Disconnecting);
    // The first call leaves the slot waiting for the other side; the second frees it without
    // waiting. Both send a 'd', hence two frames.
    Z().mailbox.MbxDisconnect(0);
    EXPECT_EQ(Z().mailbox.sessions[0].linkState, LinkState::Free);
    const QList<ReceivedFrame> got = Sent(from, 2);
    for (const ReceivedFrame& f : got) {
        EXPECT_EQ(f.kind, 'd');
        EXPECT_EQ(f.port, 1);
        EXPECT_EQ(f.callTo, "DL1AB");
    }
    EXPECT_TRUE(Z().mailbox.activeConnections.isEmpty());
}

TEST_F(MbxLink, APipeInPlaceOfTheIndexNeitherHoldsTheStartNorIsReplaced)
{
    const QByteArray index = QFile::encodeName(Path("mailbox.idx"));
    // Opening a FIFO to read normally blocks until something opens it to write, so a start that
    // treated it as a plain file would hang here.
    ASSERT_EQ(mkfifo(index.constData(), 0644), 0);
    StartConnected();
    EXPECT_EQ(Z().mailbox.store.Count(), 0);

    const qsizetype from = server.frames.size();
    server.SendFrame('C', 1, "AB1CD-2", "N0CALL-7", kIncoming);
    server.SendFrame('D', 1, "AB1CD-2", "N0CALL-7", "SB ALL\rNews\rtext\r/EX\r");
    EXPECT_TRUE(WaitUntil([&] { return Data(server.frames.mid(from)).contains("aborted!"); }));
    EXPECT_TRUE(Data(server.frames.mid(from)).contains("Message aborted!\r" + MbxPrompt()));
    // Still a FIFO means that no regular file was put in place of the index; the missing 1.msg
    // means that the aborted message leaves no text behind.
    struct stat st {};
    ASSERT_EQ(stat(index.constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the index in place stays";
    EXPECT_FALSE(QFile::exists(Path("MAIL/1/1.msg")));
}

class MailForBeacon : public MbxLink {
protected:
    void SetUp() override
    {
        MbxLink::SetUp();
        StartConnected();
        Z().terminal.link.radioPorts = {"P1", "P2"};
        Z().terminal.beacon.ports = "1";
        Z().terminal.beacon.digipeaters.clear();
        Z().mailbox.store.SetMailForList(" None");
        server.frames.clear();
    }
    // A frame behind those sent so far: once it is in, all before it are.
    void Marker()
    {
        // Frames arrive in the order sent, so the marker shows that nothing more is to come,
        // without a fixed wait. A failing ASSERT leaves only this method, not the test.
        Z().terminal.link.AgwSend(AgwOutstandingFrame(0, "MARK", "MARK"));
        ASSERT_TRUE(WaitUntil(
            [&] { return !server.frames.isEmpty() && server.frames.last().callFrom == "MARK"; }));
    }
};

TEST_F(MailForBeacon, GoesFromTheMailboxCallToMbxOnEveryValidPort)
{
    struct Case {
        QByteArray ports, digis;
        QList<int> sent; // 0-based, in order
    };
    // Ports are listed from 1 and sent from 0, in the order of the list. With two radio ports,
    // "1,3,x" leaves only the 1, while 257 goes out on the first port, being 1 in a single byte
    // (257 - 256).
    const Case cases[] = {
        {"1", "", {0}},
        {"1,3,x", "", {0}},
        {"257", "", {0}},
        {"2,1", "WIDE1-1", {1, 0}},
        {"1", "WIDE1-1,WIDE2-2", {0}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        server.frames.clear();
        Z().terminal.beacon.ports = c.ports;
        Z().terminal.beacon.digipeaters = c.digis;
        Z().mailbox.SendMailForBeacon();
        Marker();
        QList<int> ports;
        for (const ReceivedFrame& f : server.frames) {
            if (f.callTo != "MBX")
                continue;
            ports << f.port;
            EXPECT_EQ(f.kind, c.digis.isEmpty() ? 'M' : 'V');
            EXPECT_EQ(f.callFrom, "N0CALL-7");
            EXPECT_EQ(f.pid, 0xF0);
            EXPECT_EQ(f.data, ViaHeader(c.digis) + "Mail for: None");
            EXPECT_EQ(f.raw, ServerFrame(f.kind, f.port, "N0CALL-7", "MBX", f.data, 0xF0))
                << "the whole frame, header and all";
        }
        EXPECT_EQ(ports, c.sent) << c.ports.constData();
    }
}

TEST_F(MailForBeacon, ALongListGoesInPiecesOf255OnEachPortInTurn)
{
    Z().terminal.beacon.ports = "1,2";
    QByteArray list;
    // Each round adds 7 bytes, so the loop ends at 42 * 7 = 294 and the cut gives 291. With the 9
    // bytes of "Mail for:" that is 300, a piece of 255 and one of 45.
    while (list.size() < 291)
        list += " DL1ABC";
    list = list.left(291);
    Z().mailbox.store.SetMailForList(list);
    const QByteArray text = "Mail for:" + list;
    ASSERT_EQ(text.size(), 300);
    for (const QByteArray digis : {QByteArray(), QByteArray("WIDE1-1,WIDE2-2")}) {
        server.frames.clear();
        Z().terminal.beacon.digipeaters = digis;
        Z().mailbox.SendMailForBeacon();
        ASSERT_TRUE(server.WaitForFrames(4));
        PumpEvents(30);
        ASSERT_EQ(server.frames.size(), 4);
        const QByteArray via = ViaHeader(digis);
        EXPECT_EQ(server.frames[0].port, 0);
        EXPECT_EQ(server.frames[1].port, 1);
        // The first piece goes to both ports before the second goes to either. The limit of 255 is
        // for the text alone: with two digipeaters the data is 21 + 255 = 276 bytes.
        EXPECT_EQ(server.frames[0].data, via + text.left(255));
        EXPECT_EQ(server.frames[1].data, via + text.left(255));
        EXPECT_EQ(server.frames[2].data, via + text.mid(255));
        EXPECT_EQ(server.frames[3].data, via + text.mid(255));
        EXPECT_EQ(server.frames[3].port, 1);
        for (const ReceivedFrame& f : server.frames) {
            EXPECT_EQ(f.kind, digis.isEmpty() ? 'M' : 'V');
            EXPECT_EQ(f.callFrom, "N0CALL-7");
            EXPECT_EQ(f.callTo, "MBX");
        }
    }
}

TEST_F(MailForBeacon, NothingGoesWithoutAMailboxCallOrASummary)
{
    // Three tries, each lacking one thing: the mailbox call, the summary, then the active link.
    // What the try before took away is put back, so that each condition is tested by itself.
    Z().terminal.settings.mailboxCall.clear();
    Z().mailbox.SendMailForBeacon();
    Z().terminal.settings.mailboxCall = "N0CALL-7";
    Z().mailbox.store.SetMailForList({});
    Z().mailbox.SendMailForBeacon();
    Z().terminal.link.tncState = TncState::Connecting;
    Z().mailbox.store.SetMailForList(" None");
    Z().mailbox.SendMailForBeacon();
    Z().terminal.link.tncState = TncState::Active;
    Marker();
    EXPECT_EQ(server.frames.size(), 1);
}

TEST_F(MailForBeacon, TheCycleSendsItBetweenTheTextAndTheHeardBeacons)
{
    Z().terminal.beacon.text = "Hello";
    Z().terminal.beacon.destination = "BEACON";
    Z().terminal.beacon.heardBeaconOn = true;
    // The heard station gets the core's own current time, so its entry is fresh when the cycle
    // runs.
    Z().terminal.heardList.ParseHeardLine(
        "1;DL5XY;" + FormatHeardTime(HeardTimeFormat::Long, Z().terminal.clock.NowUtc()) + ";");
    Z().BeaconCycle();
    ASSERT_TRUE(server.WaitForFrames(3));
    PumpEvents(30);
    ASSERT_EQ(server.frames.size(), 3);
    EXPECT_EQ(server.frames[0].callTo, "BEACON");
    EXPECT_EQ(server.frames[1].callTo, "MBX");
    EXPECT_EQ(server.frames[2].callTo, "HEARD");
}
