#include "app/zelk.h"

#include "app/start_end.h"
#include "dialogs/about.h"
#include "dialogs/connect_dialog.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/station_setup.h"
#include "dialogs/text_editor.h"
#include "mailbox/mbx_win.h"
#include "mailbox/mbx_win_msg.h"
#include "platform/dialogs.h"
#include "remote/remote_settings.h"

#include <QDir>

Zelk::Zelk(const QString& programDir, platform::Dialogs& dialogs)
    : Dlg(dialogs), ProgramDir(QDir(programDir).absolutePath()), Link(*this)
{
}

Zelk::~Zelk()
{
    // Windows first: their last events may still reach the program's state.
    Form9.reset();
    Form8.reset();
    Form7.reset();
    Form3.reset();
    Form6.reset();
    Form5.reset();
    Form4.reset();
    Form2.reset();
    Form1.reset();
}

void Zelk::CreateForms()
{
    Form1 = std::make_unique<TForm1>(*this);
    Form1->FormCreate();
    if (Closing)
        return; // ended during the start
    Form2 = std::make_unique<TForm2>(*this);
    Form4 = std::make_unique<TForm4>(*this);
    Form5 = std::make_unique<TForm5>(*this);
    Form6 = std::make_unique<TForm6>(*this);
    Form3 = std::make_unique<TForm3>(*this);
    Form7 = std::make_unique<TForm7>(*this);
    Form8 = std::make_unique<TForm8>(*this);
    Form9 = std::make_unique<TForm9>(*this);
}

void Zelk::Terminate()
{
    // Before the start has run to its end the settings in memory are not the
    // operator's, and the end would write defaults over them: the start stops
    // instead. Once the end runs, all that can still wait is a box of it.
    if (!Started || Closing) {
        Closing = true;
        Dlg.DismissAll();
        return;
    }
    if (Form1)
        RunFormClose(*this, false);
}
