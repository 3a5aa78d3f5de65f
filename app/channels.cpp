/*
 * Resets entries of the channel table and searches them by call pair and port or by link state.
 * Both searches look at the link channels only, take the lowest match and return -1 when there is
 * none.
 */
#include "app/channels.h"

#include "app/zelk.h"
#include "mailbox/p_mailbox.h"

void ResetChannel(Zelk& z, int c)
{
    TZelkChannel& ch = z.ChannelTable[c];
    // Whatever is not copied below falls back to the defaults of a new record; the two window
    // texts and the connect time outlive the reset.
    TZelkChannel fresh;
    fresh.TxWinText = ch.TxWinText;
    fresh.RxWinText = ch.RxWinText;
    fresh.ConnectTime = ch.ConnectTime;
    if (c == MonitorChannel) {
        fresh.LinkState = LinkMonitoring;
        fresh.ChannelMode = ModeMonitor;
    }
    ch = fresh;
}

void ResetAllChannels(Zelk& z)
{
    // The bound is inclusive, so the monitor's entry is reset too.
    for (int c = 0; c <= MonitorChannel; ++c)
        ResetChannel(z, c);
    for (int s = 0; s < MailBoxCount; ++s)
        MbxReset(z, s);
    z.Link.RadioPorts.clear();
}

int FindChannel(const Zelk& z, const QByteArray& ownCall, const QByteArray& remoteCall,
                quint8 port)
{
    for (int c = 0; c < LinkChannels; ++c) {
        const TZelkChannel& ch = z.ChannelTable[c];
        if (ch.OwnCall == ownCall && ch.RemoteCall == remoteCall && ch.Port == port)
            return c;
    }
    return -1;
}

int FindFreeChannel(const Zelk& z)
{
    for (int c = 0; c < LinkChannels; ++c)
        if (z.ChannelTable[c].LinkState == LinkFree)
            return c;
    return -1;
}

int CurrentChannel(const Zelk& z) { return z.Form1 ? z.Form1->DownChannelButton() : 0; }

void ConnectChannel(Zelk&, int, const QByteArray&, const QByteArray&, const QByteArray&, quint8) {}
void DisconnectChannel(Zelk&, int) {}
void ChannelLinked(Zelk&, int, quint8, const QByteArray&, const QByteArray&) {}
void ChannelClosed(Zelk&, int) {}
