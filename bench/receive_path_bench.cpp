// The receive path under a flood, from the socket to the panes: the whole
// program (offscreen) against a TNC server in a second process that sends
// frames as fast as the socket takes them. For each kind of traffic it
// prints the rate drained, the longest gap between one-second ticks, how long
// a mailbox caller that connects behind the flood waits for its greeting and
// how much the resident memory grew; then the frame cutter's rate for chunks
// of every shape.
//
//   receive_path_bench [--seconds N] [--only path|cutter]
//   (N: the length of each flood, 8 seconds by default)

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "app/main_window.h"
#include "app/program.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QByteArray TerminalCall = "N0CALL";
const QByteArray MailboxCall = "N0CALL-7";
const QByteArray CallerCall = "K9MBX";

// Seconds on the clock that both processes share.
double Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool ReadFull(int fd, void* data, size_t size)
{
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t r = read(fd, p, size);
        if (r <= 0)
            return false;
        p += r;
        size -= size_t(r);
    }
    return true;
}

bool WriteFull(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t w = write(fd, p, size);
        if (w <= 0)
            return false;
        p += w;
        size -= size_t(w);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The flooding server (the child process; it never touches a Qt event loop).

struct Scenario {
    char kind = 0;       // 'U' monitored frames, 'D' connected data; 0 ends the server
    int frameSize = 0;   // bytes on the wire, header included
    int channels = 0;    // links that the data is spread over
    double seconds = 0;  // length of the flood
    double callerAt = 0; // seconds into the flood when the mailbox caller connects
};

struct Outcome {
    long long frames = 0;
    long long bytes = 0;
    double start = 0;      // first byte of the flood handed to the kernel
    double callerSent = 0; // the caller's connect frame handed to the kernel
    double greeted = 0;    // the first data frame of the greeting received; 0 when none
};

QByteArray Frame(char kind, quint8 port, const QByteArray& from, const QByteArray& to,
                 const QByteArray& data)
{
    return BuildAgwHeader(port, kind, 0xF0, from, to, int(data.size())) + data;
}

QByteArray Station(int i)
{
    return "AB" + QByteArray::number(i + 1) + "CD-" + QByteArray::number(i % 16);
}

// Text of exactly n bytes that ends its line.
QByteArray Filler(int n, int seed)
{
    static const char words[] = "the quick brown fox jumps over the lazy dog 0123456789 ";
    QByteArray text(std::max(n, 1), ' ');
    for (int i = 0; i < text.size(); ++i)
        text[i] = words[(i + seed) % (sizeof words - 1)];
    text[text.size() - 1] = '\r';
    return text;
}

// One batch of the flood: whole frames, cycling through ports, stations and texts.
QByteArray FloodBatch(const Scenario& sc, int* frames)
{
    constexpr int BatchFrames = 256;
    const int dataSize = sc.frameSize - AgwHeaderSize;
    QByteArray batch;
    for (int i = 0; i < BatchFrames; ++i) {
        if (sc.kind == 'U') {
            // The engine's monitor line, shortened for the small frames, then
            // the frame's text; every frame ends its lines.
            const QByteArray call = Station(i % 40);
            const QByteArray on = " " + QByteArray::number(i % 4 + 1) + ":Fm " + call;
            QByteArray text =
                on + " To APRS Via WIDE1-1 <UI pid=F0 Len=" + QByteArray::number(dataSize) +
                " >[12:34:56]\r";
            if (text.size() + 8 > dataSize)
                text = on + " To CQ <UI>\r";
            text += Filler(std::max(dataSize - int(text.size()), 1), i);
            text.truncate(dataSize);
            text[text.size() - 1] = '\r';
            batch += Frame('U', quint8(i % 4), call, "APRS", text);
        } else {
            const int c = i % sc.channels;
            batch += Frame('D', 0, Station(c), TerminalCall, Filler(dataSize, i));
        }
    }
    *frames = BatchFrames;
    return batch;
}

// Frames the program sends, cut to see its registration and the greeting.
struct Incoming {
    void Feed(const char* data, ssize_t size)
    {
        stream.Receive(QByteArray(data, qsizetype(size)), [this](const QByteArray& frame) {
            const AgwFrame f = ParseAgwFrame(frame);
            if (f.dataKind == 'D' && f.callFrom == MailboxCall && f.callTo == CallerCall)
                greeted = true;
            ++frames;
        });
    }
    AgwStream stream;
    int frames = 0;
    bool greeted = false;
};

Outcome Flood(int fd, const Scenario& sc)
{
    Outcome out;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    Incoming in;
    char buf[65536];
    const auto readSome = [&]() -> bool {
        const ssize_t r = read(fd, buf, sizeof buf);
        if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR))
            return false;
        if (r > 0)
            in.Feed(buf, r);
        if (in.greeted && out.greeted == 0)
            out.greeted = Now();
        return true;
    };
    // The registration of both calls, monitoring on and the port list.
    while (in.frames < 4) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 5000);
        if (!readSome())
            return out;
    }

    QByteArray pending;
    if (sc.kind == 'D')
        for (int c = 0; c < sc.channels; ++c)
            pending += Frame('C', 0, Station(c), TerminalCall,
                             "*** CONNECTED To Station " + Station(c) + "\r");
    qsizetype offset = 0;
    qsizetype callerEnd = -1;
    bool callerQueued = false, ending = false, ended = false;
    out.start = Now();
    for (;;) {
        if (offset == pending.size() && !ended) {
            pending.clear();
            offset = 0;
            const double t = Now() - out.start;
            if (ending) {
                ended = true;
            } else if (t >= sc.seconds) {
                // The marker: a port list whose one port the program reports.
                pending = Frame('G', 0, "", "", "1;END;");
                ending = true;
            } else {
                if (!callerQueued && t >= sc.callerAt) {
                    pending += Frame('C', 0, CallerCall, MailboxCall,
                                     "*** CONNECTED To Station " + CallerCall + "\r");
                    callerEnd = pending.size();
                    callerQueued = true;
                }
                int frames = 0;
                const QByteArray batch = FloodBatch(sc, &frames);
                pending += batch;
                out.frames += frames;
                out.bytes += batch.size();
            }
        }
        pollfd p{fd, short(POLLIN | (ended ? 0 : POLLOUT)), 0};
        if (poll(&p, 1, 1000) < 0 && errno != EINTR)
            break;
        if ((p.revents & POLLIN) && !readSome())
            break; // the program closed the link: the scenario is over
        if (p.revents & (POLLERR | POLLHUP))
            break;
        if ((p.revents & POLLOUT) && offset < pending.size()) {
            const ssize_t w = send(fd, pending.constData() + offset,
                                   size_t(pending.size() - offset), MSG_NOSIGNAL);
            if (w > 0) {
                offset += w;
                if (callerEnd >= 0 && offset >= callerEnd) {
                    out.callerSent = Now();
                    callerEnd = -1;
                }
            } else if (w < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            }
        }
    }
    return out;
}

