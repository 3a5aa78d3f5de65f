#include "app/panes.h"

#include "app/zelk.h"

void SetAppIcon(Zelk&, int) {}
void FormResize(Zelk&) {}
void FlushChannelLog(Zelk&, int) {}
