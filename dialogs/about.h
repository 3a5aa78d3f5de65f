#pragma once

#include <QDialog>

struct Zelk;

class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(Zelk& z);

private:
    Zelk& z_;
};

void About2Click(Zelk& z);
