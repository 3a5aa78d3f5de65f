#include "terminal/heard_list.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/file_share.h"
#include "terminal/filters.h"
#include "terminal/text_lines.h"

#include <QFile>

#include <limits>

void THeardList::Clear()
{
    for (QList<QByteArray>* column :
         {&Call, &Via, &Port, &Time, &DigiFlag, &ShortTime, &SCount, &UICount, &ICount})
        column->clear();
}

void THeardList::RemoveRow(int i)
{
    for (QList<QByteArray>* column :
         {&Call, &Via, &Port, &Time, &DigiFlag, &ShortTime, &SCount, &UICount, &ICount})
        column->removeAt(i);
}

void CreateHeardList(Core& z) { z.HeardList.Clear(); }
void FreeHeardList(Core& z) { z.HeardList.Clear(); }

namespace {

QString HeardFilePath(const Core& z) { return z.AppDir + QStringLiteral("mheard.lst"); }

QByteArray TwoDigits(quint16 v)
{
    QByteArray s = QByteArray::number(v);
    return v < 10 ? "0" + s : s;
}

// A counter text plus one; a text that is no decimal whole number counts as 0,
// and a counter at the top of the range stays there.
QByteArray CountUp(const QByteArray& counter)
{
    bool ok = false;
    qint64 n = counter.toLongLong(&ok, 10);
    if (!ok)
        n = 0;
    if (n < std::numeric_limits<qint64>::max())
        ++n;
    return QByteArray::number(n);
}

} // namespace

void UpdateHeardList(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& data,
                     quint8 kind)
{
    if (!IsValidCallsign(callFrom))
        return;
    const QDateTime now = z.Clock.NowUtc();
    const QByteArray portText = QByteArray::number(int(port) + 1);

    QByteArray via;
    QByteArray digiFlag;
    const qsizetype lt = data.indexOf('<');
    if (lt >= 0) {
        const QByteArray header = data.left(lt);
        const qsizetype v = header.indexOf("Via ");
        if (v >= 0) {
            // The path comes from the air: a ";" or a line end in it would
            // shift the fields or split the row of "mheard.lst".
            via = DropFieldBreaks(TrimText(header.mid(v + 4)));
            if (via.contains('*'))
                digiFlag = "*";
        }
    }

    QByteArray ui = "0", i = "0", s = "0";
    THeardList& h = z.HeardList;
    for (int r = 0; r < h.Count();) {
        if (h.Call[r] == callFrom && h.Port[r] == portText) {
            ui = h.UICount[r];
            i = h.ICount[r];
            s = h.SCount[r];
            if (h.DigiFlag[r].isEmpty())
                digiFlag.clear();
            h.RemoveRow(r);
        } else {
            ++r;
        }
    }

    switch (kind) {
    case HeardUI:
        ui = CountUp(ui);
        break;
    case HeardI:
        i = CountUp(i);
        break;
    case HeardS:
        s = CountUp(s);
        break;
    default:
        break;
    }

    h.Call.prepend(callFrom);
    h.Via.prepend(via);
    h.Port.prepend(portText);
    h.Time.prepend(FormatHeardTime(0, now));
    h.DigiFlag.prepend(digiFlag);
    h.ShortTime.prepend(FormatHeardTime(1, now));
    h.SCount.prepend(s);
    h.UICount.prepend(ui);
    h.ICount.prepend(i);

    TrimHeardList(z, portText);
}

void TrimHeardList(Core& z, const QByteArray& port)
{
    THeardList& h = z.HeardList;
    int seen = 0;
    for (int r = 0; r < h.Count();) {
        if (h.Port[r] == port && ++seen > HeardRowsPerPort)
            h.RemoveRow(r);
        else
            ++r;
    }
}

QByteArray FormatHeardTime(quint8 kind, quint16 year, quint16 month, quint16 day, quint16 hour,
                           quint16 minute, quint16 second)
{
    if (kind == 1)
        return TwoDigits(day) + '.' + TwoDigits(month) + ' ' + TwoDigits(hour) + ':' +
               TwoDigits(minute);
    return TwoDigits(day) + '.' + TwoDigits(month) + '.' + QByteArray::number(year) + ' ' +
           TwoDigits(hour) + ':' + TwoDigits(minute) + ':' + TwoDigits(second);
}

QByteArray FormatHeardTime(quint8 kind, const QDateTime& utc)
{
    const QDateTime t = utc.toUTC();
    const QDate d = t.date();
    const QTime tm = t.time();
    return FormatHeardTime(kind, quint16(d.year()), quint16(d.month()), quint16(d.day()),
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

void ParseHeardLine(Core& z, const QByteArray& line)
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
    THeardList& h = z.HeardList;
    h.Port.append(field(1, ""));
    h.Call.append(field(2, ""));
    h.Time.append(field(3, ""));
    h.Via.append(field(4, ""));
    h.ShortTime.append(field(5, ""));
    h.DigiFlag.append(field(6, ""));
    h.UICount.append(field(7, "0"));
    h.ICount.append(field(8, "0"));
    h.SCount.append(field(9, "0"));
}

void LoadHeardList(Core& z)
{
    QFile f(HeardFilePath(z));
    if (!platform::OpenShared(f, QIODevice::ReadOnly, platform::FileShare::Shared))
        return;
    // A mark that an editor put before the first port number is no part of it.
    const QByteArray text = platform::WithoutByteOrderMark(f.readAll());
    for (const QByteArray& line : SplitTextLines(text))
        if (!line.isEmpty())
            ParseHeardLine(z, line);
}

QByteArray HeardLine(const THeardList& h, int i)
{
    QByteArray line;
    for (const QByteArray* field : {&h.Port[i], &h.Call[i], &h.Time[i], &h.Via[i], &h.ShortTime[i],
                                    &h.DigiFlag[i], &h.UICount[i], &h.ICount[i], &h.SCount[i]})
        line += DropFieldBreaks(*field) + ';';
    return line + "\r\n";
}

void SaveHeardList(Core& z)
{
    if (z.AppDir.isEmpty())
        return;
    QByteArray text;
    for (int i = 0; i < z.HeardList.Count(); ++i)
        text += HeardLine(z.HeardList, i);
    WriteFileAtomically(HeardFilePath(z), platform::WithByteOrderMark(text, false));
}

void ClearHeardList(Core& z)
{
    z.HeardList.Clear();
    SaveHeardList(z);
}

QByteArray HeardListClipboardText(const THeardList& h)
{
    if (h.Count() == 0)
        return {};
    QByteArray text = "Callsign    Date       Time     Digi\r\n"
                      "--------    ---------- --------\r\n";
    for (int i = 0; i < h.Count(); ++i)
        text += h.Port[i] + ':' + h.Call[i].leftJustified(9, ' ', true) + ' ' + h.Time[i] + ' ' +
                h.Via[i] + "\r\n";
    return text;
}
