#pragma once

struct Zelk;

// The outstanding-frame queries of the mailbox sessions, once a second.
void MbxPoll(Zelk& z);
