#include "mailbox/mailbox_view.h"

#include "app/main_window.h"
#include "app/zelk.h"
#include "dialogs/mailbox_window.h"

#include <QToolButton>

// The store and the sessions may change before the windows exist (the
// start loads the store and resets the sessions while the main window is
// being created): each of these skips a window that is not there yet.

bool MailWindowShown(const Zelk& z) { return z.MailboxWin && z.MailboxWin->Shown == 1; }

void UpdateRow(Zelk& z, const QByteArray& number, quint8 mode)
{
    if (z.MailboxWin)
        z.MailboxWin->UpdateRow(number, mode);
}

void RemoveRows(Zelk& z, const QList<QByteArray>& numbers)
{
    if (z.MailboxWin)
        z.MailboxWin->RemoveRows(numbers);
}

void RefreshRows(Zelk& z, const QList<int>& records)
{
    if (z.MailboxWin)
        z.MailboxWin->RefreshRecords(records);
}

void ShowMailCount(Zelk& z, int unread)
{
    if (z.MainWin && z.MainWin->mailboxButton)
        z.MainWin->mailboxButton->setText(unread == 0 ? QStringLiteral("Mailbox")
                                                      : QStringLiteral("Mailbox (%1)").arg(unread));
    if (z.MailboxWin)
        z.MailboxWin->ShowMineCount(unread);
}

void ShowActiveConnections(Zelk& z)
{
    if (z.MailboxWin)
        z.MailboxWin->ShowActiveConnections();
}
