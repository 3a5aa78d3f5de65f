#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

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
