#pragma once

#include <QDialog>

class QLabel;
struct Zelk;

// The about box: the program's name and version.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(Zelk& z);

    void FormCreate();

    QLabel* Label1 = nullptr;

private:
    Zelk& z_;
};

void About2Click(Zelk& z);
