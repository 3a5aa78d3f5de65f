/*
 * Holds the list of stations to connect to and carries it to and from a text file. Loading splits
 * the file into lines and parses each into an entry; saving writes the whole list anew. The dialog
 * routines at the end change the list in memory first and then save it.
 */
#include "terminal/connect_history.h"

#include "platform/codepage.h"
#include "platform/file_share.h"
#include "terminal/filters.h"
#include "terminal/text_lines.h"

#include <QFile>

// The first semicolon is required, and the digipeaters count only when a second one closes them.
// "CALL1;DIGI1,DIGI2;" gives CALL1 and "DIGI1,DIGI2", while "CALL1;DIGI1" gives CALL1 with no
// digipeaters. Text after the second semicolon is ignored.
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

// Appends to the entries already there and does not look for duplicates; call Clear first to get
// the file's content alone.
bool ConnectHistory::LoadCallToList()
{
    QFile f(appDir_ + QStringLiteral("callto.lst"));
    if (!platform::OpenShared(f, QIODevice::ReadOnly, platform::FileShare::Shared))
        return false;
    // A mark that an editor put before the first call sign is no part of it.
    const QByteArray text = platform::WithoutByteOrderMark(f.readAll());
    // A read that broke off still yields its lines as entries, and the result tells that they may
    // not be all.
    const bool whole = f.error() == QFileDevice::NoError;
    for (const QByteArray& line : SplitTextLines(text)) {
        ConnectEntry entry;
        if (!line.isEmpty() && ParseCallToLine(line, entry.call, entry.digipeaters))
            entries.append(entry);
    }
    return whole;
}

bool ConnectHistory::SaveCallToList() const
{
    // Without a directory the name would be relative to the current working directory.
    if (appDir_.isEmpty())
        return false;
    QByteArray text;
    for (const ConnectEntry& e : entries)
        text += DropFieldBreaks(e.call) + ';' + DropFieldBreaks(e.digipeaters) + ";\r\n";
    return WriteFileAtomically(appDir_ + QStringLiteral("callto.lst"),
                               platform::WithByteOrderMark(text, false));
}

int ConnectHistory::FindCallTo(const QByteArray& call) const
{
    const QByteArray key = UpperCaseText(call);
    for (int i = 0; i < entries.size(); ++i)
        if (UpperCaseText(entries[i].call) == key)
            return i;
    return -1;
}

// Cleans the call before the search, so that the form compared is the form stored. An entry found
// keeps its old digipeaters.
void ConnectHistory::AddCallTo(const QByteArray& call, const QByteArray& digis)
{
    const QByteArray storedCall = DropFieldBreaks(call);
    if (storedCall.isEmpty() || FindCallTo(storedCall) >= 0)
        return;
    entries.append({storedCall, DropFieldBreaks(digis)});
}

bool ConnectHistory::DeleteCallTo(const QByteArray& call)
{
    // The same cleaning as in AddCallTo, or a typed call with a semicolon would miss its stored
    // entry.
    const int i = FindCallTo(DropFieldBreaks(call));
    if (i < 0)
        return false;
    entries.removeAt(i);
    return true;
}

bool ConnectHistory::UpdateCallToDigis(int i, const QByteArray& digis)
{
    if (i < 0 || i >= entries.size())
        return false;
    entries[i].digipeaters = DropFieldBreaks(digis);
    return true;
}

// The result covers just the empty call: a duplicate or a failed write also gives true.
bool ConnectHistory::AddToCallToHistory(const QByteArray& call, const QByteArray& digis)
{
    if (call.isEmpty())
        return false;
    AddCallTo(call, digis);
    SaveCallToList();
    return true;
}

CallToDeletion ConnectHistory::DeleteFromCallToHistory(const QByteArray& call)
{
    if (entries.isEmpty() || call.isEmpty())
        return CallToDeletion::NothingDone;
    const bool deleted = DeleteCallTo(call);
    SaveCallToList();
    return deleted ? CallToDeletion::Deleted : CallToDeletion::NotFound;
}

bool ConnectHistory::UpdateCallToHistory(int i, const QByteArray& digis)
{
    if (!UpdateCallToDigis(i, digis))
        return false;
    SaveCallToList();
    return true;
}
