#include "platform/message_boxes.h"
#include "support/silent_listener.h"
#include "terminal/terminal.h"
#include "yapp/yapp_test_support.h"
#include "yapp/yapp_transfers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

// Two terminals with their file transfers, the one's channel 0 linked to
// the other's: what one queues reaches the other's input in pieces of a
// link's frame size.
class TwoStations : public ::testing::Test {
protected:
    struct Station {
        explicit Station(platform::MessageBoxes& d) : terminal(listener, dir.path(), d)
        {
            terminal.appDir = dir.path() + QLatin1Char('/');
            HookTransfers(terminal, yapp);
            QDir(dir.path()).mkdir(QStringLiteral("YAPP"));
            Channel& ch = terminal.channels[0];
            ch.linkState = LinkState::Linked;
            ch.outstanding = 20; // what is queued stays queued for the test to carry
        }
        QString Path(const QString& name) const { return terminal.appDir + name; }
        QByteArray Read(const QString& name) const
        {
            QFile f(Path(name));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        void Write(const QString& name, const QByteArray& bytes) const
        {
            QFile f(Path(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        Channel& Ch() { return terminal.channels[0]; }
        QTemporaryDir dir;
        SilentListener listener;
        Terminal terminal;
        YappTransfers yapp{terminal};
    };

    // Carries the queued bytes both ways until neither side has anything more.
    void Run(int paclen = 80)
    {
        for (int round = 0; round < 10000; ++round) {
            bool moved = false;
            for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
                const QByteArray queued = std::exchange(from->Ch().txBuffer, QByteArray());
                for (qsizetype i = 0; i < queued.size(); i += paclen)
                    to->yapp.YappInput(0, queued.mid(i, paclen));
                moved = moved || !queued.isEmpty();
                // The engine's answers run the pump again.
                from->terminal.channels.SendQueuedData(0);
            }
            if (!moved)
                return;
        }
        FAIL() << "the transfer never came to rest";
    }

    void Send(const QString& name)
    {
        a.Ch().yappFilePath = a.Path(name);
        a.yapp.YappStartSend(0);
        Run();
    }

    platform::ScriptedBoxes boxes;
    Station a{boxes};
    Station b{boxes};
};

TEST_F(TwoStations, AFileArrivesWholeAndBothReturnToTalk)
{
    const QByteArray content = Pattern(23456);
    a.Write("photo.jpg", content);
    Send("photo.jpg");
    EXPECT_EQ(b.Read("YAPP/photo.jpg"), content);
    for (Station* s : {&a, &b}) {
        EXPECT_EQ(s->Ch().yappState, YappState::Idle);
        EXPECT_EQ(s->Ch().mode, ChannelMode::Talk);
        EXPECT_EQ(s->Ch().yappBytesDone, content.size());
        EXPECT_EQ(s->Ch().yappFileSize, content.size());
    }
    EXPECT_TRUE(a.Ch().receiveText.contains(":>File photo.jpg sent!"));
    EXPECT_TRUE(b.Ch().receiveText.contains(":>File photo.jpg received!"));
}

TEST_F(TwoStations, ABrokenTransferIsTakenUpWhereTheFileEnds)
{
    const QByteArray content = Pattern(12345, 5);
    a.Write("report.txt", content);
    b.Write("YAPP/report.txt", content.left(5000));
    Send("report.txt");
    EXPECT_EQ(b.Read("YAPP/report.txt"), content);
    EXPECT_TRUE(a.Ch().receiveText.contains(":>Continue sending the report.txt file."));
    EXPECT_TRUE(b.Ch().receiveText.contains(":>Continue receiving the report.txt file."));

    // Sent again once complete: nothing more to take, and the file stays as it is.
    Send("report.txt");
    EXPECT_EQ(b.Read("YAPP/report.txt"), content);
    EXPECT_EQ(a.Ch().mode, ChannelMode::Talk);
}

TEST_F(TwoStations, WithoutAutoReceiveAnOfferGoesUnanswered)
{
    b.terminal.options.yappAutoReceive = false;
    a.Write("f.txt", "data");
    Send("f.txt");
    EXPECT_EQ(a.Ch().yappState, YappState::WaitAnswer);
    EXPECT_EQ(b.Ch().mode, ChannelMode::Talk);
    EXPECT_FALSE(QFile::exists(b.Path("YAPP/f.txt")));
}
