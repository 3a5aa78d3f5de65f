#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

// What the windows see of the mailbox: whether the Mailbox window is open to
// the callers' changes, and signals of what the callers changed in the store
// and of the sessions (the store tells the mail count itself). The dialogue
// and the sessions emit them and know nothing of the
// windows; the windows connect to them and read the store and the sessions.
class MailboxView : public QObject {
    Q_OBJECT
public:
    // Opened by the Mailbox tool button and not closed since: only then do
    // the callers' changes reach the window's rows.
    bool WindowOpen() const { return windowOpen_; }
    void SetWindowOpen(bool open) { windowOpen_ = open; }

signals:
    // A caller's message was stored (the record is the index's last), while
    // the window was open.
    void RowAdded(qint32 number);
    // Callers read these records (positions in the index), while the window
    // was open.
    void RowsRefreshed(const QList<int>& records);
    // A caller deleted these messages, while the window was open.
    void RowsRemoved(const QList<qint32>& numbers);
    // A session opened or ended (Mailbox::activeConnections).
    void ActiveConnectionsChanged();

private:
    bool windowOpen_ = false;
};
