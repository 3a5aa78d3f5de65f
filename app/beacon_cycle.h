#pragma once

struct Zelk;

// One cycle of the beacons, run by the one-second tick every beacon
// interval: the text beacon, the "Mail for:" beacon, the heard-stations
// beacon, each checking its own conditions.
void BeaconCycle(Zelk& z);
