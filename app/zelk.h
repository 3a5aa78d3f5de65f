#pragma once

#include "agw/engine_link.h"
#include "core/link_listener.h"
#include "mailbox/mailbox_sessions.h"
#include "platform/clock.h"
#include "terminal/beacon.h"
#include "terminal/channel.h"
#include "terminal/connect_history.h"
#include "terminal/heard_list.h"
#include "terminal/panes.h"
#include "terminal/settings.h"
#include "terminal/text_files.h"
#include "yapp/yapp.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace platform {
class Dialogs;
}

class QWidget;

class MainWindow;
class StationSetupDialog;
class TextEditorDialog;
class ConnectDialog;
class HeardListWindow;
class AboutDialog;
class MailboxWindow;
class MessageEditor;
class RemoteSettingsDialog;

// The program body: everything one run of the program keeps, and its nine
// windows. A test creates one, drives it and throws it away.
struct Zelk {
    Zelk(const QString& programDir, platform::Dialogs& dialogs);
    ~Zelk();
    Zelk(const Zelk&) = delete;
    Zelk& operator=(const Zelk&) = delete;

    // Creates the windows in their order; creating the main window runs the
    // whole start.
    void CreateWindows();
    // Ends the program as a logout or a kill signal does: no questions and
    // no boxes, everything written that closing the main window writes.
    // During the start it only stops the start: nothing is written, and
    // Closing is set without Started. During the end it closes the box the
    // end waits on, if any.
    void Terminate();
    // The main window as the parent of a dialog or the window to flash, for
    // code that knows no widgets; null before it is created.
    QWidget* MainWidget() const;

    platform::Dialogs& Dlg;
    QString ProgramDir; // where the data files live (--dir, else the executable's directory)
    QString AppDir;     // ProgramDir with a trailing separator, set at start
    bool Closing = false;
    // Set once the start has run to its end; until then timer ticks do nothing.
    bool Started = false;
    // Runs once the main window has closed (the program body ends the message loop).
    std::function<void()> OnClosed;
    // The process's exit status: 1 once an end without the operator (a
    // signal, also one that closed the box of the failure) could not write
    // the settings, as no box may have told anybody.
    int ExitStatus = 0;
    // A termination signal has arrived (it may have closed a box unseen).
    bool Terminated = false;

    // The one-second timer of the tick.
    QTimer TickTimer;
    platform::Clock Clock; // the UTC time of the heard list and the heard beacon
    TSettings Cfg;
    TMenuOptions Options;
    ProgramLinkListener LinkListener{*this};
    TEngineLink Link{LinkListener};
    TChannelTable ChannelTable;
    TPaneState Panes;
    THeardList HeardList;
    TBeacon Beacon;
    TCallToHistory CallTo;
    TTextFiles Texts;
    TMailboxState Mbx;
    TYappState Yapp;

    std::unique_ptr<MainWindow> MainWin;
    std::unique_ptr<StationSetupDialog> StationSetupWin;
    std::unique_ptr<ConnectDialog> ConnectWin;
    std::unique_ptr<HeardListWindow> HeardListWin;
    std::unique_ptr<AboutDialog> AboutWin;
    std::unique_ptr<TextEditorDialog> TextEditorWin;
    std::unique_ptr<MailboxWindow> MailboxWin;
    std::unique_ptr<MessageEditor> MessageEditorWin;
    std::unique_ptr<RemoteSettingsDialog> RemoteSettingsWin;
};
