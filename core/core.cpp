#include "core/core.h"

#include "mailbox/mailbox.h"
#include "platform/message_boxes.h"
#include "terminal/channels.h"
#include "terminal/panes.h"
#include "yapp/yapp_transfers.h"

Core::Core(const QString& programDir, platform::MessageBoxes& boxes)
    : terminal(*this, programDir, boxes)
{
    TerminalHooks& hooks = terminal.hooks;
    hooks.topUpTransmit = [this](int c) { yapp.YappPumpSend(c); };
    hooks.showTransferButtons = [this] { yapp.UpdateYappButtons(); };
    hooks.showTransferDisplay = [this](int c) { yapp.DrawYappProgress(c); };
    hooks.resetSessions = [this] { mailbox.ResetAllSessions(); };
}

void Core::Start()
{
    StartTickTimer();
    RunStartProgram();
}

void Core::Terminate()
{
    terminated = true;
    // Before the start has run to its end the settings in memory are not the
    // operator's, and the end would write defaults over them: the start stops
    // instead. Once the end runs, all that can still wait is a box of it.
    if (!started || closing) {
        closing = true;
        terminal.boxes.DismissAll();
        return;
    }
    RunEndProgram();
}

bool Core::Closing() const { return closing; }

void Core::LinkStatus(const QString& text)
{
    terminal.panes.SetStatusText(StatusBarText::LinkState, text);
}

void Core::LinkConnected()
{
    terminal.channels.ResetAllChannels();
    terminal.link.AgwRegisterAll(terminal.settings.terminalCall, terminal.settings.mailboxCall);
}

void Core::LinkEnded() { terminal.channels.ResetAllChannels(); }

void Core::ReceiveTurn(const std::function<void()>& receive)
{
    // The panes are drawn once for all that the turn brings.
    const PaneBatch batch(terminal.panes);
    receive();
}

void Core::FrameReceived(const AgwFrame& frame) { RouteAgwFrame(frame); }

void Core::RegistrationRefused()
{
    terminal.boxes.Warning(QStringLiteral("Registered callsign in use by another application!"));
}
