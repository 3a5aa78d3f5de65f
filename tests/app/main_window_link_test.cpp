// The link to the TNC server as the main window's status bar shows it.
#include "core/core.h"
#include "support/program_fixture.h"

#include <string>
#include <vector>

using ServedEngineLink = ProgramTest;

TEST_F(ServedEngineLink, RegistersTerminalCallThenMonitorThenPortList)
{
    SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\n");
    StartConnected();
    EXPECT_EQ(server.Kinds(), (QList<char>{'X', 'm', 'G'}));
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Active");
}

TEST_F(ServedEngineLink, WithNoServerItRetriesEverySecondWithoutAMessage)
{
    server.Stop();
    Start();
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Resync");
    ASSERT_TRUE(WaitUntil([this] {
        return P().mainWindow->StatusFieldText(StatusField::LinkState) == "TNC Inactive";
    }));
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Inactive);
    Z().TickTimerTimeout();
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Resync");
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Connecting);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(ServedEngineLink, ServerCloseMakesTheLinkInactiveAndTheNextTickReconnectsAndRegistersAgain)
{
    SetIni("[Station setup]\r\nIncomingCall=N0CALL\r\nMbxIncomingCall=N0CALL-7\r\n");
    StartConnected();
    Z().terminal.link.radioPorts = {"Port1"};
    server.DropClient();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Inactive");
    EXPECT_TRUE(Z().terminal.link.radioPorts.isEmpty());
    Z().TickTimerTimeout();
    ASSERT_TRUE(WaitUntil([this] {
        return server.connections == 2 && Z().terminal.link.tncState == TncState::Active;
    }));

    // The new connection is a new session of the server: it knows neither
    // call and sends nothing until asked, so both are registered again,
    // monitoring is switched on and the ports are asked for, in that order.
    ASSERT_TRUE(server.WaitForFrames(8));
    PumpEvents(50);
    // Kind, the two calls and the data length of each frame.
    std::vector<std::string> second;
    for (const ReceivedFrame& f : server.frames)
        if (f.connection == 2)
            second.push_back(f.kind + (' ' + f.callFrom + ' ' + f.callTo + ' ').toStdString() +
                             std::to_string(f.data.size()));
    EXPECT_EQ(second, (std::vector<std::string>{"X N0CALL  0", "X N0CALL-7  0", "m   0", "G   0"}));
}