int RunServer(int listenFd, int controlFd, int resultFd)
{
    for (;;) {
        Scenario sc;
        if (!ReadFull(controlFd, &sc, sizeof sc) || sc.kind == 0)
            return 0;
        const int fd = accept(listenFd, nullptr, nullptr);
        if (fd < 0)
            return 1;
        const Outcome out = Flood(fd, sc);
        close(fd);
        if (!WriteFull(resultFd, &out, sizeof out))
            return 1;
    }
}

// ---------------------------------------------------------------------------
// The program's side.

long StatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Lets the high-water mark of the resident memory start again from now.
bool ResetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Runs the event loop, as the program's own does, until done() or the time is up.
bool RunUntil(const std::function<bool()>& done, double seconds)
{
    const double deadline = Now() + seconds;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || Now() > deadline)
            loop.quit();
    });
    poll.start();
    if (!done())
        loop.exec();
    return done();
}

struct Figures {
    bool ok = false;
    double framesPerSecond = 0;
    double bytesPerSecond = 0;
    double longestTickGap = 0;
    double greeting = -1; // seconds; -1 when no greeting came
    double memoryGrowthMb = 0;
};

Figures RunScenario(quint16 port, int controlFd, int resultFd, const Scenario& sc, bool shown)
{
    Figures fig;
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("zelk.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return fig;
        ini.write("[TNC setup]\r\nHost=127.0.0.1\r\nPort=" + QByteArray::number(port) +
                  "\r\n[Station setup]\r\nIncomingCall=" + TerminalCall +
                  "\r\nMbxIncomingCall=" + MailboxCall + "\r\n");
    }
    if (!WriteFull(controlFd, &sc, sizeof sc))
        return fig;

    platform::ScriptedDialogs dialogs;
    auto program = std::make_unique<Program>(dir.path(), dialogs);
    Core& z = program->core;
    std::vector<double> ticks;
    long peakKb = 0;
    program->CreateWindows();
    QObject::connect(&z.tickTimer, &QTimer::timeout, [&] {
        ticks.push_back(Now());
        peakKb = std::max(peakKb, StatusKb("VmRSS:"));
    });
    if (shown)
        program->mainWindow->show();
    const bool linked = RunUntil([&] { return z.terminal.link.tncState == TncState::Active; }, 10);
    const long baseKb = StatusKb("VmRSS:");
    const bool peakReset = ResetPeakMemory();
    const bool drained =
        linked &&
        RunUntil([&] { return z.terminal.link.radioPorts.contains("END"); }, sc.seconds * 20 + 60);
    const double end = Now();
    // The greeting is written once the program is back in its event loop.
    RunUntil([] { return false; }, 0.3);
    peakKb = std::max(peakKb, StatusKb("VmRSS:"));
    if (peakReset)
        peakKb = std::max(peakKb, StatusKb("VmHWM:"));
    program->Terminate();
    program.reset();
    QCoreApplication::processEvents();

    Outcome out;
    if (!ReadFull(resultFd, &out, sizeof out) || !drained || out.start == 0)
        return fig;
    const double elapsed = end - out.start;
    fig.ok = true;
    fig.framesPerSecond = double(out.frames) / elapsed;
    fig.bytesPerSecond = double(out.bytes) / elapsed;
    // Every gap between ticks that overlaps the flood, and the wait from the
    // last tick to its end.
    double last = 0;
    for (const double t : ticks) {
        if (t > out.start && last > 0)
            fig.longestTickGap = std::max(fig.longestTickGap, std::min(t, end) - last);
        if (t > end)
            break;
        last = t;
    }
    if (last > 0)
        fig.longestTickGap = std::max(fig.longestTickGap, end - last);
    if (out.greeted > 0 && out.callerSent > 0)
        fig.greeting = out.greeted - out.callerSent;
    fig.memoryGrowthMb = double(peakKb - baseKb) / 1024.0;
    return fig;
}

