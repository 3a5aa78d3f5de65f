#pragma once

#include <QDialog>

class QLabel;
namespace platform {
class Dialogs;
}

// The about box: the program's name and version.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(platform::Dialogs& dialogs, QWidget* parent);

    void Run();

    QLabel* versionLabel = nullptr;

private:
    void ShowVersion();

    platform::Dialogs& dialogs_;
};
