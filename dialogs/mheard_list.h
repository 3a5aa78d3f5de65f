#pragma once

#include <QDialog>

struct Zelk;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(Zelk& z);

private:
    Zelk& z_;
};

void MHeardList1Click(Zelk& z); // also the MHeard tool button
