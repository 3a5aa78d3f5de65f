/*
 * Declares the handlers as free functions that take the program's state by reference, with the
 * port, call signs and data passed singly and not as a parsed frame.
 */
#pragma once

#include <QByteArray>

// A forward declaration is enough for reference parameters, so users of this header need not pull
// in the full state.
struct Zelk;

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
