#pragma once

#include "platform/message_boxes.h"
#include "support/program_directory.h"
#include "support/silent_listener.h"
#include "terminal/terminal.h"

// The terminal alone, without the core above it, in a fresh program
// directory: nothing listens to its link and its hooks are unset, so it has
// no file transfers and no mailbox.
class BareTerminal : public ProgramDirectory {
protected:
    BareTerminal() { terminal.appDir = dir.path() + QLatin1Char('/'); }

    SilentListener listener;
    platform::ScriptedBoxes boxes;
    Terminal terminal{listener, dir.path(), boxes};
};
