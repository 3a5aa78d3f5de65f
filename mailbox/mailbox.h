#pragma once

#include "mailbox/mail_store.h"
#include "mailbox/mailbox_session.h"
#include "mailbox/mailbox_view.h"

#include <QByteArray>
#include <QList>

#include <array>

class Terminal;
struct MailRecord;

constexpr int MailboxSessionCount = 8;
// Unsent reply text of one session beyond which MbxSendText queues no more.
constexpr qsizetype MbxReplyBacklog = 1024 * 1024;

// The mailbox on the terminal: the sessions of the stations connected to
// the mailbox call, their dialogue with the message store, the polling of
// their outstanding frames and the "Mail for:" beacon.
class Mailbox {
public:
    explicit Mailbox(Terminal& terminal) : terminal_(terminal) {}
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    // Opens the store in the program directory and frees every session.
    void MailboxInit();
    // Deletes the body files still waiting to be deleted and frees the index.
    void MailboxDone();
    // The mailbox call without its SSID.
    QByteArray MineCall() const;
    // Rebuilds the store's mail summary for the mailbox call, and tells the count.
    void UpdateMailInfo();

    // Frees the session; its item leaves the active-connections list.
    void MbxReset(int session);
    // MbxReset of every session, in their order.
    void ResetAllSessions();
    // The session (0..7) of a link, matched exactly on both calls and the port, or -1.
    int MbxFind(const QByteArray& ownCall, const QByteArray& remoteCall, quint8 port) const;
    // The lowest free session, or -1.
    int MbxFindFree() const;
    void MbxOpen(int session, quint8 port, const QByteArray& ownCall, const QByteArray& remoteCall);
    // The engine reported the end of the link.
    void MbxClosed(int session);
    // Asks the engine to end the link; a second request frees the session at once.
    void MbxDisconnect(int session);
    // Queues the text and sends what the flow control lets go; nothing is
    // queued while MbxReplyBacklog bytes are still unsent.
    void MbxSendText(int session, const QByteArray& text);
    // Sends the session's pending text within the limit of outstanding frames.
    void MbxPump(int session);
    // The dialogue: the greeting for a caller, and received data.
    void MbxGreeting(int session);
    void MbxReceive(int session, const QByteArray& data);
    // The outstanding-frame queries of the sessions, once a second: one for
    // each session with frames out, while the engine link is active.
    void MbxPoll();
    // "Mail for:" and the stations with unread personal mail, as unproto frames
    // from the mailbox call to "MBX" on every valid beacon port.
    void SendMailForBeacon();

    std::array<MailboxSession, MailboxSessionCount> sessions;
    // The mailbox window's list of active connections: "port:call" per open
    // session. Kept here so the sessions need no window; the window shows it.
    QList<QByteArray> activeConnections;
    MailStore store;  // the message store: index, body files, numbering, mail summary
    MailboxView view; // what the windows are told of the store and the sessions

private:
    struct MessageCount {
        int available = 0; // messages the caller may see
        int unread = 0;    // the caller's unread personal messages
    };

    static bool IsSession(int s) { return s >= 0 && s < MailboxSessionCount; }
    // The session's caller as the visibility rules compare it.
    QByteArray CallerOf(int session) const;
    MessageCount CountMessages(int session) const;

    // The commands of the dialogue; line is the trimmed, upper-cased command line.
    void Dispatch(int session, const QByteArray& line);
    void CmdList(int session, const QByteArray& line);
    void CmdBye(int session);
    void CmdHelp(int session);
    void CmdInvalid(int session);
    void CmdEmpty(int session);
    void CmdRead(int session, const QByteArray& line);
    void CmdKill(int session, const QByteArray& line);
    void CmdSend(int session, const QByteArray& line);
    // The lines of a message being written: its title, then its text.
    void TitleLine(int session, const QByteArray& line);
    void TextLine(int session, const QByteArray& line);

    QByteArray ReadMessages(int session, bool mine, const QByteArray& argument);
    QByteArray KillMessages(int session, bool mine, const QByteArray& argument);
    QByteArray StartSend(int session, quint8 kind, const QByteArray& recipient);
    QByteArray StartReply(int session, const QByteArray& argument);
    QByteArray StoreMessage(int session);
    // The text of one message (a position in the index) as a caller reads it.
    QByteArray FormatMessage(int row) const;

    Terminal& terminal_;
};
