// The program as an operator's desktop runs it: a logout or a kill ends it
// the way closing the main window does, without the questions.
#include "support/fake_agw_server.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The program on its own, offscreen, in the program directory.
void StartProgram(QProcess& p, const QString& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(MARVOLIN_EXE, {"--dir", dir});
    ASSERT_TRUE(p.waitForStarted(5000));
}

bool Ended(QProcess& p)
{
    return WaitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000);
}

} // namespace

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
    StartProgram(p, dir.path());
    // The start has run once the link is up and registered.
    ASSERT_TRUE(server.WaitForFrames(3, 10000));
    ::kill(pid_t(p.processId()), GetParam());
    ASSERT_TRUE(Ended(p));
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

TEST(TerminationDuringTheStart, EndsTheProgramAndLeavesTheSettingsAsTheyWere)
{
    QTemporaryDir dir;
    FakeAgwServer server;
    // A plain file named YAPP: the start waits in its warning box.
    WriteAll(dir.path() + "/YAPP", "not a directory");
    const QByteArray ini =
        "[Station setup]\r\nIncomingCall=N0CALL-3\r\nMbxIncomingCall=N0CALL-7\r\n"
        "BeaconCall=ID\r\n[TNC setup]\r\nHost=127.0.0.1\r\nPort=" +
        QByteArray::number(server.Port()) + "\r\n";
    WriteAll(dir.path() + "/zelk.ini", ini);
    QProcess p;
    StartProgram(p, dir.path());
    // "info.txt" is the last file created before the directories.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(dir.path() + "/info.txt"); }, 10000));
    PumpEvents(300);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(Ended(p)) << "the program ran on behind its warning";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(ReadAll(dir.path() + "/zelk.ini"), ini);
    // The start went no further than the box.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/CHANNELS"));
    EXPECT_EQ(server.connections, 0);
}

TEST(TerminationWithUnwritableSettings, EndsWithTheReasonOnStandardErrorAndNoBox)
{
    QTemporaryDir dir;
    FakeAgwServer server;
    const QString iniPath = dir.path() + "/zelk.ini";
    const QByteArray ini =
        "[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(server.Port()) + "\r\n";
    WriteAll(iniPath, ini);
    // Without any write permission the file counts as read-only, for root too.
    ASSERT_TRUE(QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QProcess p;
    StartProgram(p, dir.path());
    ASSERT_TRUE(server.WaitForFrames(3, 10000));
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(Ended(p)) << "the program waits in a box that nobody can answer";
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(
        p.readAllStandardError().contains("Unable to write to " + QFile::encodeName(iniPath)));
    EXPECT_EQ(ReadAll(iniPath), ini);
    EXPECT_TRUE(QFileInfo(dir.path() + "/mheard.lst").isFile());
}
