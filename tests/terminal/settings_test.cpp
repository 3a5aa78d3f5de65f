#include "app/program.h"
#include "platform/dialogs.h"
#include "support/bare_core.h"
#include "support/program_fixture.h"
#include "terminal/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Fixture(const char* name)
{
    return ReadAll(QStringLiteral(MARVOLIN_TEST_DATA "/ini/") + name);
}

// A program with its main window, without the rest of the start: the
// settings are read and written on their own.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Fresh();
    }

    void Fresh()
    {
        program.reset();
        program = std::make_unique<Program>(dir.path(), dialogs);
        program->core.AppDir = dir.path() + '/';
        program->mainWindow = std::make_unique<MainWindow>(*program);
    }

    QString IniPath() const { return dir.path() + "/zelk.ini"; }

    void WriteIni(const QByteArray& text)
    {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(text), text.size());
    }

    void Load(const QByteArray& text)
    {
        WriteIni(text);
        LoadSettings(Z());
    }

    QByteArray Saved()
    {
        QString error;
        EXPECT_TRUE(SaveSettings(Z(), &error)) << error.toStdString();
        return ReadAll(IniPath());
    }

    Core& Z() { return program->core; }
    Program& P() { return *program; }

    QTemporaryDir dir;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<Program> program;
};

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

    EXPECT_EQ(Saved(), Fixture("settings_new.ini"));
}

TEST_F(Settings, HandWrittenFileKeepsItsLinesAndTakesTheLoadRules)
{
    Load(Fixture("settings_handwritten.ini"));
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
    EXPECT_EQ(Saved(), Fixture("settings_handwritten_saved.ini"));
}

TEST_F(Settings, AFileBeginningWithAByteOrderMarkKeepsItsFirstSectionAndTheMark)
{
    Load(Fixture("settings_bom.ini"));
    EXPECT_EQ(Z().Cfg.TncHost, "10.0.0.5");
    EXPECT_EQ(Z().Cfg.TncPort, 8100);
    EXPECT_EQ(Z().Cfg.IncomingCall, "DL1ABC");
    // The mark stays first; the section is written where it stands, not
    // again at the end.
    EXPECT_EQ(Saved(), Fixture("settings_bom_saved.ini"));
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

TEST_F(Settings, BooleanHoldingTwoIsWrittenBackAsOne)
{
    Load("[Station setup]\r\nRMTOutgoing=2\r\n");
    EXPECT_TRUE(Z().Cfg.RMTOutgoing);
    EXPECT_TRUE(Saved().startsWith("[Station setup]\r\nRMTOutgoing=1\r\nMbxIncomingCall=\r\n"));
}

TEST_F(Settings, DamagedFileStartsWithTheDefaultsAndLosesNothing)
{
    // No sections, binary bytes, lines without "=", a NUL, no final line end.
    const QByteArray damaged(
        "\x7f\x45LF\x02\x01\x01\0garbage\r\nPaclen=0\r\nIncomingCall\n\xff\xfe=", 44);
    Load(damaged);
    EXPECT_EQ(Z().Cfg.IncomingCall, "NOCALL");
    EXPECT_EQ(Z().Cfg.Paclen, 80);
    const QByteArray saved = Saved();
    EXPECT_TRUE(saved.startsWith(damaged + "\r\n\r\n[Station setup]\r\n"));

    // A damaged value inside a known section is replaced in its place.
    Fresh();
    Load("[TNC setup]\r\nPaclen=0\r\nPort=99999999999\r\n; note\r\n");
    EXPECT_EQ(Z().Cfg.Paclen, 80);
    EXPECT_EQ(Z().Cfg.TncPort, 8000);
    EXPECT_TRUE(Saved().startsWith("[TNC setup]\r\nPaclen=80\r\nPort=8000\r\nHost=127.0.0.1\r\n"
                                   "; note\r\n"));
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

using SettingsWithoutWindows = BareCore;

TEST_F(SettingsWithoutWindows, TheWindowPlacementGoesFromTheLoadToTheSave)
{
    const QByteArray view = "[View]\r\nTXWindowHeight=60\r\nMonWindowHeight=70\r\n"
                            "MainFormHeight=450\r\nMainFormWidth=800\r\nMainFormTop=20\r\n"
                            "MainFormLeft=-10\r\n";
    WriteFile("zelk.ini", view);
    LoadSettings(z);
    const WindowPlacement& w = z.Cfg.Placement;
    EXPECT_EQ(w.TypingPaneHeight, 60);
    EXPECT_EQ(w.MonitorPaneHeight, 70);
    EXPECT_EQ(w.Height, 450);
    EXPECT_EQ(w.Width, 800);
    EXPECT_EQ(w.Top, 20);
    EXPECT_EQ(w.Left, -10);
    ASSERT_TRUE(SaveSettings(z));
    EXPECT_TRUE(ReadFile("zelk.ini").startsWith(view));
}

TEST_F(Settings, ConfiguredCallsAreWrittenNotTheOnesInUse)
{
    Load("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n");
    Z().Cfg.IncomingCall = "N1NEW";
    Z().Cfg.MbxIncomingCall = "";
    const QByteArray saved = Saved();
    EXPECT_TRUE(saved.contains("\r\nIncomingCall=N1NEW\r\n"));
    EXPECT_TRUE(saved.contains("[Station setup]\r\nIncomingCall=N1NEW\r\nMbxIncomingCall=\r\n"));
    EXPECT_EQ(Z().Cfg.TerminalCall, "N0CALL");
    EXPECT_EQ(Z().Cfg.MbxCall, "N0CALL-7");
}

TEST_F(Settings, FailedWriteIsReportedAndTheFileStays)
{
    // A directory where the file belongs cannot be read or replaced, by root neither.
    ASSERT_TRUE(QDir(dir.path()).mkdir("zelk.ini"));
    LoadSettings(Z());
    EXPECT_EQ(Z().Cfg.IncomingCall, "NOCALL");
    QString error;
    EXPECT_FALSE(SaveSettings(Z(), &error));
    EXPECT_EQ(error, "Unable to write to " + IniPath());
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

using SettingsAtExit = ProgramTest;

TEST_F(SettingsAtExit, AHandWrittenAddressInQuotesIsConnectedTo)
{
    WriteFile("zelk.ini", "[TNC setup]\r\nHost=\"127.0.0.1\"\r\nPort=\"" +
                              QByteArray::number(server.Port()) + "\"\r\n");
    StartConnected();
    EXPECT_EQ(Z().Cfg.TncHost, "127.0.0.1");
}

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
        [this] { return Z().Link.Socket->state() == QAbstractSocket::UnconnectedState; }));
}
