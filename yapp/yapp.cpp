/*
 * Passes the flush on to the channel's record, ignoring numbers outside the link channels.
 */
#include "yapp/yapp.h"

#include "core/core.h"
#include "terminal/channel.h"

void YappFlushReceived(Core& z, int c)
{
    if (c >= 0 && c < LinkChannels)
        YappFlushReceived(z.terminal.channels[c]);
}
