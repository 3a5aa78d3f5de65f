#pragma once

struct Core;

// Once a second: the transfer display of the shown channel, then the YAPP
// time-out of every transferring channel while the link is active.
void CheckTransferTimeouts(Core& z);
