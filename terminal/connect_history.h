#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One entry of the connect history.
struct ConnectEntry {
    QByteArray call;
    QByteArray digipeaters; // separated with commas

    bool operator==(const ConnectEntry&) const = default;
};

// What the Delete button of the Connect dialog did.
enum class CallToDeletion {
    NothingDone, // an empty call sign or an empty history: no file written
    NotFound,
    Deleted,
};

// The connect history, and its file "callto.lst" in the program directory:
// call signs and their digipeater paths, one pair a line.
class ConnectHistory {
public:
    // appDir is set at start.
    explicit ConnectHistory(const QString& appDir) : appDir_(appDir) {}

    QList<ConnectEntry> entries;

    void Clear() { entries.clear(); }
    // Reads "callto.lst" into the history; false when the file could not be
    // read (the entries read so far stay).
    bool LoadCallToList();
    // Rewrites "callto.lst" from the history; a failed write keeps the old file.
    bool SaveCallToList() const;

    // The first entry with this call sign, letter case ignored, or -1.
    int FindCallTo(const QByteArray& call) const;
    // Appends the pair unless the call sign is there already; the texts lose
    // any ";", carriage return and line feed, which the file cannot hold.
    void AddCallTo(const QByteArray& call, const QByteArray& digis);
    // Removes the entry of this call sign; false when there is none.
    bool DeleteCallTo(const QByteArray& call);
    // New digipeaters for entry i; false when there is no such entry.
    bool UpdateCallToDigis(int i, const QByteArray& digis);

    // The history buttons of the Connect dialog: each changes the history as
    // the routine above does and rewrites "callto.lst", also when the history
    // stayed as it was (the file then loses the lines that held no entry).

    // Nothing happens for an empty call sign: false then.
    bool AddToCallToHistory(const QByteArray& call, const QByteArray& digis);
    CallToDeletion DeleteFromCallToHistory(const QByteArray& call);
    // false, and nothing written, when there is no entry i.
    bool UpdateCallToHistory(int i, const QByteArray& digis);

private:
    const QString& appDir_;
};

// One line of "callto.lst"; false when it gives no entry.
bool ParseCallToLine(const QByteArray& line, QByteArray& call, QByteArray& digis);
