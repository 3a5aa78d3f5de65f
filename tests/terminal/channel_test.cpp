/*
 * Checks that YappFlushReceived appends the buffered bytes to the existing file and empties the
 * buffer whether or not the append succeeds.
 */
#include "terminal/channel.h"

#include "support/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// i * 7 alone would repeat every 256 bytes; adding i / 256 shifts each block, so byte 256 is 1
// where byte 0 is 0.
QByteArray Pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    return bytes;
}

TEST(ChannelRecord, FlushWritesTheBufferAndEmptiesIt)
{
    QTemporaryDir dir;
    Channel channel;
    channel.yappFilePath = dir.filePath("received.bin");
    WriteAll(channel.yappFilePath, "head");
    channel.yappWriteBuffer = Pattern(4000);
    YappFlushReceived(channel);
    EXPECT_TRUE(channel.yappWriteBuffer.isEmpty());
    EXPECT_EQ(ReadAll(channel.yappFilePath), "head" + Pattern(4000));

    // A failed append loses the buffer too: the transfer is over by then.
    channel.yappFilePath = dir.filePath("gone.bin");
    // The file does not exist, and the flush must not create it.
    channel.yappWriteBuffer = "late data";
    YappFlushReceived(channel);
    EXPECT_TRUE(channel.yappWriteBuffer.isEmpty());
    EXPECT_FALSE(QFile::exists(channel.yappFilePath));
}

} // namespace
