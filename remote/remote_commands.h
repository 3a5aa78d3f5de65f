#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

class Terminal;
struct HeardStation;
struct Channel;

// A received line longer than this is never a command: it is dropped as a
// whole, and the gathered text of one line never grows beyond it.
constexpr qsizetype RemoteLineLimit = 256;
// While this many bytes already wait to be sent on a channel, a further
// reply is dropped, so a station repeating commands cannot pile up replies.
constexpr qsizetype RemoteReplyBacklog = 32768;

// The slash commands that a station linked to the terminal may send: each
// is answered on its channel from what the terminal knows.
class RemoteCommands {
public:
    explicit RemoteCommands(Terminal& terminal) : terminal_(terminal) {}
    RemoteCommands(const RemoteCommands&) = delete;
    RemoteCommands& operator=(const RemoteCommands&) = delete;

    // Received connected data of a channel (0..7) in talk mode: gathers lines and
    // runs the slash commands among them.
    void RemoteCommandInput(int c, const QByteArray& data);

    // One line of the link list for channel c, empty for a free channel.
    QByteArray RemoteLinkText(int c) const;

    // Takes the settings of the slash commands as confirmed: the rows of an /MH
    // reply and whether stations on links that we started may use the commands.
    // An MH-lines text that does not pass keeps both settings as they were (false).
    bool ApplyRemoteSettings(const QByteArray& mhLinesTyped, bool outgoing);

private:
    // The commands; line is the upper-cased command line without its slash.
    void RemoteHeardList(int c, const QByteArray& line);
    void RemotePortList(int c);
    void RemoteLinkList(int c);
    void RemoteInfo(int c);
    void RemoteVersion(int c);
    void RemoteBye(int c);
    void RemoteHelp(int c);
    void RemoteAlertSysop(int c);

    // Queues a reply on the channel, sends what the flow control lets go and
    // shows it in the receive pane, so the operator sees what was answered.
    void Deliver(int c, const QByteArray& reply);

    Terminal& terminal_;
};

// The replies, built from what they show.
QByteArray HeardListReply(const QList<HeardStation>& list, const QList<QByteArray>& radioPorts,
                          qint32 mhLines, const QByteArray& line);
QByteArray PortListReply(const QList<QByteArray>& radioPorts);
QByteArray LinkText(const Channel& ch, const QDateTime& now);
QByteArray InfoReply(const QByteArray& infoText);
QByteArray ByeReply(const QByteArray& byeText);
QByteArray HelpReply();
QByteArray VersionReply();
