// The operator's work on the messages of the Mailbox window.
#include "core/core.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "mailbox/mail_store.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "terminal/filters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The order must match the indexes NewTypeItem returns, and MessageType reads the texts back when
// the message is saved. "Personal" has no case of its own there and gets the fallback,
// PersonalType.
const QStringList NewTypes = {QStringLiteral("Personal"), QStringLiteral("Bulletin"),
                              QStringLiteral("Traffic")};
// Indexed by EditTypeItem. MessageType compares these texts exactly, so rewording an item here
// without changing it there would save the message as PersonalType.
const QStringList EditTypes = {QStringLiteral("Personal Unread"), QStringLiteral("Personal Read"),
                               QStringLiteral("Bulletin"), QStringLiteral("Traffic")};

// The values index the Missing texts in CheckAction, so both must keep the same order: Delete is 4
// and picks "Message for delete is not selected!".
enum class Task { Compose, Reply, Forward, Edit, Delete, Open };

QString Screen(const QByteArray& bytes) { return platform::AnsiToUnicode(bytes); }

// The checks before an action; the selected row, or -1 when the action stops.
// Compose needs no row and gets 0 when it may go on.
int CheckAction(const MessageEditor* editor, platform::Dialogs& dialogs, const MailboxWindow& w,
                Task task)
{
    // Until SetMessageEditor has been called there is nothing to fill, and every action stops here
    // without a warning.
    if (!editor)
        return -1;
    // Only Open gets past a busy editor. Delete is held back too, so a message being edited can't
    // be deleted from this window in the meantime.
    if (task != Task::Open && editor->busy) {
        dialogs.Warning(QStringLiteral("You must finished your last message"));
        return -1;
    }
    if (task == Task::Compose)
        return 0;
    const int row = w.SelectedRow();
    if (row < 0) {
        static constexpr const char* Missing[] = {"",
                                                  "Message for reply is not selected!",
                                                  "Message for forward is not selected!",
                                                  "Message for edit is not selected!",
                                                  "Message for delete is not selected!",
                                                  "Message for read is not selected!"};
        dialogs.Warning(QLatin1String(Missing[int(task)]));
        return -1;
    }
    // A selected row that the model no longer holds stops the action silently; callers may pass
    // the result straight to messageRows.Row.
    return row < w.messageRows.Count() ? row : -1;
}

// The Type item for a row's status in the compose, reply, forward and read lists.
int NewTypeItem(const MailRecord& r)
{
    // Only the first letter counts, because the list for new messages doesn't tell read from
    // unread: a "PY" row gives 0, "Personal".
    const QByteArray status = StatusText(r.type);
    if (status.startsWith('B'))
        return 1;
    if (status.startsWith('T'))
        return 2;
    return 0;
}

// Unlike NewTypeItem, this compares the whole trimmed status, since the edit list has separate
// items for read and unread. "PY" gives 1, "Personal Read"; a status that matches no case gives 0,
// "Personal Unread".
int EditTypeItem(const MailRecord& r)
{
    const QByteArray s = TrimText(StatusText(r.type));
    if (s == "PY")
        return 1;
    if (s == "B")
        return 2;
    if (s == "T")
        return 3;
    return 0;
}

// What one action puts into the editor. The callers fill it by position, so the members' order
// matters: swapping the two flags at the end would still compile. fromEditable governs the From
// field alone, editable governs To, Title, Type and the body.
struct EditorContent {
    QString caption;
    const QStringList* types; // null: the list stays as the last action left it
    int typeItem;
    QByteArray from, to, title;
    QString body;
    bool fromEditable, editable;
};

void ShowEditor(MessageEditor& f, const EditorContent& c)
{
    // The list is replaced before the index is set, because clearing a combo box also drops its
    // current item.
    if (c.types) {
        f.typeBox->clear();
        f.typeBox->addItems(*c.types);
    }
    f.typeBox->setCurrentIndex(c.typeItem);
    f.fromField->setText(Screen(c.from));
    f.toField->setText(Screen(c.to));
    // SetTitle, not setText on the field, since an added "RE:" or "FW:" can make the title longer
    // than the field otherwise accepts.
    f.SetTitle(Screen(c.title));
    f.bodyEdit->setPlainText(c.body);
    f.fromField->setEnabled(c.fromEditable);
    f.toField->setEnabled(c.editable);
    f.titleField->setEnabled(c.editable);
    f.typeBox->setEnabled(c.editable);
    // Read-only rather than disabled, so that the text of a message opened for reading can still
    // be scrolled, selected and copied.
    f.bodyEdit->setReadOnly(!c.editable);
    f.setWindowTitle(c.caption);
    f.show();
    f.raise();
    f.activateWindow();
}

// The row's fields as the list shows them.
struct RowFields {
    QByteArray from, to, title;
};

RowFields FieldsOf(const MailRecord& r)
{
    return {TrimText(r.From()), TrimText(r.To()), TrimText(r.Title())};
}

