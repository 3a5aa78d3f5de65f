/*
 * Checks the file routines on real files: reading in chunks, appending, and measuring a file
 * before it is sent or received. Each test has its own temporary directory, which goes with the
 * fixture. The routines answer with a FileResult and hand sizes, offsets and data back through
 * reference arguments, so the tests give these a wrong value first and check that they are set on
 * failure too.
 */
#include "platform/file_routines.h"

#include "platform/file_share.h"
#include "support/full_disk.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileRoutines : public ::testing::Test {
protected:
    QString PathOf(const char* name) const { return dir.filePath(name); }

    // The file is closed on return, so its contents are written out before a routine opens the
    // path.
    QString MakeFile(const char* name, const QByteArray& contents) const
    {
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(contents), contents.size());
        return path;
    }

    static QByteArray Contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    QTemporaryDir dir;
};

QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    // With i * 7 alone the bytes would repeat every 256; i / 256 shifts each block by one more.
    // Byte 0 is 0 and byte 256 is 1792 + 1, in one byte 1, so a chunk read from the wrong place is
    // noticed.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

// 3221225472, more than a signed 32-bit number holds. The LL makes the product 64 bits wide from
// its first step.
constexpr qint64 ThreeGiB = 3LL * 1024 * 1024 * 1024;

} // namespace

TEST_F(FileRoutines, ReadsAFileInChunksUpToItsEnd)
{
    const QByteArray contents = Pattern(4500);
    const QString path = MakeFile("data.bin", contents);
    qint64 offset = 0;
    QByteArray data;
    QByteArray text;
    // A chunk is at most 2000 bytes, so 4500 come as 2000 + 2000 + 500. ReadFileChunk moves the
    // offset on itself; the end is reported only by the call after the short chunk.
    for (qint64 expected : {2000, 2000, 500}) {
        ASSERT_EQ(ReadFileChunk(path, offset, data), FileResult::FileChunkRead);
        EXPECT_EQ(data.size(), expected);
        text += data;
    }
    EXPECT_EQ(offset, 4500);
    EXPECT_EQ(text, contents);
    EXPECT_EQ(ReadFileChunk(path, offset, data), FileResult::FileAtEnd);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ(offset, 4500);
}

TEST_F(FileRoutines, ReadingWithNothingLeftOrNoFile)
{
    const QString full = MakeFile("full.bin", Pattern(100));
    const QString empty = MakeFile("empty.bin", "");
    struct {
        QString path;
        qint64 offset;
        FileResult result;
    } const cases[] = {
        {full, 100, FileResult::FileAtEnd}, {full, 5000, FileResult::FileAtEnd},
        {empty, 0, FileResult::FileAtEnd},  {PathOf("missing"), 0, FileResult::FileFailed},
        {full, -1, FileResult::FileFailed}, {dir.path(), 0, FileResult::FileFailed},
    };
    for (const auto& c : cases) {
        qint64 offset = c.offset;
        // The old contents must go even when nothing is read, or a caller could take the last
        // chunk for a new one. The offset stays as it was, even at 5000 or -1.
        QByteArray data = "stale";
        EXPECT_EQ(ReadFileChunk(c.path, offset, data), c.result) << c.path.toStdString();
        EXPECT_EQ(offset, c.offset);
        EXPECT_TRUE(data.isEmpty());
    }
}

TEST_F(FileRoutines, AppendsOnlyToAFileThatExists)
{
    const QString path = MakeFile("log.txt", "first\r");
    EXPECT_EQ(AppendToFile(path, "second\r"), FileResult::FileAppended);
    // Appending nothing to a file that exists counts as a success.
    EXPECT_EQ(AppendToFile(path, QByteArray()), FileResult::FileAppended);
    EXPECT_EQ(Contents(path), "first\rsecond\r");

    const QString missing = PathOf("missing.txt");
    EXPECT_EQ(AppendToFile(missing, "data"), FileResult::FileFailed);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(AppendToFile(PathOf("no/such/dir.txt"), "data"), FileResult::FileFailed);
}

TEST_F(FileRoutines, AppendThatDoesNotReachTheDiskIsAFailureAndLeavesTheFileAsItWas)
{
    const QString path = MakeFile("log.txt", "line one\r");
    FileResult big{};
    FileResult tiny{};
    // The 5000 bytes do not fit. Whatever part of them was written has to be taken back, or the
    // file would hold a piece of the pattern and the one byte after it might find no room.
    WithFullDiskAfter(1000, [&] {
        big = AppendToFile(path, Pattern(5000));
        tiny = AppendToFile(path, "x");
    });
    EXPECT_EQ(big, FileResult::FileFailed);
    EXPECT_EQ(tiny, FileResult::FileAppended); // the failed append left the room it found
    EXPECT_EQ(Contents(path), "line one\rx");
}

