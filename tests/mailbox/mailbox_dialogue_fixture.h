#pragma once

#include "mailbox/mail_store.h"
#include "mailbox/mailbox_dialogue.h"
#include "mailbox/mailbox_text.h"
#include "support/bare_mailbox.h"

// A store in a fresh program directory and one caller on session 0, whose
// replies are held in its send buffer (as many frames out as the engine
// takes) so that a test reads them whole.
class MailboxDialogue : public BareMailbox {
protected:
    void SetUp() override
    {
        mailbox.MailboxInit();
        terminal.settings.mailboxCall = "DL9MB-8";
        Caller("DL1ABC-3");
    }

    void Caller(const QByteArray& remote)
    {
        mailbox.MbxReset(0);
        mailbox.MbxOpen(0, 0, terminal.settings.mailboxCall, remote);
        Session().outstanding = 20;
    }

    MailboxSession& Session() { return mailbox.sessions[0]; }

    // Sends the data and returns what the mailbox answered.
    QByteArray Receive(const QByteArray& data)
    {
        mailbox.MbxReceive(0, data);
        return Take();
    }
    QByteArray Say(const QByteArray& line) { return Receive(line + "\r"); }
    QByteArray Take()
    {
        const QByteArray out = Session().txBuffer;
        Session().txBuffer.clear();
        return out;
    }

    // A stored message with its body.
    void Put(qint32 n, quint8 type, const QByteArray& from, const QByteArray& to,
             const QByteArray& title = "Title", const QByteArray& body = "Body\r")
    {
        const double when = MailDate(QDateTime(QDate(2026, 12, 20), QTime(8, 30)));
        mailbox.store.AddRecord(
            MakeMailRecord(n, when, type, title, from, to, qint32(body.size())));
        if (!body.isEmpty())
            mailbox.store.WriteMsgFile(QByteArray::number(n), body);
    }

    const MailStore& Index() const { return mailbox.store; }
    int Row(qint32 n) const { return Index().Find(n); }
    quint8 TypeOf(qint32 n) const { return Index().At(Row(n)).type; }

    // The message numbers of a listing, in its order.
    static QList<int> Listed(const QByteArray& reply)
    {
        QList<int> out;
        const QList<QByteArray> lines = reply.split('\r');
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (lines[i].size() == 77)
                out << lines[i].left(6).trimmed().toInt();
        return out;
    }

    const QByteArray Prompt = MbxPrompt();
};
