#include "terminal/heard_list.h"

#include "platform/clock.h"
#include "platform/codepage.h"
#include "platform/file_share.h"
#include "terminal/filters.h"
#include "terminal/text_lines.h"

#include <QFile>

#include <limits>

namespace {

QByteArray TwoDigits(quint16 v)
{
    QByteArray s = QByteArray::number(v);
    return v < 10 ? "0" + s : s;
}

// A counter plus one; a counter at the top of the range stays there.
qint64 CountUp(qint64 n) { return n < std::numeric_limits<qint64>::max() ? n + 1 : n; }

} // namespace

QByteArray HeardStation::PortText() const
{
    return asRead.port ? *asRead.port : QByteArray::number(port);
}

QByteArray HeardStation::TimeText() const
{
    return asRead.time ? *asRead.time : FormatHeardTime(HeardTimeFormat::Long, time);
}

QByteArray HeardStation::ShortTimeText() const
{
    return asRead.shortTime ? *asRead.shortTime : FormatHeardTime(HeardTimeFormat::Short, time);
}

QByteArray HeardStation::DigiFlagText() const
{
    return asRead.digiFlag ? *asRead.digiFlag : QByteArray(viaDigipeater ? "*" : "");
}

QByteArray HeardStation::CountText(HeardKind kind) const
{
    switch (kind) {
    case HeardKind::UI:
        return asRead.uiCount ? *asRead.uiCount : QByteArray::number(uiCount);
    case HeardKind::I:
        return asRead.iCount ? *asRead.iCount : QByteArray::number(iCount);
    default:
        break;
    }
    return asRead.sCount ? *asRead.sCount : QByteArray::number(sCount);
}

HeardList::HeardList(const QString& appDir, const platform::Clock& clock)
    : appDir_(appDir), clock_(clock)
{
}

void HeardList::UpdateHeardList(quint8 port, const QByteArray& callFrom, const QByteArray& data,
                                HeardKind kind)
{
    if (!IsValidCallsign(callFrom))
        return;
    HeardStation heard;
    heard.call = callFrom;
    heard.port = int(port) + 1;
    heard.time = clock_.NowUtc().toUTC();
    // The file keeps whole seconds: the row reads back as it was written.
    heard.time.setTime(
        QTime(heard.time.time().hour(), heard.time.time().minute(), heard.time.time().second()));

    const qsizetype lt = data.indexOf('<');
    if (lt >= 0) {
        const QByteArray header = data.left(lt);
        const qsizetype v = header.indexOf("Via ");
        if (v >= 0) {
            // The path comes from the air: a ";" or a line end in it would
            // shift the fields or split the row of "mheard.lst".
            heard.via = DropFieldBreaks(TrimText(header.mid(v + 4)));
            heard.viaDigipeater = heard.via.contains('*');
        }
    }

    for (int r = 0; r < Count();) {
        const HeardStation& old = rows[r];
        if (old.call == callFrom && !old.asRead.port && old.port == heard.port) {
            heard.uiCount = old.uiCount;
            heard.iCount = old.iCount;
            heard.sCount = old.sCount;
            heard.asRead.uiCount = old.asRead.uiCount;
            heard.asRead.iCount = old.asRead.iCount;
            heard.asRead.sCount = old.asRead.sCount;
            if (old.DigiFlagText().isEmpty())
                heard.viaDigipeater = false;
            rows.removeAt(r);
        } else {
            ++r;
        }
    }

    switch (kind) {
    case HeardKind::UI:
        heard.uiCount = CountUp(heard.uiCount);
        heard.asRead.uiCount.reset();
        break;
    case HeardKind::I:
        heard.iCount = CountUp(heard.iCount);
        heard.asRead.iCount.reset();
        break;
    case HeardKind::S:
        heard.sCount = CountUp(heard.sCount);
        heard.asRead.sCount.reset();
        break;
    default:
        break;
    }

    rows.prepend(heard);
    TrimHeardList(heard.port);
}

void HeardList::TrimHeardList(int port)
{
    int seen = 0;
    for (int r = 0; r < Count();) {
        const HeardStation& row = rows[r];
        if (!row.asRead.port && row.port == port && ++seen > HeardRowsPerPort)
            rows.removeAt(r);
        else
            ++r;
    }
}

QByteArray FormatHeardTime(HeardTimeFormat format, quint16 year, quint16 month, quint16 day,
                           quint16 hour, quint16 minute, quint16 second)
{
    if (format == HeardTimeFormat::Short)
        return TwoDigits(day) + '.' + TwoDigits(month) + ' ' + TwoDigits(hour) + ':' +
               TwoDigits(minute);
    return TwoDigits(day) + '.' + TwoDigits(month) + '.' + QByteArray::number(year) + ' ' +
           TwoDigits(hour) + ':' + TwoDigits(minute) + ':' + TwoDigits(second);
}

QByteArray FormatHeardTime(HeardTimeFormat format, const QDateTime& utc)
{
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime tm = t.time();
    return FormatHeardTime(format, quint16(d.year()), quint16(d.month()), quint16(d.day()),
                           quint16(tm.hour()), quint16(tm.minute()), quint16(tm.second()));
}

