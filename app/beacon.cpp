/*
 * Resets the beacon state kept in Zelk and sends a text as unproto frames, one for each valid
 * entry in the port list.
 */
#include "app/beacon.h"

#include "agw/engine_link.h"
#include "agw/frames.h"
#include "app/filters.h"
#include "app/zelk.h"

void InitBeacon(Zelk& z)
{
    TBeacon& b = z.Beacon;
    b.BeaconPorts.clear();
    b.BeaconDigi.clear();
    b.BeaconCall.clear();
    b.BeaconText.clear();
    b.BeaconInterval = 0;
    b.BeaconTicks = 0;
    b.HeardBeaconCalls.clear();
}

void DoneBeacon(Zelk& z) { z.Beacon.HeardBeaconCalls.clear(); }
void RxSpeedButton11Click(Zelk&) {}

// Until the beacon senders are complete: the text goes whole, without
// digipeaters, on every valid beacon port.
void SendUnproto(Zelk& z, const QByteArray& text)
{
    if (text.isEmpty() || z.Link.TncState != TncActive || z.Link.RadioPorts.isEmpty())
        return;
    for (const QByteArray& item : z.Beacon.BeaconPorts.split(',')) {
        const QByteArray digits = KeepDigits(item);
        if (digits.isEmpty())
            continue;
        const auto port = quint8(digits.toUInt());
        // The list counts ports from 1, the frame from 0: with two radio ports, entry 2 goes out
        // as port 1 and entry 3 is skipped. Zero must fail here, as the subtraction would wrap it
        // to 255.
        if (port >= 1 && port <= z.Link.RadioPorts.size())
            AgwSend(z, AgwUnprotoFrame(quint8(port - 1), z.Cfg.TerminalCall, z.Beacon.BeaconCall,
                                       0xF0, text));
    }
}
