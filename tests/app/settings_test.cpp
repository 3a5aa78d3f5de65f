// The settings with the main window: its placement and pane heights go
// into "zelk.ini" and come back from it, and the end by closing it saves.
#include "app/program.h"
#include "platform/dialogs.h"
#include "support/program_fixture.h"
#include "support/settings_fixture.h"
#include "terminal/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

// A fresh program for each load, with its main window and without the rest
// of the start.
class FreshProgram : public ::testing::Test {
protected:
    // The old program goes before the new one is built: a plain assignment would build first, and
    // two programs would share the directory for a moment. The window has to exist before a load,
    // because the load places it and sets its pane heights.
    void Fresh()
    {
        program.reset();
        program = std::make_unique<Program>(dir.path(), dialogs);
        // Ends with a slash, as the start of a path to which file names are added.
        program->core.terminal.appDir = dir.path() + '/';
        program->mainWindow = std::make_unique<MainWindow>(*program);
    }
    // This and P() need a program: the pointer is empty until Fresh() has run.
    Core& Z() { return program->core; }
    Program& P() { return *program; }

    // Members are destroyed in reverse order, so the program goes first, while the dialogs and the
    // directory it was given still exist.
    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
};

using ZelkIni = SettingsOf<FreshProgram>;

} // namespace

// The values are checked between the load and the first save, so they come from the defaults
// alone. The saved file is then compared as a whole, which also fixes the order of its sections
// and keys.
TEST_F(ZelkIni, MissingFileGivesTheDefaultsAndTheFirstSaveWritesEveryKey)
{
    Z().terminal.LoadSettings();
    // These are references to the live settings, not copies.
    const Settings& s = Z().terminal.settings;
    const Beacon& b = Z().terminal.beacon;
    const MenuOptions& o = Z().terminal.options;
    EXPECT_EQ(s.configuredTerminalCall, "NOCALL");
    EXPECT_EQ(s.terminalCall, "NOCALL");
    EXPECT_EQ(s.lastCallFrom, "NOCALL");
    EXPECT_EQ(s.configuredMailboxCall, "");
    EXPECT_EQ(s.mailboxCall, "");
    EXPECT_EQ(b.destination, "BEACON");
    EXPECT_EQ(b.ports, "1");
    EXPECT_EQ(b.digipeaters, "");
    EXPECT_EQ(b.intervalMinutes, 10);
    EXPECT_EQ(s.tncHost, "127.0.0.1");
    EXPECT_EQ(s.tncPort, 8000);
    EXPECT_EQ(s.paclen, 80);
    EXPECT_EQ(s.heardReplyLines, 20);
    EXPECT_FALSE(s.remoteCommandsOnOutgoing);
    EXPECT_TRUE(o.yappAutoReceive);
    EXPECT_TRUE(o.autosaveChannels);
    EXPECT_FALSE(o.chatKeepalive);
    EXPECT_TRUE(o.oem);
    EXPECT_TRUE(o.echo);
    EXPECT_FALSE(b.heardBeaconOn);
    EXPECT_FALSE(b.sortHeardCalls);
    EXPECT_EQ(b.callsPerFrame, 33);
    EXPECT_EQ(b.callsPerPortLimit, 99);
    EXPECT_EQ(b.heardPeriodHours, 24);
    EXPECT_EQ(b.heardSource, "");
    EXPECT_EQ(s.typingPaneColor, SystemWindowColor);
    EXPECT_EQ(s.monitorPaneColor, SystemWindowColor);
    EXPECT_EQ(s.receivePaneColor, SystemWindowColor);
    // In hex this is F7F4EE, one less than the F7F4EF that a row of the number table loads, so the
    // default cannot pass for the loaded value there.
    EXPECT_EQ(s.focusedPaneColor, 16250094);
    EXPECT_EQ(s.receivePaneFont.name, "Courier New");
    EXPECT_EQ(s.receivePaneFont.size, 10);
    EXPECT_TRUE(s.doubleBuffered);
    EXPECT_EQ(P().mainWindow->width(), 879);
    EXPECT_EQ(P().mainWindow->height(), 532);
    EXPECT_EQ(P().mainWindow->x(), 142);
    EXPECT_EQ(P().mainWindow->y(), 109);
    // Has to stand before Saved(), which writes the file. Loading alone creates none.
    EXPECT_FALSE(QFile::exists(IniPath()));

    EXPECT_EQ(Saved(), IniFixture("settings_new.ini"));
}

