#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace platform {
class Clock;
}

// Kinds of monitored frames that the heard list counts: the engine's "U",
// "I" and "S" monitor frames.
enum class HeardKind : quint8 { UI = 1, I = 2, S = 3 };

// Most rows that one port keeps after an update.
constexpr int HeardRowsPerPort = 100;

// One station of the heard list.
struct HeardStation {
    QByteArray call;            // call sign with SSID, as the engine reported it
    QByteArray via;             // digipeater path of the last frame heard
    int port = 0;               // 1-based radio port
    QDateTime time;             // last heard, UTC, to the second
    bool viaDigipeater = false; // every frame came through a digipeater
    qint64 uiCount = 0;
    qint64 iCount = 0;
    qint64 sCount = 0;

    // The fields that a damaged "mheard.lst" held in another form than the
    // program writes them: each is shown, matched and written back as it was
    // read while the row keeps it (a count until it counts up, the others
    // until the station is heard again). A port read so never matches a
    // port that a frame is heard on; a count read so counts up from its
    // value as a number, or from 0.
    struct AsRead {
        std::optional<QByteArray> port, time, shortTime, digiFlag, uiCount, iCount, sCount;
    } asRead;

    QByteArray PortText() const;      // decimal
    QByteArray TimeText() const;      // "dd.mm.yyyy hh:mm:ss"
    QByteArray ShortTimeText() const; // "dd.mm hh:mm"
    QByteArray DigiFlagText() const;  // "*" while every frame came through a digipeater
    QByteArray CountText(HeardKind kind) const;
};

// The stations monitored on each radio port, newest first, and their file
// "mheard.lst" in the program directory.
class HeardList {
public:
    // appDir is set at start; the clock gives the times of the updates.
    HeardList(const QString& appDir, const platform::Clock& clock);

    QList<HeardStation> rows;

    int Count() const { return int(rows.size()); }
    void Clear() { rows.clear(); }
    // Reads "mheard.lst" into the (empty) list; a damaged file loads what it can.
    void LoadHeardList();
    // Rewrites "mheard.lst" from the list; a failed write keeps the old file.
    void SaveHeardList() const;
    // Empties the list and its file.
    void ClearHeardList();
    // One line of "mheard.lst", appended as the bottom row without any test.
    void ParseHeardLine(const QByteArray& line);

    // Records one monitored frame: port is the engine's 0-based port (the
    // list keeps port + 1), data the monitor text; a kind of no other
    // value counts nothing.
    void UpdateHeardList(quint8 port, const QByteArray& callFrom, const QByteArray& data,
                         HeardKind kind);
    // Keeps the first HeardRowsPerPort rows of the 1-based port.
    void TrimHeardList(int port);

private:
    const QString& appDir_;
    const platform::Clock& clock_;
};

// The line of "mheard.lst" for a row, with its CR LF.
QByteArray HeardLine(const HeardStation& row);

// The two forms in which a heard time is written.
enum class HeardTimeFormat : quint8 {
    Long,  // "dd.mm.yyyy hh:mm:ss"
    Short, // "dd.mm hh:mm"
};

QByteArray FormatHeardTime(HeardTimeFormat format, quint16 year, quint16 month, quint16 day,
                           quint16 hour, quint16 minute, quint16 second);
QByteArray FormatHeardTime(HeardTimeFormat format, const QDateTime& utc);
// Reads a text in the long form back ("d.m.y h:m[:s]"); invalid when it is
// not a valid date and time in that order.
QDateTime ParseHeardTime(const QByteArray& text);

// The heard list as the text table that "Copy to Clipboard" puts on the clipboard.
QByteArray HeardListClipboardText(const QList<HeardStation>& rows);
