/*
 * Runs the whole program through the same settings and registration waits as the core's fixture;
 * Stop ends it before dropping it, and may be repeated.
 */
#include "support/program_fixture.h"

void ProgramTest::Start()
{
    WriteIni();
    program = std::make_unique<Program>(dir.path(), dialogs);
    program->CreateWindows();
}

void ProgramTest::StartConnected()
{
    Start();
    WaitForRegistration(program->core);
}

void ProgramTest::CloseMainWindow()
{
    if (program && program->mainWindow)
        program->mainWindow->close();
}

void ProgramTest::Stop()
{
    if (!program)
        return;
    program->Terminate();
    program.reset();
    PumpEvents(5);
}
