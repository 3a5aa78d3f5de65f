#include "platform/file_share.h"

#include <QFileInfo>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

bool ReadOnlyFile(const QFileInfo& info)
{
    const auto writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & writeBits);
}

// A QFile opened through its descriptor forgets its name, and would not
// open again; the name is kept beside it for the next open here.
constexpr char FileNameProperty[] = "platformFileName";

void RecallFileName(QFile& file)
{
    if (file.isOpen() || !file.fileName().isEmpty())
        return;
    const QString name = file.property(FileNameProperty).toString();
    if (!name.isEmpty())
        file.setFileName(name);
}

} // namespace

bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode)
{
    RecallFileName(file);
    // Opening a device has effects of its own: what the path names now is
    // not opened unless it is a regular file or nothing yet.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return false;
    return OpenIfRegular(file, mode);
}

#ifdef Q_OS_UNIX

namespace {

// The open flags that QFile::open uses for the mode, and the mode as it
// takes it; false for a mode that it refuses.
bool OpenFlags(QIODevice::OpenMode& mode, int& flags)
{
    if (mode.testFlag(QIODevice::NewOnly) && mode.testFlag(QIODevice::ExistingOnly))
        return false;
    if (mode & (QIODevice::Append | QIODevice::NewOnly))
        mode |= QIODevice::WriteOnly;
    if (mode.testFlag(QIODevice::WriteOnly) &&
        !(mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly)))
        mode |= QIODevice::Truncate;
    if (mode.testFlags(QIODevice::ReadWrite))
        flags = O_RDWR;
    else if (mode.testFlag(QIODevice::WriteOnly))
        flags = O_WRONLY;
    else if (mode.testFlag(QIODevice::ReadOnly))
        flags = O_RDONLY;
    else
        return false;
    if (mode.testFlag(QIODevice::WriteOnly) && !mode.testFlag(QIODevice::ExistingOnly))
        flags |= O_CREAT;
    if (mode.testFlag(QIODevice::NewOnly))
        flags |= O_EXCL;
    if (mode.testFlag(QIODevice::Append))
        flags |= O_APPEND;
    // No O_TRUNC: a pipe or a device must not see a truncation before it is
    // known for what it is.
    return true;
}

} // namespace

bool OpenIfRegular(QFile& file, QIODevice::OpenMode mode)
{
    if (file.isOpen())
        return false;
    RecallFileName(file);
    int flags = 0;
    if (!OpenFlags(mode, flags))
        return false;
    const QString name = file.fileName();
    // Without waiting: a pipe opens at once (or fails at once for writing
    // without a reader), and is then seen for what it is. No terminal
    // becomes the program's own by being opened.
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(name).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                    0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const auto refuse = [&] {
        ::close(fd);
        file.setFileName(name);
        return false;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return refuse();
    // Reads and writes of the file wait as they do after a plain open.
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return refuse();
    if (mode.testFlag(QIODevice::Truncate) && ::ftruncate(fd, 0) != 0)
        return refuse();
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return refuse();
    file.setProperty(FileNameProperty, name);
    return true;
}

#else

bool OpenIfRegular(QFile& file, QIODevice::OpenMode mode) { return file.open(mode); }

#endif

bool ReadRegularFile(const QString& path, QByteArray& contents)
{
    contents.clear();
    QFile file(path);
    if (!OpenRegularFile(file, QIODevice::ReadOnly))
        return false;
    contents = file.readAll();
    if (file.error() == QFileDevice::NoError)
        return true;
    contents.clear();
    return false;
}

bool MayReplace(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && !ReadOnlyFile(info));
}

bool OpenShared(QFile& file, QIODevice::OpenMode mode, FileShare share)
{
    RecallFileName(file);
    // Checked before the open, which would already empty a file it truncates.
    const QFileInfo info(file.fileName());
    if (mode.testFlag(QIODevice::WriteOnly) && info.exists() && ReadOnlyFile(info))
        return false;
    if (!OpenRegularFile(file, mode))
        return false;
#ifdef Q_OS_UNIX
    const int operation = (share == FileShare::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (::flock(file.handle(), operation) != 0 && errno == EWOULDBLOCK) {
        file.close();
        return false;
    }
#else
    Q_UNUSED(share);
#endif
    return true;
}

} // namespace platform
