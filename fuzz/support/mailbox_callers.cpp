/*
 * Fills a program directory with a small mail store, then turns each caller's action into engine
 * frames for the core. Data and LinkEnds both go through Receive, which delivers one frame and
 * then checks the sockets, the session buffers and the index on disk.
 */
#include "support/mailbox_callers.h"

#include "mailbox/mail_store.h"
#include "support/fake_agw_server.h"

#include <QDateTime>
#include <QDir>

namespace {

// Two stations of their own: each reads the other's messages to it.
const QByteArray CallerCalls[MailboxCallers::Count] = {"AB1CD-7", "W1AW"};

struct Message {
    qint32 number;
    char type; // 0 personal unread, 1 bulletin, 4 personal read
    QByteArray from, to, title, body;
};

const Message Messages[] = {
    {1, 0, "W1AW", "AB1CD", "Hello", "Hi there, how is the antenna?\r"},
    {2, 1, "AB1CD", "ALL", "Club meeting", "Friday at 8 pm.\r"},
    {3, 0, "AB1CD", "N0MBX", "For the sysop", "Please call me.\r"},
    {4, 4, "N0MBX", "W1AW", "Re:QSL", "Card is in the mail.\r"},
};

// The body goes under the last digit of its number: message 3 is MAIL/3/3.msg, and a 12 would be
// MAIL/2/12.msg. The number is also the minute of the date, so it must stay below 60.
void WriteStore(const ProgramDir& dir)
{
    QList<MailRecord> index;
    for (const Message& m : Messages) {
        index.append(MakeMailRecord(m.number,
                                    MailDate(QDateTime(QDate(2024, 3, 1), QTime(12, m.number))),
                                    quint8(m.type), m.title, m.from, m.to, qint32(m.body.size())));
        const QString number = QString::number(m.number);
        dir.Write(QStringLiteral("MAIL/%1/%2.msg").arg(number.right(1), number), m.body);
    }
    dir.Write(QStringLiteral("mailbox.idx"), MailIndexBytes(index));
}

} // namespace

MailboxCallers::MailboxCallers(bool windowOpen)
    : p({}, [](const ProgramDir& dir) {
          for (int d = 0; d <= 9; ++d)
              QDir(dir.Path()).mkpath(QStringLiteral("MAIL/%1").arg(d));
          WriteStore(dir);
      })
{
    // What the Mailbox tool button does in the core.
    if (windowOpen) {
        p.Z().mailbox.view.SetWindowOpen(true);
        p.Z().mailbox.UpdateMailInfo();
    }
}

int MailboxCallers::Session(int caller)
{
    return p.Z().mailbox.MbxFind(FuzzMailboxCall, CallerCalls[caller], 0);
}

void MailboxCallers::Receive(char kind, int caller, const QByteArray& data)
{
    // Read before the frame goes in, because CheckSessionBuffers needs the queues as they stood
    // ahead of it.
    const auto queues = p.SessionQueues();
    // A 'Y' frame names the mailbox first and the caller second; the other kinds name the caller
    // first.
    p.Receive(ServerFrame(kind, 0, kind == 'Y' ? FuzzMailboxCall : CallerCalls[caller],
                          kind == 'Y' ? CallerCalls[caller] : FuzzMailboxCall, data));
    p.CheckNothingSent();
    p.CheckSessionBuffers(queues);
    p.CheckIndexOnDisk();
}

void MailboxCallers::Data(int caller, const QByteArray& bytes)
{
    if (Session(caller) < 0)
        Receive('C', caller, "*** CONNECTED To Station " + FuzzMailboxCall + "\r");
    Receive('D', caller, bytes);
    Receive('Y', caller, QByteArray(4, '\0'));
    // Looked up again because handling the frames may have removed the session; a negative result
    // must not index sessions.
    const int s = Session(caller);
    // The mailbox asked the engine to end the link: the engine reports it ended.
    if (s >= 0 && p.Z().mailbox.sessions[s].linkState == LinkState::Disconnecting)
        LinkEnds(caller);
}

void MailboxCallers::LinkEnds(int caller) { Receive('d', caller); }
