#pragma once

#include <QDialog>

struct Zelk;

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(Zelk& z);

private:
    Zelk& z_;
};

void RemoteCommands1Click(Zelk& z);
