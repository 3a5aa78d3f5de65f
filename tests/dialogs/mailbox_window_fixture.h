#pragma once

#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox.h"
#include "support/bare_program.h"
#include "terminal/filters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeView>

#include <functional>

// A store in a fresh program directory with the Mailbox window and the
// message editor, but without the main window and the start.
class MailWindow : public BareProgram {
protected:
    void SetUp() override
    {
        z.mailbox.MailboxInit();
        z.terminal.settings.mailboxCall = "DL9MB-8";
        program.mailboxWindow = std::make_unique<MailboxWindow>(z, dialogs, nullptr);
        program.messageEditor = std::make_unique<MessageEditor>(z, dialogs, nullptr);
        program.mailboxWindow->SetMessageEditor(program.messageEditor.get());
        program.messageEditor->SetMailboxWindow(program.mailboxWindow.get());
    }

    MailboxWindow& W() { return *program.mailboxWindow; }
    MessageEditor& E() { return *program.messageEditor; }
    const MailStore& Index() const { return z.mailbox.store; }
    int Record(qint32 n) const { return Index().Find(n); }
    // Changes a record in memory as no operation of the store would.
    void EditRecord(int record, const std::function<void(MailRecord&)>& change)
    {
        QList<MailRecord> rows = z.mailbox.store.Records();
        change(rows[record]);
        z.mailbox.store.SetRecords(rows);
    }

    static double When() { return MailDate(QDateTime(QDate(2026, 12, 20), QTime(8, 30))); }

    // A stored message with its body, appended as the store appends.
    void Put(qint32 n, quint8 type, const QByteArray& from, const QByteArray& to,
             const QByteArray& title = "Title", const QByteArray& body = "Body\r")
    {
        z.mailbox.store.AddRecord(
            MakeMailRecord(n, When(), type, title, from, to, qint32(body.size())));
        if (!body.isEmpty())
            z.mailbox.store.WriteMsgFile(QByteArray::number(n), body);
        z.mailbox.store.SetLastMsgNumber(n);
    }

    // Opens the window as the Mailbox tool button does once the mailbox has a call.
    void Open() { W().OpenWindow(); }

    // The message numbers of the rows, top to bottom.
    QList<int> Rows() const
    {
        QList<int> out;
        for (int i = 0; i < RowCount(); ++i)
            out << Cell(i, 0).toInt();
        return out;
    }
    int RowCount() const { return program.mailboxWindow->messageList->model()->rowCount(); }
    QString Cell(int row, int column) const
    {
        const QAbstractItemModel* m = program.mailboxWindow->messageList->model();
        return m->index(row, column).data().toString();
    }
    void Select(int row) { program.mailboxWindow->SelectRow(row); }
    void ClickFilter(MailFilter item)
    {
        program.mailboxWindow->filterList->setCurrentRow(int(item));
        program.mailboxWindow->filterListClicked();
    }

    QStringList Warnings() const { return dialogs.Texts(platform::ScriptedDialogs::Kind::Warning); }
};
