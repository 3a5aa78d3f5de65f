#include "agw/frames.h"
#include "core/tick.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_text.h"
#include "support/bare_core.h"
#include "support/core_fixture.h"
#include "terminal/beacon.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

const QByteArray kIncoming = "*** CONNECTED To Station N0CALL-7\r";

QByteArray Record(qint32 number, quint8 type, const QByteArray& from, const QByteArray& to)
{
    return RawNumber(number) + RawNumber(0) + QByteArray(8, '\0') + char(type) +
           from.leftJustified(6) + to.leftJustified(6) + "      " + QByteArray(30, ' ');
}

} // namespace

using MbxSessionTable = BareCore;

TEST_F(MbxSessionTable, FreeSessionsAndExactLookups)
{
    for (int s = 0; s < MailBoxCount; ++s)
        MbxOpen(z, s, 1, "N0CALL-7", "DL" + QByteArray::number(s) + "AB");
    EXPECT_EQ(MbxFindFree(z), -1);
    MbxClosed(z, 5);
    EXPECT_EQ(MbxFindFree(z), 5);
    EXPECT_EQ(MbxFind(z, "N0CALL-7", "DL3AB", 1), 3);
    EXPECT_EQ(MbxFind(z, "N0CALL-7", "dl3ab", 1), -1);
    EXPECT_EQ(MbxFind(z, "N0CALL-7", "DL3AB", 0), -1);

    MbxReset(z, 3);
    MbxOpen(z, 3, 4, "N0CALL-7", "dl1abc-12");
    EXPECT_EQ(z.Mbx.MailBoxes[3].UserCall, "DL1ABC");
    EXPECT_EQ(z.Mbx.ActiveConnections.last(), "4:dl1abc-12");
    EXPECT_EQ(z.Mbx.ActiveConnections.size(), 7);

    // Connected anew after a "B": the new link is served, the message being
    // written stays, and the session is listed once.
    TMailBox& m = z.Mbx.MailBoxes[3];
    m.DisconnectWhenSent = 1;
    m.InputMode = 2;
    m.linkState = LinkState::Disconnecting;
    MbxOpen(z, 3, 4, "N0CALL-7", "dl1abc-12");
    EXPECT_EQ(m.DisconnectWhenSent, 0);
    EXPECT_EQ(m.InputMode, 2);
    EXPECT_EQ(m.linkState, LinkState::Linked);
    EXPECT_EQ(z.Mbx.ActiveConnections.size(), 7);
}

// The core with a mailbox call against the fake server.
class MbxLink : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n");
    }

    void Open(int s, const QByteArray& remote, quint8 port = 0)
    {
        MbxOpen(Z(), s, port, "N0CALL-7", remote);
    }
    // The frames that arrive from index `from` on, n of them and no more.
    QList<ReceivedFrame> Sent(qsizetype from, int n)
    {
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
    WriteFile("mailbox.idx", Record(1, 1, "DL2CD", "ALL") + Record(2, 0, "DL2CD", "AB1CD"));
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
    server.SendFrame('D', 1, "AB1CD-2", "N0CALL-7", "lc\r\nb\rh\r");
    got = Sent(from, 2);
    EXPECT_EQ(Data(got), "ALL 1\r" + MbxPrompt() + "Bye-Bye!\r");

    from = server.frames.size();
    server.SendFrame('Y', 1, "N0CALL-7", "AB1CD-2", QByteArray("\0\0\0\0", 4));
    got = Sent(from, 1);
    EXPECT_EQ(got[0].kind, 'd');
    EXPECT_EQ(Z().Mbx.MailBoxes[0].linkState, LinkState::Disconnecting);
    server.SendFrame('d', 1, "AB1CD-2", "N0CALL-7");
    EXPECT_TRUE(WaitUntil([&] { return Z().Mbx.MailBoxes[0].linkState == LinkState::Free; }));
    EXPECT_TRUE(Z().Mbx.ActiveConnections.isEmpty());
}

TEST_F(MbxLink, ThePumpKeepsTwentyFramesOutAndGoesOnWithTheReply)
{
    StartConnected();
    Z().terminal.settings.paclen = 80;
    Open(2, "DL1AB");
    TMailBox& m = Z().Mbx.MailBoxes[2];
    m.Outstanding = 18;
    const qsizetype from = server.frames.size();
    MbxSendText(Z(), 2, QByteArray(200, 'x'));
    QList<ReceivedFrame> got = Sent(from, 2);
    EXPECT_EQ(got[0].data.size(), 80);
    EXPECT_EQ(got[1].data.size(), 80);
    EXPECT_EQ(m.TxBuffer.size(), 40);
    EXPECT_EQ(m.Outstanding, 20);
    server.SendFrame('Y', 0, "N0CALL-7", "DL1AB", QByteArray("\0\0\0\0", 4));
    got = Sent(from + 2, 1);
    EXPECT_EQ(got[0].data.size(), 40);
    EXPECT_EQ(m.Outstanding, 1);
}

TEST_F(MbxLink, WithTheLinkDownThePumpDropsTheTextAndDisconnectDoesNothing)
{
    StartConnected();
    Open(0, "DL1AB");
    Z().terminal.link.tncState = TncState::Connecting;
    const qsizetype from = server.frames.size();
    MbxSendText(Z(), 0, "lost\r");
    MbxDisconnect(Z(), 0);
    EXPECT_TRUE(Z().Mbx.MailBoxes[0].TxBuffer.isEmpty());
    EXPECT_EQ(Z().Mbx.MailBoxes[0].linkState, LinkState::Linked);
    PumpEvents(50);
    EXPECT_EQ(server.frames.size(), from);
}

