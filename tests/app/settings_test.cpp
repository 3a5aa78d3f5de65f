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
    void Fresh()
    {
        program.reset();
        program = std::make_unique<Program>(dir.path(), dialogs);
        program->core.AppDir = dir.path() + '/';
        program->mainWindow = std::make_unique<MainWindow>(*program);
    }
    Core& Z() { return program->core; }
    Program& P() { return *program; }

    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
};

using Settings = SettingsOf<FreshProgram>;

} // namespace

TEST_F(Settings, MissingFileGivesTheDefaultsAndTheFirstSaveWritesEveryKey)
{
    LoadSettings(Z());
    const TSettings& s = Z().Cfg;
    const TBeacon& b = Z().Beacon;
    const TMenuOptions& o = Z().Options;
    EXPECT_EQ(s.IncomingCall, "NOCALL");
    EXPECT_EQ(s.TerminalCall, "NOCALL");
    EXPECT_EQ(s.LastCallFrom, "NOCALL");
    EXPECT_EQ(s.MbxIncomingCall, "");
    EXPECT_EQ(s.MbxCall, "");
    EXPECT_EQ(b.BeaconCall, "BEACON");
    EXPECT_EQ(b.BeaconPorts, "1");
    EXPECT_EQ(b.BeaconDigi, "");
    EXPECT_EQ(b.BeaconInterval, 10);
    EXPECT_EQ(s.TncHost, "127.0.0.1");
    EXPECT_EQ(s.TncPort, 8000);
    EXPECT_EQ(s.Paclen, 80);
    EXPECT_EQ(s.MHLines, 20);
    EXPECT_FALSE(s.RMTOutgoing);
    EXPECT_TRUE(o.YappAutoReceive);
    EXPECT_TRUE(o.AutosaveChannels);
    EXPECT_FALSE(o.ChatKeepalive);
    EXPECT_TRUE(o.Oem);
    EXPECT_TRUE(o.Echo);
    EXPECT_FALSE(b.BeaconHeard);
    EXPECT_FALSE(b.SortedList);
    EXPECT_EQ(b.NrCallsInBcn, 33);
    EXPECT_EQ(b.LimCallsHrd, 99);
    EXPECT_EQ(b.TimePeriod, 24);
    EXPECT_EQ(b.BeaconCallsign, "");
    EXPECT_EQ(s.TXWinColor, clWindow);
    EXPECT_EQ(s.MonWinColor, clWindow);
    EXPECT_EQ(s.RXWinColor, clWindow);
    EXPECT_EQ(s.SelWinColor, 16250094);
    EXPECT_EQ(s.RXWinFont.Name, "Courier New");
    EXPECT_EQ(s.RXWinFont.Size, 10);
    EXPECT_TRUE(s.DoubleBuffered);
    EXPECT_EQ(P().mainWindow->width(), 879);
    EXPECT_EQ(P().mainWindow->height(), 532);
    EXPECT_EQ(P().mainWindow->x(), 142);
    EXPECT_EQ(P().mainWindow->y(), 109);
    EXPECT_FALSE(QFile::exists(IniPath()));

    EXPECT_EQ(Saved(), IniFixture("settings_new.ini"));
}

TEST_F(Settings, HandWrittenFileKeepsItsLinesAndTakesTheLoadRules)
{
    Load(IniFixture("settings_handwritten.ini"));
    const TSettings& s = Z().Cfg;
    const TBeacon& b = Z().Beacon;
    // Section and key names in any letter case.
    EXPECT_EQ(s.IncomingCall, "DL1ABC-3");
    EXPECT_EQ(s.TncHost, "10.0.0.5");
    EXPECT_EQ(s.MbxIncomingCall, "");
    EXPECT_EQ(b.BeaconInterval, 30);
    EXPECT_TRUE(Z().Options.YappAutoReceive);
    EXPECT_TRUE(Z().Options.ChatKeepalive);
    EXPECT_EQ(b.NrCallsInBcn, 44);
    EXPECT_EQ(b.BeaconCallsign, "DB0XYZ");
    EXPECT_EQ(s.MHLines, 1);
    EXPECT_EQ(s.MonWinFont.Name, "DejaVu Sans Mono");
    EXPECT_EQ(s.MonWinFont.Size, 12);
    EXPECT_EQ(s.MonWinFont.Color, 255);
    EXPECT_EQ(s.MonWinFont.Style, 3);
    EXPECT_EQ(s.RXWinColor, 0x00FFFF);
    EXPECT_EQ(P().mainWindow->height(), 600);
    EXPECT_EQ(P().mainWindow->TxPaneHeight(), 120);

    // Comments, unknown keys and sections, lines without "=" and the order
    // of the file stay; known keys are replaced where they stand, the
    // missing ones go to the end of their sections.
    EXPECT_EQ(Saved(), IniFixture("settings_handwritten_saved.ini"));
}

