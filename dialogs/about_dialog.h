#pragma once

#include <QDialog>

class QLabel;
struct Zelk;

// The about box: the program's name and version.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(Zelk& z);

    void ShowVersion();

    QLabel* versionLabel = nullptr;

private:
    Zelk& z_;
};

void aboutTriggered(Zelk& z);
