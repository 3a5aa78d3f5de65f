#include "core/link_listener.h"

#include "core/core.h"
#include "core/routing.h"
#include "platform/message_boxes.h"
#include "terminal/channels.h"
#include "terminal/panes.h"

bool ProgramLinkListener::Closing() const { return z_.Closing; }

void ProgramLinkListener::LinkStatus(const QString& text)
{
    z_.Panes.SetStatusText(StatusBarText::LinkState, text);
}

void ProgramLinkListener::LinkConnected()
{
    ResetAllChannels(z_);
    z_.Link.AgwRegisterAll(z_.Cfg.terminalCall, z_.Cfg.mailboxCall);
}

void ProgramLinkListener::LinkEnded() { ResetAllChannels(z_); }

void ProgramLinkListener::ReceiveTurn(const std::function<void()>& receive)
{
    // The panes are drawn once for all that the turn brings.
    const PaneBatch batch(z_);
    receive();
}

void ProgramLinkListener::FrameReceived(const AgwFrame& frame) { RouteAgwFrame(z_, frame); }

void ProgramLinkListener::RegistrationRefused()
{
    z_.Boxes.Warning(QStringLiteral("Registered callsign in use by another application!"));
}
