#pragma once

#include <QByteArray>
#include <QList>

struct Core;

// The connect history: call signs and their digipeater paths, one pair a line.
struct TCallToHistory {
    QList<QByteArray> CallToCalls;
    QList<QByteArray> CallToDigis; // item i belongs to CallToCalls item i
};

void CreateCallToLists(Core& z);
void FreeCallToLists(Core& z);

// Reads "callto.lst" into the history; false when the file could not be read
// (the entries read so far stay).
bool LoadCallToList(Core& z);
// Rewrites "callto.lst" from the history; a failed write keeps the old file.
bool SaveCallToList(Core& z);
// One line of "callto.lst"; false when it gives no entry.
bool ParseCallToLine(const QByteArray& line, QByteArray& call, QByteArray& digis);

// The first entry with this call sign, letter case ignored, or -1.
int FindCallTo(const TCallToHistory& h, const QByteArray& call);
// Appends the pair unless the call sign is there already; the texts lose any
// ";", carriage return and line feed, which the file cannot hold.
void AddCallTo(TCallToHistory& h, const QByteArray& call, const QByteArray& digis);
// Removes the entry of this call sign; false when there is none.
bool DeleteCallTo(TCallToHistory& h, const QByteArray& call);
// New digipeaters for entry i; false when there is no such entry.
bool UpdateCallToDigis(TCallToHistory& h, int i, const QByteArray& digis);

// The history buttons of the Connect dialog: each changes the history as the
// routine above does and rewrites "callto.lst", also when the history stayed
// as it was (the file then loses the lines that held no entry).

// Nothing happens for an empty call sign: false then.
bool AddToCallToHistory(Core& z, const QByteArray& call, const QByteArray& digis);
enum class CallToDeletion {
    NothingDone, // an empty call sign or an empty history: no file written
    NotFound,
    Deleted,
};
CallToDeletion DeleteFromCallToHistory(Core& z, const QByteArray& call);
// false, and nothing written, when there is no entry i.
bool UpdateCallToHistory(Core& z, int i, const QByteArray& digis);
