#pragma once

#include <QByteArray>
#include <QList>

struct Zelk;

struct TBeacon {
    quint16 BeaconInterval = 0; // minutes between beacon cycles
    QByteArray BeaconDigi;      // digipeaters, comma-separated
    QByteArray BeaconCall;      // destination of the text beacon
    QByteArray BeaconPorts;     // 1-based radio ports, comma-separated
    QByteArray BeaconCallsign;  // source call of the heard beacon
    quint8 NrCallsInBcn = 0;
    qint32 LimCallsHrd = 0;
    quint16 TimePeriod = 0;
    bool BeaconHeard = false;
    bool SortedList = false;
    QByteArray BeaconText;
    quint32 BeaconTicks = 0;
    QList<QByteArray> HeardBeaconCalls;
};

void InitBeacon(Zelk& z);
void DoneBeacon(Zelk& z);
void RxSpeedButton11Click(Zelk& z); // Beacon
// Sends a text as unproto frames from the terminal call to the beacon
// destination on every valid beacon port.
void SendUnproto(Zelk& z, const QByteArray& text);
