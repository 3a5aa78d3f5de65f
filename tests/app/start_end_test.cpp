// The start and the end of the whole program: its windows, its questions
// before closing and its exit status.
#include "app/main_block.h"
#include "core/core.h"
#include "dialogs/about_dialog.h"
#include "dialogs/connect_dialog.h"
#include "dialogs/heard_list_window.h"
#include "dialogs/mailbox_window.h"
#include "dialogs/message_editor.h"
#include "dialogs/remote_settings_dialog.h"
#include "dialogs/station_setup_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "support/program_fixture.h"
#include "terminal/heard_list.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTcpSocket>
#include <QTimer>

using Kind = platform::ScriptedDialogs::Kind;

using ProgramStart = ProgramTest;

// The signal comes from inside the warning, in the middle of the start. All later steps have to
// stay undone: no directory, no dialogs, no connection and no change to the settings.
TEST_F(ProgramStart, ASignalDuringAStartWarningEndsTheStartAndWritesNothing)
{
    // A plain file under this name keeps the directory from being made, which brings up the
    // warning that the test needs.
    WriteFile("YAPP", "a file where the directory belongs");
    SetIni("[Station setup]\r\nIncomingCall=N0CALL-3\r\nMbxIncomingCall=N0CALL-7\r\n");
    // The signal arrives while the box waits; the box is answered after it.
    dialogs.onWarning = [this](const QString&) { program->Terminate(); };
    Start();
    // Read before Stop(), so that the text after the end can be compared with it.
    const QByteArray ini = ReadFile("zelk.ini");
    EXPECT_TRUE(dialogs.dismissed);
    EXPECT_TRUE(Z().closing);
    EXPECT_FALSE(Z().started);
    EXPECT_FALSE(QFileInfo::exists(Path("CHANNELS")));
    EXPECT_FALSE(P().stationSetupDialog);
    // The timer handler is called by hand and events run for a while, to give a late connection
    // every chance to show itself.
    Z().TickTimerTimeout();
    PumpEvents(50);
    EXPECT_EQ(server.connections, 0);
    Stop();
    EXPECT_EQ(ReadFile("zelk.ini"), ini);
    // Shows that the file did hold the calls, so the comparison above was not one of two empty
    // texts.
    EXPECT_TRUE(ini.contains("IncomingCall=N0CALL-3"));
}

// Builds the program and its window by hand, so the caption rests only on the calls set here and
// not on a settings file.
TEST_F(ProgramStart, CaptionNamesTheCallsInUse)
{
    program = std::make_unique<Program>(dir.path(), dialogs);
    program->core.terminal.settings.terminalCall = "N0CALL";
    program->mainWindow = std::make_unique<MainWindow>(*program);
    // Needs the window, since the caption is written there. With no mailbox call the MBX part is
    // left out altogether.
    program->core.SetMainCaption();
    EXPECT_EQ(program->mainWindow->windowTitle(),
              "Marvolin by Dravik - Ver 0.41b - Terminal: N0CALL");
    program->core.terminal.settings.mailboxCall = "N0CALL-7";
    program->core.SetMainCaption();
    EXPECT_EQ(program->mainWindow->windowTitle(),
              "Marvolin by Dravik - Ver 0.41b - Terminal: N0CALL - MBX: N0CALL-7");
    // The window was given a reference to the program, so it goes first.
    program->mainWindow.reset();
    program.reset();
}

TEST(ApplicationName, AddsNothingToTheCaptionsThatTheWindowSystemShows)
{
    // The name belongs to the whole process, so it is put back at the end for the tests that
    // follow. EXPECT does not leave the test, so that line is reached even after a failure.
    const QString before = QCoreApplication::applicationName();
    NameApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), "Marvolin");
    // Once a display name is set, Qt appends it to every caption that the
    // window system shows; while none is set it follows the application name.
    QCoreApplication::setApplicationName("Probe");
    // The display name follows the probe only while none of its own is set, so this would fail if
    // NameApplication() had set one.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Probe");
    QCoreApplication::setApplicationName(before);
}

