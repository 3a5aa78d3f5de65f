#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct Core;
struct MailRecord;

// The dialogue with a station connected to the mailbox call. MbxGreeting
// and MbxReceive (mailbox_sessions.h) are its entry points; every reply goes out
// through MbxSendText.

// A received line of a caller is cut here; longer lines lose their tail.
constexpr int MaxInputLine = 4096;
// The text of one message from a caller stops growing here; further lines
// are dropped and the message is stored with what it holds.
constexpr int MaxMessageText = 256 * 1024;

struct TMessageCount {
    int Available = 0; // messages the caller may see
    int Unread = 0;    // the caller's unread personal messages
};
TMessageCount CountMessages(const Core& z, int session);

// Bulletins and traffic for everyone; personal mail for its sender and recipient.
bool IsVisibleTo(const MailRecord& record, const QByteArray& caller);
// The stored call (From or To) is the caller's. A caller without a call
// owns nothing, not even records whose field is blank.
bool IsCaller(QByteArrayView field, const QByteArray& caller);
// The session's caller as the visibility rules compare it.
QByteArray CallerOf(const Core& z, int session);

void CmdList(Core& z, int session, const QByteArray& line);
void CmdBye(Core& z, int session);
void CmdHelp(Core& z, int session);
void CmdInvalid(Core& z, int session);
void CmdEmpty(Core& z, int session);

void CmdRead(Core& z, int session, const QByteArray& line);
void CmdKill(Core& z, int session, const QByteArray& line);
void CmdSend(Core& z, int session, const QByteArray& line);
void TitleLine(Core& z, int session, const QByteArray& line);
void TextLine(Core& z, int session, const QByteArray& line);
// The text of one message as a caller reads it.
QByteArray FormatMessage(const Core& z, int row);