// One file serves both directions: first the values that it loads, then the bytes that a save
// makes of it, compared with a second fixture.
TEST_F(ZelkIni, HandWrittenFileKeepsItsLinesAndTakesTheLoadRules)
{
    Load(IniFixture("settings_handwritten.ini"));
    const Settings& s = Z().terminal.settings;
    const Beacon& b = Z().terminal.beacon;
    // Section and key names in any letter case.
    EXPECT_EQ(s.configuredTerminalCall, "DL1ABC-3");
    EXPECT_EQ(s.tncHost, "10.0.0.5");
    EXPECT_EQ(s.configuredMailboxCall, "");
    EXPECT_EQ(b.intervalMinutes, 30);
    EXPECT_TRUE(Z().terminal.options.yappAutoReceive);
    EXPECT_TRUE(Z().terminal.options.chatKeepalive);
    EXPECT_EQ(b.callsPerFrame, 44);
    EXPECT_EQ(b.heardSource, "DB0XYZ");
    EXPECT_EQ(s.heardReplyLines, 1);
    EXPECT_EQ(s.monitorPaneFont.name, "DejaVu Sans Mono");
    EXPECT_EQ(s.monitorPaneFont.size, 12);
    EXPECT_EQ(s.monitorPaneFont.color, 255);
    EXPECT_EQ(s.monitorPaneFont.style, 3);
    EXPECT_EQ(s.receivePaneColor, 0x00FFFF);
    EXPECT_EQ(P().mainWindow->height(), 600);
    EXPECT_EQ(P().mainWindow->TypingPaneHeight(), 120);

    // Comments, unknown keys and sections, lines without "=" and the order
    // of the file stay; known keys are replaced where they stand, the
    // missing ones go to the end of their sections.
    EXPECT_EQ(Saved(), IniFixture("settings_handwritten_saved.ini"));
}

