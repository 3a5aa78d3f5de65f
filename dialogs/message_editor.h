#pragma once

#include "dialogs/mailbox_window_base.h"

#include <QByteArray>

class QAction;
class QComboBox;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class MailboxWindow;
class Core;
namespace platform {
class Dialogs;
}

// Tasks of the message editor.
enum class EditorMode : quint8 {
    New,      // compose, reply, forward
    InPlace,  // change the stored message editKey
    ReadOnly, // read: Save does nothing
};
// editKey while no stored message is being changed: no message has it.
constexpr qint32 NoEditKey = -1;

// The "Message Editor": writes a new message, changes a stored one or shows
// one to read. The actions of the Mailbox window fill it for one task.
class MessageEditor : public MailboxWindowBase {
    Q_OBJECT
public:
    MessageEditor(Core& core, platform::Dialogs& dialogs, QWidget* parent);
    // The Mailbox window that the editor's saves update and that comes to
    // the front when the editor closes; the program sets it once both exist.
    void SetMailboxWindow(MailboxWindow* window) { mailboxWindow_ = window; }

    void saveTriggered();
    void exitTriggered();

    // A title that the program sets, shown whole however long it is.
    void SetTitle(const QString& title);

    // A task other than reading opens: a new message (New) or a change of
    // the stored message key (InPlace).
    void BeginTask(EditorMode mode, qint32 key = NoEditKey)
    {
        busy = true;
        editMode = mode;
        editKey = key;
    }

    bool busy = false; // a task other than reading is open in the editor
    EditorMode editMode = EditorMode::New;
    qint32 editKey = NoEditKey; // the number of the message being changed

    QMenuBar* mainMenu = nullptr;
    QAction* exitAction = nullptr;
    QAction* saveAction = nullptr;
    QLineEdit* fromField = nullptr;
    QLineEdit* toField = nullptr;
    QComboBox* typeBox = nullptr;
    QLineEdit* titleField = nullptr;
    QPlainTextEdit* bodyEdit = nullptr;

private:
    void WindowClosed() override;
    // Stores what the editor holds and closes it; false (the editor stays
    // open, with a warning) when the message body or its index record could
    // not be written.
    bool SaveMessage();

    Core& core_;
    platform::Dialogs& dialogs_;
    MailboxWindow* mailboxWindow_ = nullptr;
};
// The stored Type of a type text of the editor's list.
quint8 MessageType(const QByteArray& typeText);
