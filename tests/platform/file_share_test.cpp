#include "platform/file_share.h"
#include "support/fifo_watch.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

using Mode = QIODevice::OpenMode;

struct ModeCase {
    const char* name;
    Mode mode;
};

const ModeCase kModes[] = {
    {"read", QIODevice::ReadOnly},
    {"write", QIODevice::WriteOnly},
    {"write truncate unbuffered",
     QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered},
    {"read and write", QIODevice::ReadWrite},
    {"append", QIODevice::Append},
    {"append to an existing file",
     QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly | QIODevice::Unbuffered},
    {"write an existing file", QIODevice::WriteOnly | QIODevice::ExistingOnly},
    {"new file only", QIODevice::WriteOnly | QIODevice::NewOnly},
};

} // namespace

// A pipe put in the file's place after the path was looked at reaches the
// open itself: it must neither wait for the pipe's other end nor keep it.
TEST(OpenIfRegular, APipeIsRefusedWithoutWaitingForItsOtherEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(c.name);
        QFile file(path);
        bool opened = true;
        EXPECT_FALSE(
            WaitedForTheOtherEnd(path, [&] { opened = platform::OpenIfRegular(file, c.mode); }));
        EXPECT_FALSE(opened);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.fileName(), path);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

TEST(OpenIfRegular, ARegularFileOpensAsAPlainOpenOpensIt)
{
    QTemporaryDir dir;
    for (const ModeCase& c : kModes) {
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (exists ? ", file there" : ", no file"));
            const QString plainPath = dir.filePath("plain");
            const QString ownPath = dir.filePath("own");
            QFile::remove(plainPath);
            QFile::remove(ownPath);
            if (exists) {
                WriteAll(plainPath, "old text");
                WriteAll(ownPath, "old text");
            }
            QFile plain(plainPath);
            QFile own(ownPath);
            const bool plainOpened = plain.open(c.mode);
            ASSERT_EQ(platform::OpenIfRegular(own, c.mode), plainOpened);
            EXPECT_EQ(QFile::exists(ownPath), QFile::exists(plainPath));
            if (!plainOpened) {
                EXPECT_EQ(own.fileName(), ownPath);
                continue;
            }
            // Reads and writes wait as after a plain open.
            EXPECT_FALSE(::fcntl(own.handle(), F_GETFL) & O_NONBLOCK);
            EXPECT_EQ(own.pos(), plain.pos());
            EXPECT_EQ(own.size(), plain.size());
            if (c.mode & QIODevice::ReadOnly)
                EXPECT_EQ(own.read(3), plain.read(3));
            if (c.mode & (QIODevice::WriteOnly | QIODevice::Append)) {
                EXPECT_EQ(own.write("new"), plain.write("new"));
            }
            own.close();
            plain.close();
            EXPECT_EQ(ReadAll(ownPath), ReadAll(plainPath));
            // The file opens again by its name.
            ASSERT_TRUE(platform::OpenRegularFile(own, QIODevice::ReadOnly));
            EXPECT_EQ(own.readAll(), ReadAll(plainPath));
            own.close();
            EXPECT_EQ(QFileInfo(ownPath).permissions(), QFileInfo(plainPath).permissions());
        }
    }
}
