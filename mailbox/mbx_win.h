/*
 * Declares a dialog that keeps a reference to Zelk, which must outlive it.
 */
#pragma once

#include <QDialog>

struct Zelk;

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(Zelk& z);

private:
    Zelk& z_;
};

void RxSpeedButton16Click(Zelk& z); // Mailbox
