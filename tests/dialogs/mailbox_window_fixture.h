#pragma once

#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "mailbox/mail_store.h"
#include "mailbox/mailbox_sessions.h"
#include "support/bare_program.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTreeWidget>

// A store in a fresh program directory with the Mailbox window and the
// message editor, but without the main window and the start.
class MailWindow : public BareProgram {
protected:
    void SetUp() override
    {
        MailboxInit(z);
        z.terminal.settings.mailboxCall = "DL9MB-8";
        program.mailboxWindow = std::make_unique<MailboxWindow>(program, nullptr);
        program.messageEditor = std::make_unique<MessageEditor>(program, nullptr);
    }

    MailboxWindow& W() { return *program.mailboxWindow; }
    MessageEditor& E() { return *program.messageEditor; }
    const TMailIndex& Index() const { return z.Mbx.Store.MailIndex; }
    int Record(qint32 n) const { return Index().Find(RawNumber(n)); }

    static QByteArray When() { return RawDate(QDateTime(QDate(2026, 12, 20), QTime(8, 30))); }

    // A stored message with its body, appended as the store appends.
    void Put(qint32 n, quint8 type, const QByteArray& from, const QByteArray& to,
             const QByteArray& title = "Title", const QByteArray& body = "Body\r")
    {
        AddMailRecord(z, MailIndexPath(z), RawNumber(n), When(), QByteArray(1, char(type)), title,
                      from, to, "", RawNumber(qint32(body.size())));
        if (!body.isEmpty())
            WriteMsgFile(z, QByteArray::number(n), body);
        z.Mbx.Store.LastMsgNumber = RawNumber(n);
    }

    // Opens the window as the Mailbox tool button does once the mailbox has a call.
    void Open() { W().OpenWindow(); }

    // The message numbers of the rows, top to bottom.
    QList<int> Rows() const
    {
        QList<int> out;
        for (int i = 0; i < program.mailboxWindow->messageList->topLevelItemCount(); ++i)
            out << program.mailboxWindow->messageList->topLevelItem(i)->text(0).toInt();
        return out;
    }
    QString Cell(int row, int column) const
    {
        return program.mailboxWindow->messageList->topLevelItem(row)->text(column);
    }
    void Select(int row) { program.mailboxWindow->SelectRow(row); }
    void ClickFilter(int item)
    {
        program.mailboxWindow->filterList->setCurrentRow(item);
        program.mailboxWindow->filterListClicked();
    }

    QStringList Warnings() const { return dialogs.Texts(platform::ScriptedDialogs::Kind::Warning); }
};
