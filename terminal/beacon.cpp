#include "terminal/beacon.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "core/core.h"
#include "terminal/filters.h"
#include "terminal/heard_list.h"

#include <algorithm>

void InitBeacon(Core& z)
{
    TBeacon& b = z.Beacon;
    b = TBeacon();
}

void DoneBeacon(Core& z) { z.Beacon.heardCalls.clear(); }

namespace {

void SendUnprotoFrame(Core& z, quint8 port, const QByteArray& from, const QByteArray& to,
                      const QByteArray& text)
{
    const QByteArray& digis = z.Beacon.digipeaters;
    z.Link.AgwSend(digis.isEmpty() ? AgwUnprotoFrame(port, from, to, AgwPidText, text)
                                   : AgwUnprotoViaFrame(port, from, to, digis, AgwPidText, text));
}

bool CanSendBeacon(const Core& z)
{
    return !z.Link.radioPorts.isEmpty() && z.Link.tncState == TncState::Active &&
           !z.Beacon.ports.isEmpty();
}

} // namespace

QList<BeaconPort> BeaconPortList(const Core& z)
{
    QList<BeaconPort> ports;
    const qsizetype count = z.Link.radioPorts.size();
    for (const QByteArray& item : z.Beacon.ports.split(',')) {
        const QByteArray digits = KeepDigits(item);
        if (digits.isEmpty())
            continue;
        bool ok = false;
        const int n = digits.toInt(&ok, 10);
        const quint8 b = quint8(ok ? n : 0);
        if (b >= 1 && b <= count)
            ports.append({quint8(b - 1), digits});
    }
    return ports;
}

void SendUnproto(Core& z, const QByteArray& text)
{
    qsizetype pos = 0;
    do {
        const QByteArray piece = text.mid(pos, AgwUnprotoPiece);
        pos += AgwUnprotoPiece;
        if (piece.isEmpty() || !CanSendBeacon(z))
            continue;
        for (const BeaconPort& p : BeaconPortList(z))
            SendUnprotoFrame(z, p.port, z.Cfg.terminalCall, z.Beacon.destination, piece);
    } while (pos < text.size());
}

QByteArray FormatHeardCall(const QByteArray& call)
{
    const qsizetype dash = call.indexOf('-');
    const QByteArray base = dash < 0 ? call : call.left(dash);
    return (base + "      ").left(6);
}

bool IsNewHeardCall(const Core& z, const QByteArray& call)
{
    const QByteArray key = UpperCaseText(call);
    for (const QByteArray& c : z.Beacon.heardCalls)
        if (UpperCaseText(c) == key)
            return false;
    return true;
}

bool IsWithinHeardPeriod(const Core& z, const QByteArray& now, const QByteArray& heard)
{
    const quint16 period = z.Beacon.heardPeriodHours;
    if (period == 0)
        return true;
    const QDateTime n = ParseHeardTime(now);
    const QDateTime h = ParseHeardTime(heard);
    // A time that does not read back lets the station pass.
    const double hours = n.isValid() && h.isValid() ? h.secsTo(n) / 3600.0 : 0.0;
    return hours <= period;
}

void SendHeardBeacon(Core& z)
{
    TBeacon& b = z.Beacon;
    if (!b.heardBeaconOn)
        return;
    const QByteArray source = IsValidCallsign(b.heardSource) ? b.heardSource : z.Cfg.terminalCall;
    if (!CanSendBeacon(z))
        return;
    const THeardList& h = z.HeardList;
    for (const BeaconPort& p : BeaconPortList(z)) {
        b.heardCalls.clear();
        if (h.Count() > 0) {
            const QByteArray now = FormatHeardTime(0, z.Clock.NowUtc());
            for (int r = 0; r < h.Count(); ++r) {
                if (h.Port[r] != p.digits)
                    continue;
                const QByteArray call = FormatHeardCall(h.Call[r]);
                if (IsNewHeardCall(z, call) && IsWithinHeardPeriod(z, now, h.Time[r]))
                    b.heardCalls.append(call);
                if (b.callsPerPortLimit > 0 && b.heardCalls.size() == b.callsPerPortLimit)
                    break;
            }
        }
        if (b.heardCalls.isEmpty())
            continue;
        if (b.sortHeardCalls)
            std::stable_sort(b.heardCalls.begin(), b.heardCalls.end(),
                             [](const QByteArray& x, const QByteArray& y) {
                                 return UpperCaseText(x) < UpperCaseText(y);
                             });
        QByteArray text;
        quint8 c = 0;
        for (int i = 0; i < b.heardCalls.size(); ++i) {
            const QByteArray& call = b.heardCalls[i];
            ++c;
            const int r = c % 11;
            if (r == 1)
                text += call;
            else if (r == 0)
                text += ' ' + call + '\r';
            else
                text += ' ' + call;
            if (c == b.callsPerFrame || i == b.heardCalls.size() - 1) {
                if (r != 0)
                    text += '\r';
                SendUnprotoFrame(z, p.port, source, "HEARD", text);
                text.clear();
                c = 0;
            }
        }
    }
}

void BeaconTick(Core& z)
{
    TBeacon& b = z.Beacon;
    if (b.intervalMinutes == 0) {
        // A later interval counts from the start, not from an old count.
        b.ticks = 0;
        return;
    }
    ++b.ticks;
    // "At least": an interval lowered below the seconds already counted
    // runs the cycle at once.
    if (b.ticks < qint32(b.intervalMinutes) * 60)
        return;
    BeaconCycle(z);
    b.ticks = 0;
}

void BeaconCycle(Core& z)
{
    SendUnproto(z, z.Beacon.text);
    SendMailForBeacon(z);
    SendHeardBeacon(z);
}
