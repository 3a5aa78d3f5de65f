#pragma once

#include "platform/message_boxes.h"
#include "support/program_directory.h"
#include "support/silent_link_listener.h"
#include "terminal/terminal.h"

// The terminal alone in a fresh program directory, with nothing above it:
// no core listens to its link and no hook is set, so it has no transfers
// and no mailbox sessions. For the parts that need only the terminal.
class BareTerminal : public ProgramDirectory {
protected:
    BareTerminal() { terminal.appDir = dir.path() + QLatin1Char('/'); }

    SilentLinkListener listener;
    platform::ScriptedBoxes boxes;
    Terminal terminal{listener, dir.path(), boxes};
};
