// Well-formed frames of the TNC server into the whole program: connects,
// data, disconnects and counts for the channels and the mailbox, monitored
// traffic for the heard list, registration replies and port lists.
//
// Input: one byte of options (bit 0 "YAPP auto receive", bit 1 slash
// commands on outgoing links), then frames, each as its kind byte, a byte
// choosing port (bits 6-7), CallTo (bits 3-5) and CallFrom (bits 0-2) among
// the program's own calls and a few others, a 16-bit little-endian length and
// that much data.
//
// After every frame the buffers keep their limits, the heard list its rows,
// the mailbox index its file, and nothing reaches a socket; at the end the
// program ends as a logout does and leaves only its own files, every file
// received by YAPP directly in "YAPP".

#include "support/fake_agw_server.h"
#include "support/fuzz_support.h"
#include "terminal/filters.h"

#include <QHash>

namespace {

const QByteArray Calls[8] = {FuzzTerminalCall, FuzzMailboxCall, "AB1CD", "AB1CD-5",
                             "N0CALL-15",      "ab1cd",         "",      "TOOLONGCALL"};

void CheckHeardList(const THeardList& h)
{
    CheckHeardColumns(h);
    QHash<QByteArray, int> perPort;
    for (int i = 0; i < h.Count(); ++i) {
        FUZZ_CHECK(IsValidCallsign(h.Call[i]), "only valid calls are heard");
        FUZZ_CHECK(++perPort[h.Port[i]] <= HeardRowsPerPort, "a port keeps at most 100 stations");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    const quint8 options = in.Byte();
    WholeProgram p(QByteArray("YAPPAuto=") + ((options & 1) ? "1" : "0") +
                   "\r\nRMTOutgoing=" + ((options & 2) ? "1" : "0") + "\r\n");
    Zelk& z = p.Z();
    while (!in.AtEnd()) {
        const char kind = char(in.Byte());
        const quint8 route = in.Byte();
        const QByteArray frameData = in.Take(in.Word());
        const auto queues = p.SessionQueues();
        p.Receive(
            ServerFrame(kind, route >> 6, Calls[route & 7], Calls[(route >> 3) & 7], frameData));
        p.CheckNothingSent();
        p.CheckSessionBuffers(queues);
        p.CheckIndexOnDisk();
        for (const TZelkChannel& ch : z.ChannelTable)
            CheckChannel(ch);
        CheckHeardList(z.HeardList);
    }
    p.End();
    return 0;
}
