// YAPP transfers as the main window drives and shows them: the YAPP buttons,
// the transfer display, the mode field, a dropped or chosen file, the menu.
#include "support/fifo_watch.h"
#include "support/program_fixture.h"
#include "support/yapp_control_fixture.h"
#include "terminal/channels.h"
#include "yapp/yapp_control.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_receiver.h"
#include "yapp/yapp_sender.h"
#include "yapp/yapp_test_support.h"
#include "yapp/yapp_transfers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

using Kind = platform::ScriptedDialogs::Kind;

namespace {

// The explicit length keeps zero bytes in the data; building from a bare pointer would stop at the
// first one and cut the header frame below to "notes.txt".
QByteArray B(const char* bytes, qsizetype n) { return QByteArray(bytes, n); }

// Tests act either through the window's own controls or by calling the transfer code directly. The
// second way skips whatever the window would have done around it, so a test that sets channel
// fields by hand must also ask for the refresh it wants to check.
class YappControl : public YappControlOf<ProgramTest> {
protected:
    MainWindow& F() { return *P().mainWindow; }
    // A failed ASSERT here leaves only this helper, not the test that called it, so the test's
    // later checks still run, against the wrong channel.
    void Show(int c)
    {
        F().ChannelButton(c)->click();
        ASSERT_EQ(Z().terminal.panes.ShownChannel(), c);
    }
    // Both events are delivered synchronously and only point to the mime data, so the data can
    // live on the stack as long as it is declared before them.
    void Drop(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        QMimeData mime;
        mime.setUrls(urls);
        // A drop follows the drag's entering the window, as on the desktop.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&F(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&F(), &drop);
    }
    bool AbortEnabled() { return F().ToolButton("yappAbortButton")->isEnabled(); }
    bool SendEnabled() { return F().ToolButton("yappSendButton")->isEnabled(); }
    // Takes a copy as an image, because single pixels can't be read from a pixmap. A later repaint
    // doesn't change an image already taken.
    QImage Display() { return F().TransferDisplay()->pixmap().toImage(); }
};

} // namespace

TEST_F(YappControl, AFileOfferedByAStationIsReceivedThroughTheEngine)
{
    // Each step below is one exchange: the station's frame goes in and the answer is read at once.
    // DataSent hands out what was sent since its last call, so an answer has to be read before the
    // next frame is fed.
    FromStation(0, B("\x05\x01", 2));
    EXPECT_EQ(DataSent(), B("\x06\x01", 2));
    Z().yapp.CheckTransferTimeouts(); // the mode text follows with the tick
    EXPECT_EQ(F().StatusFieldText(StatusField::Mode), "YAPP: WH");
    EXPECT_TRUE(AbortEnabled());
    EXPECT_FALSE(SendEnabled());

    const QByteArray content = Pattern(250);
    // The header is 9 name bytes, a zero, 3 digits and a zero, 14 in all. The literal is split
    // after the first zero because a hex escape takes every hex digit that follows, so "\x00250"
    // would be read as a single escape.
    FromStation(0, YappLengthFrame(YappSoh, B("notes.txt\x00"
                                              "250\x00",
                                              14)));
    EXPECT_EQ(DataSent(), B("\x06\x02", 2));
    // Two blocks of 100 and 150 bytes arrive in one delivery and together make the announced 250.
    // The receiver has to find the frame boundary itself.
    FromStation(0, YappLengthFrame(YappStx, content.left(100)) +
                       YappLengthFrame(YappStx, content.mid(100)));
    FromStation(0, B("\x03\x01", 2));
    EXPECT_EQ(DataSent(), B("\x06\x03", 2));
    FromStation(0, B("\x04\x01", 2));
    EXPECT_EQ(DataSent(), B("\x06\x04", 2));

    EXPECT_EQ(ReadFile("YAPP/notes.txt"), content);
    Z().yapp.CheckTransferTimeouts();
    EXPECT_EQ(F().StatusFieldText(StatusField::Mode), "TALK");
    EXPECT_FALSE(AbortEnabled());
    EXPECT_TRUE(SendEnabled());
    // The binary frames never reached the pane; the notices did.
    EXPECT_TRUE(Ch(0).receiveText.contains(":>File notes.txt received!"));
    EXPECT_FALSE(Ch(0).receiveText.contains("notes.txt\r\n250"));
}

