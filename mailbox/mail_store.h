#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// Type bytes of a record. Bits 0 and 1 are the kind of the message; bit 2
// marks personal mail that its recipient has read.
constexpr quint8 PersonalType = 0;
constexpr quint8 BulletinType = 1;
constexpr quint8 TrafficType = 2;
constexpr quint8 ReadPersonalType = 4;

// One record of "mailbox.idx": the numbers as numbers, the calls and the
// title as the fixed bytes the file holds (blank-filled).
struct MailRecord {
    using Call = std::array<char, CallWidth>;
    using TitleBytes = std::array<char, TitleWidth>;

    qint32 number = 0;
    qint32 size = 0; // of the body, in bytes
    // Days since 30 December 1899 in the station's wall-clock time, as the
    // file holds it (bit for bit, also where it is no valid date).
    double date = 0;
    quint8 type = PersonalType;
    Call from = Blanks<CallWidth>();
    Call to = Blanks<CallWidth>();
    Call reserved = Blanks<CallWidth>();
    TitleBytes title = Blanks<TitleWidth>();

    // The record of 65 bytes of the file.
    static MailRecord FromBytes(const char* bytes);
    // Appends the record's 65 bytes to out.
    void AppendTo(QByteArray& out) const;

    QByteArray From() const { return QByteArray(from.data(), CallWidth); }
    QByteArray To() const { return QByteArray(to.data(), CallWidth); }
    QByteArray Reserved() const { return QByteArray(reserved.data(), CallWidth); }
    QByteArray Title() const { return QByteArray(title.data(), TitleWidth); }
    // The text cut or filled with blanks to the field's width.
    void SetFrom(const QByteArray& text) { Put(from, text); }
    void SetTo(const QByteArray& text) { Put(to, text); }
    void SetTitle(const QByteArray& text) { Put(title, text); }
    // Personal, bulletin or traffic, without the read mark.
    quint8 Kind() const { return type & 3; }

private:
    template <int Width> static std::array<char, Width> Blanks()
    {
        std::array<char, Width> b;
        b.fill(' ');
        return b;
    }
    template <size_t Width> static void Put(std::array<char, Width>& field, const QByteArray& text)
    {
        field.fill(' ');
        std::copy_n(text.constData(), std::min(size_t(text.size()), Width), field.begin());
    }
};

// Removes the entries marked in gone (one flag per entry) from the list in
// one pass, keeping the order of the others.
template <class T> void RemoveMarked(QList<T>& list, const std::vector<bool>& gone)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (size_t(i) < gone.size() && gone[size_t(i)])
            continue;
        if (kept != i)
            list[kept] = std::move(list[i]);
        ++kept;
    }
    list.resize(kept);
}

// A record of these fields (the calls and title cut or blank-filled).
MailRecord MakeMailRecord(qint32 number, double date, quint8 type, const QByteArray& title,
                          const QByteArray& from, const QByteArray& to, qint32 size = 0);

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
class BodyDeletions {
public:
    BodyDeletions();
    BodyDeletions(const BodyDeletions&) = delete;
    BodyDeletions& operator=(const BodyDeletions&) = delete;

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

// Raw field values, as the file holds them.
QByteArray RawNumber(qint32 n);
qint32 NumberValue(const QByteArray& raw);
// The date field's value of a local date and time.
double MailDate(const QDateTime& local);
QByteArray RawDate(const QDateTime& local);
double DateValue(const QByteArray& raw);
// "dd-mm-yy hh:mm"; a date that cannot be shown is shown as 30-12-99 00:00.
QByteArray FormatMailDate(double date);
// The two-character status of a record's Type byte.
QByteArray StatusText(quint8 type);
// (n + 1) mod 1000000.
qint32 IncMsgNumber(qint32 n);
// The mailbox call without its SSID.
QByteArray MineCall(const QByteArray& mailboxCall);

// Opens "mailbox.idx" for reading; nullptr when it cannot be opened.
using IndexOpener = std::function<std::unique_ptr<QIODevice>(const QString& path)>;
// The file itself, when it is a regular file.
std::unique_ptr<QIODevice> OpenMailIndex(const QString& path);
// The index as the file holds it: the records in their order.
QByteArray MailIndexBytes(const QList<MailRecord>& records);

// The stored messages: "mailbox.idx" as rows in file order, the body files
// under MAIL/, the numbering and the mail summary. Every change goes through
// its operations, each saving the index once: false when "mailbox.idx"
// could not take the change, and the store is then as it was.
class MailStore : public QObject {
    Q_OBJECT
public:
    MailStore() = default;
    MailStore(const MailStore&) = delete;
    MailStore& operator=(const MailStore&) = delete;

    // Opens the store of a program directory (with its trailing separator):
    // creates a missing index and the mail directories, and loads the index.
    void Open(const QString& directory);
    // Deletes the body files still waiting to be deleted and frees the index.
    void Close();

