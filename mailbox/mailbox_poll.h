#pragma once

struct Core;

// The outstanding-frame queries of the mailbox sessions, once a second: one
// for each session with frames out, while the engine link is active.
void MbxPoll(Core& z);
