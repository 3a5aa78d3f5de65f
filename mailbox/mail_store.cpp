#include "mailbox/mail_store.h"

#include "core/core.h"
#include "mailbox/mailbox_sessions.h"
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

// Every byte value once. The Type entries of loaded records refer to these
// instead of each holding a byte of its own on the heap, so that a walk over
// the types of a large index reads one small table.
constexpr auto ByteValues = [] {
    std::array<char, 256> values{};
    for (int i = 0; i < 256; ++i)
        values[size_t(i)] = char(i);
    return values;
}();

// The Type of personal mail its recipient has read.
constexpr char ReadPersonal = '\x04';

QDateTime DateEpoch() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

// A path that names something, a link to nowhere included.
bool Occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

TBodyDeletions::TBodyDeletions()
    : clock_([] {
          using namespace std::chrono;
          return qint64(
              duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
      })
{
    turn_.setInterval(0);
    QObject::connect(&turn_, &QTimer::timeout, [this] { DeleteFor(BodyDeletionTurn); });
}

void TBodyDeletions::Add(qint32 number, const QString& path)
{
    queue_.emplace_back(number, path);
    pending_.insert(number);
    if (!turn_.isActive())
        turn_.start();
}

void TBodyDeletions::Keep(qint32 number) { pending_.remove(number); }

void TBodyDeletions::DeleteFor(qint64 msecs)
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

void TBodyDeletions::DeleteAll() { DeleteFor(std::numeric_limits<qint64>::max()); }

void TMailIndex::Clear()
{
    for (QList<QByteArray>* l : {&Number, &Date, &Type, &Title, &From, &To, &Reserved, &Size})
        l->clear();
}

void TMailIndex::RemoveAt(int row)
{
    if (row < 0 || row >= Count())
        return;
    for (QList<QByteArray>* l : {&Number, &Date, &Type, &Title, &From, &To, &Reserved, &Size})
        l->removeAt(row);
}

void RemoveMarked(QList<QByteArray>& list, const std::vector<bool>& gone)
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

void TMailIndex::RemoveRows(const std::vector<bool>& gone)
{
    for (QList<QByteArray>* l : {&Number, &Date, &Type, &Title, &From, &To, &Reserved, &Size})
        RemoveMarked(*l, gone);
}

int TMailIndex::Find(const QByteArray& number) const
{
    for (int i = 0; i < Count(); ++i)
        if (Number[i] == number)
            return i;
    return -1;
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

QByteArray RawDate(const QDateTime& local)
{
    // The field holds the wall-clock time of the station, so the local date
    // and time are counted as they read, without the zone.
    const QDateTime wall(local.date(), local.time(), Qt::UTC);
    const double days = double(DateEpoch().msecsTo(wall)) / double(MsecsPerDay);
    QByteArray raw(DateWidth, '\0');
    quint64 bits = 0;
    std::memcpy(&bits, &days, sizeof bits);
    qToLittleEndian<quint64>(bits, raw.data());
    return raw;
}

double DateValue(const QByteArray& raw)
{
    const QByteArray b = Fit(raw, DateWidth, '\0');
    const quint64 bits = qFromLittleEndian<quint64>(b.constData());
    double days = 0;
    std::memcpy(&days, &bits, sizeof days);
    return days;
}

QByteArray FormatMailDate(const QByteArray& raw)
{
    double days = DateValue(raw);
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

QByteArray IncMsgNumber(const QByteArray& raw)
{
    const qint64 n = (qint64(NumberValue(raw)) + 1) % (qint64(MaxMsgNumber) + 1);
    return RawNumber(qint32(n));
}

QByteArray MineCall(const Core& z)
{
    for (const QByteArray& piece : z.terminal.settings.mailboxCall.split('-')) {
        const QByteArray t = TrimText(piece);
        if (!t.isEmpty())
            return t;
    }
    return {};
}

QString MailIndexPath(const Core& z) { return z.terminal.appDir + QStringLiteral("mailbox.idx"); }

QString MsgFilePath(const Core& z, const QByteArray& numberText)
{
    bool ok = false;
    const int n = numberText.toInt(&ok, 10);
    // Only the exact decimal text of a valid number names a file: no sign,
    // blank, leading zero or separator can shape the path.
    if (!ok || n < 0 || n > MaxMsgNumber || QByteArray::number(n) != numberText)
        return {};
    const QString text = QString::fromLatin1(numberText);
    return z.terminal.appDir + QStringLiteral("MAIL/") + text.right(1) + QLatin1Char('/') + text +
           QStringLiteral(".msg");
}

void MailboxInit(Core& z)
{
    z.Mbx.BodyDeletions.DeleteAll();
    z.Mbx.Store = TMailStore();
    const QString index = MailIndexPath(z);
    if (!QFileInfo::exists(index)) {
        QFile f(index);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QDir dir(z.terminal.appDir);
    dir.mkpath(QStringLiteral("MAIL"));
    for (int d = 0; d <= 9; ++d)
        dir.mkpath(QStringLiteral("MAIL/%1").arg(d));
    LoadMailIndex(z, index);
    for (int s = 0; s < MailBoxCount; ++s)
        MbxReset(z, s);
}

void MailboxDone(Core& z)
{
    // Nothing of a message deleted in this run stays behind on a normal end.
    z.Mbx.BodyDeletions.DeleteAll();
    z.Mbx.Store.MailIndex.Clear();
}

std::unique_ptr<QIODevice> OpenMailIndex(const QString& path)
{
    auto f = std::make_unique<QFile>(path);
    if (!platform::OpenRegularFile(*f, QIODevice::ReadOnly))
        return nullptr;
    return f;
}

void LoadMailIndex(Core& z, const QString& path)
{
    const std::unique_ptr<QIODevice> f = z.Mbx.OpenIndex(path);
    if (!f) {
        z.Mbx.Store.IndexUnreadable = Occupied(path);
        return;
    }
    const qint64 length = f->size();
    TMailIndex& m = z.Mbx.Store.MailIndex;
    for (QList<QByteArray>* l :
         {&m.Number, &m.Date, &m.Type, &m.Title, &m.From, &m.To, &m.Reserved, &m.Size})
        l->reserve(m.Count() + qsizetype(qMin(length, MaxIndexRead) / MailRecordSize));
    // Read many records at a time; a record cut by the end of a read is
    // completed by the next one, and a short tail at the end is dropped.
    constexpr qint64 chunkSize = ReadChunk / MailRecordSize * MailRecordSize;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    QByteArray pending;
    qint64 done = 0;
    while (done < length) {
        const qint64 got = f->read(chunk.data(), qMin(chunkSize, length - done));
        if (got < 0)
            z.Mbx.Store.IndexUnreadable = true;
        if (got <= 0)
            break;
        done += got;
        pending.append(chunk.constData(), got);
        qsizetype at = 0;
        for (; at + MailRecordSize <= pending.size(); at += MailRecordSize)
            ParseIndexRecord(z, QByteArray::fromRawData(pending.constData() + at, MailRecordSize));
        pending.remove(0, at);
    }
}

void ParseIndexRecord(Core& z, const QByteArray& record)
{
    if (record.size() != MailRecordSize)
        return;
    const QByteArray number = record.mid(0, NumberWidth);
    const qint32 n = NumberValue(number);
    // A number outside the program's range is a damaged record: it could
    // name no body file, and handing out numbers after it would go wrong.
    if (n < 0 || n > MaxMsgNumber)
        return;
    TMailIndex& m = z.Mbx.Store.MailIndex;
    m.Number.append(number);
    m.Size.append(record.mid(4, SizeWidth));
    m.Date.append(record.mid(8, DateWidth));
    m.Type.append(QByteArray::fromRawData(&ByteValues[quint8(record.at(16))], TypeWidth));
    m.From.append(record.mid(17, CallWidth));
    m.To.append(record.mid(23, CallWidth));
    m.Reserved.append(record.mid(29, CallWidth));
    m.Title.append(record.mid(35, TitleWidth));
    z.Mbx.Store.LastMsgNumber = number;
    z.Mbx.BodyDeletions.Keep(n);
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

QByteArray MailIndexBytes(const TMailIndex& m)
{
    QByteArray bytes;
    bytes.reserve(qsizetype(m.Count()) * MailRecordSize);
    for (int i = 0; i < m.Count(); ++i)
        bytes.append(m.Number[i])
            .append(m.Size[i])
            .append(m.Date[i])
            .append(m.Type[i])
            .append(m.From[i])
            .append(m.To[i])
            .append(m.Reserved[i])
            .append(m.Title[i]);
    return bytes;
}

bool SaveMailIndex(Core& z, const QString& path)
{
    // An index that could not be read stays as it is: the store holds little
    // or nothing of it, and the new file would take the place of every
    // message it lists.
    if (z.Mbx.Store.IndexUnreadable || !platform::MayReplace(path))
        return false;
    BackupMailIndex(path);
    const QByteArray bytes = MailIndexBytes(z.Mbx.Store.MailIndex);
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

bool AddMailRecord(Core& z, const QString& path, const QByteArray& number, const QByteArray& date,
                   const QByteArray& type, const QByteArray& title, const QByteArray& from,
                   const QByteArray& to, const QByteArray& reserved, const QByteArray& size)
{
    TMailIndex& m = z.Mbx.Store.MailIndex;
    const TMailIndex before = m; // shares the lists until they change
    const QByteArray n = Fit(number, NumberWidth, '\0');
    m.RemoveAt(m.Find(n));
    m.Number.append(n);
    m.Date.append(Fit(date, DateWidth, '\0'));
    m.Type.append(Fit(type, TypeWidth, '\0'));
    m.Title.append(Fit(title, TitleWidth, ' '));
    m.From.append(Fit(from, CallWidth, ' '));
    m.To.append(Fit(to, CallWidth, ' '));
    m.Reserved.append(Fit(reserved, CallWidth, ' '));
    m.Size.append(Fit(size, SizeWidth, '\0'));
    if (!SaveMailIndexOrRestore(z, path, before))
        return false;
    z.Mbx.BodyDeletions.Keep(NumberValue(n));
    return true;
}

bool SaveMailIndexOrRestore(Core& z, const QString& path, const TMailIndex& before)
{
    if (SaveMailIndex(z, path))
        return true;
    z.Mbx.Store.MailIndex = before;
    return false;
}

void DeleteMailRecord(Core& z, const QByteArray& number)
{
    TMailIndex& m = z.Mbx.Store.MailIndex;
    m.RemoveAt(m.Find(number));
}

QByteArray NewMsgNumber(Core& z)
{
    TMailStore& s = z.Mbx.Store;
    // The last record need not hold the highest number (a replaced record
    // moves to the end, numbers wrap after 999999): a number still in use
    // would overwrite that message and its body. A body file without a
    // record is skipped too: it belongs to a message of an index that could
    // not be read, and so is one whose deleted body waits to be deleted. The
    // numbers in use are gathered once, so a long run of them costs one pass
    // over the index.
    QSet<qint32> used;
    used.reserve(s.MailIndex.Count());
    for (const QByteArray& raw : s.MailIndex.Number)
        used.insert(NumberValue(raw));
    const auto taken = [&](const QByteArray& raw) {
        const qint32 v = NumberValue(raw);
        return used.contains(v) || z.Mbx.BodyDeletions.Pending(v) ||
               Occupied(MsgFilePath(z, QByteArray::number(v)));
    };
    QByteArray n = IncMsgNumber(s.LastMsgNumber);
    for (int tries = 0; tries <= MaxMsgNumber && taken(n); ++tries)
        n = IncMsgNumber(n);
    s.LastMsgNumber = n;
    return n;
}

QByteArray ReadMsgFile(const Core& z, const QByteArray& numberText)
{
    const QString path = MsgFilePath(z, numberText);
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

bool WriteMsgFile(const Core& z, const QByteArray& numberText, const QByteArray& body)
{
    const QString path = MsgFilePath(z, numberText);
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!platform::OpenRegularFile(f, QIODevice::WriteOnly | QIODevice::Truncate |
                                          QIODevice::Unbuffered))
        return false;
    return f.write(body) == body.size();
}

void DeleteMsgFile(const Core& z, const QByteArray& numberText)
{
    // Removing a file that is not there fails, and that failure is swallowed
    // too: no need to look first.
    const QString path = MsgFilePath(z, numberText);
    if (!path.isEmpty())
        QFile::remove(path);
}

void DeleteMsgFilesLater(Core& z, const QList<QByteArray>& numbers)
{
    for (const QByteArray& raw : numbers) {
        const qint32 n = NumberValue(raw);
        const QString path = MsgFilePath(z, QByteArray::number(n));
        if (!path.isEmpty())
            z.Mbx.BodyDeletions.Add(n, path);
    }
}

bool AddMessage(Core& z, const QByteArray& number, const QByteArray& date, const QByteArray& type,
                const QByteArray& title, const QByteArray& from, const QByteArray& to,
                const QByteArray& body)
{
    const QByteArray numberText = QByteArray::number(NumberValue(number));
    // The body first: a record without its body would list a message that
    // reads empty. A record that cannot be written would leave the body to a
    // message the next start does not know.
    if (WriteMsgFile(z, numberText, body) &&
        AddMailRecord(z, MailIndexPath(z), number, date, type, title, from, to, QByteArray(),
                      RawNumber(qint32(body.size()))))
        return true;
    DeleteMsgFile(z, numberText);
    return false;
}

bool MarkRead(Core& z, const QList<int>& records)
{
    TMailIndex& m = z.Mbx.Store.MailIndex;
    const TMailIndex before = m; // shares the lists until a record is marked
    bool marked = false;
    for (const int record : records) {
        if (record < 0 || record >= m.Count())
            continue;
        m.Type[record] = QByteArray(1, ReadPersonal);
        marked = true;
    }
    return marked && SaveMailIndexOrRestore(z, MailIndexPath(z), before);
}

bool UpdateMessage(Core& z, int record, const QByteArray& type, const QByteArray& title,
                   const QByteArray& from, const QByteArray& to, const QByteArray& body)
{
    TMailIndex& m = z.Mbx.Store.MailIndex;
    if (record < 0 || record >= m.Count())
        return false;
    const QByteArray numberText = QByteArray::number(NumberValue(m.Number[record]));
    const bool hadBody = QFileInfo::exists(MsgFilePath(z, numberText));
    const QByteArray oldBody = ReadMsgFile(z, numberText);
    if (!WriteMsgFile(z, numberText, body))
        return false;
    const TMailIndex before = m; // shares the lists until they change
    m.Size[record] = RawNumber(qint32(body.size()));
    m.Type[record] = type.left(TypeWidth);
    m.From[record] = Fit(from, CallWidth, ' ');
    m.To[record] = Fit(to, CallWidth, ' ');
    m.Title[record] = Fit(title, TitleWidth, ' ');
    if (SaveMailIndexOrRestore(z, MailIndexPath(z), before))
        return true;
    if (hadBody)
        WriteMsgFile(z, numberText, oldBody);
    else
        DeleteMsgFile(z, numberText);
    return false;
}

bool DeleteMessage(Core& z, const QByteArray& number)
{
    const TMailIndex before = z.Mbx.Store.MailIndex; // shares the lists until the record goes
    DeleteMailRecord(z, number);
    if (!SaveMailIndexOrRestore(z, MailIndexPath(z), before))
        return false;
    DeleteMsgFile(z, QByteArray::number(NumberValue(number)));
    return true;
}

bool DeleteMessages(Core& z, const std::vector<bool>& gone)
{
    TMailIndex& m = z.Mbx.Store.MailIndex;
    QList<QByteArray> numbers;
    for (int i = 0; i < m.Count() && size_t(i) < gone.size(); ++i)
        if (gone[size_t(i)])
            numbers.append(m.Number[i]);
    const TMailIndex before = m; // shares the lists until the records go
    m.RemoveRows(gone);
    if (!SaveMailIndexOrRestore(z, MailIndexPath(z), before))
        return false;
    DeleteMsgFilesLater(z, numbers);
    return true;
}

void UpdateMailInfo(Core& z)
{
    TMailStore& s = z.Mbx.Store;
    const TMailIndex& m = s.MailIndex;
    const QByteArray mine = MineCall(z);
    QList<QByteArray> calls; // in the letter case met first
    QSet<QByteArray> known;  // the same, upper-cased
    int unread = 0;
    for (int i = 0; i < m.Count(); ++i) {
        if (m.TypeOf(i) != 0)
            continue;
        const QByteArray t = TrimText(m.To[i]);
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
    s.MailForList.clear();
    if (calls.isEmpty())
        s.MailForList = " None";
    for (const QByteArray& c : calls)
        s.MailForList += ' ' + c;
    s.UnreadCount = unread;
    emit z.Mbx.View.MailCountChanged(unread);
}
