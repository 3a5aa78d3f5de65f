#pragma once

#include <QByteArray>
#include <QList>

class EngineLink;
struct Settings;
class HeardList;
namespace platform {
class Clock;
}

// The beacon settings and the work list of the heard beacon.
struct BeaconValues {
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

// The beacons: the text beacon, unproto lines and the heard beacon.
class Beacon : public BeaconValues {
public:
    Beacon(EngineLink& link, const Settings& settings, const HeardList& heardList,
           const platform::Clock& clock);
    Beacon(const Beacon&) = delete;
    Beacon& operator=(const Beacon&) = delete;

    // The values as they are before the settings are read.
    void InitBeacon();
    void DoneBeacon();

    // The items of the beacon ports that name a reported radio port, in list order.
    QList<BeaconPort> BeaconPortList() const;
    // The text as unproto frames from the terminal call to the beacon
    // destination on every valid beacon port, in pieces of at most 255
    // bytes; nothing while the link is not active.
    void SendUnproto(const QByteArray& text);
    // The same from another call to another destination (the mailbox
    // sends its "Mail for:" beacon so).
    void SendUnproto(const QByteArray& text, const QByteArray& from, const QByteArray& to);
    // The call signs heard on each beacon port, to "HEARD", when the heard beacon is on.
    void SendHeardBeacon();
    // The call is not yet in heardCalls (letter case ignored).
    bool IsNewHeardCall(const QByteArray& call) const;
    // A station heard at "heard" is recent enough at "now" (both in the long
    // heard-time form) for the heard beacon.
    bool IsWithinHeardPeriod(const QByteArray& now, const QByteArray& heard) const;

    // The beacon step of the one-second tick: counts, and every interval
    // minutes tells that a beacon cycle is due (the count starts again).
    bool BeaconTick();

private:
    void SendUnprotoFrame(quint8 port, const QByteArray& from, const QByteArray& to,
                          const QByteArray& text);
    bool CanSendBeacon() const;

    EngineLink& link_;
    const Settings& settings_;
    const HeardList& heardList_;
    const platform::Clock& clock_;
};

// The base of the call (no SSID), padded or cut to 6 characters.
QByteArray FormatHeardCall(const QByteArray& call);
