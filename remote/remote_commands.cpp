#include "remote/remote_commands.h"

#include "terminal/channel.h"
#include "terminal/channels.h"
#include "terminal/filters.h"
#include "terminal/heard_list.h"
#include "terminal/panes.h"
#include "terminal/terminal.h"
#include "terminal/version.h"

#include <algorithm>

namespace {

// Appends received text to the gathered input, keeping at most one byte more
// than RemoteLineLimit of each line: enough to tell an overlong line, however
// long the station goes on without a carriage return.
void Gather(QByteArray& input, const QByteArray& text)
{
    const qsizetype lineStart = input.lastIndexOf('\r') + 1;
    qsizetype lineLength = input.size() - lineStart;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf('\r', from);
        const bool lineEnds = end >= 0;
        if (!lineEnds)
            end = text.size();
        const qsizetype room = std::max<qsizetype>(0, RemoteLineLimit + 1 - lineLength);
        const qsizetype take = std::min(room, end - from);
        input += text.mid(from, take);
        lineLength += take;
        if (!lineEnds)
            break;
        input += '\r';
        lineLength = 0;
        from = end + 1;
    }
}

// Up to `most` words of the line, each cut at a blank and trimmed; empty
// words do not count.
QList<QByteArray> Words(const QByteArray& line, int most)
{
    QList<QByteArray> words;
    qsizetype from = 0;
    while (words.size() < most && from < line.size()) {
        qsizetype end = line.indexOf(' ', from);
        if (end < 0)
            end = line.size();
        const QByteArray word = TrimText(line.mid(from, end - from));
        if (!word.isEmpty())
            words.append(word);
        from = end + 1;
    }
    return words;
}

// The value of a word of digits, or -1 when it is above `highest`; any number
// of digits is read without overflow.
qint64 DigitsValue(const QByteArray& digits, qint64 highest)
{
    qint64 v = 0;
    for (char d : digits) {
        v = v * 10 + (d - '0');
        if (v > highest)
            return -1;
    }
    return v;
}

QByteArray TwoDigits(qint64 v) { return QByteArray::number(v).rightJustified(2, '0'); }

} // namespace

void RemoteCommands::RemoteCommandInput(int c, const QByteArray& data)
{
    if (!IsLinkChannel(c))
        return;
    Channel& ch = terminal_.channels[c];
    // A station that said goodbye runs nothing more on this link: what it
    // still sends is not kept.
    if (ch.disconnectWhenSent) {
        ch.remoteInput.clear();
        return;
    }
    Gather(ch.remoteInput, FilterPlainText(data));
    // The field itself is worked on: a reset of the channel while a reply is
    // sent empties it and ends the loop.
    qsizetype end;
    while ((end = ch.remoteInput.indexOf('\r')) >= 0) {
        QByteArray line = ch.remoteInput.left(end);
        ch.remoteInput.remove(0, end + 1);
        if (ch.disconnectWhenSent) {
            ch.remoteInput.clear();
            return;
        }
        if (line.size() > RemoteLineLimit || !line.startsWith('/'))
            continue;
        line.remove(0, line.startsWith("//") ? 2 : 1);
        line = UpperCaseText(line);
        if (TrimText(line.left(3)) == "MH")
            RemoteHeardList(c, line);
        else if (line == "P")
            RemotePortList(c);
        else if (line == "L")
            RemoteLinkList(c);
        else if (line == "H" || line == "?")
            RemoteHelp(c);
        else if (line == "I")
            RemoteInfo(c);
        else if (line == "V")
            RemoteVersion(c);
        else if (line == "B" || line == "Q")
            RemoteBye(c);
        else if (line == "R")
            RemoteAlertSysop(c);
    }
}

QByteArray HeardListReply(const QList<HeardStation>& list, const QList<QByteArray>& radioPorts,
                          qint32 mhLines, const QByteArray& line)
{
    bool full = false;
    bool outOfRange = false;
    qint64 port = 0;
    // The first word is the command word itself.
    for (const QByteArray& word : Words(line, 3)) {
        if (word == "F") {
            full = true;
        } else if (word == KeepDigits(word)) {
            // The number as typed: a value beyond the ports never wraps round
            // onto one of them.
            const qint64 n = DigitsValue(word, radioPorts.size());
            if (n >= 1)
                port = n;
            else
                outOfRange = true;
        }
    }
    if (outOfRange)
        return "Number of port is out of range of available ports (see /P command)\r";

    const QByteArray portText = QByteArray::number(port);
    QByteArray reply = port ? "Heard stations on port " + portText + ":\r\r"
                            : QByteArray("Heard stations on all ports:\r\r");
    int taken = 0;
    for (int i = 0; i < list.size() && taken < mhLines; ++i) {
        const HeardStation& row = list[i];
        if (port && row.PortText() != portText)
            continue;
        if (!port)
            reply += row.PortText() + ':';
        reply += (row.call + row.DigiFlagText() + QByteArray(10, ' ')).left(10);
        reply += ' ' + row.ShortTimeText() + 'z';
        if (!row.via.isEmpty())
            reply += " v " + row.via;
        if (full)
            reply += " Frames U:" + row.CountText(HeardKind::UI) +
                     " I:" + row.CountText(HeardKind::I) + " S:" + row.CountText(HeardKind::S);
        reply += '\r';
        ++taken;
    }
    if (taken == 0)
        reply += "No stations in the list\r";
    else
        reply += "\rThe last " + QByteArray::number(taken) + " stns\r";
    return reply;
}

