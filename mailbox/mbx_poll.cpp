/*
 * Supplies a poll that returns at once and changes no session.
 */
#include "mailbox/mbx_poll.h"

void MbxPoll(Zelk&) {}
