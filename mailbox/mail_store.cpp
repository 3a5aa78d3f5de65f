#include "mailbox/mail_store.h"

#include "platform/file_share.h"
#include "terminal/filters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 ReadChunk = 65535;
// Bodies are the program's own files; a file beyond this is not a message
// body and is not taken whole into memory.
constexpr qint64 MaxBodyRead = 16 * 1024 * 1024;
// Only a reserve of room is bounded by this; an index of any length is read.
constexpr qint64 MaxIndexRead = qint64(MailRecordSize) * (MaxMsgNumber + 1);
constexpr qint64 MsecsPerDay = 86400000;
// The days that the date form can show: 1 January 0001 to 31 December
// 9999. Beyond them the year would print with a sign or five digits and
// push every later column of a listing out of line.
constexpr double MinDateValue = -693593.0;
constexpr double MaxDateValue = 2958465.0;

QByteArray Fit(const QByteArray& value, int width, char pad)
{
    QByteArray out = value.left(width);
    if (out.size() < width)
        out.append(width - out.size(), pad);
    return out;
}

double DoubleOfBits(quint64 bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

quint64 BitsOfDouble(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

QDateTime DateEpoch() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

// A path that names something, a link to nowhere included.
bool Occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void BackupMailIndex(const QString& path)
{
    // Only a regular file is copied: copying a pipe would wait for a writer.
    if (!QFileInfo(path).isFile())
        return;
    const QString bak = path + QStringLiteral(".bak");
    if (QFileInfo::exists(bak))
        QFile::remove(bak);
    QFile::copy(path, bak);
}

} // namespace

BodyDeletions::BodyDeletions()
    : clock_([] {
          using namespace std::chrono;
          return qint64(
              duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
      })
{
    turn_.setInterval(0);
    QObject::connect(&turn_, &QTimer::timeout, [this] { DeleteFor(BodyDeletionTurn); });
}

void BodyDeletions::Add(qint32 number, const QString& path)
{
    queue_.emplace_back(number, path);
    pending_.insert(number);
    if (!turn_.isActive())
        turn_.start();
}

void BodyDeletions::Keep(qint32 number) { pending_.remove(number); }

void BodyDeletions::DeleteFor(qint64 msecs)
{
    const qint64 start = clock_();
    while (!queue_.empty()) {
        const auto [number, path] = std::move(queue_.front());
        queue_.pop_front();
        // A number kept since it was queued names the body of a message in
        // the index now; one queued twice was deleted at its first entry.
        if (!pending_.remove(number))
            continue;
        QFile::remove(path);
        if (clock_() - start >= msecs)
            break;
    }
    if (queue_.empty())
        turn_.stop();
}

void BodyDeletions::DeleteAll() { DeleteFor(std::numeric_limits<qint64>::max()); }

MailRecord MailRecord::FromBytes(const char* bytes)
{
    MailRecord r;
    r.number = qFromLittleEndian<qint32>(bytes);
    r.size = qFromLittleEndian<qint32>(bytes + 4);
    r.date = DoubleOfBits(qFromLittleEndian<quint64>(bytes + 8));
    r.type = quint8(bytes[16]);
    std::copy_n(bytes + 17, CallWidth, r.from.begin());
    std::copy_n(bytes + 23, CallWidth, r.to.begin());
    std::copy_n(bytes + 29, CallWidth, r.reserved.begin());
    std::copy_n(bytes + 35, TitleWidth, r.title.begin());
    return r;
}

void MailRecord::AppendTo(QByteArray& out) const
{
    char bytes[MailRecordSize];
    qToLittleEndian<qint32>(number, bytes);
    qToLittleEndian<qint32>(size, bytes + 4);
    qToLittleEndian<quint64>(BitsOfDouble(date), bytes + 8);
    bytes[16] = char(type);
    std::copy_n(from.begin(), CallWidth, bytes + 17);
    std::copy_n(to.begin(), CallWidth, bytes + 23);
    std::copy_n(reserved.begin(), CallWidth, bytes + 29);
    std::copy_n(title.begin(), TitleWidth, bytes + 35);
    out.append(bytes, MailRecordSize);
}

MailRecord MakeMailRecord(qint32 number, double date, quint8 type, const QByteArray& title,
                          const QByteArray& from, const QByteArray& to, qint32 size)
{
    MailRecord r;
    r.number = number;
    r.size = size;
    r.date = date;
    r.type = type;
    r.SetTitle(title);
    r.SetFrom(from);
    r.SetTo(to);
    return r;
}

QByteArray RawNumber(qint32 n)
{
    QByteArray raw(NumberWidth, '\0');
    qToLittleEndian<qint32>(n, raw.data());
    return raw;
}

qint32 NumberValue(const QByteArray& raw)
{
    const QByteArray b = Fit(raw, NumberWidth, '\0');
    return qFromLittleEndian<qint32>(b.constData());
}

double MailDate(const QDateTime& local)
{
    // The field holds the wall-clock time of the station, so the local date
    // and time are counted as they read, without the zone.
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    return double(DateEpoch().msecsTo(wall)) / double(MsecsPerDay);
}

QByteArray RawDate(const QDateTime& local)
{
    QByteArray raw(DateWidth, '\0');
    qToLittleEndian<quint64>(BitsOfDouble(MailDate(local)), raw.data());
    return raw;
}

double DateValue(const QByteArray& raw)
{
    const QByteArray b = Fit(raw, DateWidth, '\0');
    return DoubleOfBits(qFromLittleEndian<quint64>(b.constData()));
}

QByteArray FormatMailDate(double days)
{
    if (!std::isfinite(days) || days < MinDateValue || days >= MaxDateValue + 1)
        days = 0;
    // Before the epoch the fraction still counts forward from midnight.
    const double whole = std::trunc(days);
    const qint64 ms = std::llround(std::fabs(days - whole) * double(MsecsPerDay));
    const QDateTime t = DateEpoch().addDays(qint64(whole)).addMSecs(ms);
    return t.toString(QStringLiteral("dd-MM-yy hh:mm")).toLatin1();
}

QByteArray StatusText(quint8 type)
{
    static constexpr const char* Texts[8] = {"PN", "B ", "T ", "", "PY", "  ", "  ", "  "};
    return Texts[type & 7];
}

qint32 IncMsgNumber(qint32 n) { return qint32((qint64(n) + 1) % (qint64(MaxMsgNumber) + 1)); }

QByteArray MineCall(const QByteArray& mailboxCall)
{
    for (const QByteArray& piece : mailboxCall.split('-')) {
        const QByteArray t = TrimText(piece);
        if (!t.isEmpty())
            return t;
    }
    return {};
}

std::unique_ptr<QIODevice> OpenMailIndex(const QString& path)
{
    auto f = std::make_unique<QFile>(path);
    if (!platform::OpenRegularFile(*f, QIODevice::ReadOnly))
        return nullptr;
    return f;
}

QByteArray MailIndexBytes(const QList<MailRecord>& records)
{
    QByteArray bytes;
    bytes.reserve(records.size() * MailRecordSize);
    for (const MailRecord& r : records)
        r.AppendTo(bytes);
    return bytes;
}

int MailStore::Find(qint32 number) const
{
    for (int i = 0; i < Count(); ++i)
        if (records_[i].number == number)
            return i;
    return -1;
}

QString MailStore::MsgFilePath(const QByteArray& numberText) const
{
    bool ok = false;
    const int n = numberText.toInt(&ok, 10);
    // Only the exact decimal text of a valid number names a file: no sign,
    // blank, leading zero or separator can shape the path.
    if (!ok || n < 0 || n > MaxMsgNumber || QByteArray::number(n) != numberText)
        return {};
    const QString text = QString::fromLatin1(numberText);
    return directory_ + QStringLiteral("MAIL/") + text.right(1) + QLatin1Char('/') + text +
           QStringLiteral(".msg");
}

void MailStore::Open(const QString& directory)
{
    bodyDeletions_.DeleteAll();
    directory_ = directory;
    records_.clear();
    lastMsgNumber_ = 0;
    mailForList_.clear();
    unreadCount_ = 0;
    indexUnreadable_ = false;
    const QString index = IndexPath();
    if (!QFileInfo::exists(index)) {
        QFile f(index);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QDir dir(directory_);
    dir.mkpath(QStringLiteral("MAIL"));
    for (int d = 0; d <= 9; ++d)
        dir.mkpath(QStringLiteral("MAIL/%1").arg(d));
    LoadIndex(index);
}

void MailStore::Close()
{
    // Nothing of a message deleted in this run stays behind on a normal end.
    bodyDeletions_.DeleteAll();
    records_.clear();
}

void MailStore::LoadIndex(const QString& path)
{
    // A file that is there but cannot be read (not a regular file, no read
    // permission, or a read fails) is never replaced.
    const std::unique_ptr<QIODevice> f = openIndex_(path);
    if (!f) {
        indexUnreadable_ = Occupied(path);
        return;
    }
    const qint64 length = f->size();
    records_.reserve(Count() + qsizetype(qMin(length, MaxIndexRead) / MailRecordSize));
    // Read many records at a time; a record cut by the end of a read is
    // completed by the next one, and a short tail at the end is dropped.
    constexpr qint64 chunkSize = ReadChunk / MailRecordSize * MailRecordSize;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    QByteArray pending;
    qint64 done = 0;
    while (done < length) {
        const qint64 got = f->read(chunk.data(), qMin(chunkSize, length - done));
        if (got < 0)
            indexUnreadable_ = true;
        if (got <= 0)
            break;
        done += got;
        pending.append(chunk.constData(), got);
        qsizetype at = 0;
        for (; at + MailRecordSize <= pending.size(); at += MailRecordSize)
            ParseIndexRecord(QByteArray::fromRawData(pending.constData() + at, MailRecordSize));
        pending.remove(0, at);
    }
}

void MailStore::ParseIndexRecord(const QByteArray& record)
{
    if (record.size() != MailRecordSize)
        return;
    const MailRecord r = MailRecord::FromBytes(record.constData());
    // A number outside the program's range is a damaged record: it could
    // name no body file, and handing out numbers after it would go wrong.
    if (r.number < 0 || r.number > MaxMsgNumber)
        return;
    records_.append(r);
    lastMsgNumber_ = r.number;
    bodyDeletions_.Keep(r.number);
}

bool MailStore::SaveIndex()
{
    const QString path = IndexPath();
    // An index that could not be read stays as it is: the store holds little
    // or nothing of it, and the new file would take the place of every
    // message it lists.
    if (indexUnreadable_ || !platform::MayReplace(path))
        return false;
    BackupMailIndex(path);
    const QByteArray bytes = MailIndexBytes(records_);
    // Written beside the old file and put in its place only when complete,
    // so a full disk or a crash leaves the previous index whole.
    // Unbuffered, so a short write shows in the count here and is not lost
    // in a flush that still lets the file be committed.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        f.commit();
        return false;
    }
    return f.commit();
}

bool MailStore::SaveOrRestore(const std::function<void(QList<MailRecord>&)>& change)
{
    const QList<MailRecord> before = records_; // shared until the change detaches it
    change(records_);
    if (SaveIndex())
        return true;
    records_ = before;
    return false;
}

bool MailStore::AddRecord(const MailRecord& record)
{
    if (!SaveOrRestore([&](QList<MailRecord>& rows) {
            const int old = Find(record.number);
            if (old >= 0)
                rows.removeAt(old);
            rows.append(record);
        }))
        return false;
    bodyDeletions_.Keep(record.number);
    return true;
}

void MailStore::DeleteRecord(qint32 number)
{
    const int at = Find(number);
    if (at >= 0)
        records_.removeAt(at);
}

qint32 MailStore::NewMsgNumber()
{
    // The last record need not hold the highest number (a replaced record
    // moves to the end, numbers wrap after 999999): a number still in use
    // would overwrite that message and its body. A body file without a
    // record is skipped too: it belongs to a message of an index that could
    // not be read, and so is one whose deleted body waits to be deleted. The
    // numbers in use are gathered once, so a long run of them costs one pass
    // over the index.
    QSet<qint32> used;
    used.reserve(Count());
    for (const MailRecord& r : records_)
        used.insert(r.number);
    const auto taken = [&](qint32 v) {
        return used.contains(v) || bodyDeletions_.Pending(v) ||
               Occupied(MsgFilePath(QByteArray::number(v)));
    };
    qint32 n = IncMsgNumber(lastMsgNumber_);
    for (int tries = 0; tries <= MaxMsgNumber && taken(n); ++tries)
        n = IncMsgNumber(n);
    lastMsgNumber_ = n;
    return n;
}

QByteArray MailStore::ReadMsgFile(const QByteArray& numberText) const
{
    const QString path = MsgFilePath(numberText);
    QByteArray body;
    if (path.isEmpty())
        return body;
    QFile f(path);
    if (!platform::OpenRegularFile(f, QIODevice::ReadOnly))
        return body;
    const qint64 length = qMin(f.size(), MaxBodyRead);
    while (body.size() < length) {
        const QByteArray chunk = f.read(qMin(ReadChunk, length - body.size()));
        if (chunk.isEmpty())
            break;
        body += chunk;
    }
    return body;
}

bool MailStore::WriteMsgFile(const QByteArray& numberText, const QByteArray& body) const
{
    const QString path = MsgFilePath(numberText);
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!platform::OpenRegularFile(f, QIODevice::WriteOnly | QIODevice::Truncate |
                                          QIODevice::Unbuffered))
        return false;
    return f.write(body) == body.size();
}

void MailStore::DeleteMsgFile(const QByteArray& numberText) const
{
    // Removing a file that is not there fails, and that failure is swallowed
    // too: no need to look first.
    const QString path = MsgFilePath(numberText);
    if (!path.isEmpty())
        QFile::remove(path);
}

bool MailStore::AddMessage(const MailRecord& record, const QByteArray& body)
{
    const QByteArray numberText = QByteArray::number(record.number);
    MailRecord r = record;
    r.size = qint32(body.size());
    // The body first: a record without its body would list a message that
    // reads empty. A record that cannot be written would leave the body to a
    // message the next start does not know.
    if (WriteMsgFile(numberText, body) && AddRecord(r))
        return true;
    DeleteMsgFile(numberText);
    return false;
}

bool MailStore::MarkRead(const QList<int>& records)
{
    QList<int> valid;
    for (const int record : records)
        if (record >= 0 && record < Count())
            valid.append(record);
    if (valid.isEmpty())
        return false;
    return SaveOrRestore([&](QList<MailRecord>& rows) {
        for (const int record : valid)
            rows[record].type = ReadPersonalType;
    });
}

bool MailStore::UpdateMessage(int record, quint8 type, const QByteArray& title,
                              const QByteArray& from, const QByteArray& to, const QByteArray& body)
{
    if (record < 0 || record >= Count())
        return false;
    const QByteArray numberText = QByteArray::number(records_[record].number);
    const bool hadBody = QFileInfo::exists(MsgFilePath(numberText));
    const QByteArray oldBody = ReadMsgFile(numberText);
    if (!WriteMsgFile(numberText, body))
        return false;
    if (SaveOrRestore([&](QList<MailRecord>& rows) {
            MailRecord& r = rows[record];
            r.size = qint32(body.size());
            r.type = type;
            r.SetFrom(from);
            r.SetTo(to);
            r.SetTitle(title);
        }))
        return true;
    if (hadBody)
        WriteMsgFile(numberText, oldBody);
    else
        DeleteMsgFile(numberText);
    return false;
}

bool MailStore::DeleteMessage(qint32 number)
{
    if (!SaveOrRestore([&](QList<MailRecord>&) { DeleteRecord(number); }))
        return false;
    DeleteMsgFile(QByteArray::number(number));
    return true;
}

bool MailStore::DeleteMessages(const std::vector<bool>& gone)
{
    QList<qint32> numbers;
    for (int i = 0; i < Count() && size_t(i) < gone.size(); ++i)
        if (gone[size_t(i)])
            numbers.append(records_[i].number);
    if (!SaveOrRestore([&](QList<MailRecord>& rows) { RemoveMarked(rows, gone); }))
        return false;
    for (const qint32 n : numbers) {
        const QString path = MsgFilePath(QByteArray::number(n));
        if (!path.isEmpty())
            bodyDeletions_.Add(n, path);
    }
    return true;
}

void MailStore::UpdateMailInfo(const QByteArray& mine)
{
    QList<QByteArray> calls; // in the letter case met first
    QSet<QByteArray> known;  // the same, upper-cased
    int unread = 0;
    for (const MailRecord& r : records_) {
        if (r.type != PersonalType)
            continue;
        const QByteArray t = TrimText(r.To());
        const QByteArray key = UpperCaseText(t);
        if (!known.contains(key)) {
            known.insert(key);
            calls.append(t);
        }
        // Without a mailbox call no mail is the station's own, not even a
        // record whose recipient is blank.
        if (!mine.isEmpty() && t == mine)
            ++unread;
    }
    mailForList_.clear();
    if (calls.isEmpty())
        mailForList_ = " None";
    for (const QByteArray& c : calls)
        mailForList_ += ' ' + c;
    unreadCount_ = unread;
    emit MailCountChanged(unread);
}
