#pragma once

#include "terminal/channel.h"

#include <QByteArray>

struct Core;

void ResetChannel(Core& z, int c);
void ResetAllChannels(Core& z);
int FindChannel(const Core& z, const QByteArray& ownCall, const QByteArray& remoteCall,
                quint8 port);
int FindFreeChannel(const Core& z);
int CurrentChannel(const Core& z);
void ConnectChannel(Core& z, int c, const QByteArray& ownCall, const QByteArray& remoteCall,
                    const QByteArray& digipeaters, quint8 port);
void DisconnectChannel(Core& z, int c);
void ChannelLinked(Core& z, int c, quint8 port, const QByteArray& ownCall,
                   const QByteArray& remoteCall);
void ChannelClosed(Core& z, int c);
