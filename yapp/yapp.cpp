#include "yapp/yapp.h"

#include "app/zelk.h"
#include "terminal/channel.h"

void YappFlushReceived(Zelk& z, int c)
{
    if (c >= 0 && c < LinkChannels)
        YappFlushReceived(z.ChannelTable[c]);
}
