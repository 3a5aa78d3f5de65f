/*
 * Gives every handler an empty body with unnamed parameters, so a call reads none of its
 * arguments, sends nothing and leaves the program's state as it was.
 */
#include "agw/routing.h"

#include "app/zelk.h"

void OnAgwConnected(Zelk&, quint8, const QByteArray&, const QByteArray&, const QByteArray&) {}
void OnAgwData(Zelk&, quint8, const QByteArray&, const QByteArray&, const QByteArray&) {}
void OnAgwDisconnected(Zelk&, quint8, const QByteArray&, const QByteArray&) {}
void OnAgwOutstanding(Zelk&, quint8, const QByteArray&, const QByteArray&, const QByteArray&) {}
void OnAgwMonitorI(Zelk&, quint8, const QByteArray&, const QByteArray&) {}
void OnAgwMonitorUI(Zelk&, quint8, const QByteArray&, const QByteArray&) {}
void OnAgwMonitorS(Zelk&, quint8, const QByteArray&, const QByteArray&) {}
void OnAgwMonitorOwn(Zelk&, const QByteArray&) {}
