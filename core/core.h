#pragma once

#include "core/link_listener.h"
#include "mailbox/mailbox.h"
#include "remote/remote_commands.h"
#include "terminal/terminal.h"
#include "yapp/yapp_transfers.h"

#include <QTimer>

#include <functional>

namespace platform {
class MessageBoxes;
}

// Everything one run of the program keeps, without its windows: they show
// it and hand it what the operator does. A test creates one, drives it and
// throws it away.
struct Core {
    Core(const QString& programDir, platform::MessageBoxes& boxes);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // The start, in its order: arms the tick's timer, whose ticks do nothing
    // until the start has run to its end, then runs the start.
    void Start();
    // Ends the program as a logout or a kill signal does: no questions and
    // no boxes, everything written that the orderly end writes. During the
    // start it only stops the start: nothing is written, and Closing is set
    // without Started. During the end it closes the box the end waits on,
    // if any.
    void Terminate();

    bool Closing = false;
    // Set once the start has run to its end; until then timer ticks do nothing.
    bool Started = false;
    // Runs once the end has written everything, with the process's exit
    // status: 1 once an end without the operator (a signal, also one that
    // closed the box of the failure) could not write the settings, as no
    // box may have told anybody.
    std::function<void(int exitStatus)> OnEnded;
    // A termination signal has arrived (it may have closed a box unseen).
    bool Terminated = false;

    // The one-second timer of the tick.
    QTimer TickTimer;
    ProgramLinkListener LinkListener{*this};
    Terminal terminal;
    Mailbox mailbox{terminal};
    YappTransfers yapp{terminal};
    // The slash commands of the stations linked to the terminal.
    RemoteCommands remote{terminal};
};
