#pragma once

#include <QDialog>

struct Zelk;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(Zelk& z);

private:
    Zelk& z_;
};

void Stationsetup1Click(Zelk& z);