    const QList<MailRecord>& Records() const { return records_; }
    int Count() const { return int(records_.size()); }
    const MailRecord& At(int record) const { return records_[record]; }
    // The position of the record of a message number, or -1.
    int Find(qint32 number) const;
    // The number handed out last, or that of the last record loaded.
    qint32 LastMsgNumber() const { return lastMsgNumber_; }
    void SetLastMsgNumber(qint32 number) { lastMsgNumber_ = number; }
    const QByteArray& MailForList() const { return mailForList_; } // " None" or " CALL1 CALL2"...
    // Puts a summary in place until the next UpdateMailInfo: for a test of
    // the beacon that sends it.
    void SetMailForList(const QByteArray& list) { mailForList_ = list; }
    int UnreadCount() const { return unreadCount_; } // unread personal mail to the mailbox call
    // "mailbox.idx" was there at the start but could not be read: the store
    // holds little or nothing of it, so no save may replace it.
    bool IndexUnreadable() const { return indexUnreadable_; }

    QString IndexPath() const { return directory_ + QStringLiteral("mailbox.idx"); }
    // The body file of a message number text, or an empty path unless the
    // text is the program's own decimal form of a message number (no sign,
    // no leading zero, 0 to 999999).
    QString MsgFilePath(const QByteArray& numberText) const;

    // How the store opens its index to read it; a test puts an opener of its
    // own in place to give the store a file that cannot be read.
    void SetIndexOpener(IndexOpener opener) { openIndex_ = std::move(opener); }
    BodyDeletions& PendingDeletions() { return bodyDeletions_; }

    // Appends a record of 65 bytes as the loader does; a damaged number
    // drops it.
    void ParseIndexRecord(const QByteArray& record);
    // Rewrites the file from the index; the old file stays whole unless the
    // new one has been written completely. False when it could not be
    // written, and always while IndexUnreadable is set, or the file in place
    // is not a regular file or has no write permission.
    bool SaveIndex();
    // Lays out the index as these records, unsaved: for a test or a
    // benchmark that shapes a store as no operation would.
    void SetRecords(const QList<MailRecord>& records) { records_ = records; }

    // Appends the record (one of the same number leaves its place) and saves.
    bool AddRecord(const MailRecord& record);
    // Removes the record of a message number, unsaved.
    void DeleteRecord(qint32 number);
    // The number for a new message, stored as LastMsgNumber: the next number
    // after LastMsgNumber that no stored message holds, that names no body
    // file on disk and whose old body file is not waiting to be deleted.
    qint32 NewMsgNumber();

    // The body files are opened only when they are regular files; anything
    // else counts as a file that cannot be opened.
    QByteArray ReadMsgFile(const QByteArray& numberText) const;
    bool WriteMsgFile(const QByteArray& numberText, const QByteArray& body) const;
    void DeleteMsgFile(const QByteArray& numberText) const;

    // Writes the body of a new message, then appends its record with the
    // body's size; when either cannot be written, neither stays.
    bool AddMessage(const MailRecord& record, const QByteArray& body);
    // Marks these records (positions in the index) read; false when there
    // is none.
    bool MarkRead(const QList<int>& records);
    // Gives the record (a position in the index) these fields and its
    // message this body; false when the body or the index could not be
    // written, and the message is then as it was, record and body.
    bool UpdateMessage(int record, quint8 type, const QByteArray& title, const QByteArray& from,
                       const QByteArray& to, const QByteArray& body);
    // Removes the record of the message and, once the index is saved, its
    // body file.
    bool DeleteMessage(qint32 number);
    // Removes the records marked in gone (one flag per record) in one pass
    // and, once the index is saved, their body files over the next turns of
    // the event loop: thousands of them would hold the loop for seconds.
    bool DeleteMessages(const std::vector<bool>& gone);

    // Rebuilds MailForList and the unread count of the mailbox call's own
    // mail (mineCall, without SSID), and tells the count.
    void UpdateMailInfo(const QByteArray& mineCall);

signals:
    void MailCountChanged(int unread);

private:
    void LoadIndex(const QString& path);
    // Applies the change to the records and saves; when the save fails the
    // records go back to before, as "mailbox.idx" still holds them. A caller
    // deletes the body file of a removed record only after a save that
    // succeeded: a record still on disk must not lose its body.
    bool SaveOrRestore(const std::function<void(QList<MailRecord>&)>& change);

    QString directory_;
    QList<MailRecord> records_;
    qint32 lastMsgNumber_ = 0;
    QByteArray mailForList_;
    int unreadCount_ = 0;
    bool indexUnreadable_ = false;
    BodyDeletions bodyDeletions_;
    IndexOpener openIndex_ = OpenMailIndex;
};
