#include "app/zelk.h"

#include "app/main_window.h"
#include "core/start_end.h"
#include "core/tick.h"
#include "dialogs/about_dialog.h"
#include "dialogs/connect_dialog.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "dialogs/remote_settings_dialog.h"
#include "dialogs/station_setup_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "platform/dialogs.h"

#include <QDir>

Zelk::Zelk(const QString& programDir, platform::Dialogs& dialogs)
    : Dlg(dialogs), ProgramDir(QDir(programDir).absolutePath())
{
}

Zelk::~Zelk()
{
    // Windows first: their last events may still reach the program's state.
    RemoteSettingsWin.reset();
    MessageEditorWin.reset();
    MailboxWin.reset();
    TextEditorWin.reset();
    AboutWin.reset();
    HeardListWin.reset();
    ConnectWin.reset();
    StationSetupWin.reset();
    MainWin.reset();
}

void Zelk::CreateWindows()
{
    MainWin = std::make_unique<MainWindow>(*this);
    StartTickTimer(*this);
    MainWin->StartProgram();
    if (Closing)
        return; // ended during the start
    StationSetupWin = std::make_unique<StationSetupDialog>(*this, MainWin.get());
    ConnectWin = std::make_unique<ConnectDialog>(*this, MainWin.get());
    HeardListWin = std::make_unique<HeardListWindow>(*this, MainWin.get());
    AboutWin = std::make_unique<AboutDialog>(*this, MainWin.get());
    TextEditorWin = std::make_unique<TextEditorDialog>(*this);
    MailboxWin = std::make_unique<MailboxWindow>(*this);
    MessageEditorWin = std::make_unique<MessageEditor>(*this);
    RemoteSettingsWin = std::make_unique<RemoteSettingsDialog>(*this, MainWin.get());
}

void Zelk::Terminate()
{
    Terminated = true;
    // Before the start has run to its end the settings in memory are not the
    // operator's, and the end would write defaults over them: the start stops
    // instead. Once the end runs, all that can still wait is a box of it.
    if (!Started || Closing) {
        Closing = true;
        Dlg.DismissAll();
        return;
    }
    if (MainWin)
        RunEndProgram(*this);
}

QWidget* Zelk::MainWidget() const { return MainWin.get(); }
