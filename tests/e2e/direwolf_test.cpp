// Against a real AGW server: Debian's direwolf, run without a sound card.
#include "support/program_fixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUdpSocket>

namespace {

// direwolf refuses AGW ports above 49151 (and falls back to 8000), so the
// port is picked below that and checked free on loopback first.
quint16 FreeLowPort()
{
    for (int tries = 0; tries < 200; ++tries) {
        const quint16 p = quint16(20000 + QRandomGenerator::global()->bounded(20000));
        QTcpServer probe;
        QUdpSocket udp;
        if (probe.listen(QHostAddress::Any, p) && udp.bind(QHostAddress::Any, p))
            return p;
    }
    return 0;
}

} // namespace

class DirewolfLink : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        exe_ = QStandardPaths::findExecutable("direwolf");
        if (exe_.isEmpty())
            GTEST_SKIP() << "direwolf is not installed (Debian package 'direwolf'); skipping the "
                            "test against a real AGW server";
        agwPort_ = FreeLowPort();
        const quint16 udpPort = FreeLowPort();
        ASSERT_NE(agwPort_, 0);
        ASSERT_NE(udpPort, 0);
        WriteFile("direwolf.conf", "ADEVICE udp:" + QByteArray::number(udpPort) +
                                       " null\nCHANNEL 0\nMYCALL N0CALL\nAGWPORT " +
                                       QByteArray::number(agwPort_) + "\nKISSPORT 0\n");
        dw_.setWorkingDirectory(dir.path());
        dw_.setProcessChannelMode(QProcess::MergedChannels);
        dw_.start(exe_, {"-c", Path("direwolf.conf"), "-t", "0"});
        ASSERT_TRUE(dw_.waitForStarted(5000));
        // Wait until it listens.
        ASSERT_TRUE(WaitUntil(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, agwPort_);
                return probe.waitForConnected(100);
            },
            10000))
            << dw_.readAll().constData();
        SetTncPort(agwPort_);
    }

    void TearDown() override
    {
        ProgramTest::TearDown();
        if (dw_.state() != QProcess::NotRunning) {
            dw_.terminate();
            if (!dw_.waitForFinished(3000))
                dw_.kill();
            dw_.waitForFinished(1000);
        }
    }

    QString exe_;
    quint16 agwPort_ = 0;
    QProcess dw_;
};

TEST_F(DirewolfLink, LinkComesUpRegistersAndLearnsTheRadioPorts)
{
    SetIni("[Station setup]\r\nIncomingCall=N0CALL-3\r\n");
    Start();
    Z().terminal.settings.terminalCall = "N0CALL-3";
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Active; }, 5000));
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Active");
    // direwolf answers "G" with its port list: one radio port on channel 0,
    // then descriptions of the channels it does not serve.
    ASSERT_TRUE(WaitUntil([this] { return !Z().terminal.link.radioPorts.isEmpty(); }, 5000));
    EXPECT_TRUE(Z().terminal.link.radioPorts.first().startsWith("Port1"))
        << Z().terminal.link.radioPorts.first().constData();
    EXPECT_TRUE(dialogs.Texts(platform::ScriptedDialogs::Kind::Warning).isEmpty());
}