// ---------------------------------------------------------------------------
// The frame cutter alone.

constexpr qsizetype CutterStream = 16 * 1024 * 1024;

QByteArray CutterFrames(int frameSize, int count)
{
    QByteArray stream;
    for (int i = 0; i < count; ++i)
        stream += Frame('D', 0, "AB1CD-1", TerminalCall, Filler(frameSize - AgwHeaderSize, i));
    return stream;
}

// Seconds of processor time that this thread has used: a machine busy with
// other work slows the cutter's figures less than on the wall clock.
double ThreadTime()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

constexpr int CutterRuns = 7;

// MB/s of cutting the chunks, the best of the runs.
double CutterRate(const QList<QByteArray>& chunks)
{
    qint64 total = 0;
    for (const QByteArray& c : chunks)
        total += c.size();
    double best = 0;
    for (int run = 0; run < CutterRuns; ++run) {
        qint64 frames = 0;
        AgwStream stream;
        const auto dispatch = [&frames](const QByteArray& frame) { frames += frame.size() > 0; };
        const double start = ThreadTime();
        for (const QByteArray& chunk : chunks)
            stream.Receive(chunk, dispatch);
        const double elapsed = ThreadTime() - start;
        if (frames > 0)
            best = std::max(best, double(total) / elapsed / 1e6);
    }
    return best;
}

