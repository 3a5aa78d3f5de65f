#pragma once

#include "agw/frames.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;

// Link states of the connection to the TNC server.
enum class TncState : quint8 { Inactive, Connecting, Active };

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

// The one TCP connection to the TNC server and what the program keeps of
// it: its state, the radio ports the server reported and the bytes of an
// unfinished frame. It opens and closes the connection, sends frames, cuts
// what arrives into frames, handles the registration reply and the port
// list itself and tells its listener of everything else.
class EngineLink : public QObject {
    Q_OBJECT
public:
    explicit EngineLink(AgwLinkListener& listener);
    ~EngineLink() override;

    TncState tncState = TncState::Inactive;
    // The radio ports that the server reported, in its order; item i is port i.
    QList<QByteArray> radioPorts;

    // Connects to the server unless a connection is up or under way.
    void OpenTnc(const QByteArray& host, quint16 port);
    void CloseTnc();
    // The link's end with the program's: frames still waiting in the socket
    // go out first (for a second at most); no disconnect frame goes to a
    // station.
    void CloseTncAtEnd();
    void AgwSend(const QByteArray& frame);
    void AgwReceive(const QByteArray& chunk);
    // The registration of the terminal call, of the mailbox call when there
    // is one, the switch to monitoring and the request for the port list.
    void AgwRegisterAll(const QByteArray& terminalCall, const QByteArray& mbxCall);
    // Appends the descriptions of a port-list reply ("G") to radioPorts.
    void ParsePortList(const QByteArray& text);
    // Forgets the radio ports, for a new connection or the end.
    void ClearPortList() { radioPorts.clear(); }

    QTcpSocket* Socket() const { return socket_; }
    const AgwStream& Stream() const { return stream_; }
    // A further read is queued behind the events that wait now.
    bool ReadOnQueued() const { return readOnQueued_; }

    // The socket's events.
    void socketConnected();
    void socketDisconnected();
    void socketErrorOccurred();
    void socketReadyRead();

private:
    void SetLinkStatus(const char* text);
    qsizetype ReadOneTurn();
    void ReadOnLater();
    void ReadTheRest();
    void DispatchAgwFrame(const QByteArray& frame);
    void OnAgwRegistered(const QByteArray& data);

    AgwLinkListener& listener_;
    AgwStream stream_;
    QTcpSocket* socket_ = nullptr;
    bool readOnQueued_ = false;
};
