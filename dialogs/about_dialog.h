#pragma once

#include <QDialog>

class QLabel;
struct Zelk;

// The about box: the program's name and version.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(Zelk& z, QWidget* parent);

    void Run();

    void ShowVersion();

    QLabel* versionLabel = nullptr;

private:
    Zelk& z_;
};
