/*
 * Turns what the user typed or picked into a connect request, or into a warning that says why not.
 * The dialog path checks the typed fields, builds the request and connects when the dialog closes;
 * the heard-list path does the same from the texts of one row. Both look at the user's own calls,
 * existing links and free channels before Connect hands the request to the channel table, which
 * sends the frame.
 */
#include "terminal/connect_request.h"

#include "agw/frames.h"
#include "platform/codepage.h"
#include "platform/message_boxes.h"
#include "terminal/filters.h"
#include "terminal/terminal.h"

namespace {

// The 0-based port of a heard row's port text; nothing when the text is no
// whole number.
std::optional<int> HeardPort(const QByteArray& portText)
{
    // Text "3" gives port 2. Text "0" gives -1, which still counts as a number here, so the range
    // is left to the caller.
    bool ok = false;
    const int port = portText.toInt(&ok, 10) - 1;
    return ok ? std::optional<int>(port) : std::nullopt;
}

} // namespace

void Terminal::Connect(const ConnectRequest& r)
{
    channels.ConnectChannel(r.channel, r.ownCall, r.remoteCall, r.digipeaters, r.port);
}

// Both calls are tested for being empty before either is tested for its form, so a blank CallFrom
// is reported ahead of a malformed CallTo. Lower-case letters fail, as nothing is upper-cased
// here.
QString ConnectFieldsFault(const ConnectFields& typed)
{
    const QByteArray callTo = TrimText(typed.callTo);
    const QByteArray callFrom = TrimText(typed.callFrom);
    const char* fault = nullptr;
    if (callTo.isEmpty())
        fault = "Enter \"CallTo\" callsign!";
    else if (callFrom.isEmpty())
        fault = "Enter \"CallFrom\" callsign!";
    else if (!IsValidCallsign(callTo))
        fault = "Invalid \"CallTo\" callsign!";
    else if (!IsValidCallsign(callFrom))
        fault = "Invalid \"CallFrom\" callsign!";
    else if (!typed.digipeaters.isEmpty()) {
        // Each piece must be a call sign, so a trailing comma is a fault: "DIGI1," splits into
        // "DIGI1" and an empty piece.
        for (const QByteArray& piece : typed.digipeaters.split(','))
            if (!IsValidCallsign(TrimText(piece))) {
                fault = "Invalid digi callsign!";
                break;
            }
    }
    return fault ? QString::fromLatin1(fault) : QString();
}

std::optional<ConnectRequest> Terminal::ConnectDialogRequest(const ConnectFields& typed,
                                                             quint8 port)
{
    ConnectRequest r;
    r.channel = panes.ShownChannel();
    // The monitor has no link of its own, so a connect made from it goes to the first free
    // channel.
    if (r.channel == MonitorChannel)
        r.channel = channels.FindFreeChannel();
    if (r.channel < 0) {
        boxes.Warning(QStringLiteral("There are no free channels!"));
        return std::nullopt;
    }
    // Stored before the checks below, so the call stays remembered even when the request is
    // refused.
    settings.lastCallFrom = StripSsidZero(TrimText(typed.callFrom));
    r.ownCall = settings.lastCallFrom;
    r.remoteCall = StripSsidZero(TrimText(typed.callTo));
    r.digipeaters = TrimText(typed.digipeaters);
    r.port = port;
    const char* refusal = nullptr;
    if (SameCallSign(r.remoteCall, settings.terminalCall))
        refusal = "You can't connect to your own callsign!";
    else if (SameCallSign(r.remoteCall, settings.mailboxCall) ||
             SameCallSign(r.ownCall, settings.mailboxCall))
        refusal = "You can't connect to your own MBX callsign!";
    else if (channels.FindChannel(r.ownCall, r.remoteCall, r.port) >= 0)
        refusal = "Station is already connected!";
    if (refusal) {
        boxes.Warning(QString::fromLatin1(refusal));
        return std::nullopt;
    }
    return r;
}

// Without a port there is no connect and the typed CallFrom is still kept. False means the request
// was refused and a warning has been shown.
bool Terminal::ConnectDialogClosed(const ConnectFields& typed, std::optional<quint8> port)
{
    if (port) {
        const std::optional<ConnectRequest> r = ConnectDialogRequest(typed, *port);
        if (!r)
            return false;
        if (!r->ownCall.isEmpty() && !r->remoteCall.isEmpty())
            Connect(*r);
    }
    // Replaces the value that ConnectDialogRequest stored with the typed text, trimmed but
    // otherwise unchanged.
    settings.lastCallFrom = TrimText(typed.callFrom);
    return true;
}

std::optional<ConnectRequest> Terminal::HeardConnectRequest(const QByteArray& portText,
                                                            const QByteArray& callText)
{
    if (portText.isEmpty())
        return std::nullopt;
    const std::optional<int> heardPort = HeardPort(portText);
    if (!heardPort) {
        boxes.Warning(QStringLiteral("'%1' is not a valid integer value")
                          .arg(platform::AnsiToUnicode(portText)));
        return std::nullopt;
    }
    const int port = *heardPort;
    QByteArray call = callText;
    // An asterisk in the row's text is no call character and would make IsValidCallsign refuse the
    // station.
    call.replace("*", "");
    const QByteArray& own = settings.terminalCall;
    if (own.isEmpty() || call.isEmpty())
        return std::nullopt;
    // The first test that applies decides the warning. The port range is tested before the cast to
    // quint8, because port text "257" gives 256, which would wrap to 0 and match a link on the
    // first port. The free channel is looked up last, so the channel is set only when the other
    // tests have passed.
    const char* refusal = nullptr;
    int channel = -1;
    if (!IsValidCallsign(call))
        refusal = "Invalid callsign!";
    else if (SameCallSign(call, own))
        refusal = "You can't connect to your own callsign!";
    else if (!settings.mailboxCall.isEmpty() && SameCallSign(call, settings.mailboxCall))
        refusal = "You can't connect to your own MBX callsign!";
    else if (port >= 0 && port <= 255 && channels.FindChannel(own, call, quint8(port)) >= 0)
        refusal = "Station is already connected!";
    else if ((channel = channels.FindFreeChannel()) < 0)
        refusal = "There are no free channels!";
    if (refusal) {
        boxes.Warning(QString::fromLatin1(refusal));
        return std::nullopt;
    }
    // The row may name a port that the server does not have (a hand-edited
    // file, or a port list that changed since the frame was heard): such a
    // connect would go to a port that does not exist.
    if (link.tncState == TncState::Active && (port < 0 || port >= link.radioPorts.size())) {
        boxes.Warning(
            QStringLiteral("Radio port %1 does not exist!").arg(platform::AnsiToUnicode(portText)));
        return std::nullopt;
    }
    // The digipeaters stay empty, so this is a direct connect. While the engine is not active the
    // port has not been compared with the port list, but ConnectChannel then sends nothing.
    ConnectRequest r;
    r.channel = channel;
    r.ownCall = own;
    r.remoteCall = call;
    r.port = quint8(port);
    return r;
}

// The result speaks of the port text alone: a refused connect gives true as well, and only text
// that is no whole number gives false.
bool Terminal::ConnectToHeardStation(const QByteArray& portText, const QByteArray& callText)
{
    if (const std::optional<ConnectRequest> r = HeardConnectRequest(portText, callText))
        Connect(*r);
    return portText.isEmpty() || HeardPort(portText).has_value();
}
