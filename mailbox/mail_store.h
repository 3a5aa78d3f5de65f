#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct Core;

// Widths of the fields of one 65-byte record of "mailbox.idx".
constexpr int MailRecordSize = 65;
constexpr int NumberWidth = 4;
constexpr int SizeWidth = 4;
constexpr int DateWidth = 8;
constexpr int TypeWidth = 1;
constexpr int CallWidth = 6; // From, To and Reserved
constexpr int TitleWidth = 30;
// Message numbers run from 0 to this, then start again at 0.
constexpr qint32 MaxMsgNumber = 999999;

// Removes the entries marked in gone (one flag per entry) from the list in
// one pass, keeping the order of the others.
void RemoveMarked(QList<QByteArray>& list, const std::vector<bool>& gone);

// The index in memory: one row per record in file order, each entry the raw
// bytes of its field at exactly the field's width.
struct TMailIndex {
    QList<QByteArray> Number, Date, Type, Title, From, To, Reserved, Size;

    int Count() const { return int(Number.size()); }
    void Clear();
    void RemoveAt(int row);
    // Removes every row marked in gone (one flag per row) in one pass.
    void RemoveRows(const std::vector<bool>& gone);
    // The first row whose Number bytes equal these exactly, or -1.
    int Find(const QByteArray& number) const;
    quint8 TypeOf(int row) const { return quint8(Type[row].at(0)); }
};

struct TMailStore {
    TMailIndex MailIndex;
    QByteArray LastMsgNumber = QByteArray(NumberWidth, '\0'); // raw Number field
    QByteArray MailForList;                                   // " None" or " CALL1 CALL2"...
    int UnreadCount = 0;                                      // unread personal mail to MineCall
    // "mailbox.idx" was there at the start but could not be read: the store
    // holds little or nothing of it, so no save may replace it.
    bool IndexUnreadable = false;
};

// A turn of the event loop spends about this long, in milliseconds, on
// deleting body files (the deletion under way ends it): the link, the tick
// and the windows wait no longer.
constexpr qint64 BodyDeletionTurn = 4;

// The body files of messages whose records have left the index, still to
// be deleted. Deleting thousands of files takes seconds on some disks: they
// go a few milliseconds' worth at a time on later turns of the event loop,
// and the store's end deletes what is left. A number that enters the index
// again keeps its file. After a crash the files left over belong to no
// record: the store ignores them, and no new message takes their numbers.
class TBodyDeletions {
public:
    TBodyDeletions();
    TBodyDeletions(const TBodyDeletions&) = delete;
    TBodyDeletions& operator=(const TBodyDeletions&) = delete;

    // Queues the body file (its path) of a message number.
    void Add(qint32 number, const QString& path);
    // The number is in the index again: its file stays.
    void Keep(qint32 number);
    bool Pending(qint32 number) const { return pending_.contains(number); }
    // The files still to be deleted.
    int Count() const { return int(pending_.size()); }
    // Deletes queued files, at least one, until msecs have passed.
    void DeleteFor(qint64 msecs);
    // Deletes every queued file now.
    void DeleteAll();
    // The clock by which a turn measures its time, in milliseconds; the
    // system's steady clock unless a test puts its own in place.
    void SetClock(std::function<qint64()> msecs) { clock_ = std::move(msecs); }

private:
    std::function<qint64()> clock_;
    std::deque<std::pair<qint32, QString>> queue_;
    QSet<qint32> pending_;
    QTimer turn_;
};

// Raw field values.
QByteArray RawNumber(qint32 n);
qint32 NumberValue(const QByteArray& raw);
QByteArray RawDate(const QDateTime& local);
double DateValue(const QByteArray& raw);
// "dd-mm-yy hh:mm"; a date that cannot be shown is shown as 30-12-99 00:00.
QByteArray FormatMailDate(const QByteArray& raw);
// The two-character status of a record's Type byte.
QByteArray StatusText(quint8 type);
// (n + 1) mod 1000000.
QByteArray IncMsgNumber(const QByteArray& raw);

// The mailbox call without its SSID.
QByteArray MineCall(const Core& z);

