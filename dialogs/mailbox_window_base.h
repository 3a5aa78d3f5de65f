#pragma once

#include <QDialog>

class QCloseEvent;
class QKeyEvent;

// The mailbox's two non-modal windows: each closes by its menu and its close
// box only (a stray Escape would throw away what is being written), and runs
// its WindowClosed however it closes.
class MailboxWindowBase : public QDialog {
    Q_OBJECT
public:
    explicit MailboxWindowBase(QWidget* parent);

public slots:
    void done(int result) override;

protected:
    virtual void WindowClosed() = 0;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
