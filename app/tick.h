#pragma once

struct Zelk;

// The work of one tick of the one-second timer, in its order.
void SecondTick(Zelk& z);
