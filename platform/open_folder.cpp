/*
 * Opens a directory by passing its path, as a file URL, to QDesktopServices behind the
 * FolderOpener interface.
 */
#include "platform/open_folder.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

class DesktopFolderOpener : public FolderOpener {
public:
    void Open(const QString& dir) override { QDesktopServices::openUrl(QUrl::fromLocalFile(dir)); }
};

} // namespace

std::unique_ptr<FolderOpener> MakeDesktopFolderOpener()
{
    return std::make_unique<DesktopFolderOpener>();
}

} // namespace platform
