#pragma once

#include "terminal/channel.h"

#include <QByteArray>

// Puts a channel into a link state with the calls and the port of its link,
// as the routines that open and end links leave it.
inline void Hold(TZelkChannel& ch, quint8 state, const QByteArray& own, const QByteArray& remote,
                 quint8 port)
{
    ch.LinkState = state;
    ch.OwnCall = own;
    ch.RemoteCall = remote;
    ch.Port = port;
}
