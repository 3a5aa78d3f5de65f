#include "yapp/yapp.h"

#include "app/zelk.h"

void YappFlushReceived(Zelk&, int) {}
