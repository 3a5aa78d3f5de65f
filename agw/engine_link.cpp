#include "agw/engine_link.h"

#include <QTcpSocket>
#include <QTimer>

TEngineLink::TEngineLink(AgwLinkListener& listener) : Listener(listener)
{
    Socket = new QTcpSocket(this);
    Socket->setReadBufferSize(AgwReadPerTurn);
    connect(Socket, &QTcpSocket::connected, this, [this] { socketConnected(*this); });
    connect(Socket, &QTcpSocket::disconnected, this, [this] { socketDisconnected(*this); });
    connect(Socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError e) { socketErrorOccurred(*this, int(e)); });
    connect(Socket, &QTcpSocket::readyRead, this, [this] { socketReadyRead(*this); });
}

TEngineLink::~TEngineLink()
{
    // The program is gone: nothing may run against it any more.
    Socket->disconnect(this);
    Socket->abort();
}

namespace {

void SetLinkStatus(TEngineLink& link, const char* text)
{
    link.Listener.LinkStatus(QString::fromLatin1(text));
}

// One turn's worth of the received bytes to the frame layer, inside the
// program's bracket. Gives how many bytes were read.
qsizetype ReadOneTurn(TEngineLink& link)
{
    QTcpSocket* s = link.Socket;
    if (!s->isOpen())
        return 0; // aborted: nothing is left to read
    const QByteArray chunk = s->read(AgwReadPerTurn);
    if (!chunk.isEmpty())
        link.Listener.ReceiveTurn([&link, &chunk] { AgwReceive(link, chunk); });
    return chunk.size();
}

// The socket signals only bytes that arrive while no read handler runs, and
// stops taking bytes from the kernel while its buffer is full: what is left
// after a turn is read in the next one, once the events waiting now have run.
void ReadOnLater(TEngineLink& link)
{
    if (link.ReadOnQueued)
        return;
    link.ReadOnQueued = true;
    // Queued on the link, the call goes with the program when it ends first.
    QMetaObject::invokeMethod(
        &link,
        [&link] {
            link.ReadOnQueued = false;
            socketReadyRead(link);
        },
        Qt::QueuedConnection);
}

// The bytes that came before the link ended are handled before its end, as
// though they had been read at once; the socket's buffer bounds them.
void ReadTheRest(TEngineLink& link)
{
    while (!link.Listener.Closing() && link.Socket->bytesAvailable() > 0 && ReadOneTurn(link) > 0) {
    }
}

} // namespace

void OpenTnc(TEngineLink& link, const QByteArray& host, quint16 port)
{
    SetLinkStatus(link, "TNC Resync");
    if (link.Socket->state() != QAbstractSocket::UnconnectedState)
        return;
    link.TncState = TncConnecting;
    // The outcome arrives as the connected or the error event; a host that
    // cannot even be looked up fails the same way.
    link.Socket->connectToHost(QString::fromLatin1(host), port);
}

void CloseTnc(TEngineLink& link)
{
    if (link.TncState != TncActive || link.Listener.Closing())
        return;
    if (link.Socket->state() == QAbstractSocket::ConnectedState)
        link.Socket->disconnectFromHost();
}

void CloseTncAtEnd(TEngineLink& link)
{
    if (link.TncState != TncActive)
        return;
    QTcpSocket* s = link.Socket;
    if (s->bytesToWrite() > 0)
        s->waitForBytesWritten(1000);
    s->disconnectFromHost();
}

void AgwSend(TEngineLink& link, const QByteArray& frame)
{
    QTcpSocket* s = link.Socket;
    if (frame.isEmpty() || s->state() != QAbstractSocket::ConnectedState)
        return;
    // The socket keeps what the kernel does not take at once and sends it
    // later, so a frame reaches the stream whole and the framing holds.
    s->write(frame);
}

void AgwReceive(TEngineLink& link, const QByteArray& chunk)
{
    link.AgwRxBuffer.Receive(chunk,
                             [&link](const QByteArray& frame) { DispatchAgwFrame(link, frame); });
}

void AgwRegisterAll(TEngineLink& link, const QByteArray& terminalCall, const QByteArray& mbxCall)
{
    AgwSend(link, AgwRegisterFrame(terminalCall));
    if (!mbxCall.isEmpty())
        AgwSend(link, AgwRegisterFrame(mbxCall));
    AgwSend(link, AgwMonitorOnFrame());
    AgwSend(link, AgwPortInfoFrame());
}

void DispatchAgwFrame(TEngineLink& link, const QByteArray& raw)
{
    const AgwFrame f = ParseAgwFrame(raw);
    switch (f.DataKind) {
    case 'X':
        OnAgwRegistered(link, f.Data);
        break;
    case 'G':
        OnAgwPortInfo(link, f.Data);
        break;
    default:
        link.Listener.FrameReceived(f);
        break;
    }
}

void OnAgwRegistered(TEngineLink& link, const QByteArray& data)
{
    if (data.isEmpty() || data.at(0) != 0)
        return;
    // A box opened here would run inside the socket's read handler, where Qt
    // does not deliver further reads: frames would wait until it is closed.
    // Reported from the event loop instead, it leaves the receive path running.
    QTimer::singleShot(0, &link, [&link] { link.Listener.RegistrationRefused(); });
}

void OnAgwPortInfo(TEngineLink& link, const QByteArray& data) { ParsePortList(link, data); }

void ParsePortList(TEngineLink& link, const QByteArray& text)
{
    qsizetype start = 0;
    bool first = true;
    for (;;) {
        const qsizetype end = text.indexOf(';', start);
        if (end < 0)
            break;
        if (!first)
            link.RadioPorts.append(text.mid(start, end - start));
        first = false;
        start = end + 1;
    }
}

void CreatePortList(TEngineLink& link) { link.RadioPorts.clear(); }
void FreePortList(TEngineLink& link) { link.RadioPorts.clear(); }

void IgnoreSocketError(int) {}

void socketConnected(TEngineLink& link)
{
    link.AgwRxBuffer.Clear();
    link.TncState = TncActive;
    SetLinkStatus(link, "TNC Active");
    if (!link.Listener.Closing())
        link.Listener.LinkConnected();
}

void socketDisconnected(TEngineLink& link)
{
    ReadTheRest(link);
    SetLinkStatus(link, "TNC Inactive");
    link.TncState = TncInactive;
    if (!link.Listener.Closing())
        link.Listener.LinkEnded();
}

void socketErrorOccurred(TEngineLink& link, int errorCode)
{
    IgnoreSocketError(errorCode);
    // Aborting the socket throws away what it still holds.
    ReadTheRest(link);
    QTcpSocket* s = link.Socket;
    // Aborting a connected socket runs the disconnect event first.
    if (s->state() != QAbstractSocket::UnconnectedState)
        s->abort();
    SetLinkStatus(link, "TNC Inactive");
    link.TncState = TncInactive;
    if (!link.Listener.Closing())
        link.Listener.LinkEnded();
}

void socketReadyRead(TEngineLink& link)
{
    if (link.Listener.Closing())
        return;
    // A full turn may have left the socket's buffer full and its reading
    // stopped; the next read, even of nothing, starts it again.
    if (ReadOneTurn(link) == AgwReadPerTurn || link.Socket->bytesAvailable() > 0)
        ReadOnLater(link);
}
