/*
 * Starts the operator's tasks on messages: CheckAction decides whether a task may go on and gives
 * the row, the row's columns are read from MailView, and ShowEditor fills the one editor window
 * that the tasks share. Compose, reply, forward and edit then set Busy to 1, and while it is 1
 * CheckAction refuses the tasks other than reading. EditMode and EditKey leave in the editor what
 * kind of task it holds and for which message. Deleting does without the editor: the index is
 * changed and saved first, and the message file and the list row go only after a good save.
 */
#include "dialogs/mailbox_actions.h"

#include "app/zelk.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "mailbox/mail_store.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "terminal/filters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

const QStringList NewTypes = {QStringLiteral("Personal"), QStringLiteral("Bulletin"),
                              QStringLiteral("Traffic")};
const QStringList EditTypes = {QStringLiteral("Personal Unread"), QStringLiteral("Personal Read"),
                               QStringLiteral("Bulletin"), QStringLiteral("Traffic")};

// The values index the Missing table in CheckAction, so a new task needs its text at the same
// position. Compose is 0 and returns before the table is read.
enum class Task { Compose, Reply, Forward, Edit, Delete, Open };

QString Screen(const QByteArray& bytes) { return platform::AnsiToUnicode(bytes); }

// The checks before an action; the selected row, or -1 when the action stops.
// Compose needs no row and gets 0 when it may go on.
int CheckAction(Zelk& z, Task task)
{
    if (!z.MailboxWin || !z.MessageEditorWin)
        return -1;
    // Delete is held back here too, although it does not use the editor; reading passes.
    if (task != Task::Open && z.MessageEditorWin->Busy == 1) {
        z.Dlg.Warning(QStringLiteral("You must finished your last message"));
        return -1;
    }
    if (task == Task::Compose)
        return 0;
    const int row = z.MailboxWin->SelectedRow();
    if (row < 0) {
        static constexpr const char* Missing[] = {"",
                                                  "Message for reply is not selected!",
                                                  "Message for forward is not selected!",
                                                  "Message for edit is not selected!",
                                                  "Message for delete is not selected!",
                                                  "Message for read is not selected!"};
        z.Dlg.Warning(QLatin1String(Missing[int(task)]));
        return -1;
    }
    // The row comes from the list widget and the data from MailView, so a row past the end of the
    // view stops the task, here without a warning.
    return row < z.MailboxWin->MailView.Count() ? row : -1;
}

// The Type item for a row's status in the compose, reply, forward and read lists.
int NewTypeItem(const QByteArray& status)
{
    if (status.startsWith('B'))
        return 1;
    if (status.startsWith('T'))
        return 2;
    // A status that begins with neither letter counts as Personal.
    return 0;
}

// Compares the whole trimmed status, where NewTypeItem looks at the first letter, because this
// list tells read from unread: "PY" gives 1, while "PN" and unknown texts fall through to 0,
// Personal Unread.
int EditTypeItem(const QByteArray& status)
{
    const QByteArray s = TrimText(status);
    if (s == "PY")
        return 1;
    if (s == "B")
        return 2;
    if (s == "T")
        return 3;
    return 0;
}

struct EditorContent {
    QString caption;
    const QStringList* types; // null: the list stays as the last action left it
    int typeItem;
    QByteArray from, to, title;
    QString body;
    bool fromEditable, editable;
};

void ShowEditor(Zelk& z, const EditorContent& c)
{
    MessageEditor& f = *z.MessageEditorWin;
    if (c.types) {
        f.typeBox->clear();
        f.typeBox->addItems(*c.types);
    }
    // Set after the items are in place, because clearing the box loses its current item.
    f.typeBox->setCurrentIndex(c.typeItem);
    f.fromField->setText(Screen(c.from));
    f.toField->setText(Screen(c.to));
    f.SetTitle(Screen(c.title));
    f.bodyEdit->setPlainText(c.body);
    f.fromField->setEnabled(c.fromEditable);
    f.toField->setEnabled(c.editable);
    f.titleField->setEnabled(c.editable);
    f.typeBox->setEnabled(c.editable);
    f.bodyEdit->setReadOnly(!c.editable);
    f.setWindowTitle(c.caption);
    f.show();
    f.raise();
    f.activateWindow();
}

