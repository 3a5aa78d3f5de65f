#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Shows a directory in the desktop's file manager. The core holds one that
// the program hands it, so that a test can look at what would be shown
// instead of starting a file manager.
class FolderOpener {
public:
    virtual ~FolderOpener() = default;
    // Whether the file manager could be started is not looked at.
    virtual void Open(const QString& dir) = 0;
};

// The desktop's own file manager (a service of the windows' side).
std::unique_ptr<FolderOpener> MakeDesktopFolderOpener();

// Records the directories instead of showing them.
class RecordingFolderOpener : public FolderOpener {
public:
    void Open(const QString& dir) override { opened << dir; }
    QStringList opened;
};

} // namespace platform
