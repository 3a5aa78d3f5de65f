/*
 * Sends unproto text and lists of heard stations through the link, on the radio ports named in the
 * ports text. Both ways of sending depend on CanSendBeacon, take their targets from BeaconPortList
 * and end in SendUnprotoFrame, which adds the digipeaters if there are any. SendHeardBeacon
 * rebuilds heardCalls for each port while it walks the heard list. BeaconTick sends nothing
 * itself: it counts calls and tells its caller when a cycle is due.
 */
#include "terminal/beacon.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "platform/clock.h"
#include "terminal/filters.h"
#include "terminal/heard_list.h"
#include "terminal/settings.h"

#include <algorithm>

Beacon::Beacon(EngineLink& link, const Settings& settings, const HeardList& heardList,
               const platform::Clock& clock)
    : link_(link), settings_(settings), heardList_(heardList), clock_(clock)
{
}

// Only the BeaconValues part is assigned, so the references to the link, settings, heard list and
// clock stay as constructed.
void Beacon::InitBeacon() { static_cast<BeaconValues&>(*this) = BeaconValues(); }

void Beacon::DoneBeacon() { heardCalls.clear(); }

void Beacon::SendUnprotoFrame(quint8 port, const QByteArray& from, const QByteArray& to,
                              const QByteArray& text)
{
    const QByteArray& digis = digipeaters;
    link_.AgwSend(digis.isEmpty() ? AgwUnprotoFrame(port, from, to, AgwPidText, text)
                                  : AgwUnprotoViaFrame(port, from, to, digis, AgwPidText, text));
}

bool Beacon::CanSendBeacon() const
{
    return !link_.radioPorts.isEmpty() && link_.tncState == TncState::Active && !ports.isEmpty();
}

QList<BeaconPort> Beacon::BeaconPortList() const
{
    QList<BeaconPort> list;
    const qsizetype count = link_.radioPorts.size();
    for (const QByteArray& item : ports.split(',')) {
        const QByteArray digits = KeepDigits(item);
        if (digits.isEmpty())
            continue;
        bool ok = false;
        const int n = digits.toInt(&ok, 10);
        const quint8 b = quint8(ok ? n : 0);
        // Ports are typed from 1 but sent from 0: with two radio ports, "1,3" yields only port 0.
        // The digits are kept because SendHeardBeacon compares them with each row's port text.
        if (b >= 1 && b <= count)
            list.append({quint8(b - 1), digits});
    }
    return list;
}

void Beacon::SendUnproto(const QByteArray& text)
{
    SendUnproto(text, settings_.terminalCall, destination);
}

void Beacon::SendUnproto(const QByteArray& text, const QByteArray& from, const QByteArray& to)
{
    qsizetype pos = 0;
    do {
        const QByteArray piece = text.mid(pos, AgwUnprotoPiece);
        // Advanced before the check below, because continue jumps to the loop's condition: a link
        // that cannot send would otherwise keep a long text looping forever.
        pos += AgwUnprotoPiece;
        if (piece.isEmpty() || !CanSendBeacon())
            continue;
        for (const BeaconPort& p : BeaconPortList())
            SendUnprotoFrame(p.port, from, to, piece);
    } while (pos < text.size());
}

QByteArray FormatHeardCall(const QByteArray& call)
{
    const qsizetype dash = call.indexOf('-');
    const QByteArray base = dash < 0 ? call : call.left(dash);
    // Pads or cuts to six characters, so "AB1CD-7" and "AB1CD-2" both become "AB1CD " and count as
    // one station in the beacon.
    return (base + "      ").left(6);
}

bool Beacon::IsNewHeardCall(const QByteArray& call) const
{
    const QByteArray key = UpperCaseText(call);
    for (const QByteArray& c : heardCalls)
        if (UpperCaseText(c) == key)
            return false;
    return true;
}

bool Beacon::IsWithinHeardPeriod(const QByteArray& now, const QByteArray& heard) const
{
    const quint16 period = heardPeriodHours;
    if (period == 0)
        return true;
    const QDateTime n = ParseHeardTime(now);
    const QDateTime h = ParseHeardTime(heard);
    // A time that does not read back lets the station pass.
    const double hours = n.isValid() && h.isValid() ? h.secsTo(n) / 3600.0 : 0.0;
    // Hours are compared with their fraction: with a period of 2, a station heard 2 h 30 min ago
    // gives 2.5 and is left out.
    return hours <= period;
}

void Beacon::SendHeardBeacon()
{
    BeaconValues& b = *this;
    if (!b.heardBeaconOn)
        return;
    const QByteArray source =
        IsValidCallsign(b.heardSource) ? b.heardSource : settings_.terminalCall;
    if (!CanSendBeacon())
        return;
    for (const BeaconPort& p : BeaconPortList()) {
        // Emptied for each port, so a station heard on two ports is listed on both.
        b.heardCalls.clear();
        if (heardList_.Count() > 0) {
            const QByteArray now = FormatHeardTime(HeardTimeFormat::Long, clock_.NowUtc());
            for (const HeardStation& row : heardList_.rows) {
                if (row.PortText() != p.digits)
                    continue;
                const QByteArray call = FormatHeardCall(row.call);
                if (IsNewHeardCall(call) && IsWithinHeardPeriod(now, row.TimeText()))
                    b.heardCalls.append(call);
                // Zero means no limit. The limit is applied before sorting, so it keeps the first
                // matching rows of the heard list, not the first in the alphabet.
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
            // Eleven calls make a line: the 11th gives 0 and ends it with a carriage return, the
            // 12th gives 1 and starts the next without a blank.
            const int r = c % 11;
            if (r == 1)
                text += call;
            else if (r == 0)
                text += ' ' + call + '\r';
            else
                text += ' ' + call;
            if (c == b.callsPerFrame || i == b.heardCalls.size() - 1) {
                // A line that was just filled already has its carriage return.
                if (r != 0)
                    text += '\r';
                SendUnprotoFrame(p.port, source, "HEARD", text);
                text.clear();
                c = 0;
            }
        }
    }
}

bool Beacon::BeaconTick()
{
    if (intervalMinutes == 0) {
        // A later interval counts from the start, not from an old count.
        ticks = 0;
        return false;
    }
    ++ticks;
    // "At least": an interval lowered below the seconds already counted
    // runs the cycle at once.
    if (ticks < qint32(intervalMinutes) * 60)
        return false;
    ticks = 0;
    return true;
}
