/*
 * Declares a plain dialog that keeps a reference to the program state.
 */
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

void RxSpeedButton9Click(Zelk& z);  // Connect
void RxSpeedButton10Click(Zelk& z); // Disconnect
