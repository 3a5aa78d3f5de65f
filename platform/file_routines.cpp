#include "platform/file_routines.h"

#include "platform/file_share.h"

#include <QFile>
#include <QFileInfo>

using platform::FileShare;
using platform::OpenShared;

FileResult YappOpenReceiveFile(const QString& path, qint64& length)
{
    length = 0;
    QFile file(path);
    if (QFileInfo::exists(path)) {
        if (!OpenShared(file, QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly,
                        FileShare::Exclusive))
            return FileResult::FileFailed;
        length = file.size();
        file.close();
        return length != 0 ? FileResult::ReceiveFileHasData : FileResult::ReceiveFileEmpty;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return FileResult::FileFailed;
    file.close();
    return FileResult::ReceiveFileEmpty;
}

FileResult YappOpenSendFile(const QString& path, qint64& size)
{
    size = 0;
    QFile file(path);
    if (!QFileInfo::exists(path) || !OpenShared(file, QIODevice::ReadOnly, FileShare::Shared))
        return FileResult::FileFailed;
    size = file.size();
    return FileResult::SendFileOpened;
}

FileResult AppendToFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Unbuffered: what fails to be written must not be written later by the
    // close, behind the truncation below.
    if (!QFileInfo::exists(path) || !OpenShared(file,
                                                QIODevice::WriteOnly | QIODevice::Append |
                                                    QIODevice::ExistingOnly | QIODevice::Unbuffered,
                                                FileShare::Shared))
        return FileResult::FileFailed;
    const qint64 before = file.size();
    const bool written = file.write(data) == data.size();
    // A part of the data (a full disk) would leave half a line that the next
    // append runs on from, or a received file whose length is no place to
    // resume from: the file goes back to what it was.
    if (!written)
        file.resize(before);
    file.close();
    return written ? FileResult::FileAppended : FileResult::FileFailed;
}

FileResult ReadFileChunk(const QString& path, qint64& offset, QByteArray& data)
{
    data.clear();
    QFile file(path);
    if (!OpenShared(file, QIODevice::ReadOnly, FileShare::Shared))
        return FileResult::FileFailed;
    if (offset < 0)
        return FileResult::FileFailed;
    const qint64 remaining = file.size() - offset;
    if (remaining <= 0)
        return FileResult::FileAtEnd;
    if (!file.seek(offset))
        return FileResult::FileFailed;
    QByteArray chunk(qMin(remaining, FileChunkSize), Qt::Uninitialized);
    const qint64 got = file.read(chunk.data(), chunk.size());
    if (got < 0)
        return FileResult::FileFailed;
    // A file that ends before its measured size (it shrank, or the file
    // system reports more than it gives) has nothing more to read; a
    // "chunk" of no bytes would keep a reading loop going for ever.
    if (got == 0)
        return FileResult::FileAtEnd;
    chunk.truncate(got);
    data = chunk;
    offset += got;
    return FileResult::FileChunkRead;
}