QString PreviewBody(const MailboxWindow& w)
{
    QString text = Screen(w.PreviewText());
    // The pairs must go first. With the lone '\r' replaced first, "a\r\nb" would become "a\n\nb"
    // and gain an empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

void ComposeMessage(Zelk& z)
{
    if (CheckAction(z, Task::Compose) < 0)
        return;
    ShowEditor(z, {QStringLiteral("Message Editor - Compose new message"),
                   nullptr,
                   0,
                   MineCall(z),
                   {},
                   {},
                   {},
                   false,
                   true});
    z.MessageEditorWin->Busy = 1;
    z.MessageEditorWin->EditMode = EditNew;
    z.MessageEditorWin->EditKey.clear();
}

void ReplyMessage(Zelk& z)
{
    const int row = CheckAction(z, Task::Reply);
    if (row < 0)
        return;
    const TMailView& v = z.MailboxWin->MailView;
    // Looks for the mark anywhere in the title and in either case: "Re: test" stays as it is,
    // "test" becomes "RE:test".
    const QByteArray title =
        UpperCaseText(v.Title[row]).contains("RE:") ? v.Title[row] : "RE:" + v.Title[row];
    QString body;
    for (const QString& line : z.MailboxWin->PreviewLines())
        body += QLatin1Char('>') + line + QLatin1Char('\n');
    ShowEditor(z, {QStringLiteral("Message Editor - Reply message"), &NewTypes,
                   NewTypeItem(v.Status[row]), MineCall(z), v.From[row], title, body, false, true});
    z.MessageEditorWin->Busy = 1;
    z.MessageEditorWin->EditMode = EditNew;
    z.MessageEditorWin->EditKey.clear();
}

void ForwardMessage(Zelk& z)
{
    const int row = CheckAction(z, Task::Forward);
    if (row < 0)
        return;
    const TMailView& v = z.MailboxWin->MailView;
    const QString body = QStringLiteral("-- Forward message from ") + Screen(v.From[row]) +
                         QStringLiteral(":\n\n") + PreviewBody(*z.MailboxWin);
    ShowEditor(z, {QStringLiteral("Message Editor - Forward message"),
                   &NewTypes,
                   NewTypeItem(v.Status[row]),
                   MineCall(z),
                   {},
                   "FW:" + v.Title[row],
                   body,
                   false,
                   true});
    z.MessageEditorWin->Busy = 1;
    z.MessageEditorWin->EditMode = EditNew;
    z.MessageEditorWin->EditKey.clear();
}

void EditMessage(Zelk& z)
{
    const int row = CheckAction(z, Task::Edit);
    if (row < 0)
        return;
    const TMailView& v = z.MailboxWin->MailView;
    ShowEditor(z, {QStringLiteral("Message Editor - Edit message"), &EditTypes,
                   EditTypeItem(v.Status[row]), v.From[row], v.To[row], v.Title[row],
                   PreviewBody(*z.MailboxWin), true, true});
    z.MessageEditorWin->Busy = 1;
    z.MessageEditorWin->EditMode = EditInPlace;
    // The number ties the edit to its message; the tasks that make a new message clear the key
    // instead.
    z.MessageEditorWin->EditKey = v.Number[row];
}

void OpenMessage(Zelk& z)
{
    const int row = CheckAction(z, Task::Open);
    if (row < 0)
        return;
    const TMailView& v = z.MailboxWin->MailView;
    ShowEditor(z, {QStringLiteral("Message Editor - Read message"), &NewTypes,
                   NewTypeItem(v.Status[row]), v.From[row], v.To[row], v.Title[row],
                   PreviewBody(*z.MailboxWin), false, false});
    // Busy is left alone, so reading a message does not hold back a later task.
    z.MessageEditorWin->EditMode = EditReadOnly;
}

void DeleteMessage(Zelk& z)
{
    const int row = CheckAction(z, Task::Delete);
    if (row < 0)
        return;
    if (!z.Dlg.Confirm(QStringLiteral("Delete selected message?")))
        return;
    MailboxWindow& w = *z.MailboxWin;
    // Checked again, since the list may have become shorter while the question was open.
    if (row >= w.MailView.Count())
        return;
    const QByteArray number = w.MailView.Number[row];
    const QByteArray caption = QByteArray::number(NumberValue(number));
    // Must be taken before DeleteMailRecord, because the save gets it as the state to go back to
    // when writing fails.
    const TMailIndex before = z.Mbx.Store.MailIndex; // shares the lists until the row goes
    DeleteMailRecord(z, number);
    if (!SaveMailIndexOrRestore(z, MailIndexPath(z), before)) {
        z.Dlg.Warning(
            QStringLiteral("Message #%1 could not be deleted!").arg(QString::fromLatin1(caption)));
        return;
    }
    // The file goes after the index was saved without its record. In the other order a failed save
    // would leave a record whose text is gone.
    DeleteMsgFile(z, caption);
    w.UpdateRow(number, RowRemove);
    // The next message has moved up to the same row and is selected; after the last row it is the
    // one before. With row 4 of five deleted, four rows remain and qMin(4, 3) picks row 3.
    const int rows = w.messageList->topLevelItemCount();
    if (rows > 0)
        w.SelectRow(qMin(row, rows - 1));
    UpdateMailInfo(z);
}
