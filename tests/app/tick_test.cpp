// The one-second tick as the main window's status bar shows it.
#include "core/core.h"
#include "support/program_fixture.h"

namespace {

class Tick : public ProgramTest {
protected:
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Z().SecondTick();
    }
};

} // namespace

TEST_F(Tick, ConnectsOnlyWhileTheLinkIsInactive)
{
    StartConnected();
    // Active: no attempt.
    Ticks(3);
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "TNC Active");

    server.DropClient();
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Inactive; }));
    // Inactive: the tick starts one attempt, and the rest of the tick still
    // finds the link down.
    Z().SecondTick();
    EXPECT_EQ(Z().terminal.link.tncState, TncState::Connecting);
    // Connecting: no second attempt.
    P().mainWindow->SetStatusField(StatusField::LinkState, "unchanged");
    Z().SecondTick();
    EXPECT_EQ(P().mainWindow->StatusFieldText(StatusField::LinkState), "unchanged");
    ASSERT_TRUE(WaitUntil([this] { return Z().terminal.link.tncState == TncState::Active; }));
    EXPECT_EQ(server.connections, 2);
}
