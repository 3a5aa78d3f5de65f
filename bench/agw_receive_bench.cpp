// How fast the received stream is cut into frames, measured against merely
// copying the same bytes: cutting should cost a small multiple of the copy,
// however many frames a chunk holds.

#include "agw/frames.h"

#include <benchmark/benchmark.h>

#include "rate_reporter.h"

#include <QList>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The stream grows until it reaches this size, so its last frame may run past it.
constexpr qsizetype StreamSize = 16 * 1024 * 1024;
constexpr qsizetype ChunkSize = 64 * 1024;

// A busy link: data frames of 20 to 80 bytes, cut into socket-sized chunks
// that split frames anywhere.
QList<QByteArray> MakeChunks()
{
    QByteArray stream;
    stream.reserve(StreamSize + 200);
    // The fixed seed gives the same frames on every run, which keeps results comparable; the
    // unsigned product wraps at 32 bits by design.
    quint32 seed = 12345;
    while (stream.size() < StreamSize) {
        seed = seed * 1103515245u + 12345u;
        // The remainder is 0 to 60, so sizes run from 20 to 80. The first step turns the seed into
        // 3554416254: shifted by 16 that is 54236, remainder 7, so the first frame holds 27 bytes,
        // all "w".
        const int size = 20 + int((seed >> 16) % 61);
        QByteArray data(size, char('a' + (seed >> 8) % 26));
        stream += AgwDataFrame(0, "AB1CD-1", "XY9ZZ", 0xF0, data);
    }
    QList<QByteArray> chunks;
    // mid() stops at the end of the stream, so the last chunk may be shorter.
    for (qsizetype i = 0; i < stream.size(); i += ChunkSize)
        chunks.append(stream.mid(i, ChunkSize));
    return chunks;
}

qint64 TotalSize(const QList<QByteArray>& chunks)
{
    qint64 total = 0;
    for (const QByteArray& chunk : chunks)
        total += chunk.size();
    return total;
}

void BM_AgwReceive(benchmark::State& state, const QList<QByteArray>* chunks)
{
    qint64 frames = 0;
    const auto dispatch = [&frames](const QByteArray& frame) {
        benchmark::DoNotOptimize(frame.constData());
        ++frames;
    };
    for (auto _ : state) {
        // A new stream for each pass starts with no bytes held over from the pass before.
        AgwStream stream;
        for (const QByteArray& chunk : *chunks)
            stream.Receive(chunk, dispatch);
        benchmark::DoNotOptimize(stream.Pending());
    }
    state.SetBytesProcessed(state.iterations() * TotalSize(*chunks));
    // The count runs over all passes; kAvgIterations divides it, so the counter shows frames per
    // pass.
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}

void BM_PlainCopy(benchmark::State& state, const QList<QByteArray>* chunks)
{
    QByteArray buffer;
    // Reserved once, outside the timed loop, and kept by truncate(0), so that the copy is measured
    // without allocations.
    buffer.reserve(ChunkSize);
    for (auto _ : state) {
        for (const QByteArray& chunk : *chunks) {
            buffer.append(chunk);
            benchmark::DoNotOptimize(buffer.data());
            buffer.truncate(0);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * TotalSize(*chunks));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    // The benchmarks hold only a pointer to the chunks, so the list must live until the run is
    // over.
    const QList<QByteArray> chunks = MakeChunks();
    benchmark::RegisterBenchmark("BM_AgwReceive", BM_AgwReceive, &chunks)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainCopy", BM_PlainCopy, &chunks)
        ->Unit(benchmark::kMillisecond);

    RateReporter reporter("bytes_per_second");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto receive = reporter.rates.find("BM_AgwReceive");
    const auto copy = reporter.rates.find("BM_PlainCopy");
    // A filter on the command line can leave either benchmark out; the comparison then is not
    // printed. The last test keeps the division from a zero rate.
    if (receive != reporter.rates.end() && copy != reporter.rates.end() && receive->second > 0) {
        std::printf("AgwStream::Receive %.1f MB/s, plain copy %.1f MB/s: the copy is %.1f times "
                    "as fast\n",
                    receive->second / 1e6, copy->second / 1e6, copy->second / receive->second);
    }
    return 0;
}
