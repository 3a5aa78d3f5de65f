#include "dialogs/mailbox_window_base.h"

#include <QCloseEvent>
#include <QKeyEvent>

// Non-modal and kept on top of the other windows (a box or dialog lowers it
// while it is up).
MailboxWindowBase::MailboxWindowBase(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint);
}

void MailboxWindowBase::done(int result)
{
    WindowClosed();
    QDialog::done(result);
}

void MailboxWindowBase::closeEvent(QCloseEvent* event)
{
    // A visible dialog closes through done(); a hidden one only needs WindowClosed.
    if (!isVisible())
        WindowClosed();
    QDialog::closeEvent(event);
}

void MailboxWindowBase::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
