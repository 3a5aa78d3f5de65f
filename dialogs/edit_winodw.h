/*
 * Declares a plain dialog that keeps a Zelk reference.
 */
#pragma once

#include <QDialog>

struct Zelk;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(Zelk& z);

private:
    Zelk& z_;
};