// Eight windows are checked here; the ninth is the main window.
TEST_F(ProgramStart, CreatesTheNineWindowsWithTheirCaptions)
{
    Start();
    // ASSERT and not EXPECT, because the lines below dereference these pointers.
    ASSERT_TRUE(P().stationSetupDialog && P().textEditorDialog && P().connectDialog &&
                P().heardListWindow && P().aboutDialog && P().mailboxWindow && P().messageEditor &&
                P().remoteSettingsDialog);
    EXPECT_EQ(P().stationSetupDialog->windowTitle(), "Station Setup");
    EXPECT_EQ(P().connectDialog->windowTitle(), "Connect");
    EXPECT_EQ(P().heardListWindow->windowTitle(), "MHeard list");
    EXPECT_EQ(P().aboutDialog->windowTitle(), "About");
    EXPECT_EQ(P().mailboxWindow->windowTitle(), "Mailbox");
    EXPECT_EQ(P().messageEditor->windowTitle(), "Message Editor");
    EXPECT_EQ(P().remoteSettingsDialog->windowTitle(), "Remote Commands");
}

using ProgramEnd = ProgramTest;

constexpr LinkState Free = LinkState::Free, Connecting = LinkState::Connecting,
                    Linked = LinkState::Linked;

// The answers are used up in the order of the questions, so both lists have to follow the order in
// which the program asks.
struct CloseCase {
    const char* name;
    LinkState channelState; // of channel 3
    LinkState sessionState; // of mailbox session 0
    QList<bool> answers;
    QStringList expectedQuestions;
    bool closes;
};

class ProgramCloseQuestions : public ProgramTest,
                              public ::testing::WithParamInterface<CloseCase> {};

const QString kTerminalQ =
    "Some Terminal connections are still active. Do you want to close the program?";
const QString kMailboxQ =
    "Some MailBox connections are still active. Do you want to close the program?";

// The states are set directly, without any link behind them, since the questions depend on nothing
// else.
TEST_P(ProgramCloseQuestions, AsksAboutBusyLinksInOrder)
{
    const CloseCase& c = GetParam();
    Start();
    Z().terminal.channels[2].linkState = c.channelState;
    Z().mailbox.sessions[0].linkState = c.sessionState;
    dialogs.confirmAnswers = c.answers;
    CloseMainWindow();
    // The whole list is compared, so a question too many fails as well as a missing or misplaced
    // one.
    EXPECT_EQ(dialogs.Texts(Kind::Confirm), c.expectedQuestions);
    EXPECT_EQ(Z().closing, c.closes);
}

