#include "terminal/connect_history.h"

#include "core/core.h"
#include "platform/codepage.h"
#include "platform/file_share.h"
#include "terminal/filters.h"
#include "terminal/text_lines.h"

#include <QFile>

void CreateCallToLists(Core& z)
{
    z.CallTo.CallToCalls.clear();
    z.CallTo.CallToDigis.clear();
}

void FreeCallToLists(Core& z) { CreateCallToLists(z); }

namespace {
QString CallToPath(const Core& z) { return z.AppDir + QStringLiteral("callto.lst"); }
} // namespace

bool ParseCallToLine(const QByteArray& line, QByteArray& call, QByteArray& digis)
{
    call.clear();
    digis.clear();
    const qsizetype first = line.indexOf(';');
    if (first < 0)
        return false;
    call = TrimText(line.left(first));
    const QByteArray rest = line.mid(first + 1);
    const qsizetype second = rest.indexOf(';');
    if (second >= 0)
        digis = TrimText(rest.left(second));
    return !call.isEmpty();
}

bool LoadCallToList(Core& z)
{
    QFile f(CallToPath(z));
    if (!platform::OpenShared(f, QIODevice::ReadOnly, platform::FileShare::Shared))
        return false;
    // A mark that an editor put before the first call sign is no part of it.
    const QByteArray text = platform::WithoutByteOrderMark(f.readAll());
    const bool whole = f.error() == QFileDevice::NoError;
    for (const QByteArray& line : SplitTextLines(text)) {
        QByteArray call, digis;
        if (!line.isEmpty() && ParseCallToLine(line, call, digis)) {
            z.CallTo.CallToCalls.append(call);
            z.CallTo.CallToDigis.append(digis);
        }
    }
    return whole;
}

bool SaveCallToList(Core& z)
{
    if (z.AppDir.isEmpty())
        return false;
    const TCallToHistory& h = z.CallTo;
    QByteArray text;
    for (int i = 0; i < h.CallToCalls.size(); ++i)
        text += DropFieldBreaks(h.CallToCalls[i]) + ';' + DropFieldBreaks(h.CallToDigis.value(i)) +
                ";\r\n";
    return WriteFileAtomically(CallToPath(z), platform::WithByteOrderMark(text, false));
}

int FindCallTo(const TCallToHistory& h, const QByteArray& call)
{
    const QByteArray key = UpperCaseText(call);
    for (int i = 0; i < h.CallToCalls.size(); ++i)
        if (UpperCaseText(h.CallToCalls[i]) == key)
            return i;
    return -1;
}

void AddCallTo(TCallToHistory& h, const QByteArray& call, const QByteArray& digis)
{
    const QByteArray storedCall = DropFieldBreaks(call);
    if (storedCall.isEmpty() || FindCallTo(h, storedCall) >= 0)
        return;
    h.CallToCalls.append(storedCall);
    h.CallToDigis.append(DropFieldBreaks(digis));
}

bool DeleteCallTo(TCallToHistory& h, const QByteArray& call)
{
    const int i = FindCallTo(h, DropFieldBreaks(call));
    if (i < 0)
        return false;
    h.CallToCalls.removeAt(i);
    if (i < h.CallToDigis.size())
        h.CallToDigis.removeAt(i);
    return true;
}

bool UpdateCallToDigis(TCallToHistory& h, int i, const QByteArray& digis)
{
    if (i < 0 || i >= h.CallToDigis.size())
        return false;
    h.CallToDigis[i] = DropFieldBreaks(digis);
    return true;
}

bool AddToCallToHistory(Core& z, const QByteArray& call, const QByteArray& digis)
{
    if (call.isEmpty())
        return false;
    AddCallTo(z.CallTo, call, digis);
    SaveCallToList(z);
    return true;
}

CallToDeletion DeleteFromCallToHistory(Core& z, const QByteArray& call)
{
    if (z.CallTo.CallToCalls.isEmpty() || call.isEmpty())
        return CallToDeletion::NothingDone;
    const bool deleted = DeleteCallTo(z.CallTo, call);
    SaveCallToList(z);
    return deleted ? CallToDeletion::Deleted : CallToDeletion::NotFound;
}

bool UpdateCallToHistory(Core& z, int i, const QByteArray& digis)
{
    if (!UpdateCallToDigis(z.CallTo, i, digis))
        return false;
    SaveCallToList(z);
    return true;
}
