#pragma once

#include <QByteArray>
#include <QString>

// The station setup as its dialog shows it: every value as text.
struct StationSetupFields {
    QByteArray terminalCall;
    QByteArray mailboxCall; // empty for no mailbox
    QByteArray beaconCall;
    QByteArray beaconDigipeaters; // separated with commas
    QByteArray beaconInterval;    // minutes
    QByteArray beaconPorts;       // separated with commas
    QByteArray tncHost;
    QByteArray tncPort;
    QByteArray paclen;
};

// OK pressed: the checks in their order; the warning of the first that
// fails, empty when all pass.
QString StationSetupFault(const StationSetupFields& typed);