void PrintCutter()
{
    std::printf("\nFrame cutter (AgwStream::Receive), MB/s of processor time, best of %d runs "
                "over %lld MB\n",
                CutterRuns, (long long)(CutterStream >> 20));
    std::printf("  whole frames of 66 bytes per chunk:");
    for (const int perChunk : {1, 10, 100, 1000}) {
        const QByteArray chunk = CutterFrames(66, perChunk);
        QList<QByteArray> chunks(qsizetype(CutterStream / chunk.size()), chunk);
        std::printf("  %d: %.0f", perChunk, CutterRate(chunks));
        std::fflush(stdout);
    }
    std::printf("\n  a stream of 66- and 336-byte frames cut into chunks of:");
    QByteArray mixed = CutterFrames(66, 100) + CutterFrames(336, 20);
    QByteArray stream;
    stream.reserve(CutterStream + mixed.size());
    while (stream.size() < CutterStream)
        stream += mixed;
    for (const qsizetype size : {1024, 16 * 1024, 64 * 1024, 256 * 1024, 1024 * 1024}) {
        QList<QByteArray> chunks;
        for (qsizetype at = 0; at < stream.size(); at += size)
            chunks.append(stream.mid(at, size));
        std::printf("  %lld KB: %.0f", (long long)(size / 1024), CutterRate(chunks));
        std::fflush(stdout);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 8;
    const char* only = "";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    }
    if (std::strcmp(only, "cutter") == 0) {
        PrintCutter();
        return 0;
    }

    // The server listens before the child starts, so the program finds it at once.
    const int listenFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd < 0 || bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listenFd, 4) != 0 ||
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        std::perror("listen");
        return 1;
    }
    const quint16 port = ntohs(addr.sin_port);
    int control[2], result[2];
    if (pipe(control) != 0 || pipe(result) != 0)
        return 1;
    const pid_t child = fork();
    if (child == 0) {
        close(control[1]);
        close(result[0]);
        _exit(RunServer(listenFd, control[0], result[1]));
    }
    close(listenFd);
    close(control[0]);
    close(result[1]);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::printf("Receive path, socket to pane: %.0f s of flood per row; a mailbox caller connects "
                "after a third of it\n",
                seconds);
    std::printf("%-34s %10s %8s %12s %10s %10s\n", "traffic", "frames/s", "MB/s", "longest gap",
                "greeting", "memory");
    struct Row {
        const char* name;
        Scenario sc;
        bool shown;
    };
    const Row rows[] = {
        {"monitor  66 B, window shown", {'U', 66, 0, seconds, seconds / 3}, true},
        {"monitor  66 B, window hidden", {'U', 66, 0, seconds, seconds / 3}, false},
        {"monitor 336 B, window shown", {'U', 336, 0, seconds, seconds / 3}, true},
        {"monitor 336 B, window hidden", {'U', 336, 0, seconds, seconds / 3}, false},
        {"data  66 B on 1 channel", {'D', 66, 1, seconds, seconds / 3}, true},
        {"data 336 B on 1 channel", {'D', 336, 1, seconds, seconds / 3}, true},
        {"data  66 B on 8 channels", {'D', 66, 8, seconds, seconds / 3}, true},
        {"data 336 B on 8 channels", {'D', 336, 8, seconds, seconds / 3}, true},
    };
    for (const Row& row : rows) {
        const Figures f = RunScenario(port, control[1], result[0], row.sc, row.shown);
        if (!f.ok) {
            std::printf("%-34s failed\n", row.name);
            break;
        }
        char greeting[32];
        if (f.greeting < 0)
            std::snprintf(greeting, sizeof greeting, "none");
        else
            std::snprintf(greeting, sizeof greeting, "%.2f s", f.greeting);
        std::printf("%-34s %10.0f %8.2f %10.2f s %10s %7.1f MB\n", row.name, f.framesPerSecond,
                    f.bytesPerSecond / 1e6, f.longestTickGap, greeting, f.memoryGrowthMb);
        std::fflush(stdout);
    }
    const Scenario stop;
    WriteFull(control[1], &stop, sizeof stop);
    close(control[1]);
    waitpid(child, nullptr, 0);

    if (std::strcmp(only, "path") != 0)
        PrintCutter();
    return 0;
}
