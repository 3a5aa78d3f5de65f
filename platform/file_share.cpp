#include "platform/file_share.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#endif

namespace platform {

bool OpenShared(QFile& file, QIODevice::OpenMode mode, FileShare share)
{
    const QFileInfo info(file.fileName());
    if (info.exists()) {
        if (!info.isFile())
            return false;
        const auto writeBits =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (mode.testFlag(QIODevice::WriteOnly) && !(info.permissions() & writeBits))
            return false;
    }
    if (!file.open(mode))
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
