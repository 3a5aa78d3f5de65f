#pragma once

struct Zelk;

// Longest a linked, idle talk channel stays silent: its zero byte goes out
// on the tick after this many.
constexpr int KeepaliveTicksLimit = 600;

// The work of one tick of the one-second timer, in its order. Every period
// of the program is a count of these ticks.
void SecondTick(Zelk& z);
// Queues one zero byte on each linked talk channel that has been silent for
// KeepaliveTicksLimit ticks, while "Chat Keepalive" is checked.
void SendChatKeepalive(Zelk& z);
