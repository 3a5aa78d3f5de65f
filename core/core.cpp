#include "core/core.h"

#include "core/start_end.h"
#include "core/tick.h"
#include "mailbox/mailbox.h"
#include "platform/message_boxes.h"
#include "yapp/yapp_transfers.h"

Core::Core(const QString& programDir, platform::MessageBoxes& boxes)
    : terminal(LinkListener, programDir, boxes)
{
    TerminalHooks& hooks = terminal.hooks;
    hooks.topUpTransmit = [this](int c) { yapp.YappPumpSend(c); };
    hooks.showTransferButtons = [this] { yapp.UpdateYappButtons(); };
    hooks.showTransferDisplay = [this](int c) { yapp.DrawYappProgress(c); };
    hooks.resetSessions = [this] { mailbox.ResetAllSessions(); };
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
        terminal.boxes.DismissAll();
        return;
    }
    RunEndProgram(*this);
}
