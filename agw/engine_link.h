#pragma once

#include "agw/frames.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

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

// What the link tells the program. The program implements it; the link
// knows nothing else of it.
class AgwLinkListener {
public:
    // True once the program has begun to close: the link then neither
    // reports its connect or its end nor reads what arrives.
    virtual bool Closing() const = 0;
    // The text of the link's status field: "TNC Resync", "TNC Active" or
    // "TNC Inactive".
    virtual void LinkStatus(const QString& text) = 0;
    // The connection is up and the receive buffer empty. Not while closing.
    virtual void LinkConnected() = 0;
    // The connection went down or could not be made. Not while closing.
    virtual void LinkEnded() = 0;
    // One turn's worth of received bytes is cut and dispatched inside
    // receive(); the program brackets it (it draws its panes once for all of
    // it) and runs it exactly once.
    virtual void ReceiveTurn(const std::function<void()>& receive) = 0;
    // A whole received frame of a kind that the link does not handle itself
    // (every kind but the registration reply "X" and the port list "G").
    virtual void FrameReceived(const AgwFrame& frame) = 0;
    // The server refused a registration. Reported from the event loop, after
    // the receive path has returned.
    virtual void RegistrationRefused() = 0;

protected:
    ~AgwLinkListener() = default;
};

// The one TCP connection to the TNC server and what the program keeps of it.
class TEngineLink : public QObject {
    Q_OBJECT
public:
    explicit TEngineLink(AgwLinkListener& listener);
    ~TEngineLink() override;

    AgwLinkListener& Listener;
    quint8 TncState = TncInactive;
    AgwStream AgwRxBuffer;
    // The radio ports that the server reported, in its order; item i is port i.
    QList<QByteArray> RadioPorts;
    QTcpSocket* Socket = nullptr;
    // A further read is queued behind the events that wait now.
    bool ReadOnQueued = false;
};

// Connects to the server unless a connection is up or under way.
void OpenTnc(TEngineLink& link, const QByteArray& host, quint16 port);
void CloseTnc(TEngineLink& link);
// The link's end with the program's: frames still waiting in the socket go
// out first (for a second at most); no disconnect frame goes to a station.
void CloseTncAtEnd(TEngineLink& link);
void AgwSend(TEngineLink& link, const QByteArray& frame);
void AgwReceive(TEngineLink& link, const QByteArray& chunk);
// The registration of the terminal call, of the mailbox call when there is
// one, the switch to monitoring and the request for the port list.
void AgwRegisterAll(TEngineLink& link, const QByteArray& terminalCall, const QByteArray& mbxCall);
void DispatchAgwFrame(TEngineLink& link, const QByteArray& frame);
void OnAgwRegistered(TEngineLink& link, const QByteArray& data);
void OnAgwPortInfo(TEngineLink& link, const QByteArray& data);
void ParsePortList(TEngineLink& link, const QByteArray& text);
void CreatePortList(TEngineLink& link);
void FreePortList(TEngineLink& link);
void IgnoreSocketError(int errorCode);

// The socket's events.
void socketConnected(TEngineLink& link);
void socketDisconnected(TEngineLink& link);
void socketErrorOccurred(TEngineLink& link, int errorCode);
void socketReadyRead(TEngineLink& link);
