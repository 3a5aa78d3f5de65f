#pragma once

struct Core;

// Longest a linked, idle talk channel stays silent: its zero byte goes out
// on the tick after this many.
constexpr int KeepaliveTicksLimit = 600;

// Arms the core's one-second timer. It is armed right before the start;
// its ticks do nothing until the start has run to its end, nor once the end
// has begun.
void StartTickTimer(Core& z);
// One timeout of that timer.
void TickTimerTimeout(Core& z);
// The work of one tick of the one-second timer, in its order. Every period
// of the program is a count of these ticks.
void SecondTick(Core& z);
// Queues one zero byte on each linked talk channel that has been silent for
// KeepaliveTicksLimit ticks, while "Chat Keepalive" is checked.
void SendChatKeepalive(Core& z);
// The beacon step of the tick: counts, and every beacon interval runs
// BeaconCycle.
void BeaconTick(Core& z);
// The text beacon, the mailbox's "Mail for:" beacon, then the heard beacon.
void BeaconCycle(Core& z);
