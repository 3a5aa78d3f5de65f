#include "core/core.h"

#include "core/start_end.h"
#include "core/tick.h"
#include "platform/message_boxes.h"

#include <QDir>

Core::Core(const QString& programDir, platform::MessageBoxes& boxes)
    : Boxes(boxes), ProgramDir(QDir(programDir).absolutePath())
{
}

void Core::Start()
{
    StartTickTimer(*this);
    RunStartProgram(*this);
}

void Core::Terminate()
{
    Terminated = true;
    // Before the start has run to its end the settings in memory are not the
    // operator's, and the end would write defaults over them: the start stops
    // instead. Once the end runs, all that can still wait is a box of it.
    if (!Started || Closing) {
        Closing = true;
        Boxes.DismissAll();
        return;
    }
    RunEndProgram(*this);
}