QString MailIndexPath(const Core& z);
// The body file of a message number text, or an empty path unless the text
// is the program's own decimal form of a message number (no sign, no
// leading zero, 0 to 999999).
QString MsgFilePath(const Core& z, const QByteArray& numberText);

void MailboxInit(Core& z);
// Deletes the body files still waiting to be deleted and frees the index.
void MailboxDone(Core& z);
// Opens "mailbox.idx" for reading; nullptr when it cannot be opened.
using TIndexOpener = std::function<std::unique_ptr<QIODevice>(const QString& path)>;
// The file itself, when it is a regular file.
std::unique_ptr<QIODevice> OpenMailIndex(const QString& path);
// Appends the records of the file, opened through the mailbox's OpenIndex.
// A file that is there but cannot be read (not a regular file, no read
// permission, or a read fails) sets IndexUnreadable.
void LoadMailIndex(Core& z, const QString& path);
void ParseIndexRecord(Core& z, const QByteArray& record);
void BackupMailIndex(const QString& path);
// The index as the file holds it: the rows' records in their order.
QByteArray MailIndexBytes(const TMailIndex& index);
// Rewrites the file from the index; the old file stays whole unless the new
// one has been written completely. False when it could not be written, and
// always while IndexUnreadable is set, or the file in place is not a
// regular file or has no write permission.
bool SaveMailIndex(Core& z, const QString& path);
// Saves the index after a change; when the save fails, the index goes back
// to before, as "mailbox.idx" still holds it, and false is returned. A
// caller deletes the body file of a removed record only after a save that
// succeeded: a record still on disk must not lose its body.
bool SaveMailIndexOrRestore(Core& z, const QString& path, const TMailIndex& before);
// Appends the record and saves; false when the save failed (the index is
// then as it was).
bool AddMailRecord(Core& z, const QString& path, const QByteArray& number, const QByteArray& date,
                   const QByteArray& type, const QByteArray& title, const QByteArray& from,
                   const QByteArray& to, const QByteArray& reserved, const QByteArray& size);
void DeleteMailRecord(Core& z, const QByteArray& number);
// The number for a new message, stored as LastMsgNumber: the next number
// after LastMsgNumber that no stored message holds, that names no body file
// on disk and whose old body file is not waiting to be deleted.
QByteArray NewMsgNumber(Core& z);

// The body files are opened only when they are regular files; anything else
// counts as a file that cannot be opened.
QByteArray ReadMsgFile(const Core& z, const QByteArray& numberText);
bool WriteMsgFile(const Core& z, const QByteArray& numberText, const QByteArray& body);
void DeleteMsgFile(const Core& z, const QByteArray& numberText);
// Deletes the body files of these messages (raw Numbers), whose records
// have left the index, over the next turns of the event loop.
void DeleteMsgFilesLater(Core& z, const QList<QByteArray>& numbers);

// What the dialogue and the windows do to the stored messages. Each saves
// the index once, through SaveMailIndexOrRestore: false when "mailbox.idx"
// could not take the change, and the store is then as it was.

// Writes the body of a new message, then appends its record (with the
// body's size); when either cannot be written, neither stays.
bool AddMessage(Core& z, const QByteArray& number, const QByteArray& date, const QByteArray& type,
                const QByteArray& title, const QByteArray& from, const QByteArray& to,
                const QByteArray& body);
// Marks these records (positions in the index) read; false when there is
// none.
bool MarkRead(Core& z, const QList<int>& records);
// Gives the record (a position in the index) these fields and its message
// this body; false when the body or the index could not be written, and the
// message is then as it was, record and body.
bool UpdateMessage(Core& z, int record, const QByteArray& type, const QByteArray& title,
                   const QByteArray& from, const QByteArray& to, const QByteArray& body);
// Removes the record of the message (raw Number) and, once the index is
// saved, its body file.
bool DeleteMessage(Core& z, const QByteArray& number);
// Removes the records marked in gone (one flag per record) in one pass and,
// once the index is saved, their body files over the next turns of the
// event loop: thousands of them would hold the loop for seconds.
bool DeleteMessages(Core& z, const std::vector<bool>& gone);

// Rebuilds MailForList and the unread count, and tells the count.
void UpdateMailInfo(Core& z);
