// The YAPP input of a linked channel, from each state a transfer starts in.
//
// Input: one byte choosing the starting state (idle with and without
// automatic receive, waiting for a header, receiving a new file, resuming
// over a partial file, offering a file, sending it), then the received data
// frames, each as a length byte and that many bytes.
//
// After every frame the file being sent is as it was, nothing but files
// directly in "YAPP" is written, a receive's file and buffer hold exactly the
// bytes taken and no more than the header announced, and the channel's
// buffers keep their limits. When the link ends the file holds all of it.

#include "support/fuzz_support.h"
#include "terminal/channels.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_receiver.h"
#include "yapp/yapp_sender.h"

#include <QDir>
#include <QFileInfo>

namespace {

enum Start : quint8 {
    IdleAuto,
    IdleManual,
    WaitingForHeader,
    ReceivingNew,
    ResumingPartial,
    Offering,
    Sending,
    StartCount,
};

const QString Outgoing = QStringLiteral("outgoing.bin");

QByteArray Pattern(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

class YappChannel {
public:
    explicit YappChannel(quint8 start)
    {
        QDir(p.dir.Path()).mkdir(QStringLiteral("YAPP"));
        p.dir.Write(Outgoing, outgoing);
        TZelkChannel& c = Ch();
        c.LinkState = LinkLinked;
        c.OwnCall = FuzzTerminalCall;
        c.RemoteCall = "AB1CD";
        // The engine never acknowledges: what the transfer queues stays in
        // the transmit buffer instead of going to a socket.
        c.Outstanding = 20;
        z.Options.YappAutoReceive = start != IdleManual;
        const QByteArray offer("\x05\x01", 2);
        switch (start) {
        case WaitingForHeader:
            Feed(offer);
            break;
        case ReceivingNew:
            Feed(offer + Header("incoming.bin", 3000));
            break;
        case ResumingPartial:
            p.dir.Write(QStringLiteral("YAPP/partial.bin"), Pattern(1000));
            Feed(offer + Header("partial.bin", 3000));
            break;
        case Offering:
        case Sending:
            c.YappFilePath = p.dir.Path(Outgoing);
            YappStartSend(z, 0);
            if (start == Sending)
                Feed(QByteArray("\x06\x02", 2));
            break;
        default:
            break;
        }
        c.TxBuffer.clear();
    }

    TZelkChannel& Ch() { return z.ChannelTable[0]; }
    void Feed(const QByteArray& bytes) { YappInput(z, 0, bytes); }

    void Check()
    {
        const TZelkChannel& c = Ch();
        CheckChannel(c);
        FUZZ_CHECK(p.dir.Read(Outgoing) == outgoing, "the file being sent never changes");
        if (c.YappState == YappReceiving) {
            const qint64 onDisk = QFileInfo(c.YappFilePath).size();
            FUZZ_CHECK(onDisk + c.YappWriteBuffer.size() == c.YappBytesDone,
                       "a receive's file and buffer hold exactly the bytes taken");
            FUZZ_CHECK(c.YappBytesDone <= c.YappFileSize || c.YappWriteBuffer.isEmpty(),
                       "a file takes no more than its header announced");
        }
        // A resume may ask for an offset beyond the end: then nothing is read.
        if (c.YappState == YappSending || c.YappState == YappWaitFileAck)
            FUZZ_CHECK(c.YappFilePos <= c.YappFileSize || c.YappReadAhead.isEmpty(),
                       "no more is sent than the header announced");
    }

    // The other station ends the link: what was received is written.
    void End()
    {
        const TZelkChannel& c = Ch();
        const bool receiving = c.YappState == YappReceiving;
        const QString path = c.YappFilePath;
        const qint64 done = c.YappBytesDone;
        ChannelClosed(z, 0);
        if (receiving)
            FUZZ_CHECK(QFileInfo(path).size() == done, "a link that ends writes the data received");
        CheckOwnFilesOnly(p.dir, {Outgoing});
    }

private:
    static QByteArray Header(const QByteArray& name, qint64 size)
    {
        return YappLengthFrame(YappSoh, name + '\0' + QByteArray::number(size) + '\0');
    }

    BareProgram p;
    Zelk& z = p.z;
    const QByteArray outgoing = Pattern(5000);
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    YappChannel channel(in.Byte() % StartCount);
    channel.Check();
    while (!in.AtEnd()) {
        channel.Feed(in.Piece());
        channel.Check();
    }
    channel.End();
    return 0;
}
