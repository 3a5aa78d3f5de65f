#pragma once

#include <QFile>

// Sharing modes for the file routines, in the manner of the Windows file
// interface that they were written for (an exclusive open to measure a file
// that will be received, shared opens for everything else).
//
// What this does on Linux, which has no sharing modes:
// - Exclusive takes an exclusive flock() on the open file, Shared a shared
//   one, without waiting: an exclusive open fails while the file is open
//   shared or exclusive elsewhere, a shared open fails while it is open
//   exclusive. The locks are advisory: they keep the program's own opens
//   and other programs that lock apart, not programs that do not lock. A
//   file system without flock() opens the file without a lock.
// - A file without any write permission bit counts as read-only, as a file
//   with the Windows read-only attribute does: it is not opened for writing,
//   even by root.
// - Only regular files are opened (a new file may be created): a pipe or a
//   device could block the program in the open, or never come to an end.
// The lock ends when the file is closed.

namespace platform {

enum class FileShare {
    Exclusive, // nobody else may have the file open meanwhile
    Shared,    // others may read and write the file meanwhile
};

// QFile::open with a sharing mode; false when the open fails or the file is
// held in a way the mode does not allow. The file is closed then.
bool OpenShared(QFile& file, QIODevice::OpenMode mode, FileShare share);

// QFile::open of a regular file only (a new one may be created for
// writing): a pipe in the file's place would hold the program in the open
// until another program opens its other end, and a device might never come
// to an end. What the path names is looked at first, so that no device is
// opened at all; then OpenIfRegular.
bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode);

// QFile::open of whatever the file's path names at this moment, without
// waiting for the other end of a pipe, kept open only when it is a regular
// file: a pipe put in the file's place after it was looked at cannot hold
// the program either. A regular file opens as QFile::open opens it (created
// as needed, truncated only once it is known to be a regular file, the end
// of it for Append). It is opened through its descriptor, so fileName() is
// empty while it is open and after; the routines here open the QFile again
// by its name, a plain QFile::open needs setFileName first. A failed open
// leaves the QFile closed with its name.
bool OpenIfRegular(QFile& file, QIODevice::OpenMode mode);

// The whole of a regular file, opened with OpenRegularFile; false when it
// cannot be opened or read to its end (contents then empty).
bool ReadRegularFile(const QString& path, QByteArray& contents);

// Whether a new file may be put in the place of path (written beside it and
// renamed over it): nothing is there yet, or a regular file that is not
// read-only. A rename would replace a read-only file without asking, where
// writing into it would be refused.
bool MayReplace(const QString& path);

} // namespace platform
