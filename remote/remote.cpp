#include "remote/remote.h"

#include "app/zelk.h"

// No command runs yet: received text is only gathered, and each whole line
// (up to a carriage return) is dropped, so the gathered text stays short.
void RemoteCommandInput(Zelk& z, int c, const QByteArray& data)
{
    if (c < 0 || c >= LinkChannels)
        return;
    QByteArray& input = z.ChannelTable[c].RemoteInput;
    input += data;
    const qsizetype end = input.lastIndexOf('\r');
    if (end >= 0)
        input.remove(0, end + 1);
}
