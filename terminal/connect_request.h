#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct Core;

// The fields of the Connect dialog as typed.
struct ConnectFields {
    QByteArray callFrom;
    QByteArray callTo;
    QByteArray digipeaters; // separated with commas
};

// A connect that the checks let through.
struct ConnectRequest {
    int channel = -1;
    QByteArray ownCall;
    QByteArray remoteCall;
    QByteArray digipeaters;
    quint8 port = 0; // 0-based
};

// "Connect" pressed: the warning for the first field that fails its check,
// empty when all pass.
QString ConnectFieldsFault(const ConnectFields& typed);

// After the dialog closed with OK on a port: picks the channel, takes the
// calls (LastCallFrom without its "-0"), refuses what may not be connected
// with its warning. Nothing when refused; the calls of the request may still
// be empty, and then nothing is connected.
std::optional<ConnectRequest> ConnectDialogRequest(Core& z, const ConnectFields& typed,
                                                   quint8 port);

// The Connect dialog has closed, with OK on a port when port is given: the
// link is asked for as ConnectDialogRequest allows, and the CallFrom offered
// next time is what was typed. False when the request was refused; the
// CallFrom then stays as the refusal left it.
bool ConnectDialogClosed(Core& z, const ConnectFields& typed, std::optional<quint8> port);

// Checks a connect to a heard station from its row of the heard list (the
// port as shown, the call with its digipeater mark); shows the refusal, if
// any, and gives the direct connect from the terminal call sign that may be
// made.
std::optional<ConnectRequest> HeardConnectRequest(Core& z, const QByteArray& portText,
                                                  const QByteArray& callText);
// Connects as HeardConnectRequest allows; false when the port text is no
// whole number (the heard list then stays open).
bool ConnectToHeardStation(Core& z, const QByteArray& portText, const QByteArray& callText);
