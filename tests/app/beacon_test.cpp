// The Beacon tool button.
#include "support/beacons_fixture.h"
#include "support/program_fixture.h"

using Beacons = BeaconsOf<ProgramTest>;

TEST_F(Beacons, TheBeaconButtonSendsAtOnceAndLeavesTheCount)
{
    Z().terminal.beacon.text = "Now\r";
    // With 17 set beforehand, the same 17 after the click shows that it neither restarts nor
    // advances the count.
    Z().terminal.beacon.ticks = 17;
    P().mainWindow->beaconButtonClicked();
    EXPECT_EQ(Sent(1).value(0).data, "Now\r");
    EXPECT_EQ(Z().terminal.beacon.ticks, 17);
    // An empty text makes the same click send nothing.
    Z().terminal.beacon.text.clear();
    P().mainWindow->beaconButtonClicked();
    ExpectNothingSent();
}