TEST_F(YappControl, TheButtonsFollowTheShownChannelsMode)
{
    // The rows run in order on shared channels, so channel 0 is still in transfer mode when the
    // table ends. On the monitor both buttons are off, as it can neither send nor abort.
    const struct {
        const char* name;
        int shown;
        ChannelMode mode;
        bool abort;
        bool send;
    } cases[] = {
        {"talk", 0, ChannelMode::Talk, false, true},
        {"transfer", 0, ChannelMode::Yapp, true, false},
        {"monitor", 8, ChannelMode::Monitor, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.shown);
        // Writing the field tells nobody, so the buttons keep their old state until the update is
        // called.
        Ch(c.shown).mode = c.mode;
        Z().yapp.UpdateYappButtons();
        EXPECT_EQ(AbortEnabled(), c.abort);
        EXPECT_EQ(SendEnabled(), c.send);
    }
    // A transfer on a channel that is not shown leaves the buttons alone.
    Show(0);
    // Undoes what the "transfer" row left behind; otherwise channel 0's own mode would enable the
    // abort button and hide the effect of channel 3.
    Ch(0).mode = ChannelMode::Talk;
    Link(3);
    Ch(3).mode = ChannelMode::Yapp;
    Z().yapp.UpdateYappButtons();
    EXPECT_FALSE(AbortEnabled());
    EXPECT_TRUE(SendEnabled());
    // No update call here: switching the channel must refresh the buttons by itself.
    Show(3);
    EXPECT_TRUE(AbortEnabled());
}

TEST_F(YappControl, TheDisplayShowsBytesDoneOfTheTotalWithABar)
{
    const QColor face = F().palette().color(QPalette::Button);
    const QColor navy(0, 0, 128);
    // Nothing at start: no total, only the background.
    Z().yapp.DrawYappProgress(0);
    EXPECT_EQ(F().TransferDisplay()->accessibleName(), "");
    EXPECT_EQ(Display().pixelColor(5, 2), face);

    Ch(0).yappFileSize = 12345;
    Z().yapp.DrawYappProgress(0);
    // Sizes are divided by 1024 and rounded to two places: 12345 / 1024 = 12.056, shown as
    // 12.06Kb. A count of zero stays in plain bytes.
    EXPECT_EQ(F().TransferDisplay()->accessibleName(), "0b / 12.06Kb");
    EXPECT_EQ(Display().pixelColor(5, 2), face);

    Ch(0).yappBytesDone = 5000;
    Z().yapp.CheckTransferTimeouts(); // the display follows once a second
    EXPECT_EQ(F().TransferDisplay()->accessibleName(), "4.88Kb / 12.06Kb");
    const QImage shown = Display();
    EXPECT_EQ(shown.size(), QSize(198, 22));
    EXPECT_EQ(shown.pixelColor(5, 2), navy);
    // The bar's end follows from the share done: 198 * 5000 / 12345 is about 80.2 pixels, so
    // column 78 is filled and column 81 is not.
    EXPECT_EQ(shown.pixelColor(78, 2), navy);
    EXPECT_EQ(shown.pixelColor(81, 2), face);
    EXPECT_EQ(shown.pixelColor(190, 2), face);

    // Another channel's transfer shows when that channel is shown.
    Link(2);
    Ch(2).yappFileSize = 2048;
    Ch(2).yappBytesDone = 2048;
    // Showing the channel redraws the display without a tick. With done equal to total the bar
    // reaches the right end.
    Show(2);
    EXPECT_EQ(F().TransferDisplay()->accessibleName(), "2.00Kb / 2.00Kb");
    EXPECT_EQ(Display().pixelColor(190, 2), navy);
}

TEST_F(YappControl, ASilentTransferEndsOnTheSixHundredAndFirstTick)
{
    // The running reception is set up field by field instead of by frames, so the idle count
    // starts from zero with no traffic to reset it.
    Ch(0).mode = ChannelMode::Yapp;
    Ch(0).yappState = YappState::Receiving;
    Ch(0).yappFilePath = Path("YAPP/part.bin");
    WriteFile("YAPP/part.bin", "");
    // These bytes are not yet in the file. The timeout has to write them out, so that what was
    // received before the silence is kept.
    Ch(0).yappWriteBuffer = "buffered";
    Z().yapp.UpdateYappButtons();
    // The limit itself is still allowed: after 600 ticks the count is 600 and the transfer lives,
    // and the next tick ends it.
    for (int i = 0; i < 600; ++i)
        Z().yapp.CheckTransferTimeouts();
    EXPECT_EQ(Ch(0).yappIdleTicks, 600);
    EXPECT_EQ(Ch(0).yappState, YappState::Receiving);
    EXPECT_TRUE(DataSent().isEmpty());

    Z().yapp.CheckTransferTimeouts();
    // The second byte is the length of the text: "Timeout!" has 8 characters.
    EXPECT_EQ(DataSent(), "\x18\x08Timeout!");
    EXPECT_TRUE(Ch(0).receiveText.endsWith(":>Timeout!\r\n"));
    EXPECT_EQ(ReadFile("YAPP/part.bin"), "buffered");
    EXPECT_EQ(Ch(0).yappState, YappState::Idle);
    EXPECT_EQ(Ch(0).mode, ChannelMode::Talk);
    EXPECT_EQ(Ch(0).yappIdleTicks, 0);
    EXPECT_FALSE(AbortEnabled());
    EXPECT_TRUE(SendEnabled());
    // The buttons changed with the timeout, but the mode text is checked only after one more tick.
    Z().yapp.CheckTransferTimeouts();
    EXPECT_EQ(F().StatusFieldText(StatusField::Mode), "TALK");
}

