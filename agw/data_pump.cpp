/*
 * Turns the waiting bytes of one link into data frames, working through references on the caller's
 * own buffer and counter.
 */
#include "agw/data_pump.h"

#include "agw/engine_link.h"
#include "agw/frames.h"

#include <algorithm>

int PumpData(EngineLink& link, int paclen, const LinkSendQueue& queue)
{
    // A Paclen below 1 would cut empty pieces for ever.
    const qsizetype piece = std::max(paclen, 1);
    QByteArray& buffer = queue.txBuffer;
    int frames = 0;
    qsizetype sent = 0;
    while (queue.outstanding < MaxOutstanding && sent < buffer.size()) {
        const QByteArray data = buffer.mid(sent, piece);
        // With 600 bytes waiting and a paclen of 256, the pieces are 256, 256 and 88 bytes.
        sent += data.size();
        if (link.tncState == TncState::Active) {
            link.AgwSend(
                AgwDataFrame(queue.port, queue.ownCall, queue.remoteCall, AgwPidText, data));
            ++queue.outstanding;
            ++frames;
        }
    }
    buffer.remove(0, sent);
    return frames;
}
