#pragma once

#include "terminal/channel.h"

#include <QByteArray>

// Puts a channel into a link state with the calls and the port of its link,
// as the routines that open and end links leave it.
inline void Hold(Channel& ch, LinkState state, const QByteArray& own, const QByteArray& remote,
                 quint8 port)
{
    ch.linkState = state;
    ch.ownCall = own;
    ch.remoteCall = remote;
    ch.port = port;
}