TEST_F(YappControl, ADroppedFileIsOfferedOnALinkedTalkChannelOnly)
{
    WriteFile("one.txt", "1");
    WriteFile("two.txt", "22");
    WriteFile("three.txt", "333");
    // Of several dropped files only the first is offered; the others are not queued.
    Drop({Path("one.txt"), Path("two.txt"), Path("three.txt")});
    EXPECT_EQ(Ch(0).yappFilePath, Path("one.txt"));
    EXPECT_EQ(Ch(0).yappState, YappState::WaitAnswer);
    EXPECT_EQ(DataSent(), B("\x05\x01", 2));
    EXPECT_TRUE(AbortEnabled());

    // The order of the rows matters. The first one relies on the transfer started above, and the
    // next two put channel 0 back in talk mode so that only the path can be the reason for
    // refusal.
    const struct {
        const char* name;
        std::function<void()> prepare;
        QString path;
    } cases[] = {
        {"during a transfer", [] {}, Path("two.txt")},
        {"a missing file", [this] { Ch(0).mode = ChannelMode::Talk; }, Path("none.txt")},
        {"a directory", [this] { Ch(0).mode = ChannelMode::Talk; }, Path("YAPP")},
        {"the monitor", [this] { Show(8); }, Path("two.txt")},
        {"a channel connecting",
         [this] {
             Show(4);
             Ch(4).linkState = LinkState::Connecting;
         },
         Path("two.txt")},
        {"a free channel", [this] { Show(5); }, Path("two.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // The state is compared with its value before the drop, not with Idle, because channel 0
        // keeps WaitAnswer from the first offer even after its mode is set back.
        const YappState state = Ch(Z().terminal.panes.ShownChannel()).yappState;
        Drop({c.path});
        EXPECT_EQ(Ch(Z().terminal.panes.ShownChannel()).yappState, state);
        EXPECT_TRUE(DataSent().isEmpty());
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

TEST_F(YappControl, SendYappFileOffersTheChosenFileOnTheChannelShownAfterTheDialog)
{
    WriteFile("chosen.bin", "payload");
    // One answer serves one dialog. The next dialog finds none left and counts as cancelled, which
    // the second part of this test uses. The list of shown dialogs keeps growing, hence the sizes
    // 2, 3 and 4 below.
    dialogs.fileAnswers = {Path("chosen.bin")};
    F().MenuItem("sendYappAction")->trigger();
    ASSERT_EQ(dialogs.Texts(Kind::OpenFile), QStringList{"Send YAPP file"});
    EXPECT_EQ(Ch(0).yappFilePath, Path("chosen.bin"));
    EXPECT_EQ(DataSent(), B("\x05\x01", 2));

    // Cancelled: nothing.
    Z().yapp.YappAbort(0);
    DataSent();
    F().ToolButton("yappSendButton")->click();
    EXPECT_EQ(dialogs.Texts(Kind::OpenFile).size(), 2);
    EXPECT_EQ(Ch(0).mode, ChannelMode::Talk);
    EXPECT_TRUE(DataSent().isEmpty());

    // During a transfer the menu item still opens the dialog; the choice is
    // dropped and the transfer goes on.
    WriteFile("other.bin", "other");
    // YappStartSend gets only the channel number, so the path has to be in the channel beforehand.
    Ch(0).yappFilePath = Path("chosen.bin");
    Z().yapp.YappStartSend(0);
    DataSent();
    ASSERT_FALSE(SendEnabled());
    dialogs.fileAnswers = {Path("other.bin")};
    F().MenuItem("sendYappAction")->trigger();
    EXPECT_EQ(dialogs.Texts(Kind::OpenFile).size(), 3);
    // The old path shows that the choice was dropped before it touched the channel; overwriting it
    // would change the file under a running transfer.
    EXPECT_EQ(Ch(0).yappFilePath, Path("chosen.bin"));
    EXPECT_EQ(Ch(0).yappState, YappState::WaitAnswer);
    EXPECT_TRUE(DataSent().isEmpty());
    Z().yapp.YappAbort(0);
    DataSent();

    // So it does on the monitor.
    Show(8);
    EXPECT_FALSE(SendEnabled());
    dialogs.fileAnswers = {Path("chosen.bin")};
    F().MenuItem("sendYappAction")->trigger();
    EXPECT_EQ(dialogs.Texts(Kind::OpenFile).size(), 4);
    EXPECT_TRUE(DataSent().isEmpty());
    EXPECT_EQ(Ch(8).mode, ChannelMode::Monitor);
}

TEST_F(YappControl, AChosenPathThatIsNoRegularFileIsNotOffered)
{
    // Opening a pipe for reading blocks until someone writes to it, which would freeze the window.
    // The path must therefore be turned down by its type, without being opened, and the watch
    // proves that.
    FifoWatch fifo(Path("pipe"));
    ASSERT_TRUE(fifo.Created());
    dialogs.fileAnswers = {Path("pipe")};
    F().MenuItem("sendYappAction")->trigger();
    dialogs.fileAnswers = {dir.path()};
    F().MenuItem("sendYappAction")->trigger();
    EXPECT_TRUE(DataSent().isEmpty());
    EXPECT_EQ(Ch(0).mode, ChannelMode::Talk);
    EXPECT_FALSE(fifo.Opened());
}

TEST_F(YappControl, TheAbortButtonBreaksOffTheShownChannelsTransfer)
{
    WriteFile("f.bin", Pattern(3000));
    Ch(0).yappFilePath = Path("f.bin");
    Z().yapp.YappStartSend(0);
    DataSent();
    ASSERT_TRUE(AbortEnabled());
    F().ToolButton("yappAbortButton")->click();
    // The literal is split because "A" is a hex digit and would otherwise become part of the
    // escape before it.
    EXPECT_EQ(DataSent(), "\x18\x08"
                          "Aborted!");
    EXPECT_EQ(Ch(0).mode, ChannelMode::Talk);
    EXPECT_FALSE(AbortEnabled());

    // On a channel without a transfer it breaks off nothing.
    F().yappAbortButtonClicked();
    EXPECT_TRUE(DataSent().isEmpty());
    EXPECT_EQ(Ch(0).mode, ChannelMode::Talk);

    // Called on the monitor, nothing happens to it.
    Show(8);
    // The handler is called directly because clicking a disabled button does nothing, so the
    // handler's own check would not be reached.
    F().yappAbortButtonClicked();
    EXPECT_EQ(Ch(8).mode, ChannelMode::Monitor);
    EXPECT_TRUE(Ch(8).txBuffer.isEmpty());
}

TEST_F(YappControl, AutoReceiveIsToggledFromTheMenu)
{
    ASSERT_TRUE(F().MenuItem("yappAutoReceiveAction")->isChecked());
    F().MenuItem("yappAutoReceiveAction")->trigger();
    EXPECT_FALSE(Z().terminal.options.yappAutoReceive);
    EXPECT_FALSE(F().MenuItem("yappAutoReceiveAction")->isChecked());
    // With the option off the offer gets no answer and the channel stays in talk mode. The same
    // bytes are answered once the option is on again.
    FromStation(0, B("\x05\x01", 2));
    EXPECT_TRUE(DataSent().isEmpty());
    EXPECT_EQ(Ch(0).mode, ChannelMode::Talk);
    F().MenuItem("yappAutoReceiveAction")->trigger();
    EXPECT_TRUE(Z().terminal.options.yappAutoReceive);
    FromStation(0, B("\x05\x01", 2));
    EXPECT_EQ(DataSent(), B("\x06\x01", 2));
}

TEST_F(YappControl, OpenYappDirectoryShowsTheDirectoryOfReceivedFiles)
{
    F().MenuItem("openYappDirectoryAction")->trigger();
    ASSERT_EQ(folders->opened.size(), 1);
    // Compared as directories, not as strings, so a different spelling of the same path still
    // matches.
    EXPECT_EQ(QDir(folders->opened[0]), QDir(Path("YAPP")));
}
