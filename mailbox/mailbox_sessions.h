#pragma once

#include "mailbox/mail_store.h"
#include "mailbox/mailbox_view.h"
#include "terminal/channel.h"

#include <QByteArray>
#include <QList>

#include <array>

struct Core;

// One session of a station connected to the mailbox call sign.
struct TMailBox {
    quint8 InputMode = 0; // next received line: 0 a command, 1 a title, 2 a text line
    QByteArray UserCall;  // caller's call without SSID, upper case
    QByteArray MsgDate;   // message being written: its raw fields
    QByteArray MsgType;
    QByteArray MsgTitle;
    QByteArray MsgFrom;
    QByteArray MsgTo;
    QByteArray MsgReserved;
    QByteArray MsgText;
    QByteArray QuoteText; // quote of an answered message; survives MbxReset
    QByteArray MsgSize;
    QByteArray TxBuffer;                   // bytes waiting to be sent to the caller
    QByteArray RemoteInput;                // received bytes short of a whole line
    LinkState linkState = LinkState::Free; // Linked, then Disconnecting once asked to end
    quint8 Outgoing = 0;                   // 0 when the caller connected to us
    quint8 Port = 0;                       // radio port, 0-based
    quint8 Outstanding = 0;                // data frames not yet acknowledged
    QByteArray OwnCall;                    // our call on the link (the mailbox call)
    QByteArray RemoteCall;                 // the caller's call with SSID
    quint8 DisconnectWhenSent = 0;
};

constexpr int MailBoxCount = 8;
// Unsent reply text of one session beyond which MbxSendText queues no more.
constexpr qsizetype MbxReplyBacklog = 1024 * 1024;

struct TMailboxState {
    std::array<TMailBox, MailBoxCount> MailBoxes;
    // The mailbox window's list of active connections: "port:call" per open
    // session. Kept here so the sessions need no window; the window shows it.
    QList<QByteArray> ActiveConnections;
    MailStore Store;  // the message store: index, body files, numbering, mail summary
    MailboxView View; // what the windows are told of the store and the sessions
};

// Opens the store in the program directory and frees every session.
void MailboxInit(Core& z);
// Deletes the body files still waiting to be deleted and frees the index.
void MailboxDone(Core& z);
// The mailbox call without its SSID.
QByteArray MineCall(const Core& z);
// Rebuilds the store's mail summary for the mailbox call, and tells the count.
void UpdateMailInfo(Core& z);

// Frees the session; its item leaves the active-connections list.
void MbxReset(Core& z, int session);

// The session (0..7) of a link, matched exactly on both calls and the port, or -1.
int MbxFind(const Core& z, const QByteArray& ownCall, const QByteArray& remoteCall, quint8 port);
// The lowest free session, or -1.
int MbxFindFree(const Core& z);
void MbxOpen(Core& z, int session, quint8 port, const QByteArray& ownCall,
             const QByteArray& remoteCall);
// The engine reported the end of the link.
void MbxClosed(Core& z, int session);
// Asks the engine to end the link; a second request frees the session at once.
void MbxDisconnect(Core& z, int session);
// Queues the text and sends what the flow control lets go; nothing is
// queued while MbxReplyBacklog bytes are still unsent.
void MbxSendText(Core& z, int session, const QByteArray& text);
// Sends the session's pending text within the limit of outstanding frames.
void MbxPump(Core& z, int session);
// The dialogue: the greeting for a caller, and received data.
void MbxGreeting(Core& z, int session);
void MbxReceive(Core& z, int session, const QByteArray& data);
// "Mail for:" and the stations with unread personal mail, as unproto frames
// from the mailbox call to "MBX" on every valid beacon port.
void SendMailForBeacon(Core& z);
