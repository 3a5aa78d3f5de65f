/*
 * Runs the program's start and end against a scratch directory, scripted message boxes and a test
 * server. What stands in the way of a start has to be on disk before Start() or StartConnected(),
 * since creating and opening the data files happens there. The end tests set link or channel state
 * by hand, call Terminate() and then look at the frames received, the files or the link state.
 */
#include "core/core.h"
#include "support/core_fixture.h"
#include "support/fifo_watch.h"
#include "yapp/yapp_frames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using Kind = platform::ScriptedBoxes::Kind;

namespace {
// callto.lst is left out because a first start does not create it, which the first test checks as
// well.
const char* const kDataFiles[] = {"mheard.lst", "beacon.txt", "welcome.txt", "bye.txt", "info.txt"};
}

using ProgramStart = CoreTest;

TEST_F(ProgramStart, FirstStartCreatesEveryDataFileEmptyWithoutWarnings)
{
    Start();
    for (const char* name : kDataFiles) {
        QFileInfo fi(Path(name));
        EXPECT_TRUE(fi.isFile()) << name;
        EXPECT_EQ(fi.size(), 0) << name;
    }
    EXPECT_TRUE(QFileInfo(Path("YAPP")).isDir());
    EXPECT_TRUE(QFileInfo(Path("CHANNELS")).isDir());
    for (int n = 1; n <= 8; ++n)
        EXPECT_TRUE(QFileInfo(Path(QString("CHANNELS/channel%1.txt").arg(n))).isFile()) << n;
    EXPECT_TRUE(boxes.Texts(Kind::Warning).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(Path("callto.lst")));
    EXPECT_TRUE(Z().terminal.appDir.endsWith('/'));
    EXPECT_TRUE(Z().started);
}

TEST_F(ProgramStart, NeverTruncatesWhatExists)
{
    QDir(dir.path()).mkdir("CHANNELS");
    WriteFile("welcome.txt", "Hello\r");
    WriteFile("CHANNELS/channel3.txt", "old log");
    Start();
    EXPECT_EQ(ReadFile("welcome.txt"), "Hello\r");
    EXPECT_EQ(ReadFile("CHANNELS/channel3.txt"), "old log");
}

TEST_F(ProgramStart, PlainFileWhereADirectoryBelongsWarnsAndGoesOn)
{
    WriteFile("YAPP", "not a directory");
    Start();
    EXPECT_EQ(boxes.Texts(Kind::Warning), QStringList{"Can't to create the \"YAPP\" directory"});
    EXPECT_TRUE(QFileInfo(Path("CHANNELS/channel8.txt")).isFile());
    EXPECT_TRUE(Z().started);
}

// The parameter is the name of the data file whose place a FIFO takes. Opening a FIFO can block
// until its other end is opened, so a start that tried it could hang.
class ProgramStartWithAFifo : public CoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProgramStartWithAFifo, TakesItAsAFileThatCannotBeOpened)
{
    FifoWatch fifo(Path(GetParam()));
    ASSERT_TRUE(fifo.Created());
    StartConnected();
    EXPECT_TRUE(Z().started);
    // Stopping first brings the writes at the program's end under the two checks below.
    Stop();
    EXPECT_FALSE(fifo.Opened());
    EXPECT_TRUE(fifo.StillThere());
}

INSTANTIATE_TEST_SUITE_P(Files, ProgramStartWithAFifo,
                         ::testing::Values("mheard.lst", "callto.lst", "welcome.txt", "beacon.txt",
                                           "info.txt", "bye.txt"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "mheard.lst" becomes "mheard_lst".
                             std::string name = info.param;
                             return name.replace(name.find('.'), 1, "_");
                         });

TEST_F(ProgramStart, FilesThatCannotBeCreatedWarnOnceEach)
{
    // A plain file named CHANNELS: the directory and its eight files fail.
    WriteFile("CHANNELS", "x");
    Start();
    // The lists are compared in order: the directory's warning first, then channel1 to channel8,
    // nine in all.
    QStringList expected{"Can't to create the \"CHANNELS\" directory"};
    for (int n = 1; n <= 8; ++n)
        expected << QString("Can't to create the \"channel%1.txt\" file").arg(n);
    EXPECT_EQ(boxes.Texts(Kind::Warning), expected);
}

using ProgramEnd = CoreTest;

TEST_F(ProgramEnd, ClosingSendsNoDisconnectAndClosesTheLink)
{
    StartConnected();
    Z().terminal.channels[0].linkState = LinkState::Linked;
    Z().terminal.channels[0].ownCall = "N0CALL";
    Z().terminal.channels[0].remoteCall = "K1ABC";
    const int before = server.frames.size();
    Z().Terminate(); // no questions on a signal
    EXPECT_TRUE(boxes.Texts(Kind::Confirm).isEmpty());
    EXPECT_TRUE(Z().closing);
    // Gives a frame sent late time to arrive before the count is compared.
    PumpEvents(50);
    EXPECT_EQ(server.frames.size(), before);
    EXPECT_TRUE(server.FramesOfKind('d').isEmpty());
}

TEST_F(ProgramEnd, TheEndWritesReceivedDataAndLogTextStillHeld)
{
    StartConnected();
    WriteFile("YAPP/part.bin", "head");
    // Channels count from 0, so index 2 logs to channel3.txt.
    Channel& ch = Z().terminal.channels[2];
    ch.linkState = LinkState::Linked;
    ch.mode = ChannelMode::Yapp;
    ch.yappState = YappState::Receiving;
    ch.yappFilePath = Path("YAPP/part.bin");
    ch.yappWriteBuffer = "+tail";
    ch.logText = "log line\r\n";
    Z().Terminate();
    // "head" was on disk already, so the held bytes must be appended, not replace it.
    EXPECT_EQ(ReadFile("YAPP/part.bin"), "head+tail");
    EXPECT_EQ(ReadFile("CHANNELS/channel3.txt"), "log line\r\n");
}

TEST_F(ProgramEnd, TicksDoNothingOnceClosing)
{
    // With no server the link settles at Inactive, from where a working tick would go to
    // Connecting.
    server.Stop();
    Start();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    Z().Terminate();
    Z().TickTimerTimeout();
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Inactive);
}
