/*
 * Passes what the link reports on to the core's terminal objects and to the frame router, keeping
 * no state but the reference to the core.
 */
#include "core/link_listener.h"

#include "core/core.h"
#include "core/routing.h"
#include "platform/message_boxes.h"
#include "terminal/channels.h"
#include "terminal/panes.h"

bool ProgramLinkListener::Closing() const { return z_.Closing; }

void ProgramLinkListener::LinkStatus(const QString& text)
{
    z_.terminal.panes.SetStatusText(StatusBarText::LinkState, text);
}

void ProgramLinkListener::LinkConnected()
{
    // The reset comes before the registration, so the calls are registered with no channel still
    // holding a link from before.
    z_.terminal.channels.ResetAllChannels();
    z_.terminal.link.AgwRegisterAll(z_.terminal.settings.terminalCall,
                                    z_.terminal.settings.mailboxCall);
}

void ProgramLinkListener::LinkEnded() { z_.terminal.channels.ResetAllChannels(); }

void ProgramLinkListener::ReceiveTurn(const std::function<void()>& receive)
{
    // The panes are drawn once for all that the turn brings.
    const PaneBatch batch(z_.terminal.panes);
    // Runs within the lifetime of batch, which ends only when this function returns.
    receive();
}

void ProgramLinkListener::FrameReceived(const AgwFrame& frame) { RouteAgwFrame(z_, frame); }

void ProgramLinkListener::RegistrationRefused()
{
    z_.terminal.boxes.Warning(QStringLiteral("Registered callsign in use by another application!"));
}
