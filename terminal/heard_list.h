#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

struct Core;

// Kinds of monitored frames that the heard list counts.
enum : quint8 {
    HeardUI = 1, // the engine's "U" monitor frames
    HeardI = 2,  // "I"
    HeardS = 3,  // "S"
};

// Most rows that one port keeps after an update.
constexpr int HeardRowsPerPort = 100;

// The stations monitored on each radio port, newest first: nine columns of
// texts that always hold the same number of items; row i is item i of each.
struct THeardList {
    QList<QByteArray> Call;      // call sign with SSID, as the engine reported it
    QList<QByteArray> Via;       // digipeater path of the last frame heard
    QList<QByteArray> Port;      // 1-based radio port in decimal
    QList<QByteArray> Time;      // last heard, UTC, "dd.mm.yyyy hh:mm:ss"
    QList<QByteArray> DigiFlag;  // "*" while every frame came through a digipeater
    QList<QByteArray> ShortTime; // the same moment as "dd.mm hh:mm"
    QList<QByteArray> SCount;
    QList<QByteArray> UICount;
    QList<QByteArray> ICount;

    int Count() const { return int(Call.size()); }
    void Clear();
    void RemoveRow(int i);
};

void CreateHeardList(Core& z);
void FreeHeardList(Core& z);
// Reads "mheard.lst" into the (empty) list; a damaged file loads what it can.
void LoadHeardList(Core& z);
// Rewrites "mheard.lst" from the list; a failed write keeps the old file.
void SaveHeardList(Core& z);
// Empties the list and its file.
void ClearHeardList(Core& z);
// One line of "mheard.lst", appended as the bottom row without any test.
void ParseHeardLine(Core& z, const QByteArray& line);
// The line of "mheard.lst" for row i, with its CR LF.
QByteArray HeardLine(const THeardList& list, int i);

// Records one monitored frame: port is the engine's 0-based port (the list
// keeps port + 1), kind HeardUI, HeardI or HeardS, data the monitor text.
void UpdateHeardList(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& data,
                     quint8 kind);
// Keeps the first HeardRowsPerPort rows of the port (1-based decimal text).
void TrimHeardList(Core& z, const QByteArray& port);

// kind 0: "dd.mm.yyyy hh:mm:ss"; kind 1: "dd.mm hh:mm".
QByteArray FormatHeardTime(quint8 kind, quint16 year, quint16 month, quint16 day, quint16 hour,
                           quint16 minute, quint16 second);
QByteArray FormatHeardTime(quint8 kind, const QDateTime& utc);
// Reads a text in the long form back ("d.m.y h:m[:s]"); invalid when it is
// not a valid date and time in that order.
QDateTime ParseHeardTime(const QByteArray& text);

// The heard list as the text table that "Copy to Clipboard" puts on the clipboard.
QByteArray HeardListClipboardText(const THeardList& list);
