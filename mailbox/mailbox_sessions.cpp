#include "mailbox/mailbox_sessions.h"

#include "agw/data_pump.h"
#include "agw/frames.h"
#include "core/core.h"
#include "terminal/filters.h"

namespace {

bool IsSession(int s) { return s >= 0 && s < MailBoxCount; }

QByteArray ConnectionItem(const TMailBox& m)
{
    return QByteArray::number(m.Port) + ':' + m.RemoteCall;
}

// The caller's identity: the call before its first "-", trimmed, upper-cased.
QByteArray BaseCallUpper(const QByteArray& call)
{
    const qsizetype dash = call.indexOf('-');
    return UpperCaseText(TrimText(dash < 0 ? call : call.left(dash)));
}

} // namespace

void MailboxInit(Core& z)
{
    z.Mbx.Store.Open(z.terminal.appDir);
    for (int s = 0; s < MailBoxCount; ++s)
        MbxReset(z, s);
}

void MailboxDone(Core& z) { z.Mbx.Store.Close(); }

QByteArray MineCall(const Core& z) { return MineCall(z.terminal.settings.mailboxCall); }

void UpdateMailInfo(Core& z) { z.Mbx.Store.UpdateMailInfo(MineCall(z)); }

void MbxReset(Core& z, int session)
{
    if (!IsSession(session))
        return;
    TMailBox& m = z.Mbx.MailBoxes[session];
    QList<QByteArray>& list = z.Mbx.ActiveConnections;
    const QByteArray item = ConnectionItem(m);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(item, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            emit z.Mbx.View.ActiveConnectionsChanged();
            break;
        }
    }
    TMailBox fresh;
    fresh.QuoteText = m.QuoteText;
    m = fresh;
}

int MbxFind(const Core& z, const QByteArray& ownCall, const QByteArray& remoteCall, quint8 port)
{
    for (int s = 0; s < MailBoxCount; ++s) {
        const TMailBox& m = z.Mbx.MailBoxes[s];
        if (m.OwnCall == ownCall && m.RemoteCall == remoteCall && m.Port == port)
            return s;
    }
    return -1;
}

int MbxFindFree(const Core& z)
{
    for (int s = 0; s < MailBoxCount; ++s)
        if (z.Mbx.MailBoxes[s].linkState == LinkState::Free)
            return s;
    return -1;
}

void MbxOpen(Core& z, int session, quint8 port, const QByteArray& ownCall,
             const QByteArray& remoteCall)
{
    if (!IsSession(session))
        return;
    TMailBox& m = z.Mbx.MailBoxes[session];
    // A connect reported again for an open session is the same link: its
    // item is listed already, and a reset removes only one.
    const bool wasOpen = m.linkState != LinkState::Free;
    m.linkState = LinkState::Linked;
    m.OwnCall = ownCall;
    m.RemoteCall = remoteCall;
    m.UserCall = BaseCallUpper(remoteCall);
    m.Port = port;
    // The caller has connected anew: a "B" of the link before (whose
    // disconnect may still be on its way) must not swallow and end this one.
    m.DisconnectWhenSent = 0;
    if (!wasOpen) {
        z.Mbx.ActiveConnections.append(ConnectionItem(m));
        emit z.Mbx.View.ActiveConnectionsChanged();
    }
}

void MbxClosed(Core& z, int session) { MbxReset(z, session); }

void MbxDisconnect(Core& z, int session)
{
    if (!IsSession(session) || z.terminal.link.tncState != TncState::Active)
        return;
    TMailBox& m = z.Mbx.MailBoxes[session];
    if (m.linkState == LinkState::Free)
        return;
    z.terminal.link.AgwSend(AgwDisconnectFrame(m.Port, m.OwnCall, m.RemoteCall, AgwPidText));
    if (m.linkState == LinkState::Disconnecting)
        MbxReset(z, session);
    else
        m.linkState = LinkState::Disconnecting;
}

void MbxSendText(Core& z, int session, const QByteArray& text)
{
    if (!IsSession(session))
        return;
    TMailBox& m = z.Mbx.MailBoxes[session];
    // A caller that asks faster than its link takes the answers (or never
    // acknowledges them) cannot make the queue grow without end: while this
    // much is still unsent, further replies are dropped.
    if (m.TxBuffer.size() >= MbxReplyBacklog)
        return;
    m.TxBuffer += text;
    MbxPump(z, session);
}

void MbxPump(Core& z, int session)
{
    if (!IsSession(session))
        return;
    TMailBox& m = z.Mbx.MailBoxes[session];
    PumpData(z.terminal.link, z.terminal.settings.paclen,
             {m.Port, m.OwnCall, m.RemoteCall, m.TxBuffer, m.Outstanding});
}

void SendMailForBeacon(Core& z)
{
    const QByteArray& list = z.Mbx.Store.MailForList();
    if (list.isEmpty() || z.terminal.settings.mailboxCall.isEmpty())
        return;
    const QByteArray text = "Mail for:" + list;
    const QByteArray& digis = z.terminal.beacon.digipeaters;
    for (qsizetype pos = 0; pos < text.size(); pos += AgwUnprotoPiece) {
        const QByteArray piece = text.mid(pos, AgwUnprotoPiece);
        if (z.terminal.link.radioPorts.isEmpty() || z.terminal.link.tncState != TncState::Active ||
            z.terminal.beacon.ports.isEmpty())
            continue;
        for (const BeaconPort& p : z.terminal.beacon.BeaconPortList())
            z.terminal.link.AgwSend(
                digis.isEmpty() ? AgwUnprotoFrame(p.port, z.terminal.settings.mailboxCall, "MBX",
                                                  AgwPidText, piece)
                                : AgwUnprotoViaFrame(p.port, z.terminal.settings.mailboxCall, "MBX",
                                                     digis, AgwPidText, piece));
    }
}
