#include "mailbox/mailbox.h"

#include "agw/data_pump.h"
#include "agw/frames.h"
#include "terminal/filters.h"
#include "terminal/terminal.h"

namespace {

QByteArray ConnectionItem(const MailboxSession& m)
{
    return QByteArray::number(m.port) + ':' + m.remoteCall;
}

// The caller's identity: the call before its first "-", trimmed, upper-cased.
QByteArray BaseCallUpper(const QByteArray& call)
{
    const qsizetype dash = call.indexOf('-');
    return UpperCaseText(TrimText(dash < 0 ? call : call.left(dash)));
}

} // namespace

void Mailbox::MailboxInit()
{
    store.Open(terminal_.appDir);
    ResetAllSessions();
}

void Mailbox::MailboxDone() { store.Close(); }

QByteArray Mailbox::MineCall() const { return ::MineCall(terminal_.settings.mailboxCall); }

void Mailbox::UpdateMailInfo() { store.UpdateMailInfo(MineCall()); }

void Mailbox::MbxReset(int session)
{
    if (!IsSession(session))
        return;
    MailboxSession& m = sessions[session];
    QList<QByteArray>& list = activeConnections;
    const QByteArray item = ConnectionItem(m);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].compare(item, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            emit view.ActiveConnectionsChanged();
            break;
        }
    }
    MailboxSession fresh;
    fresh.quoteText = m.quoteText;
    m = fresh;
}

void Mailbox::ResetAllSessions()
{
    for (int s = 0; s < MailboxSessionCount; ++s)
        MbxReset(s);
}

int Mailbox::MbxFind(const QByteArray& ownCall, const QByteArray& remoteCall, quint8 port) const
{
    for (int s = 0; s < MailboxSessionCount; ++s) {
        const MailboxSession& m = sessions[s];
        if (m.ownCall == ownCall && m.remoteCall == remoteCall && m.port == port)
            return s;
    }
    return -1;
}

int Mailbox::MbxFindFree() const
{
    for (int s = 0; s < MailboxSessionCount; ++s)
        if (sessions[s].linkState == LinkState::Free)
            return s;
    return -1;
}

void Mailbox::MbxOpen(int session, quint8 port, const QByteArray& ownCall,
                      const QByteArray& remoteCall)
{
    if (!IsSession(session))
        return;
    MailboxSession& m = sessions[session];
    // A connect reported again for an open session is the same link: its
    // item is listed already, and a reset removes only one.
    const bool wasOpen = m.linkState != LinkState::Free;
    m.linkState = LinkState::Linked;
    m.ownCall = ownCall;
    m.remoteCall = remoteCall;
    m.userCall = BaseCallUpper(remoteCall);
    m.port = port;
    // The caller has connected anew: a "B" of the link before (whose
    // disconnect may still be on its way) must not swallow and end this one.
    m.disconnectWhenSent = false;
    if (!wasOpen) {
        activeConnections.append(ConnectionItem(m));
        emit view.ActiveConnectionsChanged();
    }
}

void Mailbox::MbxClosed(int session) { MbxReset(session); }

void Mailbox::MbxDisconnect(int session)
{
    if (!IsSession(session) || terminal_.link.tncState != TncState::Active)
        return;
    MailboxSession& m = sessions[session];
    if (m.linkState == LinkState::Free)
        return;
    terminal_.link.AgwSend(AgwDisconnectFrame(m.port, m.ownCall, m.remoteCall, AgwPidText));
    if (m.linkState == LinkState::Disconnecting)
        MbxReset(session);
    else
        m.linkState = LinkState::Disconnecting;
}

void Mailbox::MbxSendText(int session, const QByteArray& text)
{
    if (!IsSession(session))
        return;
    MailboxSession& m = sessions[session];
    // A caller that asks faster than its link takes the answers (or never
    // acknowledges them) cannot make the queue grow without end: while this
    // much is still unsent, further replies are dropped.
    if (m.txBuffer.size() >= MbxReplyBacklog)
        return;
    m.txBuffer += text;
    MbxPump(session);
}

void Mailbox::MbxPump(int session)
{
    if (!IsSession(session))
        return;
    MailboxSession& m = sessions[session];
    PumpData(terminal_.link, terminal_.settings.paclen,
             {m.port, m.ownCall, m.remoteCall, m.txBuffer, m.outstanding});
}

void Mailbox::MbxPoll()
{
    if (terminal_.link.tncState != TncState::Active)
        return;
    // The engine's answers set each count and run the session's pump again,
    // so text held back by the limit of outstanding frames goes on.
    for (const MailboxSession& m : sessions)
        if (m.outstanding != 0)
            terminal_.link.AgwSend(AgwOutstandingFrame(m.port, m.ownCall, m.remoteCall));
}

void Mailbox::SendMailForBeacon()
{
    const QByteArray& list = store.MailForList();
    const QByteArray& call = terminal_.settings.mailboxCall;
    if (list.isEmpty() || call.isEmpty())
        return;
    terminal_.beacon.SendUnproto("Mail for:" + list, call, "MBX");
}