QByteArray PortListReply(const QList<QByteArray>& radioPorts)
{
    QByteArray reply = "List of current ports:\r\r";
    for (int i = 0; i < radioPorts.size(); ++i)
        reply += QByteArray::number(i + 1) + " - " + radioPorts[i] + '\r';
    return reply;
}

QByteArray LinkText(const Channel& ch, const QDateTime& now)
{
    QByteArray text;
    switch (ch.linkState) {
    case LinkState::Connecting:
        text = "Connecting to ";
        break;
    case LinkState::Linked:
        text = "Link with ";
        break;
    case LinkState::Disconnecting:
        text = "Disconnecting from ";
        break;
    default:
        return {};
    }
    // A link still being set up has no session yet: the channel's connect
    // time belongs to an earlier link. A session counts its whole hours, a
    // day or more included.
    qint64 secs = 0;
    if (ch.linkState != LinkState::Connecting && ch.connectTime.isValid())
        secs = std::max<qint64>(0, ch.connectTime.secsTo(now));
    return text + QByteArray::number(ch.port + 1) + ':' + ch.remoteCall +
           " Session time: " + TwoDigits(secs / 3600) + ':' + TwoDigits(secs / 60 % 60) + ':' +
           TwoDigits(secs % 60);
}

QByteArray InfoReply(const QByteArray& infoText)
{
    QByteArray reply = "Information about station:\r\r";
    if (infoText.isEmpty())
        return reply + "There's no info about station.\r";
    return reply + FilterPlainText(infoText) + '\r';
}

QByteArray ByeReply(const QByteArray& byeText)
{
    return byeText.isEmpty() ? QByteArray("Bye Bye!\r") : FilterPlainText(byeText) + '\r';
}

QByteArray HelpReply()
{
    return "List of available commands:\r\r"
           " /B or /Q - Disconnect from terminal.\r"
           " /H or /? - List of available commands.\r"
           " /I - Info about station.\r"
           " /L - List of current links.\r"
           " /MH [F] [Port] - List of heard stations:\r"
           "     [F] - full statistic.\r"
           "     [Port] - only for this port number.\r"
           " /P - List of available ports.\r"
           " /R - Alert the sysop.\r"
           " /V - Version of terminal.\r";
}

QByteArray VersionReply() { return QByteArray("Version of Marvolin: ") + MarvolinVersion + "\r\r"; }

QByteArray RemoteCommands::RemoteLinkText(int c) const
{
    if (!IsLinkChannel(c))
        return {};
    return LinkText(terminal_.channels[c], terminal_.clock.NowUtc());
}

void RemoteCommands::Deliver(int c, const QByteArray& reply)
{
    Channel& ch = terminal_.channels[c];
    if (ch.txBuffer.size() >= RemoteReplyBacklog)
        return;
    ch.txBuffer += reply;
    terminal_.channels.SendQueuedData(c);
    terminal_.panes.AddChannelText(c, reply, false);
}

void RemoteCommands::RemoteHeardList(int c, const QByteArray& line)
{
    Deliver(c, HeardListReply(terminal_.heardList.rows, terminal_.link.radioPorts,
                              terminal_.settings.heardReplyLines, line));
}

void RemoteCommands::RemotePortList(int c) { Deliver(c, PortListReply(terminal_.link.radioPorts)); }

void RemoteCommands::RemoteLinkList(int c)
{
    QByteArray reply = "List of current links:\r\r";
    for (int i = 0; i < LinkChannels; ++i) {
        const QByteArray text = RemoteLinkText(i);
        if (!text.isEmpty())
            reply += text + '\r';
    }
    Deliver(c, reply);
}

void RemoteCommands::RemoteInfo(int c) { Deliver(c, InfoReply(terminal_.texts.infoText)); }

void RemoteCommands::RemoteVersion(int c) { Deliver(c, VersionReply()); }

void RemoteCommands::RemoteBye(int c)
{
    Deliver(c, ByeReply(terminal_.texts.byeText));
    terminal_.channels[c].disconnectWhenSent = true;
}

void RemoteCommands::RemoteHelp(int c) { Deliver(c, HelpReply()); }

void RemoteCommands::RemoteAlertSysop(int c)
{
    emit terminal_.panes.OperatorCalled();
    Deliver(c, "I've called the sysop.\r");
}
