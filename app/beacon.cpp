#include "app/beacon.h"

#include "app/zelk.h"

void InitBeacon(Zelk& z)
{
    TBeacon& b = z.Beacon;
    b.BeaconPorts.clear();
    b.BeaconDigi.clear();
    b.BeaconCall.clear();
    b.BeaconText.clear();
    b.BeaconInterval = 0;
    b.BeaconTicks = 0;
    b.HeardBeaconCalls.clear();
}

void DoneBeacon(Zelk& z) { z.Beacon.HeardBeaconCalls.clear(); }
void RxSpeedButton11Click(Zelk&) {}
