// The program as an operator's desktop runs it: a logout or a kill ends it
// the way closing the main window does, without the questions.
#include "support/fake_agw_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

class Termination : public ::testing::TestWithParam<int> {};

TEST_P(Termination, SignalEndsTheProgramInOrder)
{
    QTemporaryDir dir;
    FakeAgwServer server;
    {
        QFile ini(dir.path() + "/zelk.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(server.Port()) +
                  "\r\n");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(MARVOLIN_EXE, {"--dir", dir.path()});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The start has run once the link is up and registered.
    ASSERT_TRUE(server.WaitForFrames(3, 10000));
    ::kill(pid_t(p.processId()), GetParam());
    ASSERT_TRUE(WaitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QFileInfo(dir.path() + "/CHANNELS/channel1.txt").isFile());
    EXPECT_TRUE(server.FramesOfKind('d').isEmpty());
    // The settings are written at the end, the hand-written keys kept.
    QFile ini(dir.path() + "/zelk.ini");
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    EXPECT_TRUE(written.startsWith("[TNC setup]\r\nHost=127.0.0.1\r\nPort=" +
                                   QByteArray::number(server.Port()) + "\r\nPaclen=80\r\n"))
        << written.constData();
    EXPECT_TRUE(written.contains("\r\n[Station setup]\r\nMbxIncomingCall=\r\n"));
    EXPECT_TRUE(written.contains("\r\nSelWinColor=16250094\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Signals, Termination, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });
