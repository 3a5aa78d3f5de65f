#pragma once

#include "terminal/channel.h"

#include <QByteArray>

// What the next line a caller sends is: a command, the title of the
// message being written, or a line of its text.
enum class InputMode : quint8 { Command, Title, Text };

// One session of a station connected to the mailbox call sign.
struct MailboxSession {
    InputMode inputMode = InputMode::Command;
    QByteArray userCall; // caller's call without SSID, upper case
    // The message being written: its type byte (0 personal), its fields
    // as the index keeps them, and its text.
    quint8 msgType = 0;
    QByteArray msgTitle;
    QByteArray msgFrom;
    QByteArray msgTo;
    QByteArray msgText;
    QByteArray quoteText;                  // quote of an answered message; survives MbxReset
    QByteArray txBuffer;                   // bytes waiting to be sent to the caller
    QByteArray remoteInput;                // received bytes short of a whole line
    LinkState linkState = LinkState::Free; // Linked, then Disconnecting once asked to end
    bool outgoing = false;                 // false when the caller connected to us
    quint8 port = 0;                       // radio port, 0-based
    quint8 outstanding = 0;                // data frames not yet acknowledged
    QByteArray ownCall;                    // our call on the link (the mailbox call)
    QByteArray remoteCall;                 // the caller's call with SSID
    bool disconnectWhenSent = false;
};
