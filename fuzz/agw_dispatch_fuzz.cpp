// Frames of the TNC server into the whole core, through the link's cutting
// of the stream: connects, data, disconnects and counts for the channels and
// the mailbox, monitored traffic for the heard list, registration replies
// and port lists.
//
// Input: one byte of options (bit 0 "YAPP auto receive", bit 1 slash
// commands on outgoing links), then frames, each as
//   its kind byte and its port byte (any of 256);
//   CallFrom and CallTo, each a byte: with bit 7, the 10 bytes of the field
//   follow as they are (any bytes, NUL padding or none); else a call of the
//   table below (bits 0-2) with the SSID of bits 3-6 put in place of its own
//   (none for 0);
//   a 16-bit little-endian length and that much data;
//   a cutting byte: with bit 7 the frame waits for those behind it (so
//   several go in one read); else what waits goes in reads of n bytes (the
//   low 7 bits), the rest of n bytes waiting for the next frame, or all of
//   it in one read for 0.
// What still waits at the end goes in one read.
//
// After every read the buffers keep their limits, the heard list its rows,
// the mailbox index its file, nothing reaches a socket, and every link held
// has the calls a frame can carry, once. A read that completes no frame
// changes no channel, session or heard row; one that completes one frame
// changes only the channel or session of the link it names (or a free one
// it connects), keeps every other link where it was, holds a connect under
// the calls it carries unless no channel or session is free, and puts a
// monitored station at the top of the heard list as it was heard. At the end
// the program ends as a logout does and leaves only its own files, every
// file received by YAPP directly in "YAPP".

#include "support/fake_agw_server.h"
#include "support/fuzz_support.h"
#include "terminal/filters.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

// Made on first use: the program's own calls are globals of another file,
// which are not yet set while the globals of this one are.
const QByteArray& TableCall(int i)
{
    static const QByteArray calls[8] = {FuzzTerminalCall, FuzzMailboxCall, "AB1CD", "AB1CD-5",
                                        "N0CALL-15",      "ab1cd",         "",      "TOOLONGCALL"};
    return calls[i & 7];
}

// The call a received 10-byte field gives: the bytes up to its first NUL
// (all of them when it begins with one), without those below 32.
QByteArray FieldCall(const QByteArray& field)
{
    const bool cut = !field.startsWith('\0');
    QByteArray call;
    for (const char ch : field) {
        if (ch == '\0' && cut)
            break;
        if (quint8(ch) >= 32)
            call += ch;
    }
    return call;
}

