#pragma once

#include "app/program.h"
#include "platform/dialogs.h"
#include "support/program_directory.h"

// The program without its windows and without a start, in a fresh program
// directory: a test creates the windows it needs over its core.
class BareProgram : public ProgramDirectory {
protected:
    BareProgram() { z.terminal.appDir = dir.path() + QLatin1Char('/'); }

    platform::ScriptedDialogs dialogs;
    Program program{dir.path(), dialogs};
    Core& z = program.core;
};
