#include "core/core.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "mailbox/mailbox.h"
#include "platform/codepage.h"
#include "remote/remote_commands.h"
#include "terminal/channels.h"
#include "terminal/heard_list.h"
#include "terminal/panes.h"

#include <QDateTime>
#include <QLocale>

namespace {
// The engine's connect text for a link that the other station started.
const QByteArray IncomingConnectText = "*** CONNECTED To";

// Whether our call on a link is the mailbox call. Without a mailbox call
// nothing belongs to the mailbox, not even a frame with an empty call.
bool IsMailboxCall(const Settings& settings, const QByteArray& call)
{
    return !settings.mailboxCall.isEmpty() && SameCallSign(call, settings.mailboxCall);
}

// The channel that holds this link. A free channel has empty calls and
// port 0, so a frame with empty calls would match it: it holds no link.
int FindLinkChannel(const Channels& channels, const QByteArray& ownCall,
                    const QByteArray& remoteCall, quint8 port)
{
    const int c = channels.FindChannel(ownCall, remoteCall, port);
    if (c < 0 || channels[c].linkState == LinkState::Free)
        return -1;
    return c;
}

void Refuse(EngineLink& link, quint8 port, const QByteArray& callFrom, const QByteArray& callTo)
{
    link.AgwSend(AgwDisconnectFrame(port, callTo, callFrom, AgwPidText));
}

// The long time format without its time zone, as the regional settings
// write the time of day.
QString TimeFormatWithoutZone(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar ch : format) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && ch == QLatin1Char('t'))
            continue;
        out += ch;
    }
    return out.simplified();
}

QByteArray LinkDateTime(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    const QString text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         locale.toString(when.time(), TimeFormatWithoutZone(locale));
    // The regional settings may write letters beyond Latin-1 (the day-time
    // marks of some languages): the text goes through the program's page.
    return platform::UnicodeToAnsi(text);
}

// The count of a "Y" reply: the low byte of a 32-bit number, or -1 when the
// reply is not exactly that long.
int OutstandingCount(const QByteArray& data) { return data.size() == 4 ? quint8(data[0]) : -1; }

} // namespace

void Core::RouteAgwFrame(const AgwFrame& f)
{
    switch (f.dataKind) {
    case 'C':
        OnAgwConnected(f.port, f.callFrom, f.callTo, f.data);
        break;
    case 'D':
        OnAgwData(f.port, f.callFrom, f.callTo, f.data);
        break;
    case 'd':
        OnAgwDisconnected(f.port, f.callFrom, f.callTo);
        break;
    case 'Y':
        OnAgwOutstanding(f.port, f.callFrom, f.callTo, f.data);
        break;
    case 'I':
        OnAgwMonitorI(f.port, f.callFrom, f.data);
        break;
    case 'U':
        OnAgwMonitorUI(f.port, f.callFrom, f.data);
        break;
    case 'S':
        OnAgwMonitorS(f.port, f.callFrom, f.data);
        break;
    case 'T':
        OnAgwMonitorOwn(f.data);
        break;
    default:
        break; // "R", "g", "y", "H", "K" and unknown kinds are dropped
    }
}

void Core::OnAgwConnected(quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                          const QByteArray& data)
{
    // A link without both calls cannot be served or ended: there is nothing to hold.
    if (callFrom.isEmpty() || callTo.isEmpty())
        return;
    const bool incoming = data.startsWith(IncomingConnectText);
    if (IsMailboxCall(terminal.settings, callTo)) {
        int s = mailbox.MbxFind(callTo, callFrom, port);
        if (s < 0)
            s = mailbox.MbxFindFree();
        if (s < 0) {
            Refuse(terminal.link, port, callFrom, callTo);
            return;
        }
        mailbox.MbxOpen(s, port, callTo, callFrom);
        mailbox.sessions[s].outgoing = !incoming;
        if (incoming)
            mailbox.MbxGreeting(s);
        return;
    }

    int c = terminal.channels.FindChannel(callTo, callFrom, port);
    if (c < 0)
        c = terminal.channels.FindFreeChannel();
    if (c < 0) {
        Refuse(terminal.link, port, callFrom, callTo);
        return;
    }
    terminal.channels.ChannelLinked(c, port, callTo, callFrom);
    Channel& ch = terminal.channels[c];
    ch.connectTime = QDateTime::currentDateTime();
    terminal.panes.AddChannelText(
        c, "*** Connected to station " + callFrom + ' ' + LinkDateTime(ch.connectTime) + '\r',
        false);
    ch.outgoing = !incoming;
    const QByteArray& welcome = terminal.texts.welcomeText;
    if (!ch.outgoing && !welcome.isEmpty()) {
        ch.txBuffer += welcome;
        terminal.channels.SendQueuedData(c);
        terminal.panes.AddChannelText(c, welcome, false);
    }
}

