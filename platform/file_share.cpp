#include "platform/file_share.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#endif

namespace platform {

namespace {

bool ReadOnlyFile(const QFileInfo& info)
{
    const auto writeBits =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & writeBits);
}

} // namespace

bool OpenRegularFile(QFile& file, QIODevice::OpenMode mode)
{
    // A pipe that is there would hold the program in the open, and opening a
    // device has effects of its own: neither is opened.
    const QFileInfo info(file.fileName());
    if (info.exists() && !info.isFile())
        return false;
    if (!file.open(mode))
        return false;
#ifdef Q_OS_UNIX
    // What was opened, should the path name something else by now.
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        file.close();
        return false;
    }
#endif
    return true;
}

bool MayReplace(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || (info.isFile() && !ReadOnlyFile(info));
}

bool OpenShared(QFile& file, QIODevice::OpenMode mode, FileShare share)
{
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
