// The cutting of the byte stream from the TNC server into frames. The input
// is the stream. It reaches the cutter in chunks whose lengths the stream's
// own bytes choose, and the reserved bytes of a frame (which the program
// ignores) make the handling of that frame read the next chunk from inside
// (as a message box opened there does) or forget the stream (as a new
// connection does). Every frame handed on is whole and the next bytes of the
// stream, and together with the bytes kept they are exactly what was fed;
// cutting it all at once gives the same frames.

#include "agw/frames.h"
#include "support/fuzz_support.h"

#include <QList>

namespace {

qsizetype FrameLength(const QByteArray& bytes)
{
    return AgwHeaderSize + qsizetype(quint8(bytes.at(28))) + (qsizetype(quint8(bytes.at(29))) << 8);
}

void CheckParsed(const QByteArray& frame)
{
    const AgwFrame f = ParseAgwFrame(frame);
    FUZZ_CHECK(f.data.size() == f.dataLen && f.data == frame.mid(AgwHeaderSize),
               "a whole frame's data is its bytes after the header");
    for (const QByteArray& call : {f.callFrom, f.callTo}) {
        FUZZ_CHECK(call.size() <= AgwCallFieldSize, "a call field gives at most 10 bytes");
        for (const char ch : call)
            FUZZ_CHECK(quint8(ch) >= 32, "a call field gives no control byte");
    }
}

class Cutting {
public:
    Cutting(const QByteArray& input, bool chunked) : input_(input), chunked_(chunked) {}

    void Run()
    {
        while (next_ < input_.size())
            FeedNext();
        CheckKept();
    }

    QList<QByteArray> frames;
    bool cleared = false;

private:
    void FeedNext()
    {
        qsizetype length = input_.size() - next_;
        if (chunked_)
            length = 1 + (quint8(input_.at(next_)) * 31 + 7) % 97;
        const QByteArray chunk = input_.mid(next_, length);
        next_ += chunk.size();
        fed_ += chunk;
        stream_.Receive(chunk, [this](const QByteArray& frame) { Dispatch(frame); });
    }

    void Dispatch(const QByteArray& frame)
    {
        FUZZ_CHECK(frame.size() >= AgwHeaderSize && frame.size() == FrameLength(frame),
                   "a frame is handed on whole");
        FUZZ_CHECK(fed_.mid(handedOn_, frame.size()) == frame,
                   "a frame is the next bytes of the stream");
        handedOn_ += frame.size();
        frames.append(frame);
        CheckParsed(frame);
        if (quint8(frame.at(2)) & 1) {
            stream_.Clear();
            fed_.clear();
            handedOn_ = 0;
            cleared = true;
        }
        if (chunked_ && (quint8(frame.at(1)) & 1) && next_ < input_.size())
            FeedNext();
    }

    void CheckKept() const
    {
        FUZZ_CHECK(handedOn_ + stream_.Pending() == fed_.size(),
                   "the frames handed on and the bytes kept are what was fed");
        const QByteArray kept = fed_.mid(handedOn_);
        FUZZ_CHECK(kept.size() < AgwHeaderSize || kept.size() < FrameLength(kept),
                   "no whole frame is kept back");
    }

    const QByteArray input_;
    const bool chunked_;
    qsizetype next_ = 0;
    AgwStream stream_;
    QByteArray fed_;         // fed since the last clear
    qsizetype handedOn_ = 0; // bytes of fed_ handed on as frames
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    Cutting pieces(input, true);
    pieces.Run();
    if (!pieces.cleared) {
        Cutting whole(input, false);
        whole.Run();
        FUZZ_CHECK(whole.frames == pieces.frames, "the cutting does not depend on the chunks");
    }
    return 0;
}
