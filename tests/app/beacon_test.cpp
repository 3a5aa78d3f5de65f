// The Beacon tool button.
#include "support/beacons_fixture.h"
#include "support/program_fixture.h"

using Beacons = BeaconsOf<ProgramTest>;

TEST_F(Beacons, TheBeaconButtonSendsAtOnceAndLeavesTheCount)
{
    Z().Beacon.BeaconText = "Now\r";
    Z().Beacon.BeaconTicks = 17;
    P().mainWindow->beaconButtonClicked();
    EXPECT_EQ(Sent(1).value(0).data, "Now\r");
    EXPECT_EQ(Z().Beacon.BeaconTicks, 17);
    Z().Beacon.BeaconText.clear();
    P().mainWindow->beaconButtonClicked();
    ExpectNothingSent();
}
