#pragma once

#include "agw/frames.h"

#include <QByteArray>

struct Core;

// The send pump of channel c (0..7): cuts its transmit buffer into data
// frames of at most Paclen bytes while fewer than MaxOutstanding are out.
void SendQueuedData(Core& z, int c);
// Asks the engine how many frames of each busy channel are still out.
void PollOutstandingFrames(Core& z);
// The receive and monitor panes show their bytes through the code page of
// the "OEM" option.
void ApplyOemCharset(Core& z);

// A line typed on the shown channel, in the bytes the station gets: refused
// in a transfer, sent on a linked talk channel (with its echo in the pane),
// as unproto on a free channel or the monitor; dropped while the link to the
// server is down or the channel's link changes.
void SendTypedLine(Core& z, const QByteArray& line);
