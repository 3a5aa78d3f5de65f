/*
 * Moves received file data from a channel's memory buffer to its file on disk.
 */
#include "terminal/channel.h"

#include "platform/file_routines.h"

void YappFlushReceived(Channel& channel)
{
    if (channel.yappWriteBuffer.isEmpty())
        return;
    AppendToFile(channel.yappFilePath, channel.yappWriteBuffer);
    channel.yappWriteBuffer.clear();
}
