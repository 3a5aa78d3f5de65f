#pragma once

#include <QByteArray>
#include <QList>

struct Zelk;

// What the mailbox's store and sessions show in the windows. The store and
// the dialogue call these and know nothing of the widgets behind them.

// Modes of UpdateRow.
constexpr quint8 RowRefresh = 0;
constexpr quint8 RowAdd = 1;
constexpr quint8 RowRemove = 2;

// The mailbox window has been opened and not closed since.
bool MailWindowShown(const Zelk& z);
// Brings the window's row of the message (raw Number) in step with the store.
void UpdateRow(Zelk& z, const QByteArray& number, quint8 mode);
// Removes the window's rows of these messages (raw Numbers), as UpdateRow
// in its remove mode does for each, in one pass over the rows.
void RemoveRows(Zelk& z, const QList<QByteArray>& numbers);
// Brings the window's rows of these records (positions in the index) in
// step with them, as UpdateRow in its refresh mode does for each, in one
// pass over the rows.
void RefreshRows(Zelk& z, const QList<int>& records);
// The unread count of the station's own mail on the Mailbox tool button and
// the window's "Mine" filter item.
void ShowMailCount(Zelk& z, int unread);
// The active-connections list changed (TMailboxState::ActiveConnections).
void ShowActiveConnections(Zelk& z);
