/*
 * Checks that zelk.ini is read into the settings and that saving edits the file's text in place:
 * known keys are rewritten where they stand, missing ones are added, and other lines stay. Most
 * tests load a text, perhaps change a setting, save, and compare the bytes. The core used for this
 * is built without a start; the last test does start, to show that loaded values are the ones
 * connected with.
 */
#include "support/bare_terminal.h"
#include "support/core_fixture.h"
#include "support/settings_fixture.h"
#include "terminal/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

// A fresh core for each load, without a start.
class FreshCore : public ::testing::Test {
protected:
    void Fresh()
    {
        // Destroys the old core before the next one is built; assignment alone would have both
        // alive for a moment on the same directory and boxes.
        core.reset();
        core = std::make_unique<Core>(dir.path(), boxes);
        // QTemporaryDir::path() comes without the closing slash, so it is added here.
        core->terminal.appDir = dir.path() + '/';
    }
    Core& Z() { return *core; }

    // Members are destroyed in reverse order, so core goes first, while the directory and the
    // boxes it was built with still exist.
    QTemporaryDir dir;
    platform::ScriptedBoxes boxes;
    std::unique_ptr<Core> core;
};

using ZelkIni = SettingsOf<FreshCore>;

} // namespace

TEST_F(ZelkIni, AFileBeginningWithAByteOrderMarkKeepsItsFirstSectionAndTheMark)
{
    Load(IniFixture("settings_bom.ini"));
    EXPECT_EQ(Z().terminal.settings.tncHost, "10.0.0.5");
    EXPECT_EQ(Z().terminal.settings.tncPort, 8100);
    EXPECT_EQ(Z().terminal.settings.configuredTerminalCall, "DL1ABC");
    // The mark stays first; the section is written where it stands, not
    // again at the end.
    EXPECT_EQ(Saved(), IniFixture("settings_bom_saved.ini"));
}

TEST_F(ZelkIni, BooleanHoldingTwoIsWrittenBackAsOne)
{
    Load("[Station setup]\r\nRMTOutgoing=2\r\n");
    EXPECT_TRUE(Z().terminal.settings.remoteCommandsOnOutgoing);
    // Keys the section lacked are added behind those it had; MbxIncomingCall is the first of them,
    // with an empty value.
    EXPECT_TRUE(Saved().startsWith("[Station setup]\r\nRMTOutgoing=1\r\nMbxIncomingCall=\r\n"));
}

TEST_F(ZelkIni, DamagedFileStartsWithTheDefaultsAndLosesNothing)
{
    // No sections, binary bytes, lines without "=", a NUL, no final line end.
    const QByteArray damaged(
        "\x7f\x45LF\x02\x01\x01\0garbage\r\nPaclen=0\r\nIncomingCall\n\xff\xfe=", 44);
    Load(damaged);
    EXPECT_EQ(Z().terminal.settings.configuredTerminalCall, "NOCALL");
    // The Paclen=0 line belongs to no section, so the default holds.
    EXPECT_EQ(Z().terminal.settings.paclen, 80);
    const QByteArray saved = Saved();
    // The first line end finishes the open last line and the second leaves an empty line before
    // the new section.
    EXPECT_TRUE(saved.startsWith(damaged + "\r\n\r\n[Station setup]\r\n"));

    // A damaged value inside a known section is replaced in its place.
    Fresh();
    // A paclen of 0 and a port beyond 65535 both give way to the defaults, 80 and 8000.
    Load("[TNC setup]\r\nPaclen=0\r\nPort=99999999999\r\n; note\r\n");
    EXPECT_EQ(Z().terminal.settings.paclen, 80);
    EXPECT_EQ(Z().terminal.settings.tncPort, 8000);
    // The missing Host goes in after the last key, ahead of the note that closes the section.
    EXPECT_TRUE(Saved().startsWith("[TNC setup]\r\nPaclen=80\r\nPort=8000\r\nHost=127.0.0.1\r\n"
                                   "; note\r\n"));
}

using SettingsWithoutWindows = BareTerminal;

TEST_F(SettingsWithoutWindows, TheWindowPlacementGoesFromTheLoadToTheSave)
{
    // Six different values, so two fields mixed up would show. The negative left edge must survive
    // as well.
    const QByteArray view = "[View]\r\nTXWindowHeight=60\r\nMonWindowHeight=70\r\n"
                            "MainFormHeight=450\r\nMainFormWidth=800\r\nMainFormTop=20\r\n"
                            "MainFormLeft=-10\r\n";
    WriteFile("zelk.ini", view);
    terminal.LoadSettings();
    const WindowPlacement& w = terminal.settings.placement;
    EXPECT_EQ(w.typingPaneHeight, 60);
    EXPECT_EQ(w.monitorPaneHeight, 70);
    EXPECT_EQ(w.height, 450);
    EXPECT_EQ(w.width, 800);
    EXPECT_EQ(w.top, 20);
    EXPECT_EQ(w.left, -10);
    ASSERT_TRUE(terminal.SaveSettings());
    // The section must come back byte for byte with its keys in their order; other sections may
    // follow it.
    EXPECT_TRUE(ReadFile("zelk.ini").startsWith(view));
}

TEST_F(ZelkIni, ConfiguredCallsAreWrittenNotTheOnesInUse)
{
    Load("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n");
    // Only the configured calls change here; the calls in use were set by the load and must stay
    // out of the file.
    Z().terminal.settings.configuredTerminalCall = "N1NEW";
    Z().terminal.settings.configuredMailboxCall = "";
    const QByteArray saved = Saved();
    // The leading line end matters: without it the text could also match inside
    // "MbxIncomingCall=".
    EXPECT_TRUE(saved.contains("\r\nIncomingCall=N1NEW\r\n"));
    // An empty call keeps its line with an empty value; the line is not removed.
    EXPECT_TRUE(saved.contains("[Station setup]\r\nIncomingCall=N1NEW\r\nMbxIncomingCall=\r\n"));
    EXPECT_EQ(Z().terminal.settings.terminalCall, "N0CALL");
    EXPECT_EQ(Z().terminal.settings.mailboxCall, "N0CALL-7");
}

TEST_F(ZelkIni, FailedWriteIsReportedAndTheFileStays)
{
    // A directory where the file belongs cannot be read or replaced, by root neither.
    ASSERT_TRUE(QDir(dir.path()).mkdir("zelk.ini"));
    // A file that cannot be read leaves the defaults in place.
    Z().terminal.LoadSettings();
    EXPECT_EQ(Z().terminal.settings.configuredTerminalCall, "NOCALL");
    QString error;
    EXPECT_FALSE(Z().terminal.SaveSettings(&error));
    EXPECT_EQ(error, "Unable to write to " + IniPath());
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

using SettingsAtExit = CoreTest;

TEST_F(SettingsAtExit, AHandWrittenAddressInQuotesIsConnectedTo)
{
    // Written before the start, which reads it. The server's port is known only at run time, so it
    // is put into the text here; connecting shows that the quotes were taken off both values.
    WriteFile("zelk.ini", "[TNC setup]\r\nHost=\"127.0.0.1\"\r\nPort=\"" +
                              QByteArray::number(server.Port()) + "\"\r\n");
    StartConnected();
    EXPECT_EQ(Z().terminal.settings.tncHost, "127.0.0.1");
}