// A "no" ends the matter at once: in ChannelNo the mailbox is busy too, yet its question is never
// asked. A link that is still connecting counts as busy.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramCloseQuestions,
    ::testing::Values(
        CloseCase{"NothingBusy", Free, Free, {}, {}, true},
        CloseCase{"ChannelNo", Linked, Linked, {false}, {kTerminalQ}, false},
        CloseCase{
            "ChannelYesMailboxNo", Linked, Linked, {true, false}, {kTerminalQ, kMailboxQ}, false},
        CloseCase{"BothYes", Linked, Linked, {true, true}, {kTerminalQ, kMailboxQ}, true},
        CloseCase{"OnlyConnecting", Connecting, Free, {true}, {kTerminalQ}, true},
        CloseCase{"OnlyMailbox", Free, Linked, {false}, {kMailboxQ}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Answering "no" shows the shared path best: the same question comes up, and the program stays
// open.
TEST_F(ProgramEnd, ExitTakesTheSamePathAsClosingTheWindow)
{
    Start();
    Z().terminal.channels[0].linkState = LinkState::Linked;
    dialogs.confirmAnswers = {false};
    P().mainWindow->exitTriggered();
    EXPECT_EQ(dialogs.Texts(Kind::Confirm), QStringList{kTerminalQ});
    EXPECT_FALSE(Z().closing);
}

// The counterpart to closing the window: with a signal nobody may be there to answer a box, so the
// message goes to standard error and the exit status becomes 1.
TEST_F(ProgramEnd, ASignalReportsAFailedSettingsWriteOnStandardErrorAndEnds)
{
    StartConnected();
    ASSERT_TRUE(QFile::remove(Path("zelk.ini")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("zelk.ini"));
    // Gives the heard list an entry, so that mheard.lst can show that the other files are still
    // saved after the settings have failed.
    Z().terminal.heardList.UpdateHeardList(0, "K1ABC", "heard", HeardKind::UI);
    ::testing::internal::CaptureStderr();
    // Runs between the start and the end of the capture, so the text caught is that of the end
    // alone.
    Z().Terminate();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_NE(errors.find(("Unable to write to " + Path("zelk.ini")).toStdString()),
              std::string::npos)
        << errors;
    EXPECT_EQ(P().exitStatus, 1);
    EXPECT_TRUE(ReadFile("mheard.lst").contains("K1ABC"));
    EXPECT_TRUE(WaitUntil([this] {
        return Z().terminal.link.Socket()->state() == QAbstractSocket::UnconnectedState;
    }));
}

// Qt's own boxes: only a box that waits in its own event loop shows whether a
// signal gets the end past it.
class ProgramEndWithRealBoxes : public ProgramTest {
protected:
    // This member of the derived class is destroyed before the program that the base class holds,
    // so a test that passes it on has to end the program itself.
    platform::QtDialogs boxes;
};

// CloseMainWindow() does not return while the box waits, so a timer that fires inside the box's
// own event loop has to play the signal.
TEST_F(ProgramEndWithRealBoxes, ASignalWhileTheUnwritableSettingsBoxWaitsClosesItAndTheProgramEnds)
{
    WriteFile("zelk.ini", "[TNC setup]\r\nHost=127.0.0.1\r\nPort=" +
                              QByteArray::number(server.Port()) + "\r\n");
    // Built by hand in order to pass the real boxes instead of the scripted ones.
    program = std::make_unique<Program>(dir.path(), boxes);
    bool ended = false;
    program->onClosed = [&ended] { ended = true; };
    program->CreateWindows();
    program->mainWindow->show();
    // The program has to be talking to the server before the end begins.
    ASSERT_TRUE(server.WaitForFrames(3));
    // Without any write permission the file counts as read-only, for root too.
    ASSERT_TRUE(QFile::setPermissions(Path("zelk.ini"), QFileDevice::ReadOwner));
    QString boxText;
    // Counts the timer ticks that still find the box open. At 10 ms each, 100 of them are about a
    // second.
    int ticksAfterTheSignal = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Gives null while no modal window is open, and also when the one that is open is not a
        // message box.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The first tick that sees the box notes its text and sends the signal. Later ticks find
        // the text set and only count.
        if (boxText.isEmpty()) {
            boxText = box->text();
            program->Terminate(); // as the program passes the signal on
        } else if (++ticksAfterTheSignal == 100) {
            box->done(QMessageBox::Ok); // the test fails, and does not hang
        }
    });
    // Started before the close, because nothing after CloseMainWindow() runs until the box is
    // gone.
    watch.start(10);
    // The operator closes the window: the end waits in its box.
    CloseMainWindow();
    watch.stop();
    EXPECT_EQ(boxText, "Unable to write to " + Path("zelk.ini"));
    // Zero means that the box was already gone at the first tick after the signal.
    EXPECT_EQ(ticksAfterTheSignal, 0) << "the box stayed after the signal";
    EXPECT_TRUE(ended);
    EXPECT_FALSE(program->mainWindow->isVisible());
    // Nobody may have read the box: the status tells as a signal end's does.
    EXPECT_EQ(program->exitStatus, 1);
    // Ends the program while the boxes it was given still exist.
    program.reset();
}
