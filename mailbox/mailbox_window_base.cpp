#include "mailbox/mailbox_window_base.h"

#include <QCloseEvent>
#include <QKeyEvent>

// Non-modal and kept on top of the other windows.
TMbxWindow::TMbxWindow(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint);
}

void TMbxWindow::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TMbxWindow::closeEvent(QCloseEvent* event)
{
    // A visible dialog closes through done(); a hidden one only needs FormClose.
    if (!isVisible())
        FormClose();
    QDialog::closeEvent(event);
}

void TMbxWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
