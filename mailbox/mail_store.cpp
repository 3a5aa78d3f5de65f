#include "mailbox/mail_store.h"

#include "app/filters.h"
#include "app/zelk.h"
#include "mailbox/mbx_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

constexpr qint64 ReadChunk = 65535;
// Bodies are the program's own files; a file beyond this is not a message
// body and is not taken whole into memory.
constexpr qint64 MaxBodyRead = 16 * 1024 * 1024;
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

QDateTime DateEpoch() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

} // namespace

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

QByteArray MineCall(const Zelk& z)
{
    for (const QByteArray& piece : z.Cfg.MbxCall.split('-')) {
        const QByteArray t = TrimText(piece);
        if (!t.isEmpty())
            return t;
    }
    return {};
}

QString MailIndexPath(const Zelk& z) { return z.AppDir + QStringLiteral("mailbox.idx"); }

QString MsgFilePath(const Zelk& z, const QByteArray& numberText)
{
    bool ok = false;
    const int n = numberText.toInt(&ok, 10);
    // Only the exact decimal text of a valid number names a file: no sign,
    // blank, leading zero or separator can shape the path.
    if (!ok || n < 0 || n > MaxMsgNumber || QByteArray::number(n) != numberText)
        return {};
    const QString text = QString::fromLatin1(numberText);
    return z.AppDir + QStringLiteral("MAIL/") + text.right(1) + QLatin1Char('/') + text +
           QStringLiteral(".msg");
}

void MailboxInit(Zelk& z)
{
    z.Mbx.Store = TMailStore();
    const QString index = MailIndexPath(z);
    if (!QFileInfo::exists(index)) {
        QFile f(index);
        if (f.open(QIODevice::WriteOnly))
            f.close();
    }
    QDir dir(z.AppDir);
    dir.mkpath(QStringLiteral("MAIL"));
    for (int d = 0; d <= 9; ++d)
        dir.mkpath(QStringLiteral("MAIL/%1").arg(d));
    LoadMailIndex(z, index);
    for (int s = 0; s < MailBoxCount; ++s)
        MbxReset(z, s);
}

void MailboxDone(Zelk& z) { z.Mbx.Store.MailIndex.Clear(); }

void LoadMailIndex(Zelk& z, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const qint64 length = f.size();
    qint64 done = 0;
    while (done < length) {
        const QByteArray block = f.read(MailRecordSize);
        if (block.isEmpty())
            break;
        done += block.size();
        if (block.size() == MailRecordSize)
            ParseIndexRecord(z, block);
    }
}

void ParseIndexRecord(Zelk& z, const QByteArray& record)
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
    m.Type.append(record.mid(16, TypeWidth));
    m.From.append(record.mid(17, CallWidth));
    m.To.append(record.mid(23, CallWidth));
    m.Reserved.append(record.mid(29, CallWidth));
    m.Title.append(record.mid(35, TitleWidth));
    z.Mbx.Store.LastMsgNumber = number;
}

void BackupMailIndex(const QString& path)
{
    if (!QFileInfo::exists(path))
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
        bytes += m.Number[i] + m.Size[i] + m.Date[i] + m.Type[i] + m.From[i] + m.To[i] +
                 m.Reserved[i] + m.Title[i];
    return bytes;
}

bool SaveMailIndex(Zelk& z, const QString& path)
{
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

void AddMailRecord(Zelk& z, const QString& path, const QByteArray& number, const QByteArray& date,
                   const QByteArray& type, const QByteArray& title, const QByteArray& from,
                   const QByteArray& to, const QByteArray& reserved, const QByteArray& size)
{
    TMailIndex& m = z.Mbx.Store.MailIndex;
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
    SaveMailIndex(z, path);
}

void DeleteMailRecord(Zelk& z, const QByteArray& number)
{
    TMailIndex& m = z.Mbx.Store.MailIndex;
    m.RemoveAt(m.Find(number));
}

QByteArray NewMsgNumber(Zelk& z)
{
    TMailStore& s = z.Mbx.Store;
    // The last record need not hold the highest number (a replaced record
    // moves to the end, numbers wrap after 999999): a number still in use
    // would overwrite that message and its body. The numbers in use are
    // gathered once, so a long run of them costs one pass over the index.
    QSet<qint32> used;
    used.reserve(s.MailIndex.Count());
    for (const QByteArray& raw : s.MailIndex.Number)
        used.insert(NumberValue(raw));
    QByteArray n = IncMsgNumber(s.LastMsgNumber);
    for (int tries = 0; tries <= MaxMsgNumber && used.contains(NumberValue(n)); ++tries)
        n = IncMsgNumber(n);
    s.LastMsgNumber = n;
    return n;
}

QByteArray ReadMsgFile(const Zelk& z, const QByteArray& numberText)
{
    const QString path = MsgFilePath(z, numberText);
    QByteArray body;
    if (path.isEmpty())
        return body;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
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

bool WriteMsgFile(const Zelk& z, const QByteArray& numberText, const QByteArray& body)
{
    const QString path = MsgFilePath(z, numberText);
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    return f.write(body) == body.size();
}

void DeleteMsgFile(const Zelk& z, const QByteArray& numberText)
{
    const QString path = MsgFilePath(z, numberText);
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

void UpdateMailInfo(Zelk& z)
{
    TMailStore& s = z.Mbx.Store;
    const TMailIndex& m = s.MailIndex;
    const QByteArray mine = MineCall(z);
    QList<QByteArray> calls;
    int unread = 0;
    for (int i = 0; i < m.Count(); ++i) {
        if (m.TypeOf(i) != 0)
            continue;
        const QByteArray t = TrimText(m.To[i]);
        const QByteArray key = UpperCaseText(t);
        bool known = false;
        for (const QByteArray& c : calls)
            known = known || UpperCaseText(c) == key;
        if (!known)
            calls.append(t);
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
    ShowMailCount(z, unread);
}
