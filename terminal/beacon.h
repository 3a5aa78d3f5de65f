#pragma once

#include <QByteArray>
#include <QList>

struct Core;

// The beacon settings and the work list of the heard beacon.
struct TBeacon {
    quint16 intervalMinutes = 0;  // minutes between beacon cycles; 0 = none
    QByteArray digipeaters;       // digipeaters of every beacon, comma-separated
    QByteArray destination;       // destination of the text beacon and typed unproto lines
    QByteArray text;              // the text beacon, filtered
    qint32 ticks = 0;             // seconds counted towards the next cycle
    QByteArray ports;             // 1-based radio ports, comma-separated
    QByteArray heardSource;       // source call of the heard beacon
    QList<QByteArray> heardCalls; // the calls of the port being sent
    quint8 callsPerFrame = 0;     // calls per heard-beacon frame
    qint32 callsPerPortLimit = 0; // calls per port and cycle; 0 or below = no limit
    quint16 heardPeriodHours = 0; // hours a station stays in the heard beacon; 0 = no limit
    bool heardBeaconOn = false;   // the heard beacon is on
    bool sortHeardCalls = false;  // sort the calls of the heard beacon
};

// One valid item of the beacon port list.
struct BeaconPort {
    quint8 port;       // 0-based, for the frame
    QByteArray digits; // the item's digits, which heard rows of the port match as text
};

void InitBeacon(Core& z);
void DoneBeacon(Core& z);

// The items of BeaconPorts that name a reported radio port, in list order.
QList<BeaconPort> BeaconPortList(const Core& z);
// The text as unproto frames from the terminal call to BeaconCall on every
// valid beacon port, in pieces of at most 255 bytes; nothing while the link
// is not active.
void SendUnproto(Core& z, const QByteArray& text);
// The call signs heard on each beacon port, to "HEARD", when the heard beacon is on.
void SendHeardBeacon(Core& z);
// The base of the call (no SSID), padded or cut to 6 characters.
QByteArray FormatHeardCall(const QByteArray& call);
// The call is not yet in HeardBeaconCalls (letter case ignored).
bool IsNewHeardCall(const Core& z, const QByteArray& call);
// A station heard at "heard" is recent enough at "now" (both in the long
// heard-time form) for the heard beacon.
bool IsWithinHeardPeriod(const Core& z, const QByteArray& now, const QByteArray& heard);

// The beacon step of the one-second tick: counts, and every BeaconInterval
// minutes runs BeaconCycle.
void BeaconTick(Core& z);
// The text beacon, the mailbox's "Mail for:" beacon, then the heard beacon.
void BeaconCycle(Core& z);
