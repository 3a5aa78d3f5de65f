#pragma once

#include <QDialog>

struct Zelk;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(Zelk& z);

private:
    Zelk& z_;
};
