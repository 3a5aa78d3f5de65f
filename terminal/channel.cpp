#include "terminal/channel.h"

#include "platform/file_routines.h"

void YappFlushReceived(TZelkChannel& channel)
{
    if (channel.YappWriteBuffer.isEmpty())
        return;
    AppendToFile(channel.YappFilePath, channel.YappWriteBuffer);
    channel.YappWriteBuffer.clear();
}