TEST_F(Settings, NumbersOutsideTheRulesLoadAsTheRulesSay)
{
    using Get = qint64 (*)(const Program&);
    struct Case {
        const char* section;
        const char* line;
        Get get;
        qint64 expected;
    };
    const Get mhLines = [](const Program& p) -> qint64 { return p.core.Cfg.MHLines; };
    const Get nrCalls = [](const Program& p) -> qint64 { return p.core.Beacon.NrCallsInBcn; };
    const Get interval = [](const Program& p) -> qint64 { return p.core.Beacon.BeaconInterval; };
    const Get paclen = [](const Program& p) -> qint64 { return p.core.Cfg.Paclen; };
    const Get port = [](const Program& p) -> qint64 { return p.core.Cfg.TncPort; };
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
         [](const Program& p) -> qint64 { return p.core.Beacon.TimePeriod; }, 24},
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
         [](const Program& p) -> qint64 { return p.core.Options.YappAutoReceive; }, 1},
        {"Station setup", "AutosaveChannels=yes",
         [](const Program& p) -> qint64 { return p.core.Options.AutosaveChannels; }, 1},
        {"Fonts", "Echo=0", [](const Program& p) -> qint64 { return p.core.Options.Echo; }, 0},
        {"Fonts", "TXWinFontSize=0",
         [](const Program& p) -> qint64 { return p.core.Cfg.TXWinFont.Size; }, 10},
        {"Fonts", "TXWinFontSize=2000000000",
         [](const Program& p) -> qint64 { return p.core.Cfg.TXWinFont.Size; }, 10},
        {"Fonts", "TXWinFontStyle=257",
         [](const Program& p) -> qint64 { return p.core.Cfg.TXWinFont.Style; }, 1},
        {"View", "MainFormHeight=99999999",
         [](const Program& p) -> qint64 { return p.mainWindow->height(); }, 532},
        {"View", "MainFormWidth=-5",
         [](const Program& p) -> qint64 { return p.mainWindow->width(); }, 879},
        {"View", "TXWindowHeight=-1",
         [](const Program& p) -> qint64 { return p.mainWindow->TxPaneHeight(); }, 89},
        {"View", "SelWinColor=0xF7F4EF",
         [](const Program& p) -> qint64 { return p.core.Cfg.SelWinColor; }, 0xF7F4EF},
        {"View", "TXWinColor=0x80000008",
         [](const Program& p) -> qint64 { return p.core.Cfg.TXWinColor; }, clWindowText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fresh();
        Load(QByteArray("[") + c.section + "]\r\n" + c.line + "\r\n");
        EXPECT_EQ(c.get(*program), c.expected);
    }
}

TEST_F(Settings, WindowPanesFontsAndColoursAreWrittenAsTheyNowStand)
{
    LoadSettings(Z());
    P().mainWindow->resize(800, 450);
    P().mainWindow->move(10, 20);
    P().mainWindow->SetTxPaneHeight(60);
    P().mainWindow->SetMonPaneHeight(70);
    Z().Cfg.RXWinFont = {"Monospace", 14, 0x0000FF, 8};
    Z().Cfg.TXWinColor = 0x123456;
    Z().Options.ChatKeepalive = true;
    Z().Cfg.MHLines = 7;
    Saved();

    Fresh();
    LoadSettings(Z());
    EXPECT_EQ(P().mainWindow->width(), 800);
    EXPECT_EQ(P().mainWindow->height(), 450);
    EXPECT_EQ(P().mainWindow->x(), 10);
    EXPECT_EQ(P().mainWindow->y(), 20);
    EXPECT_EQ(P().mainWindow->TxPaneHeight(), 60);
    EXPECT_EQ(P().mainWindow->MonPaneHeight(), 70);
    EXPECT_EQ(Z().Cfg.RXWinFont.Name, "Monospace");
    EXPECT_EQ(Z().Cfg.RXWinFont.Size, 14);
    EXPECT_EQ(Z().Cfg.RXWinFont.Color, 0x0000FF);
    EXPECT_EQ(Z().Cfg.RXWinFont.Style, 8);
    EXPECT_EQ(Z().Cfg.TXWinColor, 0x123456);
    EXPECT_TRUE(Z().Options.ChatKeepalive);
    EXPECT_EQ(Z().Cfg.MHLines, 7);
}

using SettingsAtExit = ProgramTest;

TEST_F(SettingsAtExit, AFileBeginningWithAByteOrderMarkIsConnectedTo)
{
    const QByteArray file =
        "\xEF\xBB\xBF[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(server.Port()) +
        "\r\n";
    WriteFile("zelk.ini", file);
    StartConnected();
    CloseMainWindow();
    const QByteArray saved = ReadFile("zelk.ini");
    EXPECT_TRUE(saved.startsWith(file + "Paclen=80\r\n")) << saved.constData();
    EXPECT_EQ(saved.count("[TNC setup]"), 1);
}

TEST_F(SettingsAtExit, AFailedWriteWarnsOnceAndTheEndGoesOn)
{
    StartConnected();
    ASSERT_TRUE(QFile::remove(Path("zelk.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("zelk.ini"));
    CloseMainWindow();
    EXPECT_EQ(dialogs.Texts(Kind::Warning), QStringList{"Unable to write to " + Path("zelk.ini")});
    EXPECT_TRUE(Z().Closing);
    // The box has told the operator; the exit status stays that of an end.
    EXPECT_EQ(P().exitStatus, 0);
    EXPECT_TRUE(WaitUntil(
        [this] { return Z().Link.Socket()->state() == QAbstractSocket::UnconnectedState; }));
}
