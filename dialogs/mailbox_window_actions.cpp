// The operator's work on the messages of the Mailbox window.
#include "app/program.h"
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

enum class Task { Compose, Reply, Forward, Edit, Delete, Open };

QString Screen(const QByteArray& bytes) { return platform::AnsiToUnicode(bytes); }

// The checks before an action; the selected row, or -1 when the action stops.
// Compose needs no row and gets 0 when it may go on.
int CheckAction(Program& program, const MailboxWindow& w, Task task)
{
    if (!program.messageEditor)
        return -1;
    if (task != Task::Open && program.messageEditor->Busy == 1) {
        program.dialogs.Warning(QStringLiteral("You must finished your last message"));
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
        program.dialogs.Warning(QLatin1String(Missing[int(task)]));
        return -1;
    }
    return row < w.MailView.Count() ? row : -1;
}

// The Type item for a row's status in the compose, reply, forward and read lists.
int NewTypeItem(const QByteArray& status)
{
    if (status.startsWith('B'))
        return 1;
    if (status.startsWith('T'))
        return 2;
    return 0;
}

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

void ShowEditor(MessageEditor& f, const EditorContent& c)
{
    if (c.types) {
        f.typeBox->clear();
        f.typeBox->addItems(*c.types);
    }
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
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

void MailboxWindow::composeTriggered()
{
    if (CheckAction(program_, *this, Task::Compose) < 0)
        return;
    ShowEditor(*program_.messageEditor, {QStringLiteral("Message Editor - Compose new message"),
                                         nullptr,
                                         0,
                                         MineCall(core_),
                                         {},
                                         {},
                                         {},
                                         false,
                                         true});
    program_.messageEditor->Busy = 1;
    program_.messageEditor->EditMode = EditNew;
    program_.messageEditor->EditKey.clear();
}

void MailboxWindow::replyTriggered()
{
    const int row = CheckAction(program_, *this, Task::Reply);
    if (row < 0)
        return;
    const TMailView& v = MailView;
    const QByteArray title =
        UpperCaseText(v.Title[row]).contains("RE:") ? v.Title[row] : "RE:" + v.Title[row];
    QString body;
    for (const QString& line : PreviewLines())
        body += QLatin1Char('>') + line + QLatin1Char('\n');
    ShowEditor(*program_.messageEditor, {QStringLiteral("Message Editor - Reply message"),
                                         &NewTypes, NewTypeItem(v.Status[row]), MineCall(core_),
                                         v.From[row], title, body, false, true});
    program_.messageEditor->Busy = 1;
    program_.messageEditor->EditMode = EditNew;
    program_.messageEditor->EditKey.clear();
}

void MailboxWindow::forwardTriggered()
{
    const int row = CheckAction(program_, *this, Task::Forward);
    if (row < 0)
        return;
    const TMailView& v = MailView;
    const QString body = QStringLiteral("-- Forward message from ") + Screen(v.From[row]) +
                         QStringLiteral(":\n\n") + PreviewBody(*this);
    ShowEditor(*program_.messageEditor, {QStringLiteral("Message Editor - Forward message"),
                                         &NewTypes,
                                         NewTypeItem(v.Status[row]),
                                         MineCall(core_),
                                         {},
                                         "FW:" + v.Title[row],
                                         body,
                                         false,
                                         true});
    program_.messageEditor->Busy = 1;
    program_.messageEditor->EditMode = EditNew;
    program_.messageEditor->EditKey.clear();
}

void MailboxWindow::editTriggered()
{
    const int row = CheckAction(program_, *this, Task::Edit);
    if (row < 0)
        return;
    const TMailView& v = MailView;
    ShowEditor(*program_.messageEditor, {QStringLiteral("Message Editor - Edit message"),
                                         &EditTypes, EditTypeItem(v.Status[row]), v.From[row],
                                         v.To[row], v.Title[row], PreviewBody(*this), true, true});
    program_.messageEditor->Busy = 1;
    program_.messageEditor->EditMode = EditInPlace;
    program_.messageEditor->EditKey = v.Number[row];
}

void MailboxWindow::readTriggered()
{
    const int row = CheckAction(program_, *this, Task::Open);
    if (row < 0)
        return;
    const TMailView& v = MailView;
    ShowEditor(*program_.messageEditor, {QStringLiteral("Message Editor - Read message"), &NewTypes,
                                         NewTypeItem(v.Status[row]), v.From[row], v.To[row],
                                         v.Title[row], PreviewBody(*this), false, false});
    program_.messageEditor->EditMode = EditReadOnly;
}

void MailboxWindow::deleteTriggered()
{
    const int row = CheckAction(program_, *this, Task::Delete);
    if (row < 0)
        return;
    if (!dialogs_.Confirm(QStringLiteral("Delete selected message?")))
        return;
    if (row >= MailView.Count())
        return;
    const QByteArray number = MailView.Number[row];
    if (!DeleteMessage(core_, number)) {
        dialogs_.Warning(QStringLiteral("Message #%1 could not be deleted!")
                             .arg(QString::number(NumberValue(number))));
        return;
    }
    UpdateRow(number, RowRemove);
    const int rows = messageList->topLevelItemCount();
    if (rows > 0)
        SelectRow(qMin(row, rows - 1));
    UpdateMailInfo(core_);
}
