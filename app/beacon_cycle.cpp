/*
 * Defines BeaconCycle with an empty body, so calls return without effect.
 */
#include "app/beacon_cycle.h"

void BeaconCycle(Zelk&) {}