TEST_F(FileRoutines, OpenForReceiveMeasuresOrCreates)
{
    // Starts at -1 so that a length of 0 shows that the routine has set it.
    qint64 length = -1;
    const QString fresh = PathOf("new.bin");
    EXPECT_EQ(YappOpenReceiveFile(fresh, length), FileResult::ReceiveFileEmpty);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Contents(fresh), "");

    const QString empty = MakeFile("empty.bin", "");
    length = -1;
    EXPECT_EQ(YappOpenReceiveFile(empty, length), FileResult::ReceiveFileEmpty);
    EXPECT_EQ(length, 0);

    const QString partial = MakeFile("partial.bin", Pattern(1234));
    EXPECT_EQ(YappOpenReceiveFile(partial, length), FileResult::ReceiveFileHasData);
    EXPECT_EQ(length, 1234);
    EXPECT_EQ(Contents(partial), Pattern(1234));

    const QString readOnly = MakeFile("readonly.bin", "abc");
    // Measuring for receive also needs the right to write, so a file that could well be read is
    // refused, with length 0 and its contents untouched.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    length = -1;
    EXPECT_EQ(YappOpenReceiveFile(readOnly, length), FileResult::FileFailed);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Contents(readOnly), "abc");

    EXPECT_EQ(YappOpenReceiveFile(PathOf("no/such/dir.bin"), length), FileResult::FileFailed);
    EXPECT_EQ(YappOpenReceiveFile(dir.path(), length), FileResult::FileFailed);
}

TEST_F(FileRoutines, OpenForSendGivesTheSize)
{
    qint64 size = -1;
    EXPECT_EQ(YappOpenSendFile(MakeFile("empty.bin", ""), size), FileResult::SendFileOpened);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(YappOpenSendFile(MakeFile("data.bin", Pattern(1234)), size),
              FileResult::SendFileOpened);
    EXPECT_EQ(size, 1234);
    size = -1;
    EXPECT_EQ(YappOpenSendFile(PathOf("missing.bin"), size), FileResult::FileFailed);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(YappOpenSendFile(dir.path(), size), FileResult::FileFailed);
}

TEST_F(FileRoutines, FilesOfTwoGibibytesAndMoreAreMeasuredWhole)
{
    const QString path = PathOf("big.bin");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(ThreeGiB)); // sparse: takes no disk space
    }
    qint64 length = 0;
    EXPECT_EQ(YappOpenReceiveFile(path, length), FileResult::ReceiveFileHasData);
    EXPECT_EQ(length, ThreeGiB);
    qint64 size = 0;
    EXPECT_EQ(YappOpenSendFile(path, size), FileResult::SendFileOpened);
    EXPECT_EQ(size, ThreeGiB);

    // Only 100 bytes are left from here, so the chunk is short. They were never written and read
    // as zeros.
    qint64 offset = ThreeGiB - 100;
    QByteArray data;
    EXPECT_EQ(ReadFileChunk(path, offset, data), FileResult::FileChunkRead);
    EXPECT_EQ(data, QByteArray(100, '\0'));
    EXPECT_EQ(offset, ThreeGiB);
    EXPECT_EQ(ReadFileChunk(path, offset, data), FileResult::FileAtEnd);

    // The append must land at byte 3 GiB exactly, which reading from that offset confirms.
    EXPECT_EQ(AppendToFile(path, "tail"), FileResult::FileAppended);
    offset = ThreeGiB;
    EXPECT_EQ(ReadFileChunk(path, offset, data), FileResult::FileChunkRead);
    EXPECT_EQ(data, "tail");
}

TEST_F(FileRoutines, MeasuringForReceiveFailsWhileTheFileIsInUse)
{
    const QString path = MakeFile("busy.bin", "abc");
    QFile holder(path);
    // Even a holder that shares the file and only reads it makes YappOpenReceiveFile fail, since
    // that wants the file to itself. Reading a chunk and appending go along with such a holder.
    ASSERT_TRUE(platform::OpenShared(holder, QIODevice::ReadOnly, platform::FileShare::Shared));
    qint64 length = -1;
    EXPECT_EQ(YappOpenReceiveFile(path, length), FileResult::FileFailed);
    EXPECT_EQ(length, 0);
    // Shared opens still go together.
    qint64 offset = 0;
    QByteArray data;
    EXPECT_EQ(ReadFileChunk(path, offset, data), FileResult::FileChunkRead);
    EXPECT_EQ(AppendToFile(path, "d"), FileResult::FileAppended);
    holder.close();
    EXPECT_EQ(YappOpenReceiveFile(path, length), FileResult::ReceiveFileHasData);
    // The 3 bytes of "abc" and the "d" appended while the file was held.
    EXPECT_EQ(length, 4);

    // While the file is held exclusively, the shared opens fail.
    ASSERT_TRUE(platform::OpenShared(holder, QIODevice::WriteOnly | QIODevice::Append,
                                     platform::FileShare::Exclusive));
    EXPECT_EQ(AppendToFile(path, "e"), FileResult::FileFailed);
    EXPECT_EQ(ReadFileChunk(path, offset = 0, data), FileResult::FileFailed);
    holder.close();
    // No "e": the append refused under the exclusive hold wrote nothing.
    EXPECT_EQ(Contents(path), "abcd");
}