namespace {

// Whole numbers of 1 to maxDigits digits separated by sep; false when the
// text is anything else.
bool SplitNumbers(const QByteArray& text, char sep, int minParts, int maxParts, int maxDigits,
                  QList<int>& out)
{
    const QList<QByteArray> parts = text.split(sep);
    if (parts.size() < minParts || parts.size() > maxParts)
        return false;
    for (const QByteArray& p : parts) {
        if (p.isEmpty() || p.size() > maxDigits || KeepDigits(p) != p)
            return false;
        out.append(p.toInt());
    }
    return true;
}

} // namespace

QDateTime ParseHeardTime(const QByteArray& text)
{
    const QList<QByteArray> parts = TrimText(text).split(' ');
    if (parts.isEmpty() || parts.size() > 2)
        return {};
    QList<int> d, t;
    if (!SplitNumbers(parts[0], '.', 3, 3, 4, d))
        return {};
    if (parts.size() == 2 && !SplitNumbers(parts[1], ':', 2, 3, 2, t))
        return {};
    const QDate date(d[2], d[1], d[0]);
    while (t.size() < 3)
        t.append(0);
    const QTime time(t[0], t[1], t[2]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

namespace {

// A decimal count as the file holds it; any other text counts as 0.
qint64 ReadCount(const QByteArray& text, std::optional<QByteArray>& asRead)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok, 10);
    if (!ok || QByteArray::number(n) != text)
        asRead = text;
    return ok ? n : 0;
}

} // namespace

void HeardList::ParseHeardLine(const QByteArray& line)
{
    QList<QByteArray> fields;
    qsizetype start = 0;
    while (fields.size() < 9) {
        const qsizetype end = line.indexOf(';', start);
        if (end < 0)
            break;
        fields.append(TrimText(line.mid(start, end - start)));
        start = end + 1;
    }
    auto field = [&fields](int n, const char* missing) {
        return n <= fields.size() ? fields[n - 1] : QByteArray(missing);
    };
    HeardStation row;
    HeardStation::AsRead& raw = row.asRead;

    const QByteArray port = field(1, "");
    bool ok = false;
    row.port = port.toInt(&ok, 10);
    if (!ok || QByteArray::number(row.port) != port) {
        raw.port = port;
        row.port = ok ? row.port : 0;
    }
    row.call = field(2, "");
    const QByteArray time = field(3, "");
    row.time = ParseHeardTime(time);
    if (!row.time.isValid() || FormatHeardTime(HeardTimeFormat::Long, row.time) != time)
        raw.time = time;
    row.via = field(4, "");
    const QByteArray shortTime = field(5, "");
    if (raw.time || FormatHeardTime(HeardTimeFormat::Short, row.time) != shortTime)
        raw.shortTime = shortTime;
    const QByteArray digiFlag = field(6, "");
    row.viaDigipeater = !digiFlag.isEmpty();
    if (!digiFlag.isEmpty() && digiFlag != "*")
        raw.digiFlag = digiFlag;
    row.uiCount = ReadCount(field(7, "0"), raw.uiCount);
    row.iCount = ReadCount(field(8, "0"), raw.iCount);
    row.sCount = ReadCount(field(9, "0"), raw.sCount);
    rows.append(row);
}

void HeardList::LoadHeardList()
{
    QFile f(appDir_ + QStringLiteral("mheard.lst"));
    if (!platform::OpenShared(f, QIODevice::ReadOnly, platform::FileShare::Shared))
        return;
    // A mark that an editor put before the first port number is no part of it.
    const QByteArray text = platform::WithoutByteOrderMark(f.readAll());
    for (const QByteArray& line : SplitTextLines(text))
        if (!line.isEmpty())
            ParseHeardLine(line);
}

QByteArray HeardLine(const HeardStation& row)
{
    QByteArray line;
    for (const QByteArray& field :
         {row.PortText(), row.call, row.TimeText(), row.via, row.ShortTimeText(),
          row.DigiFlagText(), row.CountText(HeardKind::UI), row.CountText(HeardKind::I),
          row.CountText(HeardKind::S)})
        line += DropFieldBreaks(field) + ';';
    return line + "\r\n";
}

void HeardList::SaveHeardList() const
{
    if (appDir_.isEmpty())
        return;
    QByteArray text;
    for (const HeardStation& row : rows)
        text += HeardLine(row);
    WriteFileAtomically(appDir_ + QStringLiteral("mheard.lst"),
                        platform::WithByteOrderMark(text, false));
}

void HeardList::ClearHeardList()
{
    Clear();
    SaveHeardList();
}

QByteArray HeardListClipboardText(const QList<HeardStation>& rows)
{
    if (rows.isEmpty())
        return {};
    QByteArray text = "Callsign    Date       Time     Digi\r\n"
                      "--------    ---------- --------\r\n";
    for (const HeardStation& row : rows)
        text += row.PortText() + ':' + row.call.leftJustified(9, ' ', true) + ' ' + row.TimeText() +
                ' ' + row.via + "\r\n";
    return text;
}
