#pragma once

#include "core/core.h"

#include <QString>

#include <functional>
#include <memory>

namespace platform {
class Dialogs;
}

class MainWindow;
class StationSetupDialog;
class TextEditorDialog;
class ConnectDialog;
class HeardListWindow;
class AboutDialog;
class MailboxWindow;
class MessageEditor;
class RemoteSettingsDialog;

// The program: its core and its nine windows. A test creates one, drives it
// and throws it away.
struct Program {
    Program(const QString& programDir, platform::Dialogs& dialogs);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Creates the windows in their order; creating the main window runs the
    // whole start.
    void CreateWindows();
    // Ends the program as a logout or a kill signal does (Core::Terminate).
    void Terminate();

    platform::Dialogs& dialogs;
    Core core;
    // Runs once the main window has closed (the program ends the message loop).
    std::function<void()> onClosed;
    // The process's exit status, as the end left it.
    int exitStatus = 0;

    // After the core, so that they go first: their last events may still
    // reach the core's state.
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<StationSetupDialog> stationSetupDialog;
    std::unique_ptr<ConnectDialog> connectDialog;
    std::unique_ptr<HeardListWindow> heardListWindow;
    std::unique_ptr<AboutDialog> aboutDialog;
    std::unique_ptr<TextEditorDialog> textEditorDialog;
    std::unique_ptr<MailboxWindow> mailboxWindow;
    std::unique_ptr<MessageEditor> messageEditor;
    std::unique_ptr<RemoteSettingsDialog> remoteSettingsDialog;
};
