#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct MailRecord;

// The rules of the dialogue with a station connected to the mailbox call.
// Mailbox::MbxGreeting and Mailbox::MbxReceive are its entry points; every
// reply goes out through Mailbox::MbxSendText.

// A received line of a caller is cut here; longer lines lose their tail.
constexpr int MaxInputLine = 4096;
// The text of one message from a caller stops growing here; further lines
// are dropped and the message is stored with what it holds.
constexpr int MaxMessageText = 256 * 1024;

// Bulletins and traffic for everyone; personal mail for its sender and recipient.
bool IsVisibleTo(const MailRecord& record, const QByteArray& caller);
// The stored call (From or To) is the caller's. A caller without a call
// owns nothing, not even records whose field is blank.
bool IsCaller(QByteArrayView field, const QByteArray& caller);
