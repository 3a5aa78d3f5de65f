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

void DoneBeacon(Core& z) { z.Beacon.HeardBeaconCalls.clear(); }

namespace {

void SendUnprotoFrame(Core& z, quint8 port, const QByteArray& from, const QByteArray& to,
                      const QByteArray& text)
{
    const QByteArray& digis = z.Beacon.BeaconDigi;
    z.Link.AgwSend(digis.isEmpty() ? AgwUnprotoFrame(port, from, to, AgwPidText, text)
                                   : AgwUnprotoViaFrame(port, from, to, digis, AgwPidText, text));
}

bool CanSendBeacon(const Core& z)
{
    return !z.Link.radioPorts.isEmpty() && z.Link.tncState == TncState::Active &&
           !z.Beacon.BeaconPorts.isEmpty();
}

} // namespace

QList<TBeaconPort> BeaconPortList(const Core& z)
{
    QList<TBeaconPort> ports;
    const qsizetype count = z.Link.radioPorts.size();
    for (const QByteArray& item : z.Beacon.BeaconPorts.split(',')) {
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
        for (const TBeaconPort& p : BeaconPortList(z))
            SendUnprotoFrame(z, p.Port, z.Cfg.TerminalCall, z.Beacon.BeaconCall, piece);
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
    for (const QByteArray& c : z.Beacon.HeardBeaconCalls)
        if (UpperCaseText(c) == key)
            return false;
    return true;
}

bool IsWithinHeardPeriod(const Core& z, const QByteArray& now, const QByteArray& heard)
{
    const quint16 period = z.Beacon.TimePeriod;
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
    if (!b.BeaconHeard)
        return;
    const QByteArray source =
        IsValidCallsign(b.BeaconCallsign) ? b.BeaconCallsign : z.Cfg.TerminalCall;
    if (!CanSendBeacon(z))
        return;
    const THeardList& h = z.HeardList;
    for (const TBeaconPort& p : BeaconPortList(z)) {
        b.HeardBeaconCalls.clear();
        if (h.Count() > 0) {
            const QByteArray now = FormatHeardTime(0, z.Clock.NowUtc());
            for (int r = 0; r < h.Count(); ++r) {
                if (h.Port[r] != p.Digits)
                    continue;
                const QByteArray call = FormatHeardCall(h.Call[r]);
                if (IsNewHeardCall(z, call) && IsWithinHeardPeriod(z, now, h.Time[r]))
                    b.HeardBeaconCalls.append(call);
                if (b.LimCallsHrd > 0 && b.HeardBeaconCalls.size() == b.LimCallsHrd)
                    break;
            }
        }
        if (b.HeardBeaconCalls.isEmpty())
            continue;
        if (b.SortedList)
            std::stable_sort(b.HeardBeaconCalls.begin(), b.HeardBeaconCalls.end(),
                             [](const QByteArray& x, const QByteArray& y) {
                                 return UpperCaseText(x) < UpperCaseText(y);
                             });
        QByteArray text;
        quint8 c = 0;
        for (int i = 0; i < b.HeardBeaconCalls.size(); ++i) {
            const QByteArray& call = b.HeardBeaconCalls[i];
            ++c;
            const int r = c % 11;
            if (r == 1)
                text += call;
            else if (r == 0)
                text += ' ' + call + '\r';
            else
                text += ' ' + call;
            if (c == b.NrCallsInBcn || i == b.HeardBeaconCalls.size() - 1) {
                if (r != 0)
                    text += '\r';
                SendUnprotoFrame(z, p.Port, source, "HEARD", text);
                text.clear();
                c = 0;
            }
        }
    }
}

void BeaconTick(Core& z)
{
    TBeacon& b = z.Beacon;
    if (b.BeaconInterval == 0) {
        // A later interval counts from the start, not from an old count.
        b.BeaconTicks = 0;
        return;
    }
    ++b.BeaconTicks;
    // "At least": an interval lowered below the seconds already counted
    // runs the cycle at once.
    if (b.BeaconTicks < qint32(b.BeaconInterval) * 60)
        return;
    BeaconCycle(z);
    b.BeaconTicks = 0;
}

void BeaconCycle(Core& z)
{
    SendUnproto(z, z.Beacon.BeaconText);
    SendMailForBeacon(z);
    SendHeardBeacon(z);
}
