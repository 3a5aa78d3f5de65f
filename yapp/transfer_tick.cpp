#include "yapp/transfer_tick.h"

void CheckTransferTimeouts(Zelk&) {}
