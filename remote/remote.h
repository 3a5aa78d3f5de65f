#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

struct Core;
struct HeardStation;
struct Channel;

// A received line longer than this is never a command: it is dropped as a
// whole, and the gathered text of one line never grows beyond it.
constexpr qsizetype RemoteLineLimit = 256;
// While this many bytes already wait to be sent on a channel, a further
// reply is dropped, so a station repeating commands cannot pile up replies.
constexpr qsizetype RemoteReplyBacklog = 32768;

// Received connected data of a channel (0..7) in talk mode: gathers lines and
// runs the slash commands among them.
void RemoteCommandInput(Core& z, int c, const QByteArray& data);

// The commands; line is the upper-cased command line without its slash.
void RemoteHeardList(Core& z, int c, const QByteArray& line);
void RemotePortList(Core& z, int c);
void RemoteLinkList(Core& z, int c);
void RemoteInfo(Core& z, int c);
void RemoteVersion(Core& z, int c);
void RemoteBye(Core& z, int c);
void RemoteHelp(Core& z, int c);
void RemoteAlertSysop(Core& z, int c);

// One line of the link list for channel c, empty for a free channel.
QByteArray RemoteLinkText(const Core& z, int c);

// The replies, built from what they show.
QByteArray HeardListReply(const QList<HeardStation>& list, const QList<QByteArray>& radioPorts,
                          qint32 mhLines, const QByteArray& line);
QByteArray PortListReply(const QList<QByteArray>& radioPorts);
QByteArray LinkText(const Channel& ch, const QDateTime& now);
QByteArray InfoReply(const QByteArray& infoText);
QByteArray ByeReply(const QByteArray& byeText);
QByteArray HelpReply();
QByteArray VersionReply();
