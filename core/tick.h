#pragma once

struct Zelk;

// Longest a linked, idle talk channel stays silent: its zero byte goes out
// on the tick after this many.
constexpr int KeepaliveTicksLimit = 600;

// Arms the program body's one-second timer. It is armed with the main
// window's creation, before the start; its ticks do nothing until the start
// has run to its end, nor once the end has begun.
void StartTickTimer(Zelk& z);
// One timeout of that timer.
void TickTimerTimeout(Zelk& z);
// The work of one tick of the one-second timer, in its order. Every period
// of the program is a count of these ticks.
void SecondTick(Zelk& z);
// Queues one zero byte on each linked talk channel that has been silent for
// KeepaliveTicksLimit ticks, while "Chat Keepalive" is checked.
void SendChatKeepalive(Zelk& z);
