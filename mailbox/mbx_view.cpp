#include "mailbox/mbx_view.h"

#include "app/zelk.h"
#include "mailbox/mbx_win.h"

#include <QToolButton>

// The mailbox window's side of these is filled in with the window itself.

bool MailWindowShown(const Zelk&) { return false; }

void UpdateRow(Zelk&, const QByteArray&, quint8) {}

void ShowMailCount(Zelk& z, int unread)
{
    if (z.Form1 && z.Form1->RxSpeedButton16)
        z.Form1->RxSpeedButton16->setText(unread == 0 ? QStringLiteral("Mailbox")
                                                      : QStringLiteral("Mailbox (%1)").arg(unread));
}

void ShowActiveConnections(Zelk&) {}
