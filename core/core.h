#pragma once

#include "agw/engine_link.h"
#include "mailbox/mailbox.h"
#include "remote/remote_commands.h"
#include "terminal/terminal.h"
#include "yapp/yapp_transfers.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <functional>

namespace platform {
class MessageBoxes;
}

// Longest a linked, idle talk channel stays silent: its zero byte goes out
// on the tick after this many.
constexpr int KeepaliveTicksLimit = 600;

// Everything one run of the program keeps, without its windows: they show
// it and hand it what the operator does. A test creates one, drives it and
// throws it away.
//
// It is the link's listener: it resets its channels and registers its calls
// when the link comes up, resets them when it ends, routes every received
// frame, shows the link's state and warns of a refused registration.
class Core final : public AgwLinkListener {
public:
    Core(const QString& programDir, platform::MessageBoxes& boxes);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    // The start, in its order: arms the tick's timer, whose ticks do nothing
    // until the start has run to its end, then runs the start.
    void Start();
    // Ends the program as a logout or a kill signal does: no questions and
    // no boxes, everything written that the orderly end writes. During the
    // start it only stops the start: nothing is written, and closing is set
    // without started. During the end it closes the box the end waits on,
    // if any.
    void Terminate();

    // Asks about active channels and mailbox sessions; true when closing may go on.
    bool CloseQuery() const;
    // The orderly end: writes everything, closes the link. A failure to write
    // the settings is shown in a box while the operator closes the program, and
    // written to standard error on an end without him (a signal), which then
    // also sets a failing exit status; so does a signal that closes the box.
    void RunEndProgram();
    // The main window's caption from the call signs in use.
    void SetMainCaption();

    // One timeout of the one-second timer: nothing before the start has run
    // to its end, nor once the end has begun.
    void TickTimerTimeout();
    // The work of one tick of the one-second timer, in its order. Every period
    // of the program is a count of these ticks.
    void SecondTick();
    // The beacon step of the tick: counts, and every beacon interval runs
    // BeaconCycle.
    void BeaconTick();
    // The text beacon, the mailbox's "Mail for:" beacon, then the heard beacon.
    void BeaconCycle();

    bool closing = false;
    // Set once the start has run to its end; until then timer ticks do nothing.
    bool started = false;
    // Runs once the end has written everything, with the process's exit
    // status: 1 once an end without the operator (a signal, also one that
    // closed the box of the failure) could not write the settings, as no
    // box may have told anybody.
    std::function<void(int exitStatus)> onEnded;
    // A termination signal has arrived (it may have closed a box unseen).
    bool terminated = false;

    // The one-second timer of the tick.
    QTimer tickTimer;
    Terminal terminal;
    Mailbox mailbox{terminal};
    YappTransfers yapp{terminal};
    // The slash commands of the stations linked to the terminal.
    RemoteCommands remote{terminal};

private:
    // What the link tells the core.
    bool Closing() const override;
    void LinkStatus(const QString& text) override;
    void LinkConnected() override;
    void LinkEnded() override;
    void ReceiveTurn(const std::function<void()>& receive) override;
    void FrameReceived(const AgwFrame& frame) override;
    void RegistrationRefused() override;

    // Where a received frame goes, by its kind: connects, data, disconnects and
    // outstanding-frame replies to the mailbox or the channels, monitored frames
    // to the monitor pane and the heard list. Every other kind is dropped.
    void RouteAgwFrame(const AgwFrame& frame);
    void OnAgwConnected(quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                        const QByteArray& data);
    void OnAgwData(quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                   const QByteArray& data);
    void OnAgwDisconnected(quint8 port, const QByteArray& callFrom, const QByteArray& callTo);
    void OnAgwOutstanding(quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                          const QByteArray& data);
    void OnAgwMonitorI(quint8 port, const QByteArray& callFrom, const QByteArray& data);
    void OnAgwMonitorUI(quint8 port, const QByteArray& callFrom, const QByteArray& data);
    void OnAgwMonitorS(quint8 port, const QByteArray& callFrom, const QByteArray& data);
    void OnAgwMonitorOwn(const QByteArray& data);

    // Arms the one-second timer. It is armed right before the start.
    void StartTickTimer();
    // Queues one zero byte on each linked talk channel that has been silent for
    // KeepaliveTicksLimit ticks, while "Chat Keepalive" is checked.
    void SendChatKeepalive();

    // The start of the program, in its order (the main window's creation).
    void RunStartProgram();
    // Creates the data files and directories that are missing; sets appDir.
    void CreateMissingFiles();
    void CreateFileIfMissing(const QString& path, const QString& name);
    void CreateDirIfMissing(const QString& name);
    void RunCloseTerminal();
};
