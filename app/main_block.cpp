#include "app/main_block.h"

#include <QApplication>

int MainBlock(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
