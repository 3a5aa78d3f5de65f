/*
 * Declares a dialog that refers to Zelk without owning it.
 */
#pragma once

#include <QDialog>

struct Zelk;

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(Zelk& z);

private:
    Zelk& z_;
};