// Each row loads a file with a single key. A value outside the rules is clamped, cut to its low
// bits or replaced by the default, depending on the key.
TEST_F(ZelkIni, NumbersOutsideTheRulesLoadAsTheRulesSay)
{
    using Get = qint64 (*)(const Program&);
    // The getter returns qint64 so that switches, sizes, ports and colours all fit into one table.
    struct Case {
        const char* section;
        const char* line;
        Get get;
        qint64 expected;
    };
    // A number below 1 becomes 1. Text that is no number, and a number too large for 32 bits, give
    // the default of 20. Lambdas without captures turn into plain function pointers, so the rows
    // can share them.
    const Get mhLines = [](const Program& p) -> qint64 {
        return p.core.terminal.settings.heardReplyLines;
    };
    // The value is cut to a byte before it is judged: 300 - 256 = 44. After that 221 and 255 are
    // kept, while 222, 230 and 254 fall back to 33.
    const Get nrCalls = [](const Program& p) -> qint64 {
        return p.core.terminal.beacon.callsPerFrame;
    };
    // Hex is read, so 0x1E is 30. Larger numbers keep their low 16 bits: 70000 - 65536 = 4464.
    // "1e3" is no whole number here and gives the default of 10.
    const Get interval = [](const Program& p) -> qint64 {
        return p.core.terminal.beacon.intervalMinutes;
    };
    // A length of 0 is replaced by 80. 65536 has only zeros in its low 16 bits and ends the same
    // way, as does an empty value. 1000 stays.
    const Get paclen = [](const Program& p) -> qint64 { return p.core.terminal.settings.paclen; };
    // The port wraps at 16 bits without a fallback: 65537 becomes 1 and -1 becomes 65535.
    const Get port = [](const Program& p) -> qint64 { return p.core.terminal.settings.tncPort; };
    // In the later rows a font size of 0 or of two thousand million gives 10, and a font style of
    // 257 keeps its low byte, 1. Window and pane sizes that cannot be used give their defaults.
    // The colour 0x80000008 lies above the largest signed 32-bit number and still has to load, as
    // the system's window text colour.
    const Case cases[] = {
        {"Station setup", "MHLines=0", mhLines, 1},
        {"Station setup", "MHLines=-7", mhLines, 1},
        {"Station setup", "MHLines=twenty", mhLines, 20},
        {"Station setup", "MHLines=99999999999", mhLines, 20},
        {"HEARD Beacon", "NrCallsInBcn=221", nrCalls, 221},
        {"HEARD Beacon", "NrCallsInBcn=222", nrCalls, 33},
        {"HEARD Beacon", "NrCallsInBcn=230", nrCalls, 33},
        {"HEARD Beacon", "NrCallsInBcn=254", nrCalls, 33},
        {"HEARD Beacon", "NrCallsInBcn=255", nrCalls, 255},
        {"HEARD Beacon", "NrCallsInBcn=300", nrCalls, 44},
        {"HEARD Beacon", "TimePeriod=65560",
         [](const Program& p) -> qint64 { return p.core.terminal.beacon.heardPeriodHours; }, 24},
        {"Station setup", "BeaconInterval=0x1E", interval, 30},
        {"Station setup", "BeaconInterval=70000", interval, 4464},
        {"Station setup", "BeaconInterval=1e3", interval, 10},
        {"TNC setup", "Paclen=0", paclen, 80},
        {"TNC setup", "Paclen=65536", paclen, 80},
        {"TNC setup", "Paclen=1000", paclen, 1000},
        {"TNC setup", "Paclen=", paclen, 80},
        {"TNC setup", "Port=65537", port, 1},
        {"TNC setup", "Port=-1", port, 65535},
        {"Station setup", "YAPPAuto=2",
         [](const Program& p) -> qint64 { return p.core.terminal.options.yappAutoReceive; }, 1},
        {"Station setup", "AutosaveChannels=yes",
         [](const Program& p) -> qint64 { return p.core.terminal.options.autosaveChannels; }, 1},
        {"Fonts", "Echo=0", [](const Program& p) -> qint64 { return p.core.terminal.options.echo; },
         0},
        {"Fonts", "TXWinFontSize=0",
         [](const Program& p) -> qint64 { return p.core.terminal.settings.typingPaneFont.size; },
         10},
        {"Fonts", "TXWinFontSize=2000000000",
         [](const Program& p) -> qint64 { return p.core.terminal.settings.typingPaneFont.size; },
         10},
        {"Fonts", "TXWinFontStyle=257",
         [](const Program& p) -> qint64 { return p.core.terminal.settings.typingPaneFont.style; },
         1},
        {"View", "MainFormHeight=99999999",
         [](const Program& p) -> qint64 { return p.mainWindow->height(); }, 532},
        {"View", "MainFormWidth=-5",
         [](const Program& p) -> qint64 { return p.mainWindow->width(); }, 879},
        {"View", "TXWindowHeight=-1",
         [](const Program& p) -> qint64 { return p.mainWindow->TypingPaneHeight(); }, 89},
        {"View", "SelWinColor=0xF7F4EF",
         [](const Program& p) -> qint64 { return p.core.terminal.settings.focusedPaneColor; },
         0xF7F4EF},
        {"View", "TXWinColor=0x80000008",
         [](const Program& p) -> qint64 { return p.core.terminal.settings.typingPaneColor; },
         SystemWindowTextColor},
    };
    // Every row gets a new program, so that a value from the row before cannot pass for a default.
    // The trace names the line that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fresh();
        // The file holds one section with one key, so everything else takes its default.
        Load(QByteArray("[") + c.section + "]\r\n" + c.line + "\r\n");
        EXPECT_EQ(c.get(*program), c.expected);
    }
}

