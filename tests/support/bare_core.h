#pragma once

#include "core/core.h"
#include "platform/message_boxes.h"
#include "support/program_directory.h"

// A core without a start in a fresh program directory: for the routines
// that need only the program's state.
class BareCore : public ProgramDirectory {
protected:
    BareCore() { z.terminal.appDir = dir.path() + QLatin1Char('/'); }

    platform::ScriptedBoxes boxes;
    Core z{dir.path(), boxes};
};
