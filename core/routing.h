#pragma once

#include <QByteArray>

struct AgwFrame;
struct Zelk;

// Where a received frame goes, by its kind: connects, data, disconnects and
// outstanding-frame replies to the mailbox or the channels, monitored frames
// to the monitor pane and the heard list. Every other kind is dropped.
void RouteAgwFrame(Zelk& z, const AgwFrame& frame);

// Handlers of the received frames that concern links and monitoring.
void OnAgwConnected(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                    const QByteArray& data);
void OnAgwData(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
               const QByteArray& data);
void OnAgwDisconnected(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo);
void OnAgwOutstanding(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& callTo,
                      const QByteArray& data);
void OnAgwMonitorI(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& data);
void OnAgwMonitorUI(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& data);
void OnAgwMonitorS(Zelk& z, quint8 port, const QByteArray& callFrom, const QByteArray& data);
void OnAgwMonitorOwn(Zelk& z, const QByteArray& data);
