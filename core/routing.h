#pragma once

#include <QByteArray>

struct AgwFrame;
struct Core;

// Where a received frame goes, by its kind: connects, data, disconnects and
// outstanding-frame replies to the mailbox or the channels, monitored frames
// to the monitor pane and the heard list. Every other kind is dropped.
void RouteAgwFrame(Core& z, const AgwFrame& frame);

// Handlers of the received frames that concern links and monitoring.
void OnAgwConnected(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                    const QByteArray& data);
void OnAgwData(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
               const QByteArray& data);
void OnAgwDisconnected(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo);
void OnAgwOutstanding(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                      const QByteArray& data);
void OnAgwMonitorI(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& data);
void OnAgwMonitorUI(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& data);
void OnAgwMonitorS(Core& z, quint8 port, const QByteArray& callFrom, const QByteArray& data);
void OnAgwMonitorOwn(Core& z, const QByteArray& data);