// The station a call names: an SSID of digits loses its leading zeros, and
// one of zero is no SSID ("AB1CD-05" is "AB1CD-5", "AB1CD-0" is "AB1CD").
QByteArray Station(const QByteArray& call)
{
    static const QRegularExpression ssid(QStringLiteral("^(.*)-(?=[0-9]+$)0*([0-9]*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = ssid.match(QString::fromLatin1(call));
    if (!m.hasMatch())
        return call;
    const QByteArray base = m.captured(1).toLatin1();
    return m.capturedLength(2) ? base + '-' + m.captured(2).toLatin1() : base;
}

// A link as the program holds it.
struct Link {
    QByteArray own, remote;
    quint8 port = 0;

    bool SameStations(const Link& o) const
    {
        return port == o.port && Station(own) == Station(o.own) &&
               Station(remote) == Station(o.remote);
    }
};

// What a channel or a mailbox session holds, for seeing what a frame changed.
struct Slot {
    bool held = false;
    Link link;
    QList<int> states;
    QList<QByteArray> texts;

    bool operator==(const Slot& o) const
    {
        return held == o.held && link.own == o.link.own && link.remote == o.link.remote &&
               link.port == o.link.port && states == o.states && texts == o.texts;
    }
};

constexpr int SlotCount = LinkChannels + MailboxSessionCount;

struct State {
    std::array<Slot, SlotCount> holders;
    // The heard list's calls, ports and frame counts, row by row.
    std::array<QList<QByteArray>, 5> heard;

    static State Of(const Core& z)
    {
        State s;
        for (int c = 0; c < LinkChannels; ++c) {
            const Channel& ch = z.terminal.channels[c];
            s.holders[c] = {ch.linkState != LinkState::Free,
                            {ch.ownCall, ch.remoteCall, ch.port},
                            {int(ch.linkState), int(ch.mode), int(ch.yappState), ch.outstanding,
                             ch.disconnectWhenSent},
                            {ch.receiveText, ch.remoteInput, ch.yappRxBuffer, ch.txBuffer}};
        }
        for (int i = 0; i < MailboxSessionCount; ++i) {
            const MailboxSession& m = z.mailbox.sessions[i];
            s.holders[LinkChannels + i] = {
                m.linkState != LinkState::Free,
                {m.ownCall, m.remoteCall, m.port},
                {int(m.linkState), int(m.inputMode), m.outgoing, m.outstanding,
                 m.disconnectWhenSent},
                {m.remoteInput, m.txBuffer, m.msgText, m.msgTitle, m.msgTo, m.userCall}};
        }
        for (const HeardStation& row : z.terminal.heardList.rows) {
            s.heard[0].append(row.call);
            s.heard[1].append(row.PortText());
            s.heard[2].append(row.CountText(HeardKind::UI));
            s.heard[3].append(row.CountText(HeardKind::I));
            s.heard[4].append(row.CountText(HeardKind::S));
        }
        return s;
    }

    bool AllBusy(int from, int to) const
    {
        for (int i = from; i < to; ++i)
            if (!holders[i].held)
                return false;
        return true;
    }
};

// One frame as built, with the calls the program must read from it.
struct Sent {
    char kind = 0;
    quint8 port = 0;
    QByteArray from, to, data;
};

void CheckHeardList(const HeardList& h)
{
    CheckHeardRows(h);
    QHash<QByteArray, int> perPort;
    for (const HeardStation& row : h.rows) {
        FUZZ_CHECK(IsValidCallsign(row.call), "only valid calls are heard");
        FUZZ_CHECK(++perPort[row.PortText()] <= HeardRowsPerPort,
                   "a port keeps at most 100 stations");
    }
}

void CheckLinks(const State& s)
{
    for (int i = 0; i < SlotCount; ++i) {
        if (!s.holders[i].held)
            continue;
        const Link& l = s.holders[i].link;
        for (const QByteArray& call : {l.own, l.remote}) {
            FUZZ_CHECK(!call.isEmpty() && call.size() <= AgwCallFieldSize,
                       "a link's calls are of 1 to 10 bytes");
            for (const char ch : call)
                FUZZ_CHECK(quint8(ch) >= 32, "a link's calls hold no control byte");
        }
        const int end = i < LinkChannels ? LinkChannels : SlotCount;
        for (int j = i + 1; j < end; ++j) {
            const Slot& o = s.holders[j];
            if (!o.held)
                continue;
            if (i < LinkChannels)
                FUZZ_CHECK(!l.SameStations(o.link), "no two channels hold one link");
            else
                FUZZ_CHECK(l.own != o.link.own || l.remote != o.link.remote ||
                               l.port != o.link.port,
                           "no two sessions hold one link");
        }
    }
}

// What one frame may change, from before to after it.
void CheckOneFrame(const Sent& f, const State& before, const State& after)
{
    const bool counts = f.kind == 'Y';
    const Link named{counts ? f.from : f.to, counts ? f.to : f.from, f.port};
    const bool forLink = f.kind == 'C' || f.kind == 'D' || f.kind == 'd' || counts;
    for (int i = 0; i < SlotCount; ++i) {
        const Slot& b = before.holders[i];
        const Slot& a = after.holders[i];
        if (b.held && a.held)
            FUZZ_CHECK(b.link.SameStations(a.link), "a link keeps its channel or session");
        const bool namedHere = forLink && b.held && b.link.SameStations(named);
        const bool taken = f.kind == 'C' && !b.held;
        if (!namedHere && !taken)
            FUZZ_CHECK(a == b, "a frame changes only the channel or session of its link");
    }
    if (f.kind == 'C' && !f.from.isEmpty() && !f.to.isEmpty() && !before.AllBusy(0, LinkChannels) &&
        !before.AllBusy(LinkChannels, SlotCount)) {
        bool held = false;
        for (const Slot& a : after.holders)
            held = held || (a.held && a.link.own == f.to && a.link.remote == f.from &&
                            a.link.port == f.port);
        FUZZ_CHECK(held, "a connect is held under the calls it carries");
    }
    const bool monitored = f.kind == 'U' || f.kind == 'I' || f.kind == 'S';
    const bool heard = after.heard != before.heard;
    FUZZ_CHECK(heard == (monitored && IsValidCallsign(f.from)),
               "a monitored frame of a valid call, and only that, changes the heard list");
    if (heard)
        FUZZ_CHECK(after.heard[0].value(0) == f.from &&
                       after.heard[1].value(0) == QByteArray::number(f.port + 1),
                   "a heard station goes to the top under its call and port");
}

class Dispatch {
public:
    explicit Dispatch(quint8 options)
        : p(QByteArray("YAPPAuto=") + ((options & 1) ? "1" : "0") +
            "\r\nRMTOutgoing=" + ((options & 2) ? "1" : "0") + "\r\n")
    {
    }

    void Frame(FuzzInput& in)
    {
        Sent f;
        f.kind = char(in.Byte());
        f.port = in.Byte();
        const QByteArray fromField = Field(in);
        const QByteArray toField = Field(in);
        f.data = in.Take(in.Word());
        f.from = FieldCall(fromField);
        f.to = FieldCall(toField);
        const QByteArray frame = ServerFrame(f.kind, f.port, fromField, toField, f.data);
        waiting_ += frame;
        built_ += frame.size();
        frames_.append({built_, f});
        const quint8 cut = in.Byte();
        if (cut & 0x80)
            return;
        const qsizetype n = cut & 0x7F;
        if (n == 0)
            Read(waiting_.size());
        while (n > 0 && waiting_.size() >= n)
            Read(n);
    }

    void End()
    {
        if (!waiting_.isEmpty())
            Read(waiting_.size());
        p.End();
    }

private:
    static QByteArray Field(FuzzInput& in)
    {
        const quint8 b = in.Byte();
        if (b & 0x80) {
            QByteArray field = in.Take(AgwCallFieldSize);
            return field.leftJustified(AgwCallFieldSize, '\0');
        }
        QByteArray call = TableCall(b);
        if (const int ssid = (b >> 3) & 15) {
            const qsizetype dash = call.indexOf('-');
            call = (dash < 0 ? call : call.left(dash)) + '-' + QByteArray::number(ssid);
        }
        return call.left(AgwCallFieldSize).leftJustified(AgwCallFieldSize, '\0');
    }

    // The next n bytes that wait go to the program in one read.
    void Read(qsizetype n)
    {
        Core& z = p.Z();
        const State before = State::Of(z);
        const auto queues = p.SessionQueues();
        p.Receive(waiting_.left(n));
        waiting_.remove(0, n);
        read_ += n;

        const State after = State::Of(z);
        p.CheckNothingSent();
        p.CheckSessionBuffers(queues);
        p.CheckIndexOnDisk();
        for (const Channel& ch : z.terminal.channels.table)
            CheckChannel(ch);
        CheckHeardList(z.terminal.heardList);
        CheckLinks(after);

        QList<Sent> done;
        while (!frames_.isEmpty() && frames_.first().first <= read_)
            done.append(frames_.takeFirst().second);
        if (done.isEmpty()) {
            FUZZ_CHECK(after.holders == before.holders && after.heard == before.heard,
                       "a read that completes no frame changes nothing");
        } else if (done.size() == 1) {
            CheckOneFrame(done.first(), before, after);
        }
    }

    WholeCore p;
    QByteArray waiting_;  // built and not yet read
    qsizetype built_ = 0; // bytes of the stream built so far
    qsizetype read_ = 0;  // bytes of the stream read so far
    // The frames not yet read whole, each with the end of its bytes in the stream.
    QList<std::pair<qsizetype, Sent>> frames_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    Dispatch d(in.Byte());
    while (!in.AtEnd())
        d.Frame(in);
    d.End();
    return 0;
}
