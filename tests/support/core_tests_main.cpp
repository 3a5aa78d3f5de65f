#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The core's timers and sockets need an application, and no display.
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