void Core::OnAgwData(quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                     const QByteArray& data)
{
    if (IsMailboxCall(terminal.settings, callTo)) {
        const int s = mailbox.MbxFind(callTo, callFrom, port);
        if (s >= 0) {
            mailbox.MbxReceive(s, data);
            return;
        }
    }
    const int c = FindLinkChannel(terminal.channels, callTo, callFrom, port);
    if (c < 0)
        return;
    if (terminal.channels[c].mode == ChannelMode::Talk) {
        terminal.panes.AddChannelText(c, data, false);
        if (!terminal.channels[c].outgoing || terminal.settings.remoteCommandsOnOutgoing)
            remote.RemoteCommandInput(c, data);
    }
    yapp.YappInput(c, data);
}

void Core::OnAgwDisconnected(quint8 port, const QByteArray& callFrom, const QByteArray& callTo)
{
    if (IsMailboxCall(terminal.settings, callTo)) {
        const int s = mailbox.MbxFind(callTo, callFrom, port);
        if (s >= 0) {
            mailbox.MbxClosed(s);
            return;
        }
    }
    const int c = FindLinkChannel(terminal.channels, callTo, callFrom, port);
    if (c < 0)
        return;
    terminal.panes.AddChannelText(c,
                                  "*** Disconnected from station " + callFrom + ' ' +
                                      LinkDateTime(QDateTime::currentDateTime()) + '\r',
                                  false);
    terminal.channels.ChannelClosed(c);
}

void Core::OnAgwOutstanding(quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                            const QByteArray& data)
{
    const int count = OutstandingCount(data);
    if (count < 0)
        return;
    // A close after sending is asked for once; further replies of 0 while
    // the engine ends the link must not free it before its "d" arrives.
    if (IsMailboxCall(terminal.settings, callFrom)) {
        const int s = mailbox.MbxFind(callFrom, callTo, port);
        if (s >= 0) {
            MailboxSession& m = mailbox.sessions[s];
            m.outstanding = quint8(count);
            mailbox.MbxPump(s);
            if (m.outstanding == 0 && m.disconnectWhenSent &&
                m.linkState != LinkState::Disconnecting)
                mailbox.MbxDisconnect(s);
            return;
        }
    }
    const int c = FindLinkChannel(terminal.channels, callFrom, callTo, port);
    if (c < 0)
        return;
    Channel& ch = terminal.channels[c];
    ch.outstanding = quint8(count);
    terminal.channels.SendQueuedData(c);
    if (ch.outstanding == 0 && ch.disconnectWhenSent && ch.linkState != LinkState::Disconnecting)
        terminal.channels.DisconnectChannel(c);
}

void Core::OnAgwMonitorI(quint8 port, const QByteArray& callFrom, const QByteArray& data)
{
    terminal.panes.AddMonitorText(data);
    terminal.heardList.UpdateHeardList(port, callFrom, data, HeardKind::I);
}

void Core::OnAgwMonitorUI(quint8 port, const QByteArray& callFrom, const QByteArray& data)
{
    terminal.panes.AddMonitorText(data);
    terminal.heardList.UpdateHeardList(port, callFrom, data, HeardKind::UI);
}

void Core::OnAgwMonitorS(quint8 port, const QByteArray& callFrom, const QByteArray& data)
{
    terminal.panes.AddMonitorText(data);
    terminal.heardList.UpdateHeardList(port, callFrom, data, HeardKind::S);
}

void Core::OnAgwMonitorOwn(const QByteArray& data) { terminal.panes.AddMonitorText(data); }
