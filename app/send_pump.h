#pragma once

#include <QByteArray>

struct Zelk;

void SendQueuedData(Zelk& z, int c);
void PollOutstandingFrames(Zelk& z);
// The fonts of the receive and monitor panes follow the "OEM" option.
void ApplyOemCharset(Zelk& z);