TEST_F(MbxLink, ASecondDisconnectFreesTheSessionAtOnce)
{
    StartConnected();
    Open(0, "DL1AB", 1);
    const qsizetype from = server.frames.size();
    MbxDisconnect(Z(), 0);
    EXPECT_EQ(Z().Mbx.MailBoxes[0].linkState, LinkState::Disconnecting);
    MbxDisconnect(Z(), 0);
    EXPECT_EQ(Z().Mbx.MailBoxes[0].linkState, LinkState::Free);
    const QList<ReceivedFrame> got = Sent(from, 2);
    for (const ReceivedFrame& f : got) {
        EXPECT_EQ(f.kind, 'd');
        EXPECT_EQ(f.port, 1);
        EXPECT_EQ(f.callTo, "DL1AB");
    }
    EXPECT_TRUE(Z().Mbx.ActiveConnections.isEmpty());
}

TEST_F(MbxLink, APipeInPlaceOfTheIndexNeitherHoldsTheStartNorIsReplaced)
{
    const QByteArray index = QFile::encodeName(Path("mailbox.idx"));
    ASSERT_EQ(mkfifo(index.constData(), 0644), 0);
    StartConnected();
    EXPECT_EQ(Z().Mbx.Store.Count(), 0);

    const qsizetype from = server.frames.size();
    server.SendFrame('C', 1, "AB1CD-2", "N0CALL-7", kIncoming);
    server.SendFrame('D', 1, "AB1CD-2", "N0CALL-7", "SB ALL\rNews\rtext\r/EX\r");
    EXPECT_TRUE(WaitUntil([&] { return Data(server.frames.mid(from)).contains("aborted!"); }));
    EXPECT_TRUE(Data(server.frames.mid(from)).contains("Message aborted!\r" + MbxPrompt()));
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
        Z().Mbx.Store.SetMailForList(" None");
        server.frames.clear();
    }
    // A frame behind those sent so far: once it is in, all before it are.
    void Marker()
    {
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
    const Case cases[] = {
        {"1", "", {0}}, {"1,3,x", "", {0}}, {"257", "", {0}}, {"2,1", "WIDE1-1", {1, 0}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        server.frames.clear();
        Z().terminal.beacon.ports = c.ports;
        Z().terminal.beacon.digipeaters = c.digis;
        SendMailForBeacon(Z());
        Marker();
        QList<int> ports;
        for (const ReceivedFrame& f : server.frames) {
            if (f.callTo != "MBX")
                continue;
            ports << f.port;
            EXPECT_EQ(f.kind, c.digis.isEmpty() ? 'M' : 'V');
            EXPECT_EQ(f.callFrom, "N0CALL-7");
            EXPECT_EQ(f.pid, 0xF0);
            EXPECT_TRUE(f.data.endsWith("Mail for: None"));
        }
        EXPECT_EQ(ports, c.sent) << c.ports.constData();
    }
}

TEST_F(MailForBeacon, ALongListGoesInPiecesOf255OnEachPortInTurn)
{
    Z().terminal.beacon.ports = "1,2";
    QByteArray list;
    while (list.size() < 291)
        list += " DL1ABC";
    list = list.left(291);
    Z().Mbx.Store.SetMailForList(list);
    SendMailForBeacon(Z());
    ASSERT_TRUE(server.WaitForFrames(4));
    PumpEvents(30);
    ASSERT_EQ(server.frames.size(), 4);
    const QByteArray text = "Mail for:" + list;
    ASSERT_EQ(text.size(), 300);
    EXPECT_EQ(server.frames[0].port, 0);
    EXPECT_EQ(server.frames[1].port, 1);
    EXPECT_EQ(server.frames[0].data, text.left(255));
    EXPECT_EQ(server.frames[1].data, text.left(255));
    EXPECT_EQ(server.frames[2].data, text.mid(255));
    EXPECT_EQ(server.frames[3].data, text.mid(255));
    EXPECT_EQ(server.frames[3].port, 1);
}

TEST_F(MailForBeacon, NothingGoesWithoutAMailboxCallOrASummary)
{
    Z().terminal.settings.mailboxCall.clear();
    SendMailForBeacon(Z());
    Z().terminal.settings.mailboxCall = "N0CALL-7";
    Z().Mbx.Store.SetMailForList({});
    SendMailForBeacon(Z());
    Z().terminal.link.tncState = TncState::Connecting;
    Z().Mbx.Store.SetMailForList(" None");
    SendMailForBeacon(Z());
    Z().terminal.link.tncState = TncState::Active;
    Marker();
    EXPECT_EQ(server.frames.size(), 1);
}

TEST_F(MailForBeacon, TheCycleSendsItBetweenTheTextAndTheHeardBeacons)
{
    Z().terminal.beacon.text = "Hello";
    Z().terminal.beacon.destination = "BEACON";
    Z().terminal.beacon.heardBeaconOn = true;
    Z().terminal.heardList.ParseHeardLine("1;DL5XY;" +
                                          FormatHeardTime(0, Z().terminal.clock.NowUtc()) + ";");
    BeaconCycle(Z());
    ASSERT_TRUE(server.WaitForFrames(3));
    PumpEvents(30);
    ASSERT_EQ(server.frames.size(), 3);
    EXPECT_EQ(server.frames[0].callTo, "BEACON");
    EXPECT_EQ(server.frames[1].callTo, "MBX");
    EXPECT_EQ(server.frames[2].callTo, "HEARD");
}
