#pragma once

#include <QByteArray>

struct Zelk;

// The engine keeps at most this many data frames of a channel outstanding.
constexpr int MaxOutstanding = 20;

// The send pump of channel c (0..7): cuts its transmit buffer into data
// frames of at most Paclen bytes while fewer than MaxOutstanding are out.
void SendQueuedData(Zelk& z, int c);
// Asks the engine how many frames of each busy channel are still out.
void PollOutstandingFrames(Zelk& z);
// The fonts of the receive and monitor panes follow the "OEM" option.
void ApplyOemCharset(Zelk& z);

// A key pressed in the typing pane (key codes: 13 Enter, 65..90 the
// letters). True when the key sent a line: the pane must not take it.
bool typingPaneKeyPressed(Zelk& z, int key, bool ctrl);

// The toggles "Chat Keepalive", "OEM" and "Echo".
void chatKeepaliveTriggered(Zelk& z);
void oemTriggered(Zelk& z);
void echoTriggered(Zelk& z);
