/*
 * These sending operations do nothing and leave the Zelk unchanged.
 */
#include "app/send_pump.h"

#include "app/zelk.h"

void SendQueuedData(Zelk&, int) {}
void PollOutstandingFrames(Zelk&) {}
void ApplyOemCharset(Zelk&) {}
