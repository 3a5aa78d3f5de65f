#include "terminal/station_setup.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "platform/message_boxes.h"
#include "terminal/filters.h"
#include "terminal/terminal.h"

namespace {

bool OnlyDigits(const QByteArray& text) { return text == KeepDigits(text); }

// The value of a text of digits, false when it is empty, holds anything but
// digits or is above highest. Any number of digits is looked at without
// overflow.
bool DigitsValue(const QByteArray& text, quint32 highest, quint32& value)
{
    if (text.isEmpty() || !OnlyDigits(text))
        return false;
    quint64 v = 0;
    for (char c : text) {
        v = v * 10 + quint64(c - '0');
        if (v > highest)
            return false;
    }
    value = quint32(v);
    return true;
}

quint32 ValueOrZero(const QByteArray& text, quint32 highest)
{
    quint32 value = 0;
    return DigitsValue(text, highest, value) ? value : 0;
}

} // namespace

StationSetupFields Terminal::StationSetupValues() const
{
    const Settings& s = settings;
    const BeaconValues& b = beacon;
    StationSetupFields f;
    f.terminalCall = s.configuredTerminalCall;
    f.mailboxCall = s.configuredMailboxCall;
    f.beaconCall = b.destination;
    f.beaconDigipeaters = b.digipeaters;
    f.beaconInterval = QByteArray::number(b.intervalMinutes);
    f.beaconPorts = b.ports;
    f.tncHost = s.tncHost;
    f.tncPort = QByteArray::number(s.tncPort);
    f.paclen = QByteArray::number(s.paclen);
    return f;
}

QString StationSetupFault(const StationSetupFields& typed)
{
    const QByteArray terminal = TrimText(typed.terminalCall);
    const QByteArray mailbox = TrimText(typed.mailboxCall);
    const QByteArray destination = TrimText(typed.beaconCall);
    const QByteArray& digis = typed.beaconDigipeaters;
    const QByteArray interval = TrimText(typed.beaconInterval);
    const QByteArray ports = TrimText(typed.beaconPorts);
    const QByteArray host = TrimText(typed.tncHost);
    const QByteArray port = TrimText(typed.tncPort);
    const QByteArray paclen = TrimText(typed.paclen);

    if (terminal.isEmpty())
        return QStringLiteral("Enter incoming callsign!");
    if (interval.isEmpty())
        return QStringLiteral("Enter beacon interval!");
    if (destination.isEmpty())
        return QStringLiteral("Enter beacon callsign!");
    if (ports.isEmpty())
        return QStringLiteral("Enter beacon ports!");
    if (!IsValidCallsign(terminal))
        return QStringLiteral("Invalid incoming callsign!");
    if (!mailbox.isEmpty() && !IsValidCallsign(mailbox))
        return QStringLiteral("Invalid incoming Mailbox callsign!");
    // Compared as they go on the air: "TEST1" and "TEST1-0" are one station.
    if (StripSsidZero(terminal) == StripSsidZero(mailbox))
        return QStringLiteral("Mailbox and Terminal callsigns should have a different SSID!");
    if (!IsValidCallsign(destination))
        return QStringLiteral("Invalid beacon callsign!");
    if (!digis.isEmpty())
        for (const QByteArray& piece : digis.split(','))
            if (!IsValidCallsign(TrimText(piece)))
                return QStringLiteral("Invalid digi callsign!");
    for (const QByteArray& piece : ports.split(',')) {
        const QByteArray p = TrimText(piece);
        if (!OnlyDigits(p))
            return QStringLiteral("Invalid beacon port value!");
        if (p.isEmpty())
            return QStringLiteral("One of the beacon port values is empty!");
    }
    quint32 value = 0;
    // The interval is kept in 16 bits: a larger one would silently become
    // another.
    if (!DigitsValue(interval, 65535, value))
        return QStringLiteral("Invalid interval value!");
    if (host.isEmpty())
        return QStringLiteral("Enter host address!");
    if (port.isEmpty())
        return QStringLiteral("Enter port number!");
    if (paclen.isEmpty())
        return QStringLiteral("Enter PacLen value!");
    // Port 0 and ports beyond 16 bits are no TCP port.
    if (!DigitsValue(port, 65535, value) || value == 0)
        return QStringLiteral("Invalid port value!");
    if (!OnlyDigits(paclen))
        return QStringLiteral("Invalid PacLen value!");
    // Any number of digits is compared as a number, however large.
    if (!DigitsValue(paclen, 255, value) || value < 20)
        return QStringLiteral("PacLen value must be in range of [20..255] bytes!");
    return {};
}

bool Terminal::StationSetupNeedsRestart(const StationSetupFields& typed) const
{
    return typed.terminalCall != settings.terminalCall || typed.mailboxCall != settings.mailboxCall;
}

void Terminal::ApplyStationSetup(const StationSetupFields& typed)
{
    Settings& s = settings;
    BeaconValues& b = beacon;
    const quint32 interval = ValueOrZero(TrimText(typed.beaconInterval), 0xFFFFFFFFu);
    b.ports = TrimText(typed.beaconPorts);
    b.destination = TrimText(typed.beaconCall);
    b.digipeaters = TrimText(typed.beaconDigipeaters);
    s.configuredTerminalCall = TrimText(typed.terminalCall);
    s.configuredMailboxCall = TrimText(typed.mailboxCall);
    b.intervalMinutes = quint16(interval);
    // Plain text comparisons: a blank typed before the host counts as a change.
    const bool reopen =
        typed.tncHost != s.tncHost || typed.tncPort != QByteArray::number(s.tncPort);
    s.tncPort = quint16(ValueOrZero(TrimText(typed.tncPort), 0xFFFFFFFFu));
    s.paclen = quint16(ValueOrZero(TrimText(typed.paclen), 0xFFFFFFFFu));
    s.tncHost = TrimText(typed.tncHost);
    QString error;
    if (!SaveSettings(&error))
        boxes.Warning(error);
    // The new address is in effect for this run even when it could not be
    // kept in the file, so the link follows it.
    if (reopen)
        link.CloseTnc();
}
