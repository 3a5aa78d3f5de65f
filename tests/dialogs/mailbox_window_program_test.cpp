/*
 * Runs the whole program and reaches the mailbox window through the main window's tool button. The
 * button reads the mailbox call when it is pressed, so the tests set it after the start, and its
 * text then follows the count of unread own messages.
 */
#include "dialogs/mailbox_window.h"
#include "mailbox/mail_store.h"
#include "support/program_fixture.h"

#include <QListWidget>
#include <QToolButton>
#include <QTreeView>

using MailWindowInProgram = ProgramTest;

TEST_F(MailWindowInProgram, MailboxToolButtonOpensTheWindowAndShowsTheCount)
{
    Start();
    Z().terminal.settings.mailboxCall = "DL9MB";
    // PersonalType is the unread kind and the recipient equals the mailbox call, so this one
    // record makes both counts read 1.
    Z().mailbox.store.AddRecord(MakeMailRecord(1, MailDate(QDateTime::currentDateTime()),
                                               PersonalType, "Hello", "DL1ABC", "DL9MB"));
    P().mainWindow->ToolButton("mailboxButton")->click();
    ASSERT_TRUE(P().mailboxWindow->isVisible());
    EXPECT_TRUE(Z().mailbox.view.WindowOpen());
    EXPECT_EQ(P().mailboxWindow->messageList->model()->rowCount(), 1);
    EXPECT_EQ(P().mainWindow->ToolButton("mailboxButton")->text(), "Mailbox (1)");
    EXPECT_EQ(P().mailboxWindow->filterList->item(1)->text(), "Mine (1)");

    P().mailboxWindow->SelectRow(0); // previewing own mail reads it
    EXPECT_EQ(P().mainWindow->ToolButton("mailboxButton")->text(), "Mailbox");
}

TEST_F(MailWindowInProgram, MailboxToolButtonRefusesWithoutAMailboxCall)
{
    Start();
    for (const QByteArray call : {QByteArray(), QByteArray("   ")}) {
        // Forgets the warning of the pass before, so that each blank call has to give exactly one
        // of its own.
        dialogs.Clear();
        Z().terminal.settings.mailboxCall = call;
        P().mainWindow->mailboxButtonClicked();
        EXPECT_EQ(dialogs.Texts(platform::ScriptedDialogs::Kind::Warning),
                  QStringList{"You need to set a Mailbox Callsign!"});
        EXPECT_FALSE(Z().mailbox.view.WindowOpen());
        EXPECT_FALSE(P().mailboxWindow->isVisible());
    }
}
