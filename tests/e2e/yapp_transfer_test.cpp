// A YAPP transfer between two whole programs through their engines: a file
// chosen in the dialog, an abort and a resume, as the operators see them.
#include "agw/engine_link.h"
#include "app/main_window.h"
#include "core/core.h"
#include "platform/dialogs.h"
#include "support/fake_agw_server.h"
#include "support/two_programs.h"
#include "terminal/channels.h"
#include "yapp/yapp_control.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_sender.h"
#include "yapp/yapp_test_support.h"
#include "yapp/yapp_transfers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <functional>

#include <gtest/gtest.h>

// The two programs' channels 0 linked: a called b.
class YappBetweenPrograms : public TwoPrograms {
protected:
    void SetUp() override
    {
        a.Start();
        b.Start();
        Link(a, b, b.call);
        ASSERT_TRUE(WaitUntil([this] {
            return a.Ch().linkState == LinkState::Linked && b.Ch().linkState == LinkState::Linked;
        }));
        Relay([] { return false; }, true, 50); // b's welcome text, if any
    }
    bool BothInTalk()
    {
        return a.Ch().mode == ChannelMode::Talk && a.Ch().yappState == YappState::Idle &&
               b.Ch().mode == ChannelMode::Talk && b.Ch().yappState == YappState::Idle;
    }
    static QString Display(Station& p)
    {
        p.Z().yapp.DrawYappProgress(0);
        return p.F().TransferDisplay()->accessibleName();
    }
    static bool AbortEnabled(Station& p)
    {
        return p.F().ToolButton("yappAbortButton")->isEnabled();
    }
    static bool SendEnabled(Station& p) { return p.F().ToolButton("yappSendButton")->isEnabled(); }
};

TEST_F(YappBetweenPrograms, AFileChosenInTheDialogArrivesWholeThroughTheEngines)
{
    const QByteArray content = Pattern(23456, 9);
    a.Write("photo.jpg", content);
    a.dialogs.fileAnswers = {a.Path("photo.jpg")};
    a.F().MenuItem("sendYappAction")->trigger();
    EXPECT_TRUE(AbortEnabled(a));
    EXPECT_FALSE(SendEnabled(a));

    ASSERT_TRUE(Relay(
        [this] { return BothInTalk() && a.Ch().receiveText.contains(":>File photo.jpg sent!"); }));
    EXPECT_EQ(b.Read("YAPP/photo.jpg"), content);

    EXPECT_TRUE(a.Ch().receiveText.contains(":>Start sending the photo.jpg file.\r\n"));
    EXPECT_TRUE(b.Ch().receiveText.contains(":>Start receiving the photo.jpg file.\r\n"));
    EXPECT_TRUE(b.Ch().receiveText.contains(":>File photo.jpg received!\r\n"));
    // Once the offer had put it into the transfer, b showed none of the frames.
    EXPECT_FALSE(b.Ch().receiveText.contains("photo.jpg\r\n23456"));

    // Every piece went out as data on the link, none longer than the frame size.
    ASSERT_FALSE(a.dataSent.isEmpty());
    for (const ReceivedFrame& f : a.dataSent) {
        EXPECT_EQ(f.callFrom, "AA1AA");
        EXPECT_EQ(f.callTo, "BB2BB-3");
        EXPECT_EQ(f.pid, 0xF0);
        EXPECT_LE(f.data.size(), a.Z().terminal.settings.paclen);
    }
    // a offered, announced, sent the data in blocks and ended the file and
    // the transfer; b answered RR, RF, AF and AT.
    QByteArray offered;
    for (const ReceivedFrame& f : a.dataSent)
        offered += f.data;
    EXPECT_TRUE(offered.startsWith(QByteArray("\x05\x01\x01\x10photo.jpg\x00"
                                              "23456\x00\x02\x64",
                                              22)));
    EXPECT_EQ(offered.size(), 2 + 18 + 234 * 102 + 58 + 4);
    EXPECT_TRUE(offered.endsWith(QByteArray("\x03\x01\x04\x01", 4)));
    QByteArray answers;
    for (const ReceivedFrame& f : b.dataSent)
        answers += f.data;
    EXPECT_TRUE(answers.endsWith(QByteArray("\x06\x01\x06\x02\x06\x03\x06\x04", 8)));

    for (Station* p : {&a, &b}) {
        EXPECT_EQ(Display(*p), FormatByteSize(23456) + " / " + FormatByteSize(23456));
        EXPECT_FALSE(AbortEnabled(*p));
        EXPECT_TRUE(SendEnabled(*p));
    }
    // The figures stay until the channel's record is cleared: here as the link ends.
    b.server.SendFrame('d', 0, a.call, b.call,
                       "*** DISCONNECTED From Station " + a.call + "\r" + QByteArray(1, '\0'));
    ASSERT_TRUE(WaitUntil([this] { return b.Ch().linkState == LinkState::Free; }));
    EXPECT_EQ(Display(b), "");
}

TEST_F(YappBetweenPrograms, AnAbortedTransferIsTakenUpWhereTheReceivedFileEnds)
{
    const QByteArray content = Pattern(30000, 4);
    a.Write("big.bin", content);
    a.Ch().yappFilePath = a.Path("big.bin");
    a.Z().yapp.YappStartSend(0);
    // The relay stops part of the way; a breaks the send off there.
    ASSERT_TRUE(Relay([this] { return a.Ch().yappBytesDone >= 9000; }, false));
    ASSERT_EQ(a.Ch().yappState, YappState::Sending);
    const qint64 queued = a.Ch().yappBytesDone;
    a.F().ToolButton("yappAbortButton")->click();
    ASSERT_TRUE(Relay([this] { return BothInTalk(); }));
    EXPECT_TRUE(a.Ch().receiveText.endsWith(":>Aborted!\r\n"));
    EXPECT_FALSE(b.Ch().receiveText.contains(":>Aborted!"));
    // Every block queued before the cancel reached b's file, which b wrote
    // when the cancel came.
    const QByteArray part = b.Read("YAPP/big.bin");
    ASSERT_EQ(part.size(), queued);
    EXPECT_EQ(part, content.left(part.size()));

    // Sent once more, dropped on the window this time.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a.Path("big.bin"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&a.F(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&a.F(), &drop);
    ASSERT_EQ(a.Ch().mode, ChannelMode::Yapp);
    ASSERT_TRUE(Relay(
        [this] { return BothInTalk() && a.Ch().receiveText.contains(":>File big.bin sent!"); }));
    EXPECT_EQ(b.Read("YAPP/big.bin"), content);
    EXPECT_TRUE(a.Ch().receiveText.contains(":>Continue sending the big.bin file.\r\n"));
    EXPECT_TRUE(b.Ch().receiveText.contains(":>Continue receiving the big.bin file.\r\n"));
    EXPECT_EQ(a.Ch().yappBytesDone, content.size());
    EXPECT_EQ(b.Ch().yappBytesDone, content.size());
}
