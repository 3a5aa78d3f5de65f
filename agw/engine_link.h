#pragma once

#include "agw/frames.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class QTcpSocket;
struct Zelk;

// Link states of the connection to the TNC server.
enum : quint8 {
    TncInactive = 0,
    TncConnecting = 1,
    TncActive = 2,
};

// The most the program takes from the socket in one turn of the event loop.
// A flood from the server is worked through in pieces of this size, with
// the tick, the paints and the operator's keys running in between; the
// socket's own buffer holds no more, so a backlog waits in the kernel's
// socket buffer and not in the program's memory.
constexpr qint64 AgwReadPerTurn = 256 * 1024;

// The one TCP connection to the TNC server and what the program keeps of it.
class TEngineLink : public QObject {
    Q_OBJECT
public:
    explicit TEngineLink(Zelk& z);
    ~TEngineLink() override;

    quint8 TncState = TncInactive;
    AgwStream AgwRxBuffer;
    // The radio ports that the server reported, in its order; item i is port i.
    QList<QByteArray> RadioPorts;
    QTcpSocket* Socket = nullptr;
    // A further read is queued behind the events that wait now.
    bool ReadOnQueued = false;

private:
    Zelk& z_;
};

void OpenTnc(Zelk& z);
void CloseTnc(Zelk& z);
void AgwSend(Zelk& z, const QByteArray& frame);
void AgwReceive(Zelk& z, const QByteArray& chunk);
void AgwRegisterAll(Zelk& z);
void DispatchAgwFrame(Zelk& z, const QByteArray& frame);
void OnAgwRegistered(Zelk& z, const QByteArray& data);
void OnAgwPortInfo(Zelk& z, const QByteArray& data);
void ParsePortList(Zelk& z, const QByteArray& text);
void CreatePortList(Zelk& z);
void FreePortList(Zelk& z);
void IgnoreSocketError(int errorCode);

// The socket's events.
void socketConnected(Zelk& z);
void socketDisconnected(Zelk& z);
void socketErrorOccurred(Zelk& z, int errorCode);
void socketReadyRead(Zelk& z);
