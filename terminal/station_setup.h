#pragma once

#include <QByteArray>
#include <QString>

struct Core;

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

// The values configured now.
StationSetupFields StationSetupValues(const Core& z);

// OK pressed: the checks in their order; the warning of the first that
// fails, empty when all pass.
QString StationSetupFault(const StationSetupFields& typed);

// The typed call signs differ from the ones in use (compared as typed),
// which keep working until the next start.
bool StationSetupNeedsRestart(const Core& z, const StationSetupFields& typed);

// Takes the checked values (trimmed) into the settings and the beacon and
// writes "zelk.ini", warning when it could not be written. A host or port
// other than before closes the link to the server, which the tick opens
// again at the new address.
void ApplyStationSetup(Core& z, const StationSetupFields& typed);
