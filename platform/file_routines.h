#pragma once

#include <QByteArray>
#include <QString>

// The file work of a YAPP transfer, also used for the channel logs and the
// text files. No routine keeps a file open between calls: each opens the
// file, does one thing and closes it, so every call measures the file
// afresh. They show nothing and report by a result code; each routine has
// its own codes among these.
enum class FileResult : quint8 {
    FileFailed = 0,         // any routine: the file could not be used
    ReceiveFileEmpty = 1,   // YappOpenReceiveFile: created, or there and empty
    ReceiveFileHasData = 2, // YappOpenReceiveFile: there and holds data
    FileAppended = 3,       // AppendToFile
    FileChunkRead = 4,      // ReadFileChunk: a chunk was read
    FileAtEnd = 5,          // ReadFileChunk: nothing more from the offset on
    SendFileOpened = 6,     // YappOpenSendFile
};

// The most bytes ReadFileChunk gives per call.
constexpr qint64 FileChunkSize = 2000;

// Sizes and offsets are 64-bit throughout: files of 2 GiB and more are
// measured as they are.

// Readies the file that a transfer will receive into. An existing file is
// measured, unchanged, with an exclusive open (so a read-only file or one in
// use gives FileFailed); a missing one is created empty. length is the
// existing file's size, else 0.
FileResult YappOpenReceiveFile(const QString& path, qint64& length);

// SendFileOpened with the size when the file can be opened for reading
// (an empty file too), else FileFailed with size 0.
FileResult YappOpenSendFile(const QString& path, qint64& size);

// Appends all of data to an existing file: FileAppended once every byte has
// reached the file, else FileFailed with the file as it was before. A
// missing file is not created. Empty data leaves the file as it was and
// gives FileAppended.
FileResult AppendToFile(const QString& path, const QByteArray& data);

// Reads up to FileChunkSize bytes from offset: FileChunkRead with data and
// offset moved on by its size; FileAtEnd with empty data when nothing is
// left from offset on; FileFailed when the file cannot be read or the offset
// is negative. Offset stays unless a chunk was read.
FileResult ReadFileChunk(const QString& path, qint64& offset, QByteArray& data);
