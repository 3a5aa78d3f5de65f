#pragma once

#include "terminal/channel.h"

#include <QByteArray>

struct Zelk;

void ResetChannel(Zelk& z, int c);
void ResetAllChannels(Zelk& z);
int FindChannel(const Zelk& z, const QByteArray& ownCall, const QByteArray& remoteCall,
                quint8 port);
int FindFreeChannel(const Zelk& z);
int CurrentChannel(const Zelk& z);
void ConnectChannel(Zelk& z, int c, const QByteArray& ownCall, const QByteArray& remoteCall,
                    const QByteArray& digipeaters, quint8 port);
void DisconnectChannel(Zelk& z, int c);
void ChannelLinked(Zelk& z, int c, quint8 port, const QByteArray& ownCall,
                   const QByteArray& remoteCall);
void ChannelClosed(Zelk& z, int c);
