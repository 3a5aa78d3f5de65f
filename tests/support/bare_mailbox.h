#pragma once

#include "mailbox/mailbox.h"
#include "support/bare_terminal.h"

// The mailbox on a terminal alone, without the core above it, in a fresh
// program directory: its sessions and dialogue work, and nothing routes
// frames of the link to it.
class BareMailbox : public BareTerminal {
protected:
    Mailbox mailbox{terminal};
};
