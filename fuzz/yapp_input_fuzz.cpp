// The YAPP input of a linked channel, from each state a transfer starts in,
// and what the transfer puts on the air.
//
// Input: one byte choosing the starting state (idle with and without
// automatic receive, waiting for a header, receiving a new file, resuming
// over a partial file, offering a file, sending it), two 16-bit
// little-endian sizes (the size a receive's header announces, or the size of
// the file offered; the length of the partial file), then steps, each an op
// byte and its operands:
//   op % 4 == 0  a length byte and that many received bytes
//   op % 4 == 1  count, length and fill bytes: count + 1 data blocks of that
//                length (0 for 256), block k filled with fill + k; received
//                all at once, or each on its own when op has bit 4
//   op % 4 == 2  a count byte: count + 1 times the engine takes every frame
//                queued and the send pump runs
//   op % 4 == 3  a 16-bit offset: a resume request (RE) for that offset
//
// After every step the file being sent is as it was, nothing but files
// directly in "YAPP" is written, a receive's file and buffer hold exactly
// the data blocks taken, in order, and no more than the header announced,
// and the channel's buffers keep their limits. What the channel queues is
// whole YAPP frames; the data blocks of a send are of 1 to 100 bytes and,
// run together, are the file's bytes from the offset asked for, and a send
// that ends its file has sent it to its last byte. When the link ends the
// received file holds all it took.

#include "platform/message_boxes.h"
#include "support/fuzz_support.h"
#include "support/silent_listener.h"
#include "terminal/terminal.h"
#include "yapp/yapp_frames.h"
#include "yapp/yapp_receiver.h"
#include "yapp/yapp_sender.h"
#include "yapp/yapp_transfers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <utility>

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