// The whole previewed body with LF line ends for the editor. The CR LF pairs must go first:
// "a\r\nb" becomes "a\nb", whereas replacing single CRs first would give "a\n\nb", an extra blank
// line.
QString PreviewBody(const MailboxWindow& w)
{
    QString text = Screen(w.PreviewText());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

void MailboxWindow::composeTriggered()
{
    if (CheckAction(messageEditor_, dialogs_, *this, Task::Compose) < 0)
        return;
    // The type list is left alone (null) and item 0 chosen. That is "Personal" or, after an edit,
    // "Personal Unread", and MessageType turns both into PersonalType.
    ShowEditor(*messageEditor_, {QStringLiteral("Message Editor - Compose new message"),
                                 nullptr,
                                 0,
                                 core_.mailbox.MineCall(),
                                 {},
                                 {},
                                 {},
                                 false,
                                 true});
    // From here CheckAction refuses every task but Open, until the editor's WindowClosed clears
    // the flag.
    messageEditor_->busy = true;
    messageEditor_->editMode = EditorMode::New;
    messageEditor_->editKey = NoEditKey;
}

void MailboxWindow::replyTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Reply);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    // The search ignores case and position, so "Re: net" stays as it is while "net" becomes
    // "RE:net"; replies to replies don't pile up prefixes.
    const QByteArray title = UpperCaseText(v.title).contains("RE:") ? v.title : "RE:" + v.title;
    QString body;
    // Quotes the lines as the preview wraps them: a paragraph shown on three lines gets three ">"
    // marks. Forward and edit take the unwrapped body instead.
    for (const QString& line : PreviewLines())
        body += QLatin1Char('>') + line + QLatin1Char('\n');
    ShowEditor(*messageEditor_,
               {QStringLiteral("Message Editor - Reply message"), &NewTypes, NewTypeItem(r),
                core_.mailbox.MineCall(), v.from, title, body, false, true});
    messageEditor_->busy = true;
    messageEditor_->editMode = EditorMode::New;
    messageEditor_->editKey = NoEditKey;
}

void MailboxWindow::forwardTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Forward);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    const QString body = QStringLiteral("-- Forward message from ") + Screen(v.from) +
                         QStringLiteral(":\n\n") + PreviewBody(*this);
    // To is left empty for the operator to fill in; saveTriggered refuses the message until it
    // holds something.
    ShowEditor(*messageEditor_, {QStringLiteral("Message Editor - Forward message"),
                                 &NewTypes,
                                 NewTypeItem(r),
                                 core_.mailbox.MineCall(),
                                 {},
                                 "FW:" + v.title,
                                 body,
                                 false,
                                 true});
    messageEditor_->busy = true;
    messageEditor_->editMode = EditorMode::New;
    messageEditor_->editKey = NoEditKey;
}

void MailboxWindow::editTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Edit);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    // The only task that opens the From field: the row's own sender is shown and can be changed,
    // where new messages carry MineCall.
    ShowEditor(*messageEditor_,
               {QStringLiteral("Message Editor - Edit message"), &EditTypes, EditTypeItem(r),
                v.from, v.to, v.title, PreviewBody(*this), true, true});
    messageEditor_->busy = true;
    messageEditor_->editMode = EditorMode::InPlace;
    // The message number is kept, not the row, because rows can move while the editor is open.
    // SaveMessage looks the record up by it.
    messageEditor_->editKey = r.number;
}

void MailboxWindow::readTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Open);
    if (row < 0)
        return;
    const MailRecord& r = messageRows.Row(row);
    const RowFields v = FieldsOf(r);
    ShowEditor(*messageEditor_,
               {QStringLiteral("Message Editor - Read message"), &NewTypes, NewTypeItem(r), v.from,
                v.to, v.title, PreviewBody(*this), false, false});
    // Makes saveTriggered return at once, so Save does nothing for a message that is only being
    // read.
    messageEditor_->editMode = EditorMode::ReadOnly;
}

void MailboxWindow::deleteTriggered()
{
    const int row = CheckAction(messageEditor_, dialogs_, *this, Task::Delete);
    if (row < 0)
        return;
    if (!dialogs_.Confirm(QStringLiteral("Delete selected message?")))
        return;
    // The list may have changed while the question was up, so the row is checked again and the
    // number read only now.
    if (row >= messageRows.Count())
        return;
    const qint32 number = messageRows.Row(row).number;
    if (!core_.mailbox.store.DeleteMessage(number)) {
        dialogs_.Warning(
            QStringLiteral("Message #%1 could not be deleted!").arg(QString::number(number)));
        return;
    }
    // The row goes only after the store has deleted the message; on failure the list still shows
    // it.
    UpdateRow(number, RowUpdate::Remove);
    const int rows = messageRows.Count();
    // Selects the row that moved up into the gap, or the new last one: deleting row 4 of 0 to 4
    // leaves four rows and selects 3. An emptied list gets no selection.
    if (rows > 0)
        SelectRow(qMin(row, rows - 1));
    core_.mailbox.UpdateMailInfo();
}
