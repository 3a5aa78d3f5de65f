#pragma once

#include "app/main_window.h"
#include "app/program.h"
#include "platform/dialogs.h"
#include "support/core_fixture.h"

#include <memory>

// Starts the whole program (all nine windows, the start run) in a fresh
// temporary program directory against a fake TNC server, and ends it.
class ProgramTest : public ServedTest {
protected:
    void TearDown() override { Stop(); }

    void Start();
    // Start, then wait for the link and the registration frames.
    void StartConnected();
    // Ends the program as closing the main window does (questions answered
    // from dialogs.confirmAnswers).
    void CloseMainWindow();
    // Drops the program: ends it first if it still runs.
    void Stop();

    Core& Z() { return program->core; }
    Program& P() { return *program; }

    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
};