// A round trip through two programs: the first one changes and saves, the second one loads.
TEST_F(ZelkIni, WindowPanesFontsAndColoursAreWrittenAsTheyNowStand)
{
    Z().terminal.LoadSettings();
    P().mainWindow->resize(800, 450);
    P().mainWindow->move(10, 20);
    // The two heights differ, so a mix-up between the panes would show.
    P().mainWindow->SetTypingPaneHeight(60);
    P().mainWindow->SetMonitorPaneHeight(70);
    // The order is name, size, colour, style, as the checks below read them back.
    Z().terminal.settings.receivePaneFont = {"Monospace", 14, 0x0000FF, 8};
    Z().terminal.settings.typingPaneColor = 0x123456;
    Z().terminal.options.chatKeepalive = true;
    Z().terminal.settings.heardReplyLines = 7;
    // Called for the write; the bytes it returns are not needed here.
    Saved();

    // Drops the program that was changed, so the values below can only come from the file.
    Fresh();
    Z().terminal.LoadSettings();
    EXPECT_EQ(P().mainWindow->width(), 800);
    EXPECT_EQ(P().mainWindow->height(), 450);
    EXPECT_EQ(P().mainWindow->x(), 10);
    EXPECT_EQ(P().mainWindow->y(), 20);
    EXPECT_EQ(P().mainWindow->TypingPaneHeight(), 60);
    EXPECT_EQ(P().mainWindow->MonitorPaneHeight(), 70);
    EXPECT_EQ(Z().terminal.settings.receivePaneFont.name, "Monospace");
    EXPECT_EQ(Z().terminal.settings.receivePaneFont.size, 14);
    EXPECT_EQ(Z().terminal.settings.receivePaneFont.color, 0x0000FF);
    EXPECT_EQ(Z().terminal.settings.receivePaneFont.style, 8);
    EXPECT_EQ(Z().terminal.settings.typingPaneColor, 0x123456);
    EXPECT_TRUE(Z().terminal.options.chatKeepalive);
    EXPECT_EQ(Z().terminal.settings.heardReplyLines, 7);
}

using SettingsAtExit = ProgramTest;

// Were the mark taken as part of the first line, the section name would not match: the port would
// be the default of 8000 instead of the server's, and the save would add a second section.
TEST_F(SettingsAtExit, AFileBeginningWithAByteOrderMarkIsConnectedTo)
{
    const QByteArray file =
        "\xEF\xBB\xBF[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(server.Port()) +
        "\r\n";
    // Written before the start, because the start reads it.
    WriteFile("zelk.ini", file);
    StartConnected();
    CloseMainWindow();
    const QByteArray saved = ReadFile("zelk.ini");
    // The mark and the three lines stay byte for byte. The missing key goes to the end of its
    // section with its default.
    EXPECT_TRUE(saved.startsWith(file + "Paclen=80\r\n")) << saved.constData();
    EXPECT_EQ(saved.count("[TNC setup]"), 1);
}

TEST_F(SettingsAtExit, AFailedWriteWarnsOnceAndTheEndGoesOn)
{
    StartConnected();
    // The file has to go first, since a directory cannot be made under a name in use. A directory
    // in its place makes the write fail, whatever rights the user has.
    ASSERT_TRUE(QFile::remove(Path("zelk.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("zelk.ini"));
    CloseMainWindow();
    // Comparing the whole list proves that there was one warning and no second one.
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Unable to write to " + Path("zelk.ini")});
    EXPECT_TRUE(Z().closing);
    // The box has told the operator; the exit status stays that of an end.
    EXPECT_EQ(P().exitStatus, 0);
    // The socket closes through the event loop, so its state is waited for.
    EXPECT_TRUE(WaitUntil([this] {
        return Z().terminal.link.Socket()->state() == QAbstractSocket::UnconnectedState;
    }));
}
