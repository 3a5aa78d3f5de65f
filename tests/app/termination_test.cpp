// The program as an operator's desktop runs it: a logout or a kill ends it
// the way closing the main window does, without the questions.
#include "support/fake_agw_server.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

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

// Whether the process has its own handler for SIGTERM: a signal from then on
// reaches the program, where before it the default action kills.
bool CatchesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    return false;
}

// Every entry under the directory, dangling links included, relative to it.
QStringList Listing(const QString& dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(dir).relativeFilePath(it.next());
    names.sort();
    return names;
}

QByteArray TncSection(quint16 port)
{
    return "[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(port) + "\r\n";
}

// What the end writes when it ran once, to its last step: the settings whole,
// the hand-written keys kept, each section once.
void ExpectTheEndWritten(const QString& dir, quint16 port)
{
    EXPECT_TRUE(QFileInfo(dir + "/CHANNELS/channel1.txt").isFile());
    EXPECT_TRUE(QFileInfo(dir + "/mheard.lst").isFile());
    const QByteArray written = ReadAll(dir + "/zelk.ini");
    EXPECT_TRUE(written.startsWith(TncSection(port) + "Paclen=80\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("\r\n[Station setup]\r\nMbxIncomingCall=\r\n"));
    EXPECT_TRUE(written.contains("\r\nSelWinColor=16250094\r\n"));
    EXPECT_EQ(written.count("[TNC setup]"), 1);
    EXPECT_EQ(written.count("[Station setup]"), 1);
    EXPECT_TRUE(written.endsWith("\r\n"));
}

} // namespace

class Termination : public ::testing::TestWithParam<int> {};

TEST_P(Termination, SignalEndsTheProgramInOrder)
{
    QTemporaryDir dir;
    FakeAgwServer server;
    WriteAll(dir.path() + "/zelk.ini", TncSection(server.Port()));
    QProcess p;
    StartProgram(p, dir.path());
    // The start has run once the link is up and registered.
    ASSERT_TRUE(server.WaitForFrames(3, 10000));
    ::kill(pid_t(p.processId()), GetParam());
    ASSERT_TRUE(Ended(p));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(server.FramesOfKind('d').isEmpty());
    ExpectTheEndWritten(dir.path(), server.Port());
}

INSTANTIATE_TEST_SUITE_P(Signals, Termination, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGINT ? "SIGINT"
                                                                       : "SIGHUP");
                         });

TEST(TerminationRepeated, EveryLaterSignalEndsTheProgramAsTheFirstDoes)
{
    QTemporaryDir dir;
    FakeAgwServer server;
    WriteAll(dir.path() + "/zelk.ini", TncSection(server.Port()));
    QProcess p;
    StartProgram(p, dir.path());
    ASSERT_TRUE(server.WaitForFrames(3, 10000));
    const pid_t pid = pid_t(p.processId());
    ::kill(pid, SIGTERM);
    // A logout sends its signal more than once, and a second one comes while
    // the end runs or while the process goes away. No event is pumped: the
    // child stays unreaped, so its pid is not reused meanwhile.
    const int burst[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 300; ++i) {
        ::kill(pid, burst[i % 3]);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(Ended(p));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by a later signal";
    EXPECT_EQ(p.exitCode(), 0);
    ExpectTheEndWritten(dir.path(), server.Port());
}

struct StartWarningCase {
    const char* name;
    // Puts in the program directory what the start cannot get past without
    // a warning.
    std::function<void(const QString& dir)> obstruct;
    // What the start creates before it reaches that warning.
    QStringList createdAhead;
};

void PrintTo(const StartWarningCase& c, std::ostream* os) { *os << c.name; }

class TerminationDuringAStartWarning : public ::testing::TestWithParam<StartWarningCase> {};

TEST_P(TerminationDuringAStartWarning, EndsTheProgramAndCreatesNothingMore)
{
    const StartWarningCase& c = GetParam();
    QTemporaryDir dir;
    FakeAgwServer server;
    c.obstruct(dir.path());
    const QByteArray ini =
        "[Station setup]\r\nIncomingCall=N0CALL-3\r\nMbxIncomingCall=N0CALL-7\r\n"
        "BeaconCall=ID\r\n" +
        TncSection(server.Port());
    WriteAll(dir.path() + "/zelk.ini", ini);
    const QStringList before = Listing(dir.path());
    QProcess p;
    StartProgram(p, dir.path());
    // Once the program catches the signal, one sent before its box is taken
    // up by the box's own event loop, as one sent while it waits.
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!CatchesSigterm(p.processId()))
                return false;
            for (const QString& name : c.createdAhead)
                if (!QFileInfo::exists(dir.path() + '/' + name))
                    return false;
            return true;
        },
        10000));
    PumpEvents(300);
    ::kill(pid_t(p.processId()), SIGTERM);
    ASSERT_TRUE(Ended(p)) << "the program ran on behind its warning";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(ReadAll(dir.path() + "/zelk.ini"), ini);
    // The start went no further than the box.
    QStringList expected = before + c.createdAhead;
    expected.sort();
    EXPECT_EQ(Listing(dir.path()).join(' ').toStdString(), expected.join(' ').toStdString());
    EXPECT_EQ(server.connections, 0);
}

const QStringList kTextFiles{"beacon.txt", "bye.txt", "info.txt", "mheard.lst", "welcome.txt"};

INSTANTIATE_TEST_SUITE_P(
    Obstacles, TerminationDuringAStartWarning,
    ::testing::Values(
        // A link to nowhere cannot be created anew: the first file's warning.
        StartWarningCase{"FirstFile",
                         [](const QString& dir) {
                             QFile::link(dir + "/nowhere/mheard.lst", dir + "/mheard.lst");
                         },
                         {}},
        StartWarningCase{"YappDirectory",
                         [](const QString& dir) { WriteAll(dir + "/YAPP", "not a directory"); },
                         kTextFiles},
        StartWarningCase{"ChannelsDirectory",
                         [](const QString& dir) { WriteAll(dir + "/CHANNELS", "not a directory"); },
                         kTextFiles + QStringList{"YAPP"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminationWithUnwritableSettings, EndsWithTheReasonOnStandardErrorAFailingStatusAndNoBox)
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
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // Nobody saw a box: whoever started the program learns it from the status.
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(
        p.readAllStandardError().contains("Unable to write to " + QFile::encodeName(iniPath)));
    EXPECT_EQ(ReadAll(iniPath), ini);
    EXPECT_TRUE(QFileInfo(dir.path() + "/mheard.lst").isFile());
}
