/*
 * Ties the core to the windows and carries the core's end out to the owner. The constructor hooks
 * up the core before a window exists, so an end during the start is already reported through
 * onClosed.
 */
#include "app/program.h"

#include "app/main_window.h"
#include "dialogs/about_dialog.h"
#include "dialogs/connect_dialog.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "dialogs/remote_settings_dialog.h"
#include "dialogs/station_setup_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "platform/dialogs.h"
#include "platform/open_folder.h"

Program::Program(const QString& programDir, platform::Dialogs& dialogs)
    : dialogs(dialogs), core(programDir, dialogs)
{
    core.yapp.folders = platform::MakeDesktopFolderOpener();
    // The status is stored first, so onClosed can read exitStatus.
    core.onEnded = [this](int status) {
        exitStatus = status;
        if (onClosed)
            onClosed();
    };
}

// Defined here, where the window classes are complete, as unique_ptr needs to delete them.
Program::~Program() = default;

void Program::CreateWindows()
{
    mainWindow = std::make_unique<MainWindow>(*this);
    mainWindow->StartProgram();
    // The other eight window pointers then stay null.
    if (core.closing)
        return; // ended during the start
    QWidget* main = mainWindow.get();
    stationSetupDialog = std::make_unique<StationSetupDialog>(core, dialogs, main);
    connectDialog = std::make_unique<ConnectDialog>(core, dialogs, main);
    heardListWindow = std::make_unique<HeardListWindow>(core, dialogs, main);
    aboutDialog = std::make_unique<AboutDialog>(dialogs, main);
    textEditorDialog = std::make_unique<TextEditorDialog>(main);
    mailboxWindow = std::make_unique<MailboxWindow>(core, dialogs, main);
    messageEditor = std::make_unique<MessageEditor>(core, dialogs, main);
    // These two hold plain pointers to each other; Program owns both.
    mailboxWindow->SetMessageEditor(messageEditor.get());
    messageEditor->SetMailboxWindow(mailboxWindow.get());
    remoteSettingsDialog = std::make_unique<RemoteSettingsDialog>(core, dialogs, main);
}

void Program::Terminate() { core.Terminate(); }