// No stretch of it recurs at another offset, so a block sent twice, one left
// out or a byte dropped never gives the file's bytes again.
QByteArray Pattern(qsizetype size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

// The frames the channel has put on the air, read as the other station
// reads them, and the data of the send they carry.
class Air {
public:
    explicit Air(const QByteArray& file) : file_(file) {}

    // Frames the engine took, whole ones only; they are checked as they come.
    void Take(const QByteArray& frames)
    {
        for (qsizetype at = 0; at < frames.size();) {
            const char kind = frames.at(at);
            qsizetype length = 2;
            if (kind == YappSoh || kind == YappStx || kind == YappNak || kind == YappCan) {
                FUZZ_CHECK(at + 1 < frames.size(), "a frame is queued whole");
                length += quint8(frames.at(at + 1));
                if (kind == YappStx && length == 2)
                    length += YappMaxBlock;
            } else {
                FUZZ_CHECK(kind == YappEnq || kind == YappAck || kind == YappEtx || kind == YappEot,
                           "only YAPP frames go on the air");
            }
            FUZZ_CHECK(at + length <= frames.size(), "a frame is queued whole");
            Frame(kind, frames.mid(at + 2, length - 2));
            at += length;
        }
    }

    // With the frames still queued behind those taken: the data blocks of
    // the send under way are the file's bytes up to bytesDone (the count of
    // data queued, from the start of the file), and one that has sent its
    // end has sent the file whole.
    void CheckSend(const QByteArray& queued, YappState state, qint64 bytesDone,
                   qint64 fileSize) const
    {
        if (state != YappState::Sending && state != YappState::WaitFileAck)
            return;
        Air all = *this;
        all.Take(queued);
        QByteArray run = all.run_;
        if (state == YappState::WaitFileAck) {
            FUZZ_CHECK(all.last_ == YappEtx, "a sender waiting for AF has sent EF last");
            run = all.endedRun_;
            FUZZ_CHECK(run.isEmpty() || bytesDone == fileSize, "EF follows the file's last byte");
        }
        const qint64 from = bytesDone - run.size();
        FUZZ_CHECK(from >= 0 && file_.mid(from, run.size()) == run,
                   "the data blocks of a send are the file's bytes from the offset asked for");
    }

private:
    void Frame(char kind, const QByteArray& payload)
    {
        last_ = kind;
        if (kind == YappStx) {
            FUZZ_CHECK(!payload.isEmpty() && payload.size() <= YappBlockSize,
                       "a data block holds 1 to 100 bytes");
            run_ += payload;
            return;
        }
        if (kind == YappEtx) {
            FUZZ_CHECK(run_.size() <= file_.size() && file_.endsWith(run_),
                       "a send that ends its file has sent it to its last byte");
        } else if (!run_.isEmpty()) {
            FUZZ_CHECK(file_.contains(run_), "a send broken off has sent a stretch of the file");
        }
        endedRun_ = std::exchange(run_, QByteArray());
    }

    QByteArray file_;
    QByteArray run_;      // the data of the blocks since the last other frame
    QByteArray endedRun_; // the data of the blocks before the last other frame
    char last_ = 0;       // the kind of the last frame
};

// The terminal and its file transfers alone, without the core above them,
// in a fresh directory; the send pump tops a send up through its hook, as
// in the program.
struct BareTransfers {
    BareTransfers()
    {
        terminal.appDir = dir.Path();
        terminal.hooks.topUpTransmit = [this](int c) { yapp.YappPumpSend(c); };
    }

    ProgramDir dir;
    SilentListener listener;
    platform::ScriptedBoxes boxes;
    Terminal terminal{listener, dir.Path(), boxes};
    YappTransfers yapp{terminal};
};

class YappChannel {
public:
    YappChannel(quint8 start, quint16 size, quint16 partial)
        : outgoing(Pattern(start == Offering || start == Sending ? size : 0)), air(outgoing)
    {
        QDir(p.dir.Path()).mkdir(QStringLiteral("YAPP"));
        p.dir.Write(Outgoing, outgoing);
        Channel& c = Ch();
        c.linkState = LinkState::Linked;
        c.ownCall = FuzzTerminalCall;
        c.remoteCall = "AB1CD";
        // The engine acknowledges nothing by itself: what the transfer
        // queues stays in the transmit buffer until the input lets the
        // engine take it.
        c.outstanding = MaxOutstanding;
        terminal.options.yappAutoReceive = start != IdleManual;
        const QByteArray offer("\x05\x01", 2);
        switch (start) {
        case WaitingForHeader:
            yapp.YappInput(0, offer);
            break;
        // An offer to a channel in talk mode drops what follows it in the
        // same frame: the header comes in a frame of its own.
        case ReceivingNew:
            yapp.YappInput(0, offer);
            yapp.YappInput(0, Header("incoming.bin", size));
            break;
        case ResumingPartial:
            p.dir.Write(QStringLiteral("YAPP/partial.bin"), Pattern(partial));
            yapp.YappInput(0, offer);
            yapp.YappInput(0, Header("partial.bin", size));
            break;
        case Offering:
        case Sending:
            c.yappFilePath = p.dir.Path(Outgoing);
            yapp.YappStartSend(0);
            if (start == Sending)
                yapp.YappInput(0, QByteArray("\x06\x02", 2));
            break;
        default:
            break;
        }
        if (c.yappState == YappState::Receiving) {
            rx.path = c.yappFilePath;
            rx.data = start == ResumingPartial ? Pattern(partial) : QByteArray();
            rx.known = true;
            rx.checked = 0;
        }
        Check();
    }

    Channel& Ch() { return terminal.channels[0]; }

    void Step(FuzzInput& in)
    {
        const quint8 op = in.Byte();
        switch (op % 4) {
        case 0:
            Received(in.Piece());
            break;
        case 1: {
            const int count = in.Byte() + 1;
            const quint8 length = in.Byte();
            const quint8 fill = in.Byte();
            QList<QByteArray> blocks;
            for (int k = 0; k < count; ++k)
                blocks.append(QByteArray(length ? length : YappMaxBlock, char(fill + k)));
            if (op & 0x10) {
                for (const QByteArray& b : blocks)
                    Received(YappLengthFrame(YappStx, b), {b});
            } else {
                QByteArray frames;
                for (const QByteArray& b : blocks)
                    frames += YappLengthFrame(YappStx, b);
                Received(frames, blocks);
            }
            break;
        }
        case 2:
            for (int n = in.Byte() + 1; n > 0; --n) {
                air.Take(std::exchange(Ch().txBuffer, QByteArray()));
                terminal.channels.SendQueuedData(0);
            }
            Check();
            break;
        default:
            Received(YappLengthFrame(YappNak,
                                     QByteArray("R\0", 2) + QByteArray::number(in.Word()) + '\0'));
            break;
        }
    }

    // The other station ends the link: what was received is written.
    void End()
    {
        const Channel& c = Ch();
        const bool receiving = c.yappState == YappState::Receiving;
        const QString path = c.yappFilePath;
        const qint64 done = c.yappBytesDone;
        terminal.channels.ChannelClosed(0);
        FUZZ_CHECK(p.dir.Read(Outgoing) == outgoing, "the file being sent never changes");
        if (receiving) {
            FUZZ_CHECK(QFileInfo(path).size() == done, "a link that ends writes the data received");
            if (rx.known)
                FUZZ_CHECK(ReadFile(path) == rx.data, "a link that ends writes the blocks taken");
        }
        CheckOwnFilesOnly(p.dir, {Outgoing});
    }

private:
    // What a receive must hold, in its file and its buffer together: while
    // known, the file as it was when the receive began and every data block
    // taken since. Blocks in received bytes of any other kind are not
    // followed; the next check then learns what the receive holds.
    struct Expected {
        QString path;
        QByteArray data;
        bool known = false;
        // How much of the file has been found to be data: it only grows,
        // so each check reads what was appended since the last.
        qint64 checked = 0;
    };

    static QByteArray Header(const QByteArray& name, qint64 size)
    {
        return YappLengthFrame(YappSoh, name + '\0' + QByteArray::number(size) + '\0');
    }

    static QByteArray ReadFile(const QString& path, qint64 from = 0)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.seek(from) ? f.readAll() : QByteArray();
    }

    // Received bytes; blocks is the data of the data blocks they are made of
    // when they are nothing else.
    void Received(const QByteArray& bytes, const QList<QByteArray>& blocks = {})
    {
        const Channel& c = Ch();
        const bool clean = !blocks.isEmpty() && rx.known && c.yappState == YappState::Receiving &&
                           c.yappRxBuffer.isEmpty() && c.yappFilePath == rx.path;
        if (clean) {
            // Blocks are taken until one would hold more than the header
            // announced; that one breaks the receive off.
            qint64 room = c.yappFileSize - c.yappBytesDone;
            for (const QByteArray& b : blocks) {
                if (b.size() > room)
                    break;
                rx.data += b;
                room -= b.size();
            }
        } else {
            rx.known = false;
        }
        yapp.YappInput(0, bytes);
        if (c.yappState != YappState::Receiving && rx.known)
            FUZZ_CHECK(ReadFile(rx.path) == rx.data, "a receive that ends writes the blocks taken");
        rx.known = rx.known && c.yappState == YappState::Receiving;
        Check();
    }

    void Check()
    {
        const Channel& c = Ch();
        CheckChannel(c);
        if (c.yappState == YappState::Receiving) {
            const qint64 onDisk = QFileInfo(c.yappFilePath).size();
            FUZZ_CHECK(onDisk + c.yappWriteBuffer.size() == c.yappBytesDone,
                       "a receive's file and buffer hold exactly the bytes taken");
            FUZZ_CHECK(c.yappBytesDone <= c.yappFileSize || c.yappWriteBuffer.isEmpty(),
                       "a file takes no more than its header announced");
            if (!rx.known)
                rx = {c.yappFilePath, ReadFile(c.yappFilePath) + c.yappWriteBuffer, true, onDisk};
            FUZZ_CHECK(onDisk >= rx.checked, "a receive's file keeps what it was given");
            if (onDisk > rx.checked)
                FUZZ_CHECK(ReadFile(rx.path, rx.checked) ==
                               rx.data.mid(rx.checked, onDisk - rx.checked),
                           "a receive's file holds the blocks taken");
            rx.checked = onDisk;
            FUZZ_CHECK(c.yappWriteBuffer == rx.data.mid(onDisk),
                       "a receive's buffer holds the blocks taken after those in its file");
        }
        // A resume may ask for an offset beyond the end: then nothing is read.
        if (c.yappState == YappState::Sending || c.yappState == YappState::WaitFileAck)
            FUZZ_CHECK(c.yappFilePos <= c.yappFileSize || c.yappReadAhead.isEmpty(),
                       "no more is sent than the header announced");
        air.CheckSend(c.txBuffer, c.yappState, c.yappBytesDone, c.yappFileSize);
    }

    BareTransfers p;
    Terminal& terminal = p.terminal;
    YappTransfers& yapp = p.yapp;
    const QByteArray outgoing;
    Air air;
    Expected rx;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const quint8 start = in.Byte() % StartCount;
    const quint16 announced = in.Word();
    const quint16 partial = in.Word();
    YappChannel channel(start, announced, partial);
    while (!in.AtEnd())
        channel.Step(in);
    channel.End();
    return 0;
}
